"""The ray-traced renderer in a match, under the validation layer with synchronization checks, beside the Vulkan
renderer's picture of the same view, on the driver that can trace and on one that cannot."""

import os
import re
import subprocess

import pytest
from PIL import Image, ImageChops

from harness.renderer import brightness, changed_share
from harness import vulkan

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
VALIDATION_MESSAGE = vulkan.VALIDATION_MESSAGE
SPINE_REPORT = vulkan.SPINE_REPORT
#: Frames drawn before the picture, so that the match has begun and the view has settled.
SETTLE_FRAMES = 300
WHOLE_VIEW = (0, 0, 100, 100)
#: As for the Vulkan renderer against OpenGL: animated water and lights are a few milliseconds apart in two runs.
PICTURE_TOLERANCE = 32
DIFFERING_SHARE = 0.02
#: Pixels this dark are black; a value that is not a number, spread by the bloom, shows as black blocks.
BLACK = 4
EXTRA_BLACK_SHARE = 0.005
#: Lighting in linear light lifts atrium's mean brightness by about 30 levels over the display-referred picture, and
#: half as far as the sRGB curve alone would: a picture lifted less than this, or closer than this to the curve, is
#: not shaded in linear light, or its colours were lifted twice.
SCENE_LINEAR_LEAST_LIFT = 12
#: Where the light maps brighten a surface beyond its own colour (overbright), the curve compresses that light
#: instead of lifting it: atrium's sunlit floor comes out darker in red, about 1.2% of the view.
OVERBRIGHT_SHARE = 0.03
SPINE_CHECKS = vulkan.SPINE_CHECKS
#: Where a picture is only looked at for being lit, a small window, which the software driver draws several times
#: faster.
SMALL_WINDOW = {"r_mode": -1, "r_customWidth": 320, "r_customHeight": 240}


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


def match_picture(start_engine, environment, renderer, cvars=None, commands=""):
    client = start_engine("zarn", "devmap atrium ffa", environment=environment,
                          cvars={"cl_renderer": renderer, "r_fullscreen": 0, **(cvars or {})})
    client.send(f"{commands}wait {SETTLE_FRAMES}; screenshot")
    path = client.expect(r"(?m)^Wrote (\S+) *$", timeout=vulkan.FIRST_PICTURE_TIMEOUT)
    with Image.open(client.files / path[1]) as picture:
        picture = picture.convert("RGB")
    assert client.quit() == 0, client.output[-3000:]
    return picture, client.output


def black_share(picture):
    histogram = picture.convert("L").histogram()
    return sum(histogram[:BLACK]) / (picture.width * picture.height)


def assert_clean(output):
    for pattern in (VALIDATION_MESSAGE, SPINE_REPORT):
        found = pattern.search(output)
        assert not found, output[max(0, found.start() - 500):found.start() + 3000]


def srgb_encoded(value):
    """A display value, taken as linear light, put on the sRGB curve."""
    linear = value / 255
    encoded = 12.92 * linear if linear < 0.0031308 else 1.055 * linear ** (1 / 2.4) - 0.055
    return round(255 * encoded)


SRGB_CURVE = [srgb_encoded(value) for value in range(256)] * 3


def brighter_share(a, b, tolerance):
    """0..1: the share of pixels in which some channel of `a` is brighter than in `b` by more than the tolerance."""
    red, green, blue = ImageChops.subtract(a, b).split()
    above = ImageChops.lighter(ImageChops.lighter(red, green), blue).point(lambda value: 255 * (value > tolerance))
    return brightness(above.convert("RGB")) / 255


#: The ray-traced module's modes that draw by raster.
RASTER_MODES = (0, 1)


