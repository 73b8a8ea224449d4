"""What the renderers' post-processing and dynamic lights do to the picture, each test on both modules."""

import re

import pytest
from PIL import Image, ImageChops, ImageFilter, ImageStat

from harness.renderer import brightness, changed_share, changes, crop, mean
from test_renderer_base import FILES, MIDDLE, NO_WORLD, PLAIN

#: The yard of "proving" from a corner, with the sky above its far wall.
YARD = ((-640, -640, 300), (20, 45, 0))
FAR, NEAR = (0, 30, 100, 45), (0, 85, 100, 100)
WATER = 0x20
SKY = (0, 0, 100, 8)
#: The yard's water pit, seen from its south rim.
POOL = ((-640, -750, 80), (35, 90, 0))
#: In that view: the middle of the pool, and the slime pit to its right.
POOL_MIDDLE, SLIME = (40, 45, 60, 60), (92, 28, 100, 40)
#: A green sheet that slopes up out of the yard's floor, seen from the side, where the floor lies just behind it.
SHEET = {"shader": "faded", "color": (0, 0.8, 0), "points": (0, -60, -20, 0, 60, -20, 160, 60, 60, 160, -60, 60)}
SHEET_VIEW = ((-100, 0, 100), (30, 0, 0))
SCRIPTS = {**FILES, "scripts/fade.shader": "faded { cull none \n b3map_depthFade 24 0 \n"
                                            "{ map $whiteimage \n rgbGen vertex \n blendFunc add } }",
           # Sorted before the world's opaque surfaces, and lit by dynamic lights.
           "scripts/early.shader": "early { sort 2.5 \n { map textures/advert.tga } }",
           "scripts/glow.shader": "glow { sort 9 \n cull none \n { map $whiteimage \n rgbGen vertex \n blendFunc add } }"}


@pytest.fixture
def start(start_renderer, renderer_module):
    return lambda map="proving", **cvars: start_renderer(map, cvars={**PLAIN, **cvars}, files=SCRIPTS,
                                                         module=renderer_module)


def yard(start, **cvars):
    renderer = start(**cvars)
    renderer.view(*YARD)
    return renderer


def detail(picture, area=(0, 0, 100, 100)):
    """How much the picture changes from one pixel to the next."""
    return brightness(picture.filter(ImageFilter.FIND_EDGES), area)


@pytest.mark.parametrize("cvars", [{}, {"r_ext_supersample": 1}], ids=["plain", "supersampled"])
def test_bloom_lets_a_bright_model_glow_into_the_dark_around_it(start, cvars):
    # The Vulkan module takes r_bloom up only when it starts, so each picture has a renderer of its own.
    pictures = []
    for bloom in [0, 1]:
        renderer = start(None, r_fastsky=1, r_bloom_threshold=0.5, r_bloom=bloom, **cvars)
        renderer.view((0, 0, 0), flags=NO_WORLD)
        renderer.add("entity", model="cube.md3", origin=(96, 0, 0))
        pictures.append(renderer.shot())
    plain, glowing = pictures
    left, top, right, bottom = plain.getbbox()
    beside = [100 * (left - 6) / plain.width, 50, 100 * (left - 2) / plain.width, 52]
    assert brightness(plain, beside) < 1 < brightness(glowing, beside)
    assert brightness(glowing, (0, 0, 5, 5)) < 1
    assert brightness(glowing, MIDDLE) >= brightness(plain, MIDDLE) - 1


def test_tone_mapping_follows_the_exposure(start):
    renderer = yard(start, r_hdr=1, r_tonemap=2)
    # The colour pipeline's description stands over the back end's second registration of the name.
    assert "Final-pass tone mapper" in renderer.run("r_tonemap")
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


@pytest.mark.parametrize("effect", [{"r_globalFog": 1}, {"r_celShadingWorld": 1, "r_celShadingWorldAlpha": 0.5}],
                         ids=["fog", "half-dark outlines"])
