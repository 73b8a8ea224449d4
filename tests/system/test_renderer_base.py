"""The OpenGL renderer's start-up, geometry, 2D drawing and captures."""

import itertools
import struct

import pytest
from PIL import Image

from harness.renderer import brightness, changed_share, changes, mean
from test_renderer_rtx import ray_tracing_driver

NO_WORLD = 0x1
#: The entity flag of the view weapon: drawn in the nearest part of the depth range.
DEPTH_HACK = 0x8
MIDDLE = (48, 48, 52, 52)
#: Effects that would blur what these tests look at.
PLAIN = {"r_bloom": 0, "r_csmShadows": 0, "r_staticLights": 0, "r_surfaceLightProxies": 0}


def cube_model():
    """An MD3 cube of 32 units about its origin, whose normals point to its corners."""
    corners = list(itertools.product((-1, 1), repeat=3))
    quads = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    triangles = b"".join(struct.pack("<6i", a, b, c, a, c, d) for a, b, c, d in quads)
    azimuths = {(1, 1): 32, (-1, 1): 96, (-1, -1): 160, (1, -1): 224}
    vertices = b"".join(struct.pack("<3h2B", 1024 * x, 1024 * y, 1024 * z, 64 - 25 * z, azimuths[x, y])
                        for x, y, z in corners)
    parts = [triangles, struct.pack("64si", b"flat", 0), bytes(8 * len(corners)), vertices]
    offsets = list(itertools.accumulate(map(len, parts), initial=108))
    surface = struct.pack("<4s64s10i", b"IDP3", b"cube", 0, 1, 1, len(corners), 12, *offsets) + b"".join(parts)
    frame = struct.pack("<10f16s", *[-16] * 3, *[16] * 3, 0, 0, 0, 28, b"")
    return struct.pack("<4si64s9i", b"IDP3", 15, b"cube", 0, 1, 0, 1, 0, 108, 164, 164, 164 + len(surface)) + frame + surface


FILES = {
    "cube.md3": cube_model(),
    "scripts/test.shader": """
        flat { { map $whiteimage \n rgbGen entity } }
        tinted { { map $whiteimage \n rgbGen vertex \n alphaGen vertex \n blendFunc blend } }
        ribbon { cull none \n { map $whiteimage \n rgbGen vertex } }
    """,
}


@pytest.fixture
def start(start_renderer):
    return lambda map=None, **cvars: start_renderer(map, cvars={**PLAIN, **cvars}, files=FILES)


@pytest.fixture
def start_each(start_renderer, renderer_module):
    """For the tests that both modules must pass."""
    return lambda map=None, **cvars: start_renderer(map, cvars={**PLAIN, **cvars}, files=FILES, module=renderer_module)


def dominant(picture, area=MIDDLE):
    """The channels that are clearly on, such as "rg" for yellow."""
    return "".join(name for name, value in zip("rgb", mean(picture, area)) if value > 100)


def test_starts_with_everything_on_and_survives_restarts(start):
    renderer = start("proving")
    for line in ["using ARB vertex/fragment programs", "using GL_ARB_multitexture", "using ARB occlusion queries"]:
        assert line in renderer.start_output
    assert "MODE: " in renderer.run("gfxinfo")
    renderer.view((0, 0, 64))
    renderer.add("pixels", web=1, area=(0, 0, 10, 10), color=(0, 1, 0))
    first = renderer.shot()
    for command in ["start", "restart"]:
        output = renderer.run(f"{command} proving")
        assert ("Initializing OpenGL extensions" in output) == (command == "restart")
        renderer.add("pixels", web=1, area=(0, 0, 10, 10), color=(0, 1, 0))
        assert changed_share(first, renderer.shot()) == 0


@pytest.mark.parametrize("cvars", [{"r_allowExtensions": 0}, {"r_ext_multitexture": 0}, {"r_ext_compiled_vertex_array": 0},
                                   {"r_vbo": 1}], ids=lambda cvars: next(iter(cvars)))
def test_every_path_draws_the_same_world(start, cvars):
    pictures = []
    for settings in [{}, cvars]:
        renderer = start("proving", r_fbo=0, r_ext_texture_filter_anisotropic=0, r_mergeLightmaps=0, **settings)
        renderer.view((0, -900, 100), (10, 270, 0))
        pictures.append(renderer.shot())
    assert brightness(pictures[0]) > 20
    assert changed_share(*pictures, tolerance=12) < 0.02