def test_raster_modes_draw_as_the_vulkan_renderer(start_engine, tracing_environment):
    # In the display-referred path the two modules draw the same picture. The Vulkan module reads no mode of the other,
    # so its one picture serves every mode.
    display_referred = {"r_hdr": 0}
    vulkan, _ = match_picture(start_engine, tracing_environment, "vk", display_referred)
    curve = vulkan.point(SRGB_CURVE)
    for mode in RASTER_MODES:
        traced, output = match_picture(start_engine, tracing_environment, "rtx",
                                       {**SPINE_CHECKS, "rtx_rt_mode": mode, **display_referred})
        assert "Initializing Vulkan subsystem" in output
        assert_clean(output)
        assert changed_share(traced, vulkan, WHOLE_VIEW, PICTURE_TOLERANCE) < DIFFERING_SHARE, f"mode {mode}"

        # By default this module draws the scene in linear light: its authored colour images are stored as sRGB and
        # read as linear light, the light maps and the vertex colours are used as they are, and its final pass puts
        # the result on the sRGB curve. The 2D drawn into the scene (HUD, menus) is blended there too and goes through
        # the same curve: a textured picture comes back as it was, while translucent panels and what they darken come
        # out lighter. So every pixel lies between the display-referred picture and that picture put on the curve,
        # which is where colours that were not decoded would land; only light above 1 is compressed by the curve.
        linear, output = match_picture(start_engine, tracing_environment, "rtx",
                                       {**SPINE_CHECKS, "rtx_rt_mode": mode})
        assert_clean(output)
        assert brighter_share(vulkan, linear, PICTURE_TOLERANCE) < OVERBRIGHT_SHARE, f"mode {mode}"
        assert brighter_share(linear, curve, PICTURE_TOLERANCE) < DIFFERING_SHARE, f"mode {mode}"
        assert brightness(linear) - brightness(vulkan) > SCENE_LINEAR_LEAST_LIFT, f"mode {mode}"
        assert brightness(curve) - brightness(linear) > SCENE_LINEAR_LEAST_LIFT, f"mode {mode}"
        assert black_share(linear) < black_share(vulkan) + EXTRA_BLACK_SHARE, f"mode {mode}"


#: What the gate prints when the device lacks what ray tracing needs, and the mode it then runs in.
FALLBACK_WARNING = re.compile(r"Vulkan: requested rtx_rt_mode ray_tracing_pipeline is unavailable, missing: "
                              r"(.*); falling back to disabled mode\.")
FALLBACK_GATE = "RTX capability gate: requested=ray_tracing_pipeline (2), active=disabled (0), require=0"
#: This module's swapchain line names the mode, the image count and the extent, and nothing more.
SWAPCHAIN_LINE = re.compile(r"^\.\.\.selected presentation mode: \w+, image count: \d+, extent: \d+x\d+$", re.M)


def test_a_device_without_ray_tracing_falls_back_to_raster(start_engine, vulkan_environment):
    # The system's own software driver has no acceleration structures.
    picture, output = match_picture(start_engine, vulkan_environment, "rtx",
                                    {**SPINE_CHECKS, **SMALL_WINDOW, "rtx_rt_mode": 2})
    missing = FALLBACK_WARNING.search(output)
    assert missing, output[-3000:]
    assert "VK_KHR_acceleration_structure" in missing[1] and "VK_KHR_ray_tracing_pipeline" in missing[1]
    assert FALLBACK_GATE in output
    assert SWAPCHAIN_LINE.search(output), output[-3000:]
    assert_clean(output)
    assert brightness(picture, WHOLE_VIEW) > 20


def test_requiring_ray_tracing_on_such_a_device_stops_the_renderer(start_engine, vulkan_environment):
    client = start_engine("zarn", environment=vulkan_environment,
                          cvars={"cl_renderer": "rtx", "r_fullscreen": 0, "rtx_rt_mode": 2, "rtx_rt_require": 1})
    client.expect(r"Vulkan: requested rtx_rt_mode ray_tracing_pipeline requires unsupported device capabilities: "
                  r".*VK_KHR_acceleration_structure")
    assert client.wait() != 0


VK_ERROR_SURFACE_LOST_KHR = -1000000000


@pytest.fixture
def fault_environment(tracing_environment, with_fault_layer):
    """The driver that can trace, seen through the fault layer."""
    return with_fault_layer(tracing_environment)