def test_a_small_world_view_drawn_over_the_main_one_leaves_the_main_one_as_it_was(start, effect):
    renderer = yard(start, **effect)
    alone = renderer.shot()
    renderer.add("inset", origin=(0, 0, 200), angles=(90, 0, 0), flags=0, area=(70, 0, 30, 30))
    with_inset = renderer.shot()
    assert changed_share(alone, with_inset, (0, 40, 60, 100)) == 0
    assert changed_share(alone, with_inset, (75, 5, 95, 25)) > 0.5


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


#: The driver versions of a tier whose per-pixel lights GLx draws, and of one that leaves them to the assembly
#: programs.
LIGHT_PROGRAMS = {"glx": {}, "assembly": {"MESA_GL_VERSION_OVERRIDE": "1.5", "MESA_GLSL_VERSION_OVERRIDE": "110"}}
#: Per-pixel lights whose highlight spreads wide, so that it shows beside the light's own colour.
BROAD_HIGHLIGHT = {"r_dlightMode": 1, "r_dlightSpecPower": 1}


@pytest.mark.parametrize("programs", LIGHT_PROGRAMS)
def test_the_highlight_setting_means_what_each_light_program_makes_of_it(start_renderer, programs):
    """GLx gives a positive r_dlightSpecColor a highlight of its own and tints a negative one with the surface, which
    darkens it on a surface darker than white; the assembly programs do the opposite."""
    added = {}
    for setting in 1, -1:
        renderer = start_renderer("proving", cvars={**PLAIN, **BROAD_HIGHLIGHT, "r_dlightSpecColor": setting},
                                  files=SCRIPTS, environment=LIGHT_PROGRAMS[programs])
        renderer.view(*YARD)
        plain = renderer.shot()
        renderer.add("light", origin=(0, 0, 30), radius=250, color=(1, 1, 1))
        lighted = renderer.shot()
        added[setting] = brightness(ImageChops.subtract(lighted, plain))
    own_colour, tinted = (1, -1) if programs == "glx" else (-1, 1)
    assert added[own_colour] > 1.05 * added[tinted]


def darkening(before, after):
    """How much darker, and how much brighter, the pixels that changed became on average: 0..255 each."""
    share = max(changed_share(before, after), 1 / (before.width * before.height))
    return tuple(brightness(ImageChops.subtract(*pair)) / share for pair in [(before, after), (after, before)])


def outside(mask, shape):
    """The pixels of the mask that are not in the shape."""
    return ImageChops.subtract(mask, shape)


#: Each shadow map: the cvar that turns it on, other settings, the view, where the cube floats, and a dynamic light.
SHADOW_KINDS = {
    "sun": ("r_csmShadows", {}, YARD, (-400, -400, 60), None),
    "dynamic-light": ("r_dlightShadows", {"r_dlightMode": 1}, ((-300, -300, 200), (40, 45, 0)), (-150, -150, 48),
                      {"origin": (-150, -150, 110), "radius": 400, "color": (1, 1, 1)}),
    "spotlight": ("r_spotShadows", {"r_staticLights": 1}, ((0, -900, 200), (40, 270, 0)), (0, -1056, 120), None),
}


@pytest.mark.parametrize("kind", SHADOW_KINDS)
def test_a_shadow_map_darkens_what_a_model_hides_from_the_light(start, kind):
    switch, cvars, view, origin, light = SHADOW_KINDS[kind]
    pictures = {}
    for on in [0, 1]:
        renderer = start(**cvars, **{switch: on})
        renderer.view(*view)
        if light:
            renderer.add("light", **light)
        empty = renderer.shot()
        renderer.add("entity", model="cube.md3", origin=origin, color=(0, 0, 1))
        pictures[on] = empty, renderer.shot()
    (plain, cube), (shadowed, shadowed_cube) = pictures[0], pictures[1]
    dark, light = darkening(cube, shadowed_cube)
    assert 0.003 < changed_share(cube, shadowed_cube) < 0.3
    assert dark > 6 and light < 2
    assert changed_share(cube, shadowed_cube, SKY) == 0
    # Beside the cube itself, the cube's own shadow darkens the floor.
    cast = outside(changes(shadowed, shadowed_cube), changes(plain, cube))
    assert mean(cast)[0] / 255 > 0.001
    assert sum(ImageStat.Stat(shadowed_cube, cast).mean) < sum(ImageStat.Stat(shadowed, cast).mean) - 15


