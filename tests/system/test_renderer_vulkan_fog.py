"""An additive surface inside a fog volume fades with the fog on the Vulkan modules as it does on the OpenGL one."""

import pytest

from harness.renderer import brightness, changed_share, crop
from test_renderer_rtx import ray_tracing_driver

PLAIN = {"r_bloom": 0, "r_csmShadows": 0, "r_staticLights": 0, "r_surfaceLightProxies": 0, "r_fastsky": 1}
#: The floor of the pits of "proving", the fogged one among them, drawn added to what is behind it.
ADDED_FLOOR = {"scripts/added_floor.shader": "textures/grid { surfaceparm nolightmap \n"
                                              "{ map textures/grid.tga \n blendFunc add } }"}
#: Straight down into the mist pit from above its middle: its fogged floor fills the middle of the view.
MIST_PIT = ((256, -608, 120), (90, 90, 0))
PIT_FLOOR = (40, 40, 60, 60)
#: The two drivers round and filter differently; a floor drawn without its fade is many levels brighter.
TOLERANCE = 24
DIFFERING_SHARE = 0.05
#: The ray-traced module draws as the Vulkan one only in display-referred light.
MODULE_CVARS = {"vk": {}, "rtx": {"r_hdr": 0}}


@pytest.fixture
def module_environment(vulkan_environment):
    return lambda module: {**vulkan_environment, **(ray_tracing_driver() if module == "rtx" else {})}


@pytest.mark.parametrize("module", MODULE_CVARS)
def test_an_added_surface_in_fog_fades_as_with_opengl(start_renderer, module_environment, module, tmp_path):
    def pit(name, environment=None):
        renderer = start_renderer("proving", cvars={**PLAIN, **MODULE_CVARS.get(name, {})}, files=ADDED_FLOOR,
                                  module=name, environment=environment)
        renderer.view(*MIST_PIT)
        return renderer.shot()

    opengl = pit("glx")
    vulkan = pit(module, module_environment(module))
    opengl.save(tmp_path / "glx.png")
    vulkan.save(tmp_path / f"{module}.png")
    assert brightness(opengl, PIT_FLOOR) > 5
    assert changed_share(crop(vulkan, PIT_FLOOR), crop(opengl, PIT_FLOOR), tolerance=TOLERANCE) < DIFFERING_SHARE
