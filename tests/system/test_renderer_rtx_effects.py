"""Effects that the ray-traced renderer draws, in its raster mode, with the Vulkan renderer's draw path but routines of
its own: the same pictures as the effect tests, drawn by renderer_host on the system's driver."""

import pytest

from harness.renderer import changed_share
import test_renderer_effects as effects
from test_renderer_base import PLAIN
from test_renderer_rtx import DIFFERING_SHARE, PICTURE_TOLERANCE, SPINE_CHECKS


#: The effects are measured in the Vulkan renderer's final colours: this module's scene-linear final pass puts them
#: on the sRGB curve, which flattens the differences that the effects are measured by.
AS_THE_VULKAN_RENDERER_SHOWS = {"r_hdr": 0}


@pytest.fixture
def start(start_renderer, vulkan_environment):
    return lambda map="proving", **cvars: start_renderer(
        map, module="rtx", environment=vulkan_environment, files=effects.SCRIPTS,
        cvars={**PLAIN, **SPINE_CHECKS, **AS_THE_VULKAN_RENDERER_SHOWS, **cvars})


@pytest.mark.parametrize("effect", [
    effects.test_depth_fade_softens_a_surface_where_it_meets_the_world,
    effects.test_a_mirror_shows_what_lies_behind_the_eye,
    effects.test_a_portal_shows_the_view_from_its_camera,
], ids=["depth-fade", "mirror", "portal"])
def test_effect_as_the_vulkan_renderer_draws_it(start, effect):
    effect(start)


def test_without_the_off_screen_chain_the_resumed_scene_pass_takes_the_main_pass_pipelines(start_renderer,
                                                                                           vulkan_environment):
    # The shadow atlases interrupt the scene pass, which then goes on in the resumed pass; this module builds one
    # pipeline for both, so the two passes must be compatible. The layer's report of an incompatible pass ends the
    # test as the renderer closes.
    pictures = []
    for module in ("vk", "rtx"):
        renderer = start_renderer("proving", module=module, environment=vulkan_environment, files=effects.SCRIPTS,
                                  cvars={"r_fbo": 0, **SPINE_CHECKS})
        renderer.view(*effects.YARD)
        pictures.append(renderer.shot())
    assert changed_share(*pictures, tolerance=PICTURE_TOLERANCE) < DIFFERING_SHARE