def test_a_missing_tracing_entry_point_stops_the_renderer(start_engine, fault_environment):
    client = start_engine("zarn", environment={**fault_environment, "ZARN_VK_HIDE": "vkCmdTraceRaysKHR"},
                          cvars={"cl_renderer": "rtx", "r_fullscreen": 0, "rtx_rt_mode": 2})
    client.expect(r"Vulkan: ray tracing mode requested, but one or more required RT device entry points are "
                  r"unavailable")
    # The renderer is shut down after a start-up that ended half-way; the sanitizers see that it goes cleanly.
    client.expect(r"RE_Shutdown\( 3 \)")
    assert client.wait() != 0


def test_a_lost_surface_is_made_again_and_the_match_goes_on(start_engine, fault_environment):
    losses = 3
    environment = {**fault_environment, "ZARN_VK_FAIL": "vkAcquireNextImageKHR",
                   "ZARN_VK_FAIL_RESULT": str(VK_ERROR_SURFACE_LOST_KHR), "ZARN_VK_FAIL_SKIP": "100",
                   "ZARN_VK_FAIL_COUNT": str(losses)}
    picture, output = match_picture(start_engine, environment, "rtx", {**SPINE_CHECKS, **SMALL_WINDOW, "developer": 1})
    assert "Vulkan: swapchain resize deferred in vk_begin_frame (VK_ERROR_SURFACE_LOST_KHR): vkAcquireNextImageKHR " \
           "returned transient status" in output
    assert output.count("vk_begin_frame(): restarting swapchain...") == losses
    # The pipelines are warmed each time the renderer starts; after a rebuild each is made when it is first drawn.
    starts = output.count("----- finished R_Init -----")
    assert starts and output.count("Vulkan: warmed ") == starts
    assert_clean(output)
    assert brightness(picture, WHOLE_VIEW) > 20


VK_ERROR_OUT_OF_DATE_KHR = -1000001004
#: The file whose creation starts the fault layer's counting.
ARMING_FILE = "fail-now"


def test_a_restart_waits_for_a_frame_whose_surface_reports_its_formats(start_engine, fault_environment, tmp_path):
    # The first acquisition after the arming finds the swapchain out of date, and the restart's format query fails
    # once: nothing is torn down, and the next frame rebuilds the swapchain.
    environment = {**fault_environment, "ZARN_VK_FAIL": "vkAcquireNextImageKHR,vkGetPhysicalDeviceSurfaceFormatsKHR",
                   "ZARN_VK_FAIL_RESULT": str(VK_ERROR_OUT_OF_DATE_KHR), "ZARN_VK_FAIL_COUNT": "1",
                   "ZARN_VK_FAIL_WHEN": str(tmp_path / ARMING_FILE)}
    client = start_engine("zarn", "devmap atrium ffa", environment=environment,
                          cvars={"cl_renderer": "rtx", "r_fullscreen": 0, **SMALL_WINDOW, "developer": 1,
                                 **SPINE_CHECKS})
    client.expect(r"(?m)^CL_InitCGame: ", timeout=vulkan.FIRST_PICTURE_TIMEOUT)
    client.run("wait 5")
    (tmp_path / ARMING_FILE).touch()
    client.send(f"wait {SETTLE_FRAMES}; screenshot")
    path = client.expect(r"(?m)^Wrote (\S+) *$", timeout=vulkan.FIRST_PICTURE_TIMEOUT)
    with Image.open(client.files / path[1]) as picture:
        picture = picture.convert("RGB")
    assert client.quit() == 0, client.output[-3000:]
    output = client.output
    assert "vkGetPhysicalDeviceSurfaceFormatsKHR returned VK_ERROR_OUT_OF_DATE_KHR" in output
    assert "Vulkan: swapchain resize deferred in vk_begin_frame (VK_ERROR_OUT_OF_DATE_KHR): surface format query " \
           "failed" in output
    assert output.count("vk_begin_frame(): restarting swapchain...") == 2
    assert_clean(output)
    assert brightness(picture, WHOLE_VIEW) > 20


