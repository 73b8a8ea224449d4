"""The ray-traced renderer in a match, under the validation layer with synchronization checks, beside the Vulkan
renderer's picture of the same view, on the driver that can trace and on one that cannot."""

import os
import re
import subprocess

import pytest
from PIL import Image

from harness.renderer import brightness, changed_share
from harness.targets import NATIVE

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


def ray_tracing_driver():
    """The variables that lead the Vulkan loader to the driver that has ray tracing."""
    script = os.path.join(ROOT, "scripts", "ray-tracing-driver")
    lines = subprocess.run([script, "--env"], check=True, capture_output=True, text=True).stdout
    variables = {}
    for line in lines.splitlines():
        variables.update(dict(re.findall(r"(\w+)=(\S+)", line.removeprefix("export "))))
    return {name: value.strip("'") for name, value in variables.items()}


@pytest.fixture
def tracing_environment(vulkan_environment):
    """The environment of the Vulkan tests on the driver that has ray tracing."""
    return {**vulkan_environment, **ray_tracing_driver()}


def match_picture(start_engine, environment, renderer, cvars=None, commands="", target=NATIVE):
    client = start_engine("zarn", "devmap atrium ffa", environment=environment, target=target,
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


#: What the gate prints when the device lacks what ray tracing needs, and the mode it then runs in.
FALLBACK_WARNING = re.compile(r"Vulkan: requested rtx_rt_mode ray_tracing_pipeline is unavailable, missing: "
                              r"(.*); falling back to disabled mode\.")
FALLBACK_GATE = "RTX capability gate: requested=ray_tracing_pipeline (2), active=disabled (0), require=0"


def test_a_device_without_ray_tracing_falls_back_to_raster(start_engine, vulkan_environment):
    # The system's own software driver has no acceleration structures.
    picture, output = match_picture(start_engine, vulkan_environment, "rtx", {**SPINE_CHECKS, "rtx_rt_mode": 2})
    missing = FALLBACK_WARNING.search(output)
    assert missing, output[-3000:]
    assert "VK_KHR_acceleration_structure" in missing[1] and "VK_KHR_ray_tracing_pipeline" in missing[1]
    assert FALLBACK_GATE in output
    assert_clean(output)
    assert brightness(picture, WHOLE_VIEW) > 20


def test_requiring_ray_tracing_on_such_a_device_stops_the_renderer(start_engine, vulkan_environment):
    client = start_engine("zarn", environment=vulkan_environment,
                          cvars={"cl_renderer": "rtx", "r_fullscreen": 0, "rtx_rt_mode": 2, "rtx_rt_require": 1})
    client.expect(r"Vulkan: requested rtx_rt_mode ray_tracing_pipeline requires unsupported device capabilities: "
                  r".*VK_KHR_acceleration_structure")


def test_restarts_and_resizes_keep_the_checks_quiet(start_engine, tracing_environment):
    sizes = "".join(f"r_mode -1; r_customWidth {width}; r_customHeight {height}; vid_restart; wait 30; "
                    for width, height in ((800, 600), (1024, 576), (640, 480)))
    picture, output = match_picture(start_engine, tracing_environment, "rtx", SPINE_CHECKS, sizes)
    assert output.count("Initializing Vulkan subsystem") == 4, output[-3000:]
    assert_clean(output)
    assert picture.size == (640, 480)
    assert brightness(picture, WHOLE_VIEW) > 20


def test_the_windows_client_draws_a_match_with_it_under_wine(start_engine, wine, tmp_path):
    environment = {**ray_tracing_driver(), "MESA_SHADER_CACHE_DIR": str(tmp_path / "mesa")}
    picture, output = match_picture(start_engine, environment, "rtx", SPINE_CHECKS, target=wine)
    assert "Initializing Vulkan subsystem" in output
    assert_clean(output)
    assert brightness(picture, WHOLE_VIEW) > 20