def test_the_sun_shadow_is_received_before_what_is_drawn_over_it(start):
    """A glowing sheet over the floor, half in the cube's sun shadow: the shadow darkens the floor under the sheet, and
    the glow it adds is the same in the shadow as out of it. There are no dynamic lights in the view."""
    _, _, view, origin, _ = SHADOW_KINDS["sun"]
    x, y, _ = origin
    reach, height = 200, 2
    corners = [(x - reach, y - reach), (x + reach, y - reach), (x + reach, y + reach), (x - reach, y + reach)]
    sheet = {"shader": "glow", "color": (0, 0.3, 0), "points": [value for corner in corners for value in
                                                                    (*corner, height)]}
    pictures = {}
    for on in [0, 1]:
        renderer = start(r_csmShadows=on)
        renderer.view(*view)
        empty = renderer.shot()
        renderer.add("entity", model="cube.md3", origin=origin, color=(0, 0, 1))
        cube = renderer.shot()
        renderer.add("polygon", **sheet)
        pictures[on] = empty, cube, renderer.shot()
    (plain, cube, _), (shadowed, shadowed_cube, glowing) = pictures[0], pictures[1]
    cast = outside(changes(shadowed, shadowed_cube), changes(plain, cube))
    under_sheet = changes(shadowed_cube, glowing)
    in_shadow = ImageChops.multiply(cast, under_sheet)
    in_light = outside(outside(under_sheet, cast), changes(plain, cube))
    assert mean(in_shadow)[0] / 255 > 0.001 and mean(in_light)[0] / 255 > 0.01

    def glow(area):
        return ImageStat.Stat(glowing, area).mean[1] - ImageStat.Stat(shadowed_cube, area).mean[1]

    assert glow(in_light) > 40
    assert glow(in_shadow) == pytest.approx(glow(in_light), rel=0.1)


def test_a_model_lit_before_the_world_leaves_the_world_its_shadow(start):
    """Only the world samples a light's shadow. A model that the light reaches, drawn before the world, must not
    leave the floor unshadowed."""
    _, cvars, view, origin, light = SHADOW_KINDS["dynamic-light"]
    pictures = {}
    for on in [0, 1]:
        renderer = start(**{**cvars, "r_dlightMode": 2}, r_dlightShadows=on)
        renderer.view(*view)
        renderer.add("light", **light)
        renderer.add("entity", model="cube.md3", origin=(-100, -200, 48), shader="early")
        empty = renderer.shot()
        renderer.add("entity", model="cube.md3", origin=origin, color=(0, 0, 1))
        pictures[on] = empty, renderer.shot()
    (plain, cube), (shadowed, shadowed_cube) = pictures[0], pictures[1]
    cast = outside(changes(shadowed, shadowed_cube), changes(plain, cube))
    assert mean(cast)[0] / 255 > 0.001
    assert sum(ImageStat.Stat(shadowed_cube, cast).mean) < sum(ImageStat.Stat(shadowed, cast).mean) - 15


def test_the_world_shadows_a_light_alike_from_the_world_buffers_and_tessellated(start):
    """Static world casters are drawn straight from the world buffers and moved off their surfaces on the device; with
    r_vbo 0 they are tessellated and moved on the processor. Either way the world casts the same shadow."""
    _, cvars, view, _, light = SHADOW_KINDS["dynamic-light"]
    shadows = {}
    for vbo in [0, 1]:
        pictures = []
        for shadowed in [0, 1]:
            # The walls and arches of atrium's court shadow the light there.
            renderer = start("atrium", **cvars, r_vbo=vbo, r_dlightShadows=shadowed)
            renderer.view(*view)
            renderer.add("light", **light)
            pictures.append(renderer.shot())
        shadows[vbo] = changes(*pictures)
    cast = mean(shadows[1])[0] / 255
    differing = mean(ImageChops.difference(shadows[0], shadows[1]))[0] / 255
    assert cast > 0.003
    assert differing < 0.05 * cast


