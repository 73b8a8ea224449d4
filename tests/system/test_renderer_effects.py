"""What the OpenGL renderer's post-processing and dynamic lights do to the picture."""

import pytest
from PIL import Image, ImageFilter, ImageStat

from harness.renderer import brightness, changed_share, changes, mean
from test_renderer_base import FILES, MIDDLE, NO_WORLD, PLAIN

#: The yard of "proving" from a corner, with the sky above its far wall.
YARD = ((-640, -640, 300), (20, 45, 0))
FAR, NEAR = (0, 30, 100, 45), (0, 85, 100, 100)
WATER = 0x20


@pytest.fixture
def start(start_renderer):
    return lambda map="proving", **cvars: start_renderer(map, cvars={**PLAIN, **cvars}, files=FILES)


def yard(start, **cvars):
    renderer = start(**cvars)
    renderer.view(*YARD)
    return renderer


def detail(picture, area=(0, 0, 100, 100)):
    """How much the picture changes from one pixel to the next."""
    return brightness(picture.filter(ImageFilter.FIND_EDGES), area)


def test_bloom_lets_a_bright_model_glow_into_the_dark_around_it(start):
    renderer = start(None, r_fastsky=1, r_bloom_threshold=0.5)
    renderer.view((0, 0, 0), flags=NO_WORLD)
    renderer.add("entity", model="cube.md3", origin=(96, 0, 0))
    plain = renderer.shot()
    renderer.set(r_bloom=1)
    glowing = renderer.shot()
    left, top, right, bottom = plain.getbbox()
    beside = [100 * (left - 6) / plain.width, 50, 100 * (left - 2) / plain.width, 52]
    assert brightness(plain, beside) < 1 < brightness(glowing, beside)
    assert brightness(glowing, (0, 0, 5, 5)) < 1
    assert brightness(glowing, MIDDLE) >= brightness(plain, MIDDLE) - 1


def test_tone_mapping_follows_the_exposure(start):
    renderer = yard(start, r_hdr=1, r_tonemap=2)
    levels = []
    for exposure in [0.5, 1, 2]:
        renderer.set(r_tonemapExposure=exposure)
        levels.append(brightness(renderer.shot()))
    assert levels == sorted(levels) and levels[2] - levels[0] > 30


def test_grading_gain_scales_its_own_channels(start):
    # Grading puts the scene into linear light, which takes a restart.
    renderer = yard(start, r_hdr=1, r_colorGrade=1)
    plain = mean(renderer.shot())
    renderer.set(r_colorGradeGain="1 0.5 0.5")
    red, green, blue = mean(renderer.shot())
    assert red == pytest.approx(plain[0], abs=12)
    assert green < plain[1] - 25 and blue < plain[2] - 25


def test_global_fog_thickens_with_distance(start):
    clear = yard(start).shot()
    fogged = yard(start, r_globalFog=1).shot()
    haze = (0.7 * 255, 0.76 * 255, 0.84 * 255)

    def distance_to_haze(picture, area):
        return sum(abs(a - b) for a, b in zip(mean(picture, area), haze))

    assert changed_share(clear, fogged, FAR) > changed_share(clear, fogged, NEAR)
    assert distance_to_haze(fogged, FAR) < distance_to_haze(clear, FAR)


def test_the_underwater_view_shows_only_under_water(start):
    renderer = yard(start, r_underwater=1)
    dry = renderer.shot()
    renderer.add("underwater", contents=WATER)
    renderer.run("frames 2 100")
    wet = renderer.shot()
    assert yard(start).shot() == dry
    assert mean(wet)[0] < mean(dry)[0] - 40 and mean(wet)[2] > mean(wet)[0]
    assert detail(wet) < detail(dry)


def test_motion_blur_smears_a_turn_and_leaves_a_still_view(start):
    pictures = {}
    for blur in [0, 1]:
        renderer = yard(start, r_motionBlur=blur, r_motionBlurStrength=1)
        still = renderer.shot()
        renderer.run("frames 2 0")
        assert changed_share(still, renderer.shot()) == 0
        # The blur measures the turn against the clock, so the frame that turns must move it on too.
        renderer.run('frames 1 16; view "angles=20,55,0"; screenshotTGA turned; frames 1 16')
        with Image.open(renderer.files / "screenshots/turned.tga") as turned:
            pictures[blur] = turned.convert("RGB")
    assert detail(pictures[1]) < 0.9 * detail(pictures[0])


def test_soft_focus_blurs_the_picture_and_keeps_its_light(start):
    renderer = yard(start)
    sharp = renderer.shot()
    renderer.add("menublur", amount=1)
    soft = renderer.shot()
    assert detail(soft) < 0.5 * detail(sharp)
    assert brightness(soft) == pytest.approx(brightness(sharp), abs=6)


@pytest.mark.parametrize("mode, origin", [(1, (0, 0, 30)), (0, (-224, -320, 60))], ids=["per-pixel", "projected"])
def test_a_red_light_reddens_what_it_reaches_and_nothing_else(start, mode, origin):
    renderer = yard(start, r_dlightMode=mode, r_dlightSaturation=1)
    plain = renderer.shot()
    renderer.add("light", origin=origin, radius=250, color=(1, 0, 0))
    lighted = renderer.shot()
    reached = changes(plain, lighted)
    (red, green, blue), (red0, green0, blue0) = (ImageStat.Stat(p, reached).mean for p in (lighted, plain))
    assert 0.002 < changed_share(plain, lighted) < 0.2
    assert red > red0 + 15 and abs(blue - blue0) < 3
