"""The Vulkan renderer in a match, under the validation layer, beside the OpenGL renderer's picture of the same view."""

import pytest
from PIL import Image

from harness.renderer import VALIDATION_MESSAGE, brightness, changed_share
from harness.vulkan import FIRST_PICTURE_TIMEOUT

#: Frames drawn before the picture, so that the match has begun and the view has settled.
SETTLE_FRAMES = 300
#: The whole view, sky included.
WHOLE_VIEW = (0, 0, 100, 100)
#: This share of pixels may differ by more than this much in some channel. Animated water, lights and spinning items
#: are a few milliseconds apart in the two runs. The items glow differently: the Vulkan module blooms by default where
#: the OpenGL module does not, and it filters textures anisotropically on the software driver, where the OpenGL
#: module leaves the filter off, which makes the items' glass shells less white (below).
PICTURE_TOLERANCE = 32
DIFFERING_SHARE = 0.02


def match_picture(start_engine, environment, renderer, map_name, cvars=None):
    client = start_engine("zarn", f"devmap {map_name} ffa", environment=environment,
                          cvars={"cl_renderer": renderer, "r_fullscreen": 0, **(cvars or {})})
    # The picture is written at the end of the frame after the command.
    client.send(f"wait {SETTLE_FRAMES}; screenshot")
    path = client.expect(r"(?m)^Wrote (\S+) *$", timeout=FIRST_PICTURE_TIMEOUT)
    with Image.open(client.files / path[1]) as picture:
        picture = picture.convert("RGB")
    assert client.quit() == 0, client.output[-3000:]
    return picture, client.output


def test_a_match_draws_as_with_opengl_and_without_a_validation_message(start_engine, display, vulkan_environment):
    vulkan, output = match_picture(start_engine, vulkan_environment, "vk", "atrium")
    assert "Initializing Vulkan subsystem" in output
    message = VALIDATION_MESSAGE.search(output)
    assert not message, output[message.start():message.start() + 3000]
    # The OpenGL driver, too, is unloaded before the program ends, so what it keeps cannot be told from a leak of ours.
    opengl_environment = {**display.environment, "ASAN_OPTIONS": vulkan_environment["ASAN_OPTIONS"]}
    opengl, _ = match_picture(start_engine, opengl_environment, "glx", "atrium")
    assert brightness(vulkan, WHOLE_VIEW) > 20
    assert changed_share(vulkan, opengl, WHOLE_VIEW, PICTURE_TOLERANCE) < DIFFERING_SHARE


def test_a_player_with_an_anaglyph_mode_set_plays_on(start_engine, vulkan_environment):
    """The client draws a field for each eye while r_anaglyphMode names a mode, as its profile may keep from the
    OpenGL module; this module masks no colours, and draws the two fields one over the other."""
    picture, output = match_picture(start_engine, vulkan_environment, "vk", "atrium", {"r_anaglyphMode": 1})
    assert "Stereo is disabled" not in output
    assert brightness(picture, WHOLE_VIEW) > 20


#: With com_speeds 1 each frame shows what its parts took, in ms, the renderer's back end last: on the software
#: driver a frame of the match takes the back end many of them.
BACK_END_TOOK_TIME = r"^all:.* back end: *[1-9]\d* *$"


def test_the_back_end_reports_the_time_its_frames_took(start_engine, vulkan_environment):
    client = start_engine("zarn", "devmap atrium ffa", environment=vulkan_environment,
                          cvars={"cl_renderer": "vk", "r_fullscreen": 0, "com_speeds": 1})
    client.expect(BACK_END_TOOK_TIME, timeout=FIRST_PICTURE_TIMEOUT)
    assert client.quit() == 0, client.output[-3000:]


#: What reads the scene's depth, which turns multisampling off; the scene passes resolve no depth then.
DEPTH_READERS_OFF = {"r_depthFade": 0, "r_celShadingWorld": 0, "r_globalFog": 0, "r_underwater": 0, "r_liquid": 0}
#: Paths of the Vulkan module that are off by default: the settings without each and with it. Each must draw the yard
#: as it is drawn without, within a tolerance: multisampling smooths the edges, rendering at another size and scaling up
#: softens them, dither moves levels by one, and 16-bit texels keep five bits of each channel, or four with alpha.
OFF_BY_DEFAULT = {
    "multisampled": (DEPTH_READERS_OFF, {**DEPTH_READERS_OFF, "r_ext_multisample": 4}),
    "render-scale": ({}, {"r_renderScale": 1, "r_renderWidth": 256, "r_renderHeight": 192}),
    "dither": ({}, {"r_dither": 1}),
    "16-bit-texels": ({}, {"r_texturebits": 16}),
}
#: The yard of "proving" from a corner, with the sky above its far wall.
YARD = ((-640, -640, 300), (20, 45, 0))
PLAIN = {"r_bloom": 0, "r_csmShadows": 0, "r_staticLights": 0, "r_surfaceLightProxies": 0}
#: Edges move by a pixel or so, and their colours blend differently.
EDGE_TOLERANCE = 24
EDGE_SHARE = 0.15