def test_a_spotlight_shadow_falls_away_from_the_light(start):
    """Off the spot's axis, nearer the eye, the cube's shadow falls on the floor in front of it. A tile read back
    mirrored would put it behind the cube, out of sight."""
    switch, cvars, view, _, _ = SHADOW_KINDS["spotlight"]
    pictures = {}
    for on in [0, 1]:
        renderer = start(**cvars, **{switch: on})
        renderer.view(*view)
        empty = renderer.shot()
        renderer.add("entity", model="cube.md3", origin=(0, -1010, 120), color=(0, 0, 1))
        pictures[on] = empty, renderer.shot()
    (plain, cube), (_, shadowed_cube) = pictures[0], pictures[1]
    cast = outside(changes(cube, shadowed_cube), changes(plain, cube))
    cube_box, cast_box = changes(plain, cube).getbbox(), cast.getbbox()
    assert cast_box and cast_box[1] >= cube_box[3], (cube_box, cast_box)
    assert sum(ImageStat.Stat(shadowed_cube, cast).mean) < sum(ImageStat.Stat(cube, cast).mean) - 6


def test_the_shadow_correctness_report_lists_each_face_of_the_light(start, renderer_module):
    _, cvars, view, origin, light = SHADOW_KINDS["dynamic-light"]
    renderer = start(**cvars, r_dlightShadows=1, r_shadowCorrectness=1, r_dlightShadowDebug=1)
    renderer.view(*view)
    renderer.add("light", **light)
    renderer.add("entity", model="cube.md3", origin=origin, color=(0, 0, 1))
    report = renderer.run("frames 1 0")
    header = re.search(r"^shadow correctness mode:1 backend:(\w+) active:1 .* depth:(\w+) ndc:(\S+) clear:(\S+) .* "
                       r"faces:(\d+)$", report, re.M)
    assert header, report
    # The report names the module that drew the faces.
    assert header.groups() == ((renderer_module, "forward", "-1..1", "1.0", "6") if renderer_module == "glx" else
                               (renderer_module, "reversed", "0..1", "0.0", "6"))
    faces = re.findall(r"^shadow correctness face light:0 .* face:(\d) .* rendered:(\d) surfs:(-?\d+)$", report, re.M)
    assert [face for face, _, _ in faces] == [str(face) for face in range(6)]
    # The cube floats below the light: the face looking down draws it.
    assert all(rendered == "1" for _, rendered, _ in faces) and int(faces[5][2]) > 0


def test_every_planned_light_draws_its_shadow_faces(start):
    """Two lights, each above a cube of its own: both are planned, and both draw their casters into their faces. The
    view's light list must outlast the first light's faces, whose views have no lights of their own."""
    _, cvars, view, origin, light = SHADOW_KINDS["dynamic-light"]
    renderer = start(**cvars, r_dlightShadows=1, r_dlightShadowDebug=1)
    renderer.view(*view)
    x, y, z = origin
    for offset in [(0, 0), (120, -60)]:
        light_origin = (light["origin"][0] + offset[0], light["origin"][1] + offset[1], light["origin"][2])
        renderer.add("light", **{**light, "origin": light_origin})
        renderer.add("entity", model="cube.md3", origin=(x + offset[0], y + offset[1], z), color=(0, 0, 1))
    report = renderer.run("frames 1 0")
    line = re.search(r"^dlight shadows plan:(\d+)/\d+ .* render lights:(\d+) faces:(\d+) ", report, re.M)
    assert line, report
    planned, lights, faces = map(int, line.groups())
    assert planned == lights == 2, line[0]
    assert faces >= 2


def row_brightness(picture, y):
    return brightness(picture.crop((0, y, picture.width, y + 1)))


