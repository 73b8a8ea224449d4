"""Motion blur belongs to the view the player looks through, not to a mirror's view drawn before it."""

from PIL import Image, ImageFilter

from harness.renderer import brightness, crop
from test_renderer_effects import MIRROR_MARKER, PLAIN, SCRIPTS

#: The gallery's mirror in the middle of the view, the gallery's walls on either side of it.
NEAR_THE_MIRROR = (-460, -1056, 88)
FACING, TURNED = (0, 180, 0), (0, 186, 0)
#: Beside the mirror: only the scene's own view shows there.
BESIDE_THE_MIRROR = (0, 10, 18, 90)
#: A blurred turn keeps at most this share of the detail of a sharp one.
BLURRED_DETAIL = 0.9


def detail(picture, area):
    return brightness(crop(picture, area).filter(ImageFilter.FIND_EDGES))


def turn_beside_a_mirror(start_renderer, module, blur):
    renderer = start_renderer("proving", cvars={**PLAIN, "r_motionBlur": blur, "r_motionBlurStrength": 1},
                              files=SCRIPTS, module=module)
    renderer.view(NEAR_THE_MIRROR, FACING)
    renderer.add("entity", **MIRROR_MARKER)
    renderer.run("frames 2 16")
    # The blur measures the turn against the clock, so the frame that turns must move it on too.
    renderer.run(f'frames 1 16; view "angles={",".join(map(str, TURNED))}"; screenshotTGA turned; frames 1 16')
    with Image.open(renderer.files / "screenshots/turned.tga") as turned:
        return turned.convert("RGB")


def test_a_turn_is_blurred_beside_a_mirror(start_renderer, renderer_module):
    sharp, blurred = (turn_beside_a_mirror(start_renderer, renderer_module, blur) for blur in [0, 1])
    assert detail(sharp, BESIDE_THE_MIRROR) > 1
    assert detail(blurred, BESIDE_THE_MIRROR) < BLURRED_DETAIL * detail(sharp, BESIDE_THE_MIRROR)
