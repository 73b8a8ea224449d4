"""The ray-traced renderer tracing: the traced pictures of the sample maps beside the raster ones, what each kind of
light does to the traced pixels, the debug views, moving models, and the counters of the structures, the history
and the budget controller."""

import os
import re
import shlex
import subprocess

import pytest
from PIL import Image

from harness.renderer import brightness, changed_share

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
VALIDATION_MESSAGE = re.compile(r"Validation (Error|Warning|Performance Warning)|SYNC-HAZARD")
SPINE_REPORT = re.compile(r"RTX frame graph: |RTX resource lifetime: ")
SETTLE_FRAMES = 40
#: Small enough for the software driver to trace a few frames a second.
SMALL_WINDOW = {"r_mode": -1, "r_customWidth": 320, "r_customHeight": 240}
WHOLE_VIEW = (0, 0, 100, 100)
TRACING = {"cl_renderer": "rtx", "rtx_rt_mode": 2, "rtx_debug_framegraph": 1, "rtx_debug_resource_lifetime": 1}


@pytest.fixture
def tracing_environment(vulkan_environment):
    """The environment of the Vulkan tests on the driver that has ray tracing."""
    script = os.path.join(ROOT, "scripts", "ray-tracing-driver")
    lines = subprocess.run([script, "--env"], check=True, capture_output=True, text=True).stdout
    # Each line is "export NAME=value ...", possibly with several assignments.
    words = [word for line in lines.splitlines() if line.startswith("export ") for word in shlex.split(line)[1:]]
    return {**vulkan_environment, **dict(word.split("=", 1) for word in words)}


def match_picture(start_engine, environment, map_name, cvars, commands=""):
    client = start_engine("zarn", f"devmap {map_name} ffa", environment=environment,
                          cvars={"r_fullscreen": 0, **SMALL_WINDOW, **cvars})
    client.send(f"{commands}wait {SETTLE_FRAMES}; screenshot")
    path = client.expect(r"(?m)^Wrote (\S+) *$", timeout=600)
    with Image.open(client.files / path[1]) as picture:
        picture = picture.convert("RGB")
    assert client.quit() == 0, client.output[-3000:]
    return picture, client.output


def assert_clean(output):
    for pattern in (VALIDATION_MESSAGE, SPINE_REPORT):
        found = pattern.search(output)
        assert not found, output[max(0, found.start() - 500):found.start() + 3000]


def test_explore(start_engine, tracing_environment, display):
    client = start_engine("zarn", "devmap atrium ffa", environment=tracing_environment,
                          cvars={"r_fullscreen": 0, **SMALL_WINDOW, **TRACING, "rtx_rt_mode": 0, "cg_draw2D": 0, "r_bloom": 0})
    client.send(f"wait {SETTLE_FRAMES}; screenshot")
    path = client.expect(r"(?m)^Wrote (\S+) *$", timeout=600)
    display.grab().save("/tmp/rtxshots/screen_grab.png")
    with Image.open(client.files / path[1]) as picture:
        picture.convert("RGB").save("/tmp/rtxshots/screen_shot.png")
    assert client.quit() == 0
