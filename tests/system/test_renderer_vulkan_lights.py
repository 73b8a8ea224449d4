"""A view drawn with per-pixel lights keeps more lights than a surface's light mask has bits: every one of them lights
the world, on the Vulkan module as on the OpenGL one."""

from PIL import ImageStat

from harness.renderer import changed_share, changes
from test_renderer_effects import PLAIN, SCRIPTS, YARD

#: More than the 32 lights that a mask names, all in view near the top of the yard's far corner, where they reach
#: next to nothing.
DECOYS = 39
DECOY = {"origin": (600, 600, 370), "radius": 8, "color": (0.2, 0.2, 0.2)}
#: The light after them, over the middle of the yard's floor.
RED = {"origin": (0, 0, 30), "radius": 250, "color": (1, 0, 0)}


def test_a_light_past_the_thirty_second_lights_the_world(start_renderer, renderer_module):
    renderer = start_renderer("proving", cvars={**PLAIN, "r_dlightMode": 1, "r_dlightSaturation": 1}, files=SCRIPTS,
                              module=renderer_module)
    renderer.view(*YARD)
    for _ in range(DECOYS):
        renderer.add("light", **DECOY)
    plain = renderer.shot()
    renderer.add("light", **RED)
    lighted = renderer.shot()
    assert 0.002 < changed_share(plain, lighted) < 0.2
    reached = changes(plain, lighted)
    (red, _, blue), (red0, _, blue0) = (ImageStat.Stat(p, reached).mean for p in (lighted, plain))
    assert red > red0 + 15 and abs(blue - blue0) < 3