def test_crt_draws_scanlines_and_darkens_the_corners(start):
    renderer = yard(start)
    assert "Enable final-pass CRT emulation after gamma" in renderer.run("r_crt")
    plain = renderer.shot()
    renderer.set(r_crt=1, r_crtMaskStrength=0, r_crtChromatic=0, r_crtCurvature=0.05)
    tube = renderer.shot()
    rows = [row_brightness(tube, y) - row_brightness(plain, y) for y in range(40, tube.height - 40)]
    # Scanlines: from one row to the next the darkening changes far more than the picture does.
    steps = [abs(b - a) for a, b in zip(rows, rows[1:])]
    assert sum(steps) / len(steps) > 4
    assert max(rows) < 2 and min(rows) < -10
    # The curved glass leaves the corners black.
    assert brightness(tube, (0, 0, 2, 2)) < 5 < brightness(plain, (0, 0, 2, 2))
    renderer.set(r_crt=0)
    assert changed_share(plain, renderer.shot()) == 0


def test_world_outlines_darken_the_edges_of_the_world(start):
    renderer = yard(start)
    plain = renderer.shot()
    renderer.set(r_celShadingWorld=1, r_celShadingWorldWidth=2)
    outlined = renderer.shot()
    dark, light = darkening(plain, outlined)
    assert 0.005 < changed_share(plain, outlined) < 0.2
    assert dark > 40 and light < 2
    # Edges only: a plain stretch of floor keeps its pixels.
    assert changed_share(plain, outlined, (40, 80, 60, 90)) == 0


def test_liquids_refract_and_reflect_the_scene_in_the_liquid_only(start):
    pictures = []
    for setting in [0, 1, 2]:
        renderer = start(r_liquid=setting)
        renderer.view(*POOL)
        pictures.append(renderer.shot())
    before, water_only, every_liquid = pictures
    water = changes(before, water_only)
    left, top, right, bottom = water.getbbox()
    assert 0.05 < changed_share(before, water_only) < 0.5
    # The pool lies in the middle of the view; the walls and floor around it keep their pixels.
    assert changed_share(before, water_only, (0, 0, 100, 25)) == 0 == changed_share(before, water_only, (0, 90, 100, 100))
    assert 15 < 100 * left / before.width and 100 * right / before.width < 85
    # The slime pit beyond the pool's right rim takes the treatment only when every liquid does.
    assert changed_share(before, every_liquid, SLIME) > 0.3 and changed_share(water_only, every_liquid, POOL_MIDDLE) == 0

    # A ripple warps the water around it, and nothing else.
    renderer.add("ripple", origin=(-640, -608, -8), amplitude=4, radius=24)
    rippled = renderer.shot()
    assert changed_share(every_liquid, rippled) > 0.002
    assert not outside(changes(every_liquid, rippled), water).getbbox()


def test_depth_fade_softens_a_surface_where_it_meets_the_world(start):
    pictures = []
    for fade in [0, 1]:
        renderer = start(r_depthFade=fade)
        renderer.view(*SHEET_VIEW)
        bare = renderer.shot()
        renderer.add("polygon", **SHEET)
        pictures.append(renderer.shot())
    sharp, faded = pictures
    sheet = changes(bare, sharp).getbbox()
    softened = changes(sharp, faded).getbbox()
    dark, light = darkening(sharp, faded)
    assert dark > 10 and light < 2
    # Only the foot of the sheet, where the floor lies close behind it, fades.
    assert softened[3] == pytest.approx(sheet[3], abs=2) and softened[1] > (sheet[1] + sheet[3]) / 2
    assert softened[0] >= sheet[0] and softened[2] <= sheet[2]


#: A square in the middle of the yard's view, painted with what the screen shows.
SCREEN_SHADER = {"scripts/screen.shaderx": "screened { cull none \n { screenMap textures/advert.tga } }"}
PANEL = {"shader": "screened", "points": (-465, -549, 172, -549, -465, 172, -549, -465, 292, -465, -549, 292)}
#: Its upper rim, where it shows the far wall and the sky.
PANEL_TOP = (37, 31, 63, 40)
PANEL_AREA = (37, 31, 63, 64)