@pytest.mark.parametrize("path", OFF_BY_DEFAULT)
def test_paths_that_are_off_by_default_draw_the_same_yard(start_renderer, path):
    def yard(cvars):
        renderer = start_renderer("proving", cvars={**PLAIN, **cvars}, module="vk")
        renderer.view(*YARD)
        return renderer.shot()

    without, with_path = (yard(cvars) for cvars in OFF_BY_DEFAULT[path])
    assert brightness(without) > 20
    assert changed_share(without, with_path, tolerance=EDGE_TOLERANCE) < EDGE_SHARE
    assert changed_share(without, with_path, tolerance=0) > 0


#: Texture filters that change how the yard's walls and floor are sampled.
NEAREST_FILTER = "GL_NEAREST"
DEFAULT_FILTER = "GL_LINEAR_MIPMAP_LINEAR"


def test_texture_filter_changes_apply_to_the_running_picture_and_back(start_renderer):
    renderer = start_renderer("proving", cvars=PLAIN, module="vk")
    renderer.view(*YARD)
    smooth = renderer.shot()
    assert "bad texture filter name 'GL_BLURRY'" in renderer.set(r_textureMode="GL_BLURRY")
    assert changed_share(smooth, renderer.shot(), tolerance=0) == 0
    renderer.set(r_textureMode=NEAREST_FILTER)
    blocky = renderer.shot()
    assert changed_share(smooth, blocky, tolerance=EDGE_TOLERANCE) > 0.01
    renderer.set(r_textureMode=DEFAULT_FILTER)
    assert changed_share(smooth, renderer.shot(), tolerance=0) == 0


#: A health item's glass shell: an additive, mipmapped glow on a sphere drawn from both sides, whose slanting rim
#: the anisotropic filter samples at finer levels of its texture. Alone in the view, over black.
GLASS_SHELL = "models/powerups/health/small_sphere.md3"
SHELL_VIEW = (-120, 0, 0)
NO_WORLD = 0x1
#: Rounding in the two drivers' blending.
SHELL_TOLERANCE = 8


def test_items_glass_shells_draw_as_with_opengl_without_the_anisotropic_filter(start_renderer):
    """The OpenGL module leaves the software rasteriser's anisotropic filter off, where it stalls; the Vulkan module
    takes the filter wherever the device has it. Without it, the shells agree."""
    def shell(module, **cvars):
        renderer = start_renderer(None, cvars={**PLAIN, "r_fastsky": 1, **cvars}, module=module)
        renderer.view(SHELL_VIEW, flags=NO_WORLD)
        renderer.add("entity", model=GLASS_SHELL, origin=(0, 0, 0))
        return renderer.shot()

    opengl = shell("glx")
    assert brightness(opengl) > 0
    assert changed_share(shell("vk", r_ext_texture_filter_anisotropic=0), opengl, tolerance=SHELL_TOLERANCE) == 0


#: The eye just above the yard's floor, looking level: the near plane cuts the floor off where it comes closer than
#: the plane's distance, at the same row on both modules, with nothing drawn below it.
NEAR_PLANE = 4
EYE_HEIGHT = 1
FLOOR_VIEW = ((0, 0, EYE_HEIGHT), (0, 0, 0))
#: The host's window is 4:3 with a horizontal field of view of 90 degrees.
HALF_HEIGHT_TANGENT = 0.75
FLOOR_CUT = 50 + 50 * EYE_HEIGHT / NEAR_PLANE / HALF_HEIGHT_TANGENT
#: A few percent of the height on either side of the cut, clear of its edge.
CUT_MARGIN = 4


def test_the_near_plane_cuts_the_floor_at_the_same_row_as_with_opengl(start_renderer):
    def floor(module):
        # The first frame of a new window: the OpenGL module leaves the colour that no surface covers uncleared.
        renderer = start_renderer("proving", cvars={**PLAIN, "r_znear": NEAR_PLANE}, module=module)
        renderer.view(*FLOOR_VIEW)
        return renderer.shot()

    opengl, vulkan = floor("glx"), floor("vk")
    for picture in opengl, vulkan:
        assert brightness(picture, (0, FLOOR_CUT - CUT_MARGIN, 100, FLOOR_CUT)) > 20
        assert brightness(picture, (0, FLOOR_CUT + CUT_MARGIN, 100, 100)) == 0
    assert changed_share(vulkan, opengl, tolerance=PICTURE_TOLERANCE) < DIFFERING_SHARE
