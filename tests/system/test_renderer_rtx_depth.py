"""The ray-traced renderer's readers of the scene depth and its gfxinfo report, drawn by renderer_host on the system's
driver, where the module draws by raster: the fog overlay and the underwater view read the depth attachment itself."""

import re

import pytest

from harness.renderer import changed_share, mean
import test_renderer_effects as effects
from test_renderer_base import PLAIN
from test_renderer_rtx import SPINE_CHECKS, assert_clean


#: The underwater view's report: which compositor drew it, the contents, the depth term and whether it read depth.
UNDERWATER_REPORT = re.compile(r"Underwater view: (\w+) compositor active \(contents 0x(\w+), density ([\d.]+), "
                               r"depth (\d)")


@pytest.fixture
def start_traced(start_renderer, vulkan_environment):
    """renderer_host with this module, drawing by raster on the system's driver, on the yard of the effect tests."""
    def start(**cvars):
        renderer = start_renderer("proving", module="rtx", environment=vulkan_environment, files=effects.SCRIPTS,
                                  cvars={**PLAIN, **SPINE_CHECKS, **cvars})
        renderer.view(*effects.YARD)
        return renderer
    return start


def test_the_fog_overlay_reads_the_scene_depth_in_its_own_pass(start_traced):
    clear = start_traced().shot()
    renderer = start_traced(r_globalFog=1, rtx_debug_gpu_markers=1)
    fogged = renderer.shot()
    assert_clean(renderer.start_output)
    haze = (0.7 * 255, 0.76 * 255, 0.84 * 255)

    def distance_to_haze(picture, area):
        return sum(abs(a - b) for a, b in zip(mean(picture, area), haze))

    # Thicker with distance: it read the depth.
    assert changed_share(clear, fogged, effects.FAR) > changed_share(clear, fogged, effects.NEAR)
    assert distance_to_haze(fogged, effects.FAR) < distance_to_haze(clear, effects.FAR)


@pytest.mark.parametrize("samples, depth_read", [(0, 1), (4, 0)])
def test_the_underwater_view_reads_the_depth_in_place_only_from_a_single_sample_scene(start_traced, samples,
                                                                                       depth_read):
    # Depth fade would turn multisampling off.
    renderer = start_traced(r_underwater=1, r_ext_multisample=samples, r_depthFade=0, developer=1)
    assert ("...using 4x MSAA" in renderer.start_output) == bool(samples)
    dry = renderer.shot()
    renderer.add("underwater", contents=effects.WATER)
    renderer.run("frames 2 100")
    output = renderer.run("frames 1 0")
    wet = renderer.shot()
    report = UNDERWATER_REPORT.findall(renderer.output)
    assert report, renderer.output[-3000:]
    # No copy of the depth is made for it: it is the depth attachment that is read, or none.
    expected_density = "0.002200" if depth_read else "0.000000"
    assert report[-1] == ("RTX", "20", expected_density, str(depth_read))
    # Said once for the state, not every frame.
    assert len(report) == 1, output
    # Darker under water; where the depth is read, also fogged towards the water colour (without it the density is
    # zero, and the view is only warped and shaded).
    assert mean(wet)[0] < mean(dry)[0] - (40 if depth_read else 5)
    if depth_read:
        assert mean(wet)[2] - mean(wet)[0] > mean(dry)[2] - mean(dry)[0]


def test_gfxinfo_tells_the_formats_and_the_post_gamma_without_the_display_details(start_traced):
    report = start_traced().run("gfxinfo")
    assert re.search(r"(?m)^ presentation: VK_FORMAT_\w+ *$", report), report
    assert re.search(r"(?m)^GAMMA: (hardware|software) w/ \d overbright bits *$", report), report
    # The scene is drawn in linear light by default, into a half-float target.
    assert "post gamma: domain scene-linear, shader enabled, r_gamma " in report, report
    assert re.search(r"(?m)^tone map: \w+, exposure [\d.]+ *$", report) and "bloom: threshold " in report
    assert "output backend" not in report and "display HDR" not in report


#: Across the gallery, with its mirror in the middle of the view and the floor, the ceiling and the side walls around.
GALLERY_TO_MIRROR = ((-200, -1056, 88), (0, 180, 0))
#: Left of, right of and below the mirror: what only the main view draws.
BESIDE_THE_MIRROR = [(0, 0, 38, 100), (62, 0, 100, 100), (0, 62, 100, 100)]
#: Inside the mirror's frame: what only the mirror's view draws.
IN_THE_MIRROR = (43, 42, 56, 58)


@pytest.mark.parametrize("module", ["glx", "vk", "rtx"])
def test_a_mirror_drawn_first_leaves_the_main_view_its_own_depth(start_renderer, vulkan_environment, module):
    # The world outline reads the scene depth. The mirror's view is drawn before the main one: were its depth the one
    # the main view read, the mirrored room's edges would be outlined across the whole picture.
    def picture(noportals=0, outline=1):
        renderer = start_renderer("proving", module=module, files=effects.SCRIPTS,
                                  environment=vulkan_environment if module == "rtx" else None,
                                  cvars={**PLAIN, "r_celShadingWorld": outline, "r_noportals": noportals})
        renderer.view(*GALLERY_TO_MIRROR)
        renderer.add("entity", **effects.MIRROR_MARKER)
        return renderer.shot()

    mirrored, banned = picture(), picture(noportals=2)
    assert changed_share(mirrored, banned) > 0.01, "the mirror is not in view"
    for area in BESIDE_THE_MIRROR:
        assert changed_share(mirrored, banned, area) < 0.005, area
    # The mirror's view reads a depth of its own too; the ray-traced module keeps the depth for its primary view only.
    outlined_mirror = changed_share(mirrored, picture(outline=0), IN_THE_MIRROR)
    if module == "rtx":
        assert outlined_mirror == 0
    else:
        assert outlined_mirror > 0.1