def test_a_screen_map_stage_shows_the_scene_and_not_its_own_image(start_renderer, renderer_module):
    pictures = []
    for chain in [0, 1]:
        renderer = start_renderer("proving", cvars={**PLAIN, "r_fbo": chain}, files={**SCRIPTS, **SCREEN_SHADER},
                                  module=renderer_module)
        renderer.view(*YARD)
        renderer.shot()
        renderer.add("polygon", **PANEL)
        renderer.shot()
        pictures.append(renderer.shot())
    own_image, screen = pictures
    # Without the framebuffer chain there is no screen to sample, and the stage shows its image.
    assert brightness(own_image, PANEL_AREA) > 40
    # With it, the panel shows a small and soft copy of the scene: never black, and the light far wall at its top.
    assert changed_share(own_image, screen, PANEL_AREA) > 0.9
    assert brightness(screen, PANEL_AREA) > 30 and brightness(screen, PANEL_TOP) > 50


#: The gallery's mirror and its portal, each marked as the game marks them: a mirror's marker stands before it and
#: does not move; a portal's moves from before the portal to the camera that the portal looks through.
MIRROR_MARKER = {"type": "portal", "origin": (-748, -1056, 88)}
PORTAL_MARKER = {"type": "portal", "origin": (748, -1056, 88), "end": (-512, 0, 160)}
#: Close enough to each that it fills the view.
MIRROR_VIEW = ((-700, -1056, 88), (0, 180, 0))
PORTAL_VIEW = ((700, -1056, 88), (0, 0, 0))
#: A red cube just behind the eye, which only the mirror shows.
BEHIND_THE_EYE = (-690, -1056, 88)
MIDDLE = (45, 45, 55, 55)


def redness(picture, area):
    red, green, blue = mean(picture, area)
    return red - (green + blue) / 2


def through(start, view, marker=None, **cvars):
    renderer = start(**cvars)
    renderer.view(*view)
    renderer.add("entity", model="cube.md3", origin=BEHIND_THE_EYE, color=(1, 0, 0))
    if marker:
        renderer.add("entity", **marker)
    return renderer.shot()


def test_a_mirror_shows_what_lies_behind_the_eye(start):
    seen, banned = (through(start, MIRROR_VIEW, MIRROR_MARKER, r_noportals=ban) for ban in [0, 2])
    assert redness(seen, MIDDLE) > redness(banned, MIDDLE) + 100
    # Banning portals leaves mirrors alone.
    assert changed_share(seen, through(start, MIRROR_VIEW, MIRROR_MARKER, r_noportals=1)) == 0


def test_a_portal_shows_the_view_from_its_camera(start):
    seen, banned = (through(start, PORTAL_VIEW, PORTAL_MARKER, r_noportals=ban) for ban in [0, 1])
    assert changed_share(seen, banned) > 0.5
    # Without its marker a portal surface shows nothing behind it.
    assert changed_share(banned, through(start, PORTAL_VIEW, r_noportals=0)) == 0


#: The gallery's portal from across the room, and the portal's picture in that view.
PORTAL_ACROSS_THE_ROOM = ((400, -1056, 88), (0, 0, 0))
PORTAL_PICTURE = (38, 37, 62, 62)


def test_world_outlines_seen_through_a_portal_are_the_portal_views_own(start):
    pictures = []
    for outlines in [0, 1]:
        renderer = start(r_celShadingWorld=outlines)
        renderer.view(*PORTAL_ACROSS_THE_ROOM)
        renderer.add("entity", **PORTAL_MARKER)
        pictures.append(renderer.shot())
    plain, outlined = pictures
    darkened = crop(changes(plain, outlined), PORTAL_PICTURE)
    assert darkened.getbbox(), "the portal's view has outlines of its own"
    # The edges in the portal's view run only part of the way across the picture; no column of it darkens from top to
    # bottom, as it did where the outline read the depth of the view drawn after it.
    columns = [sum(darkened.getpixel((x, y)) > 0 for y in range(darkened.height)) for x in range(darkened.width)]
    assert max(columns) < 0.8 * darkened.height