def test_without_multitexture_the_world_is_drawn_without_the_chain(start):
    renderer = start("proving", r_ext_multitexture=0)
    assert "...FBO is not available" in renderer.start_output
    renderer.view((0, -900, 100), (10, 270, 0))
    assert brightness(renderer.shot()) > 20


@pytest.mark.parametrize("fbo", [0, 1])
def test_pictures_are_drawn_in_order(start_each, renderer_module, fbo):
    renderer = start_each(r_fbo=fbo, r_fastsky=1, r_fastSkyColor="0x0000ff")
    renderer.add("picture", shader="tinted", area=(0, 0, 50, 50), color=(1, 0, 0))
    renderer.add("picture", shader="tinted", area=(25, 25, 50, 50), color=(0, 1, 0, 0.5))
    renderer.add("pixels", area=(80, 0, 20, 20), color=(1, 1, 0))
    renderer.add("pixels", area=(80, 80, 20, 20), color=(0, 1, 1), web=1, size=3)
    picture = renderer.shot()
    # The Vulkan module queues no clear when a frame begins, so the fast sky's colour is the OpenGL module's alone.
    background = "b" if renderer_module == "glx" else ""
    places = {(10, 10): "r", (35, 35): "rg", (10, 90): background, (90, 10): "rg", (90, 90): "gb"}
    assert {(x, y): dominant(picture, (x, y, x + 2, y + 2)) for x, y in places} == places


def test_the_page_shows_its_last_dirty_frame(start_each):
    """Frames that are not dirty keep showing the page's last frame, whichever of its images holds it."""
    renderer = start_each(r_fastsky=1)
    shown = []
    for color, dirty in [((1, 0, 0), 1), ((0, 1, 0), 1), ((1, 0, 0), 0), ((0, 0, 1), 1), ((0, 0, 1), 0)]:
        renderer.run("empty")
        renderer.add("pixels", area=(0, 0, 100, 100), color=color, web=1, dirty=dirty)
        shown.append(dominant(renderer.shot(), (40, 40, 60, 60)))
    assert shown == ["r", "g", "g", "b", "b"]


def test_entity_shapes(start_each):
    renderer = start_each(r_fastsky=1)
    renderer.view((0, 0, 0), flags=NO_WORLD)
    across = {"origin": (100, -60, 0), "end": (100, 60, 0), "shader": "ribbon", "color": (0, 1, 0)}
    shapes = [
        ({"type": "sprite", "origin": (100, 0, 0), "radius": 20, "shader": "tinted"}, (64, 64)),
        ({"type": "sprite", "origin": (100, 0, 0), "radius": 20, "shader": "tinted", "rotation": 45}, (90, 90)),
        ({"type": "railcore", **across}, (192, 19)),
        ({"type": "lightning", **across}, (208, 26)),
        ({"type": "beam", **across}, (198, 12)),
        ({"model": "cube.md3", "origin": (96, 0, 0)}, (64, 64)),
        # An entity without a model is drawn as its three axes.
        ({"origin": (100, 0, 0), "angles": (0, 30, 20)}, (31, 25)),
    ]
    empty = renderer.shot()
    for keys, size in shapes:
        renderer.run("empty")
        renderer.add("entity", **keys)
        shot = renderer.shot()
        left, top, right, bottom = changes(empty, shot).getbbox()
        assert (right - left, bottom - top) == pytest.approx(size, abs=4), keys
    assert all(channel.getbbox() for channel in shot.split()), "each axis has its own colour"