def test_restarts_and_resizes_keep_the_checks_quiet(start_engine, tracing_environment):
    sizes = "".join(f"r_mode -1; r_customWidth {width}; r_customHeight {height}; vid_restart; wait 30; "
                    for width, height in ((800, 600), (1024, 576), (640, 480)))
    tracing = {"developer": 1, "rtx_debug_framegraph": 2, "rtx_debug_resource_lifetime": 2}
    picture, output = match_picture(start_engine, tracing_environment, "rtx", tracing, sizes)
    assert output.count("Initializing Vulkan subsystem") == 4, output[-3000:]
    assert_clean(output)
    # Each start and each end of the device, and the passes of the frames that draw the match.
    assert output.count("RTX resource lifetime: state=ready (vk_initialize end)") == 4
    assert output.count("RTX resource lifetime: state=uninitialized (vk_shutdown end)") >= 3
    assert "RTX frame graph: draw_buffer -> draw_surfs -> ui_2d -> swap_buffers" in output
    assert picture.size == (640, 480)
    assert brightness(picture, WHOLE_VIEW) > 20


#: The developer lines of the pipeline cache file, which only the Vulkan renderer keeps.
CACHE_LINE = re.compile(r"^(?:\^5)?Vulkan: (saved|loaded|ignoring stale) pipeline cache (\S+)", re.M)


def start_to_menu_and_quit(start_engine, home, environment, renderer):
    client = start_engine("zarn", home=home, environment=environment,
                          cvars={"cl_renderer": renderer, "r_fullscreen": 0, "developer": 1, **SPINE_CHECKS})
    client.expect(r"(?m)^----- finished R_Init -----")
    client.run("wait 5")
    assert client.quit() == 0, client.output[-3000:]
    assert_clean(client.output)
    return client


def test_the_pipeline_cache_starts_empty_and_is_never_saved(start_engine, tmp_path, vulkan_environment):
    home = tmp_path / "home"
    vulkan = start_to_menu_and_quit(start_engine, home, vulkan_environment, "vk")
    saved = CACHE_LINE.search(vulkan.output)
    assert saved and saved[1] == "saved", vulkan.output[-3000:]
    cache = vulkan.files / saved[2]
    before = cache.stat()
    # The same device, so the Vulkan renderer's file is there for the taking: this renderer neither reads nor
    # writes it.
    traced = start_to_menu_and_quit(start_engine, home, vulkan_environment, "rtx")
    assert "Initializing Vulkan subsystem" in traced.output
    assert not CACHE_LINE.search(traced.output), CACHE_LINE.search(traced.output)[0]
    after = cache.stat()
    assert (after.st_size, after.st_mtime_ns) == (before.st_size, before.st_mtime_ns)
    assert sorted(path.name for path in cache.parent.iterdir()) == [cache.name]


def test_the_windows_client_draws_a_match_with_it_under_wine(start_engine, wine, tmp_path):
    # A Windows client reads no console from its standard input: the commands are its arguments, the output its log.
    environment = {**ray_tracing_driver(), "MESA_SHADER_CACHE_DIR": vulkan.shader_cache()}
    client = start_engine("zarn", "devmap atrium ffa", f"wait {SETTLE_FRAMES}", "screenshot", "wait 30", "quit",
                          target=wine, environment=environment,
                          cvars={"cl_renderer": "rtx", "r_fullscreen": 0, **SMALL_WINDOW, "logfile": 2, **SPINE_CHECKS})
    assert client.wait(timeout=vulkan.FIRST_PICTURE_TIMEOUT) == 0
    log = (client.files / "bconsole.log").read_text(errors="replace")
    assert "RTX capability gate: requested=disabled (0), active=disabled (0)" in log
    assert_clean(log)
    written = re.search(r"(?m)^Wrote (\S+) *$", log)
    assert written, log[-3000:]
    with Image.open(client.files / written[1]) as picture:
        assert brightness(picture.convert("RGB"), WHOLE_VIEW) > 20

