"""The ray-traced renderer in a match, under the validation layer with synchronization checks, beside the Vulkan
renderer's picture of the same view, on the driver that can trace and on one that cannot."""

import os
import re
import subprocess

import pytest
from PIL import Image

from harness.renderer import brightness, changed_share

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
#: Any report of the layer at warning level or above.
VALIDATION_MESSAGE = re.compile(r"Validation (Error|Warning|Performance Warning)|SYNC-HAZARD")
#: What the frame graph and the object ledger print when they find something.
SPINE_REPORT = re.compile(r"RTX frame graph: |RTX resource lifetime: ")
#: Frames drawn before the picture, so that the match has begun and the view has settled.
SETTLE_FRAMES = 300
WHOLE_VIEW = (0, 0, 100, 100)
#: As for the Vulkan renderer against OpenGL: animated water and lights are a few milliseconds apart in two runs.
PICTURE_TOLERANCE = 32
DIFFERING_SHARE = 0.02
#: Both checks at the level that prints every violation.
SPINE_CHECKS = {"rtx_debug_framegraph": 1, "rtx_debug_resource_lifetime": 1}


@pytest.fixture
def tracing_environment(vulkan_environment):
    """The environment of the Vulkan tests on the driver that has ray tracing."""
    script = os.path.join(ROOT, "scripts", "ray-tracing-driver")
    lines = subprocess.run([script, "--env"], check=True, capture_output=True, text=True).stdout
    variables = dict(re.findall(r"^export (\w+)=(\S+)$", lines, re.M))
    return {**vulkan_environment, **{name: value.strip("'") for name, value in variables.items()}}


def match_picture(start_engine, environment, renderer, cvars=None, commands=""):
    client = start_engine("zarn", "devmap atrium ffa", environment=environment,
                          cvars={"cl_renderer": renderer, "r_fullscreen": 0, **(cvars or {})})
    client.send(f"{commands}wait {SETTLE_FRAMES}; screenshot")
    path = client.expect(r"(?m)^Wrote (\S+) *$")
    with Image.open(client.files / path[1]) as picture:
        picture = picture.convert("RGB")
    assert client.quit() == 0, client.output[-3000:]
    return picture, client.output


def assert_clean(output):
    for pattern in (VALIDATION_MESSAGE, SPINE_REPORT):
        found = pattern.search(output)
        assert not found, output[max(0, found.start() - 500):found.start() + 3000]


@pytest.mark.parametrize("mode", [0, 1])
def test_raster_modes_draw_as_the_vulkan_renderer(start_engine, tracing_environment, mode):
    traced, output = match_picture(start_engine, tracing_environment, "rtx", {**SPINE_CHECKS, "rtx_rt_mode": mode})
    assert "Initializing Vulkan subsystem" in output
    assert_clean(output)
    vulkan, _ = match_picture(start_engine, tracing_environment, "vk")
    assert brightness(traced, WHOLE_VIEW) > 20
    assert changed_share(traced, vulkan, WHOLE_VIEW, PICTURE_TOLERANCE) < DIFFERING_SHARE