def test_outlines_surround_a_model_and_leave_it_alone(start_each):
    renderer = start_each(r_fastsky=1, r_celOutlineColor="0 255 0", r_celOutlineScale=1.2)
    renderer.view((0, 0, 0), flags=NO_WORLD)
    cube = {"model": "cube.md3", "origin": (96, 0, 0), "angles": (20, 30, 0)}
    renderer.add("entity", **cube, color=(0, 0, 1))
    plain = renderer.shot()
    left, top, right, bottom = plain.getbbox()

    def assert_outlined(picture, channel):
        assert changes(plain, picture).getbbox()[0] < left - 3
        assert mean(picture)[channel] > 0.2 and dominant(picture) == "b"

    renderer.set(r_celShading=1)
    assert_outlined(renderer.shot(), 1)
    renderer.set(r_celShading=0)
    renderer.add("entity", **cube, shader="<zarn_enemy_outline>", color=(1, 0, 0), coords=(1.2, 0))
    assert_outlined(renderer.shot(), 0)

    renderer.run("empty")
    renderer.add("entity", **cube, color=(0, 0, 1))
    renderer.add("entity", **cube, shader="<zarn_enemy_rim>", color=(1, 0, 0))
    rimmed = renderer.shot()
    assert rimmed.getbbox() == plain.getbbox() and mean(rimmed)[0] > 1


@pytest.mark.parametrize("stream", [0, 1])
def test_a_stencil_shadow_darkens_the_floor_under_a_model(start, stream):
    renderer = start("proving", cg_shadows=0, r_glxStreamDraw=stream, r_glxStreamDrawShadows=stream)
    renderer.view((-60, 0, 140), (60, 0, 0))
    renderer.add("entity", model="cube.md3", origin=(0, 0, 36), angles=(10, 30, 0), color=(0, 0, 1))
    plain = renderer.shot()
    renderer.set(cg_shadows=2)
    shadowed = renderer.shot()
    assert 0.003 < changed_share(plain, shadowed) < 0.2
    assert brightness(shadowed) < brightness(plain)


@pytest.mark.parametrize("cvars", [{"r_fbo": 0}, {"r_ext_multisample": 4}], ids=["window", "multisampled"])
def test_a_flare_shows_until_something_hides_its_lamp(start_each, cvars):
    renderer = start_each("proving", r_flares=0, **cvars)
    renderer.view((340, -1100, 128), (0, 90, 0))
    lamp, far_side = (52, 42, 64, 58), (30, 40, 50, 60)
    without = renderer.shot()
    renderer.set(r_flares=1)
    renderer.run("frames 3 100")
    flared = renderer.shot()
    assert brightness(flared, lamp) > brightness(without, lamp) + 3
    renderer.set(r_flares=2)
    assert brightness(renderer.shot(), far_side) > brightness(flared, far_side)

    renderer.add("entity", model="cube.md3", origin=(362, -958, 128), color=(0, 0, 0))
    renderer.run("frames 3 100")
    assert brightness(renderer.shot(), (56, 48, 59, 52)) < 3


def test_a_flare_shines_over_the_view_weapon_beside_its_lamp(start_each):
    renderer = start_each("proving", r_flares=1, r_fbo=0)
    renderer.view((340, -1100, 128), (0, 90, 0))
    # Drawn in the weapon's depth range, just right of the lamp: the flare's glow reaches over it.
    renderer.add("entity", model="cube.md3", origin=(376, -1000, 128), color=(0, 0, 0), flags=DEPTH_HACK)
    renderer.run("frames 3 100")
    beside_lamp = (58, 38, 66, 62)
    flared = renderer.shot()
    renderer.set(r_flares=0)
    assert brightness(flared, beside_lamp) > brightness(renderer.shot(), beside_lamp) + 3


def test_sky_and_its_replacements(start_each, renderer_module):
    renderer = start_each("atrium", r_fastSkyColor="0xff0000")
    renderer.view((496, 128, 64), (-70, 180, 0))
    sky = renderer.shot()
    assert mean(sky, MIDDLE)[2] > 100
    renderer.run("frames 1 20000")
    assert changed_share(sky, renderer.shot(), (30, 30, 70, 70)) > 0.1
    renderer.set(r_fastsky=1)
    if renderer_module == "glx":
        assert dominant(renderer.shot()) == "r"
    else:
        # No clear is queued for the fast sky here: the sky is left out, and its pixels keep the scene pass's clear.
        assert mean(renderer.shot(), MIDDLE)[2] < 50


