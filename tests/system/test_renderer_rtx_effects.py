"""Effects that the ray-traced renderer draws, in its raster mode, with the Vulkan renderer's draw path but routines of
its own: the same pictures as the effect tests, drawn by renderer_host on the system's driver."""

import pytest

import test_renderer_effects as effects
from test_renderer_base import PLAIN
from test_renderer_rtx import SPINE_CHECKS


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