def test_debugging_views_each_change_the_picture(start):
    renderer = start("proving")
    renderer.view((-200, -100, 100), (30, 250, 0))
    # The gallery's screen-copy exhibit is in view. It shows the copy that the frame before left, and the first
    # frame's copy goes with the chain that the end of that frame starts again.
    renderer.run("frames 2 0")
    plain = renderer.shot()
    for name in ["r_showtris", "r_shownormals", "r_lightmap", "r_showImages", "r_nobind", "r_skipSmallBatches", "r_debugSort"]:
        renderer.set(r_clear=1, **{name: 1})
        assert changed_share(plain, renderer.shot()) > 0, name
        renderer.set(**{name: 0})
        assert changed_share(plain, renderer.shot()) == 0, name


def test_anaglyph_eyes_differ_in_depth_only(start):
    # The Vulkan module draws no anaglyphs: colour masks are an OpenGL matter.
    renderer = start(r_fastsky=1, r_anaglyphMode=1, r_stereoSeparation=8)
    renderer.view((0, 0, 0), flags=NO_WORLD)
    renderer.add("entity", model="cube.md3", origin=(160, 0, 0))
    red, green, blue = (channel.getbbox() for channel in renderer.shot().split())
    assert green == blue != red and green[1] == red[1]


@pytest.mark.parametrize("cvars", [{"r_fbo": 0}, {}, {"r_ext_supersample": 1}], ids=["window", "chain", "supersampled"])
def test_captures_hold_what_the_window_shows(start_each, cvars):
    renderer = start_each("proving", r_levelshotSize="32x24", **cvars)
    renderer.view((0, 0, 64), fov=90)
    renderer.run("frames 2 0; screenshot a; screenshotTGA a; screenshotBMP a; screenshot levelshot")
    window = renderer.shot()
    for extension in ["png", "tga", "bmp"]:
        assert changed_share(window, Image.open(renderer.files / f"screenshots/a.{extension}").convert("RGB")) < 0.001
    level_shot = Image.open(renderer.files / "levelshots/proving.tga")
    assert level_shot.size == (32, 24) and mean(level_shot) == pytest.approx(mean(window), abs=2)

    output = renderer.run("screenshotTGA cubemap box; frames 1 0")
    assert output.count("Wrote ") == 6
    faces = {name: Image.open(renderer.files / f"screenshots/box-{name}.tga") for name in ["front", "back", "bottom"]}
    assert faces["front"].size == (240, 240)
    assert mean(faces["front"], MIDDLE) == pytest.approx(mean(window, (48, 47, 52, 53)), abs=12)
    assert all(changed_share(a, b) > 0.3 for a, b in itertools.combinations(faces.values(), 2))


@pytest.mark.parametrize("driver", ["stock", "ray-tracing"])
def test_a_model_painted_from_swatches_keeps_its_colours(start_renderer, driver):
    # Each triangle of the machine gun has one texture coordinate at all its corners. The ray-tracing driver's
    # anisotropic filter reads black there, so that the module turns anisotropy off on it.
    environment = ray_tracing_driver() if driver == "ray-tracing" else {}
    renderer = start_renderer("proving", module="vk", environment=environment, cvars=PLAIN)
    renderer.view((0, 0, 64), (20, 0, 0), fov=40)
    renderer.add("entity", model="models/weapons2/machinegun/machinegun.md3", origin=(40, 0, 56), angles=(0, 150, 0))
    picture = renderer.shot()
    assert min(max(pixel) for pixel in picture.getdata()) > 4
    assert ("anisotropic filtering is off" in renderer.start_output) == (driver == "ray-tracing")


#: A triangle in the plane x = 4 that the second frame turns a quarter about the vertical and lifts by RISE; in units.
TRIANGLE = [(4, 0, 0), (4, 2, 0), (4, 0, 2)]
RISE = 8


class ModelBytes(bytearray):
    def words(self, *values):
        self += b"".join(struct.pack("<I", value & 0xFFFFFFFF) for value in values)

    def floats(self, *values):
        self += struct.pack(f"<{len(values)}f", *values)

    def text(self, value, size):
        self += value.encode().ljust(size, b"\0")

    def point(self, field, base=0):
        """Makes the field at `field` the offset of what comes next."""
        self[field:field + 4] = struct.pack("<I", len(self) - base)

    def extent(self, scale):
        self.floats(*(scale * value for value in (-4, -4, 0, 4, 4, 10, 0, 0, 5, 8)))


def mdr_model(scale):
    """One bone; its second frame is the turned and lifted pose."""
    out = ModelBytes(b"RDM5")
    out.words(2)
    out.text("", 64)
    out.words(2, 1, 104, 1, 0, 1, 0, 0)
    for axes, lift in [([(1, 0, 0), (0, 1, 0), (0, 0, 1)], 0), ([(0, 1, 0), (-1, 0, 0), (0, 0, 1)], RISE * scale)]:
        out.extent(scale)
        out.text("", 16)
        for row, offset in enumerate([0, 0, lift]):
            out.floats(axes[0][row], axes[1][row], axes[2][row], offset)
    out.point(88)
    out.words(1, 12, 0)
    start = len(out)
    out.words(0)
    out.text("Body", 64)
    out.text("paint", 64)
    out.words(0, 0, 3, 180, 1, 168, 0, 0, 0)
    out.words(0, 1, 2)
    for x, y, z in TRIANGLE:
        out.floats(1, 0, 0, y / 2, z / 2)
        out.words(1, 0)
        out.floats(1, x * scale, y * scale, z * scale)
    out.point(start + 164, start)
    out.point(96)
    out.words(0)
    out.text("tag_hand", 32)
    out.point(100)
    return bytes(out)


def iqm_model(scale):
    """One joint whose second pose turns a quarter about the vertical and lifts; the triangle hangs from a child."""
    out = ModelBytes(b"INTERQUAKEMODEL\0")
    out.words(2, 0, 0, 24, 124, 1, 148, 5, 3, 184, 1, 172, 0, 2, 0, 2, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0)
    out += b"\0Body\0paint\0tag_hand\0\0\0\0"
    out.words(1, 6, 0, 3, 0, 1)
    out.words(0, 1, 2)
    first = len(out) + 5 * 20
    out.words(0, 0, 7, 3, first, 1, 0, 7, 2, first + 36, 2, 0, 7, 3, first + 60)
    out.words(4, 0, 1, 4, first + 96, 5, 0, 1, 4, first + 108)
    for point in TRIANGLE:
        out.floats(*(scale * value for value in point))
    out.floats(0, 0, 1, 0, 0, 1)
    out.floats(*[1, 0, 0] * 3)
    out.words(*[0xFFFFFF01] * 3)
    out.words(*[255] * 3)
    turn_and_lift = 1 << 2 | 1 << 5
    out.point(72)
    out.words(12, -1)
    out.floats(0, 0, 0, 0, 0, 0, 1, 1, 1, 1)
    out.words(0, 0)
    out.floats(3, 1, 0, 1, 0, 0, 1, 2, 2, 2)
    out.point(80)
    out.words(-1, turn_and_lift)
    out.floats(0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, RISE * scale, 0, 0, 1, 0, 0, 0, 0)
    out.words(0, 0)
    out.floats(3, 1, 0, 1, 0, 0, 1, 2, 2, 2, *[0] * 10)
    out.point(100)
    out.words(0, 0x00010001)
    out.point(104)
    for _ in range(2):
        out.floats(*(scale * value for value in (-4, -4, 0, 4, 4, 10, 6, 12)))
    out.point(20)
    return bytes(out)


@pytest.mark.parametrize("name, model", [("m.mdr", mdr_model), ("m.iqm", iqm_model)])
def test_skeletal_models_take_the_pose_of_their_frame(start_renderer, name, model):
    renderer = start_renderer(None, cvars={**PLAIN, "r_fastsky": 1},
                              files={name: model(8), "scripts/paint.shader": "paint { cull none \n { map $whiteimage } }"})
    # From the south-west: the first pose stands east of the origin, the second north of it and higher.
    renderer.view((-160, -160, 40), (0, 45, 0), flags=NO_WORLD)
    boxes = []
    for frame in [0, 1]:
        renderer.run("empty")
        renderer.add("entity", model=name, frame=frame, oldframe=frame)
        boxes.append(renderer.shot().getbbox())
    (left, top, right, bottom), (left1, top1, right1, bottom1) = boxes
    assert right1 < (left + right) / 2 and left1 < left
    assert bottom1 < bottom and top1 < top
