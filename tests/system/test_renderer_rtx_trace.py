"""The ray-traced renderer tracing: the traced pictures of the sample maps beside the raster ones, what each kind of
light does to the traced pixels, the debug views, moving models, and the counters of the structures, the history
and the budget controller."""

import os
import re
import shlex
import subprocess

import pytest
from PIL import Image

from harness import vulkan
from harness.program import Engine
from harness.renderer import brightness, changed_share, changes

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
VALIDATION_MESSAGE = vulkan.VALIDATION_MESSAGE
SPINE_REPORT = vulkan.SPINE_REPORT
SETTLE_FRAMES = 40
#: A trace at this size takes the software driver a fraction of a second under the sanitizers.
SHOT_TIMEOUT = 600
#: A small window, no HUD, and each traced frame on its own: no accumulated history and no bloom, which blurs what
#: the tests look at.
PICTURE_SETTINGS = {"r_mode": -1, "r_customWidth": 320, "r_customHeight": 240, "cg_draw2D": 0, "r_bloom": 0,
                    "rtx_rt_temporal_enable": 0}
MAPS = ["atrium", "bastion", "proving"]
WHOLE_VIEW = (0, 0, 100, 100)
TRACING = {"cl_renderer": "rtx", "rtx_rt_mode": 2, **vulkan.SPINE_CHECKS}


def tracing_driver():
    """The variables that lead the Vulkan loader to the driver that has ray tracing."""
    script = os.path.join(ROOT, "scripts", "ray-tracing-driver")
    lines = subprocess.run([script, "--env"], check=True, capture_output=True, text=True).stdout
    # Each line is "export NAME=value ...", possibly with several assignments.
    words = [word for line in lines.splitlines() if line.startswith("export ") for word in shlex.split(line)[1:]]
    return dict(word.split("=", 1) for word in words)


@pytest.fixture
def tracing_environment(vulkan_environment):
    """The environment of the Vulkan tests on the driver that has ray tracing."""
    return {**vulkan_environment, **tracing_driver()}


class Match:
    """One client in a match on a map, held still, whose pictures are taken after console lines."""

    def __init__(self, start_engine, environment, map_name, cvars, home=None, files=None):
        if files:
            for name, text in files.items():
                path = home / Engine.GAME_FOLDER / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
        self.client = start_engine("zarn", f"devmap {map_name} ffa", environment=environment, home=home,
                                   cvars={"r_fullscreen": 0, **PICTURE_SETTINGS, **cvars})

    def shot(self, commands="", frames=SETTLE_FRAMES):
        """The picture after the console lines and `frames` more frames."""
        self.client.send(f"{commands}; wait {frames}; screenshot")
        path = self.client.expect(r"(?m)^Wrote (\S+) *$", timeout=SHOT_TIMEOUT)
        with Image.open(self.client.files / path[1]) as picture:
            return picture.convert("RGB")

    def finish(self):
        assert self.client.quit() == 0, self.client.output[-3000:]
        assert_clean(self.client.output)
        return self.client.output


def match_picture(start_engine, environment, map_name, cvars):
    match = Match(start_engine, environment, map_name, cvars)
    picture = match.shot()
    return picture, match.finish()


def assert_clean(output):
    for pattern in (VALIDATION_MESSAGE, SPINE_REPORT):
        found = pattern.search(output)
        assert not found, output[max(0, found.start() - 500):found.start() + 3000]


def save(picture, tmp_path, name):
    """Kept beside the test's other files, for looking at."""
    picture.save(tmp_path / f"{name}.png")


@pytest.mark.parametrize("map_name", MAPS)
def test_each_map_is_traced_beside_its_raster_picture(start_engine, tracing_environment, tmp_path, map_name):
    raster, _ = match_picture(start_engine, tracing_environment, map_name, {**TRACING, "rtx_rt_mode": 0})
    traced, output = match_picture(start_engine, tracing_environment, map_name, TRACING)
    save(raster, tmp_path, f"{map_name}-raster")
    save(traced, tmp_path, f"{map_name}-traced")
    assert "vkCmdTraceRaysKHR output copied to scene color; shading=native_rt" in output
    # The trace shades the world itself: the two pictures differ, yet show the same lit place.
    assert changed_share(traced, raster, WHOLE_VIEW, 24) > 0.2
    assert brightness(traced) > 15 and abs(brightness(traced) - brightness(raster)) < 60


def test_the_windows_client_traces_a_match_under_wine(start_engine, wine, tmp_path):
    # A Windows client reads no console from its standard input: the commands are its arguments, the output its log.
    environment = {**tracing_driver(), "MESA_SHADER_CACHE_DIR": vulkan.shader_cache()}
    client = start_engine("zarn", "devmap atrium ffa", f"wait {SETTLE_FRAMES}", "screenshot", "wait 30", "quit",
                          target=wine, environment=environment,
                          cvars={"r_fullscreen": 0, "logfile": 2, **PICTURE_SETTINGS, **TRACING})
    assert client.wait(timeout=SHOT_TIMEOUT) == 0
    log = (client.files / "bconsole.log").read_text(errors="replace")
    assert "vkCmdTraceRaysKHR output copied to scene color; shading=native_rt" in log, log[-3000:]
    assert_clean(log)
    written = re.search(r"(?m)^Wrote (\S+) *$", log)
    assert written, log[-3000:]
    with Image.open(client.files / written[1]) as picture:
        traced = picture.convert("RGB")
    save(traced, tmp_path, "wine-traced")
    assert brightness(traced) > 15


#: A bright lamp over the middle of the atrium's courtyard, from the map's side file.
COURTYARD_LAMP = ('{"version": 1, "lights": [{"name": "lamp", "type": "point", "origin": [0, 0, 160], '
                  '"color": [255, 240, 220], "radius": 1400, "castsShadows": true}]}')
#: Each kind of light, by the setting that takes it away and brings it: the sun, and the map's lamps, which the front
#: end hands over among the scene's dynamic lights. The sun is off while the lamp is measured, so that it lights
#: the dark.
#: The courtyard's floor and pool below the lamp: in a traced view only the trace lights what it shades, and the
#: lamp's light falls off before the walls.
COURTYARD_FLOOR = (30, 60, 70, 75)
LIGHT_KINDS = {
    "sun": ("rtx_rt_sun_intensity", 0, 4, {}, WHOLE_VIEW),
    "dynamic": ("r_staticLights", 0, 1, {"rtx_rt_sun_intensity": 0, "r_surfaceLightProxies": 0}, COURTYARD_FLOOR),
}


@pytest.mark.parametrize("kind", LIGHT_KINDS)
def test_each_kind_of_light_brightens_the_traced_pixels(start_engine, tracing_environment, tmp_path, kind):
    setting, off, on, others, lit_area = LIGHT_KINDS[kind]
    match = Match(start_engine, tracing_environment, "atrium", {**TRACING, **others, setting: off},
                  home=tmp_path / "client", files={"maps/atrium.lights.json": COURTYARD_LAMP})
    dark = match.shot()
    lit = match.shot(f"{setting} {on}")
    output = match.finish()
    save(dark, tmp_path, f"{kind}-off")
    save(lit, tmp_path, f"{kind}-on")
    assert brightness(lit, lit_area) > brightness(dark, lit_area) + 2, (brightness(dark), brightness(lit))
    assert changed_share(lit, dark, WHOLE_VIEW, 8) > 0.05


#: Only the light entities of the map itself light the trace.
MAP_LIGHTS_ALONE = {"rtx_rt_sun_intensity": 0, "r_staticLights": 0, "r_surfaceLightProxies": 0}
#: The trigger hall of "proving", west of the yard, looking at its light entity among the markers there.
MARKERS_VIEW = "setviewpos -1120 128 64 180"


def test_the_maps_light_entities_light_the_trace(start_engine, tracing_environment, tmp_path):
    # The tracer takes the lights from the map's entities, scaled, when the map loads.
    pictures, outputs = {}, {}
    for scale in (0, 1):
        match = Match(start_engine, tracing_environment, "proving",
                      {**TRACING, **MAP_LIGHTS_ALONE, "rtx_rt_world_light_scale": scale})
        # Once the player has spawned, it is moved.
        match.shot()
        pictures[scale] = match.shot(MARKERS_VIEW)
        outputs[scale] = match.finish()
        save(pictures[scale], tmp_path, f"map-lights-{scale}")
    assert re.search(r"RTX RT: world entity lights active: [1-9]", outputs[1]), outputs[1][-3000:]
    assert "world entity lights active" not in outputs[0]
    assert brightness(pictures[1]) > brightness(pictures[0]) + 2, (brightness(pictures[0]), brightness(pictures[1]))
    assert changed_share(pictures[1], pictures[0], WHOLE_VIEW, 8) > 0.05


#: The stand-ins of the map's glowing surfaces reach the tracer only by the scene's own choice of them: the front end
#: promotes none of them to dynamic lights, and the sun and the map's lamps are off.
PROXIES_ALONE = {"rtx_rt_sun_intensity": 0, "r_staticLights": 0, "r_surfaceLightProxies": 1,
                 "r_surfaceLightProxyMaxLights": 0, "r_surfaceLightProxyDebug": 1}
#: The arcade on the right of the atrium's courtyard, beside its glowing lamp; the sky, whose clouds drift, is above.
LAMP_ARCADE = (67, 25, 100, 83)
PROXY_LINE = re.compile(r"surfacelight proxies sources:\d+ built:(\d+) .* budget:(\d+) ")


def proxy_counts(output):
    """The proxies the map built, and those of the last frame that no light budget had room for."""
    built, budget = PROXY_LINE.findall(output)[-1]
    return int(built), int(budget)


def test_the_scene_lights_the_trace_with_its_chosen_surface_light_proxies(start_engine, tracing_environment, tmp_path):
    match = Match(start_engine, tracing_environment, "atrium", {**TRACING, **PROXIES_ALONE,
                                                                "rtx_rt_surface_light_max": 0})
    dark = match.shot()
    built, unchosen = proxy_counts(match.client.output)
    lit = match.shot("rtx_rt_surface_light_max 16")
    output = match.finish()
    save(dark, tmp_path, "proxies-off")
    save(lit, tmp_path, "proxies-on")
    # Without room for any, every proxy counts once against the front end's budget and once against the tracer's.
    assert built > 0 and unchosen == 2 * built, (built, unchosen)
    assert proxy_counts(output)[1] < 2 * built
    assert brightness(lit, LAMP_ARCADE) > brightness(dark, LAMP_ARCADE) + 3
    assert changed_share(lit, dark, LAMP_ARCADE, 4) > 0.1


def lower_half(picture):
    """The floor of the view, where every pixel is a hit."""
    width, height = picture.size
    return list(picture.crop((0, height // 2, width, height)).getdata())


def share(pixels, condition):
    return sum(1 for pixel in pixels if condition(pixel)) / len(pixels)


def from_srgb(value):
    return value / 12.92 if value < 0.04045 else ((value + 0.055) / 1.055) ** 2.4


def written(pixel):
    """The value a debug view wrote: without the overbright scale, the final pass only puts the scene's linear values
    on the sRGB curve."""
    return tuple(from_srgb(value / 255) for value in pixel)


UNSCALED_OUTPUT = {"r_overBrightBits": 0, "cg_drawGun": 0}


def test_each_debug_view_reads_back_what_it_encodes(start_engine, tracing_environment, tmp_path):
    match = Match(start_engine, tracing_environment, "atrium", {**TRACING, **UNSCALED_OUTPUT})
    views = {mode: match.shot(f"rtx_rt_debug_visualizer {mode}") for mode in (1, 2, 3, 5, 8)}
    match.finish()
    for mode, picture in views.items():
        save(picture, tmp_path, f"debug-{mode}")
    floor = {mode: [written(pixel) for pixel in lower_half(picture)] for mode, picture in views.items()}
    # The instance view paints all of the world in the one colour of its instance.
    world = lower_half(views[1])
    most = max(set(world), key=world.count)
    assert share(world, lambda pixel: pixel == most) > 0.8
    # The three barycentric weights of a hit add up to one.
    assert share(floor[2], lambda weights: abs(sum(weights) - 1) < 0.02) > 0.8
    # The floor's normal points up: (0, 0, 1) is written as (0.5, 0.5, 1).
    assert share(floor[3], lambda n: abs(n[0] - 0.5) < 0.05 and abs(n[1] - 0.5) < 0.05 and n[2] > 0.95) > 0.5
    # Roughness and metalness are grey levels: the floor's plain stone has the default roughness and no metal.
    assert share(floor[5], lambda value: abs(value[0] - 0.85) < 0.03 and value[0] == value[2]) > 0.8
    assert share(floor[8], lambda value: max(value) < 0.01) > 0.8


STATS_LINE = re.compile(r"RTX RT stats: world=(\d+)B dynamic=(\d+)B tlas=(\d+)B compact_saved=(\d+)B dispatch=(\d+) "
                        r"skipped=(\d+) throttled=(\d+) historyResets=(\d+)")
RESET_LINE = re.compile(r"RTX RT: temporal reset applied \(cameraMove=([\d.]+)")
PERF_LINE = re.compile(r"RTX RT perf: cpu\(ms\) .* frame=([\d.]+) \| gpu\(ms\) .* \| scale budget=([\d.]+)")
DYNAMIC_LINE = re.compile(r"RTX RT: dynamic extraction complete \(entities=(\d+), effects=(\d+), vertices=(\d+)")
#: The budget controller's lower bound when no preset is chosen (rtx_rt_budget_min_scale).
BUDGET_FLOOR = 0.45
#: Frames until the statistics line, printed every 128th frame, has come at least once after the teleport.
STATS_FRAMES = 140


def test_counters_show_compaction_resets_moving_models_the_budget_and_a_new_map(start_engine, tracing_environment):
    match = Match(start_engine, tracing_environment, "atrium",
                  {**TRACING, "developer": 1, "rtx_rt_debug_as_stats": 2, "rtx_rt_temporal_enable": 1,
                   "rtx_rt_dynamic_blas": 1, "rtx_rt_quality_preset": 0, "rtx_rt_budget_min_scale": BUDGET_FLOOR,
                   "rtx_rt_adaptive_budget": 1, "rtx_rt_perf_timing": 1, "rtx_rt_perf_interval": 16,
                   "rtx_rt_world_light_scale": 1})
    match.shot()
    # A teleport across the courtyard is a camera cut.
    match.shot("setviewpos 600 0 120 180", frames=STATS_FRAMES)
    # Another map: what was built of this one goes with its level, and the new world is built.
    boundary = len(match.client.output)
    match.client.send("devmap proving ffa")
    match.client.expect(r"RE_Shutdown\( 0 \)", timeout=SHOT_TIMEOUT)
    match.shot()
    # A remap throws the built scene away too; one that names no shader keeps it.
    match.client.send("remapShader zarn_no_such_shader <whiteShader> 0")
    match.client.expect(r"RE_RemapShader: shader zarn_no_such_shader not found", timeout=SHOT_TIMEOUT)
    match.client.send("remapShader <whiteShader> <whiteShader> 0")
    match.client.expect(r"RTX RT: invalidating RT state \(shader remap\)", timeout=SHOT_TIMEOUT)
    match.shot()
    output = match.finish()

    first_map = output[:boundary]
    # The new map's load finds nothing built left to throw away.
    assert "(world_map_load)" not in output
    world, dynamic, tlas, saved, dispatches, _, _, resets = map(int, STATS_LINE.findall(first_map)[-1])
    assert world > 0 and tlas > 0 and dispatches > 0
    # Compaction saves what the driver's compacted size allows (the software driver reports the built size).
    assert 0 <= saved < world
    moves = [float(move) for move in RESET_LINE.findall(first_map)]
    assert resets >= 2 and any(move > 128 for move in moves), moves
    # The items of the map turn and bob: the dynamic structure is built again as they move.
    built = DYNAMIC_LINE.findall(first_map)
    assert dynamic > 0 and len(built) > 10 and all(int(entities) > 0 for entities, _, _ in built)
    # Frames under the sanitizers are far above the target time: the controller holds the budgets at its floor.
    perf = [(float(frame), float(scale)) for frame, scale in PERF_LINE.findall(first_map)]
    assert len(re.findall(r"RTX RT: world extraction complete", output)) == 3
    assert len(re.findall(r"RTX RT: invalidating RT state \(shader remap\)", output)) == 1
    # The new map's own light entities are read.
    assert re.search(r"RTX RT: world entity lights active: [1-9]", output[len(first_map):]), output[-3000:]
    assert perf[-1][1] == pytest.approx(BUDGET_FLOOR, abs=0.01), perf


STREAM_LINE = re.compile(r"RTX RT stream: uploads=([\d.]+)MB flushes=(\d+) asyncSubmits=(\d+) budget=(\d+)MB")


def first_stream_line(start_engine, environment, budget_mb):
    """The first streaming line of a match: what the map's loading streamed, and in how many staging submissions."""
    match = Match(start_engine, environment, "atrium",
                  {**TRACING, "rtx_rt_texture_stream_stats": 1, "rtx_rt_perf_interval": 4,
                   "rtx_rt_texture_stream_budget_mb": budget_mb})
    line = match.client.expect(STREAM_LINE.pattern, timeout=SHOT_TIMEOUT)
    match.finish()
    return float(line[1]), int(line[2]), int(line[4])


def test_uploads_beyond_the_stream_budget_are_submitted_early(start_engine, tracing_environment):
    streamed, flushes, budget = first_stream_line(start_engine, tracing_environment, 96)
    assert budget == 96 and streamed > 8, (streamed, flushes)
    # Loading happens within one frame: past 1 MiB, each image submits what was gathered before it and waits.
    tight_streamed, tight_flushes, tight_budget = first_stream_line(start_engine, tracing_environment, 1)
    assert tight_budget == 1 and tight_streamed == pytest.approx(streamed, rel=0.01)
    assert tight_flushes > 2 * max(flushes, streamed), (flushes, tight_flushes, streamed)


#: A lamp over the turning bar of the machine hall of "proving".
MACHINE_LAMP = ('{"version": 1, "lights": [{"name": "lamp", "type": "point", "origin": [1344, 384, 320], '
                '"color": [255, 255, 255], "radius": 1200, "castsShadows": true}]}')
#: South of the turning bar, looking north at it.
BAR_VIEW = "setviewpos 1344 96 40 90"
#: Game time all but stands still, so that one pose of the movers is traced with and without the dynamic set.
STILL = "timescale 0.0001"
#: A short while of game time, the same on any machine: each of these frames counts as 50 ms of game time however
#: long it took to draw, so the bar turns some 27 degrees at its 45 a second, far from a half turn, after which it
#: would look the same.
TURN_FRAMES = 12
TURN = f"fixedtime 50; wait {TURN_FRAMES}; fixedtime 0; {STILL}"
#: Where the bar is seen, in percent of the picture; the pendulum, above, is out of it.
BAR_AREA = (30, 45, 75, 66)
#: Above the noise of single traced frames: the bar's stripes against the wall behind it.
BAR_CONTRAST = 48


def with_and_without_dynamic_set(match, tmp_path, name):
    pictures = match.shot("rtx_rt_dynamic_blas 1"), match.shot("rtx_rt_dynamic_blas 0")
    save(pictures[0], tmp_path, f"{name}-traced")
    save(pictures[1], tmp_path, f"{name}-untraced")
    return pictures


def test_a_mover_is_traced_where_it_has_moved(start_engine, tracing_environment, tmp_path):
    match = Match(start_engine, tracing_environment, "proving", {**TRACING, "r_staticLights": 1},
                  home=tmp_path / "client", files={"maps/proving.lights.json": MACHINE_LAMP})
    match.shot()
    match.shot(f"{BAR_VIEW}; {STILL}")
    before, before_untraced = with_and_without_dynamic_set(match, tmp_path, "before")
    match.shot(TURN)
    after, after_untraced = with_and_without_dynamic_set(match, tmp_path, "after")
    match.finish()
    # The bar is seen where the dynamic set puts it, and there it has turned.
    for traced, untraced in [(before, before_untraced), (after, after_untraced)]:
        assert changed_share(traced, untraced, BAR_AREA, BAR_CONTRAST) > 0.05
    assert changed_share(before, after, BAR_AREA, BAR_CONTRAST) > 0.05


#: Where the gallery's mirror is seen, in percent of the picture: close up it fills the view; from across the room
#: it is a panel in the traced wall, whose pixels the trace covers too.
MIRROR_VIEWS = [("setviewpos -700 -1056 40 180", (20, 20, 80, 80)), ("setviewpos -350 -1056 40 180", (42, 33, 58, 52))]


@pytest.mark.parametrize("mode", [0, 2], ids=["raster", "traced"])
def test_a_mirror_shows_its_view(start_engine, tracing_environment, tmp_path, mode):
    match = Match(start_engine, tracing_environment, "proving", {**TRACING, "rtx_rt_mode": mode})
    match.shot()
    seen = [match.shot(view) for view, _ in MIRROR_VIEWS]
    match.client.send("r_noportals 2")
    banned = [match.shot(view) for view, _ in MIRROR_VIEWS]
    output = match.finish()
    assert ("vkCmdTraceRaysKHR output copied to scene color" in output) == (mode == 2)
    for i, (_, area) in enumerate(MIRROR_VIEWS):
        save(seen[i], tmp_path, f"mirror-{i}")
        save(banned[i], tmp_path, f"mirror-{i}-banned")
        assert changed_share(seen[i], banned[i], area, 24) > 0.5, i


#: The gallery's animated posters, seen in the mirror, change between two pictures taken apart.
ANIMATED_POSTERS_SHARE = 0.05


def test_a_mirror_seen_again_after_the_texture_filter_changes_and_back_keeps_the_layer_quiet(
        start_engine, tracing_environment, tmp_path):
    # A traced view behind a mirror samples its copy of the scene through a set written once; the filter change must
    # leave that set's sampler alive. The layer's report of a destroyed sampler fails the match's end.
    match = Match(start_engine, tracing_environment, "proving", TRACING)
    view, area = MIRROR_VIEWS[0]
    match.shot()
    before = match.shot(view)
    match.shot(f"r_textureMode GL_NEAREST; {view}")
    after = match.shot(f"r_textureMode GL_LINEAR_MIPMAP_LINEAR; {view}")
    match.finish()
    save(before, tmp_path, "mirror-before")
    save(after, tmp_path, "mirror-after")
    assert changed_share(before, after, area, 24) < ANIMATED_POSTERS_SHARE


VK_ERROR_OUT_OF_DATE_KHR = -1000001004
#: The file whose creation starts the fault layer's counting.
ARMING_FILE = "fail-now"


def test_a_new_map_after_a_traced_one_then_a_rebuild_and_a_restart_keep_the_layer_quiet(
        start_engine, tracing_environment, with_fault_layer, tmp_path):
    # Once armed, one acquisition finds the swapchain out of date, and the swapchain is rebuilt on the second map.
    environment = with_fault_layer(tracing_environment, ZARN_VK_FAIL="vkAcquireNextImageKHR",
                                   ZARN_VK_FAIL_RESULT=VK_ERROR_OUT_OF_DATE_KHR, ZARN_VK_FAIL_COUNT=1,
                                   ZARN_VK_FAIL_WHEN=tmp_path / ARMING_FILE)
    match = Match(start_engine, environment, "atrium", {**TRACING, "developer": 1})
    pictures = {"traced": match.shot()}
    # The level is released with the device kept, and what was traced goes with it: the new map's load finds nothing
    # built to throw away.
    match.client.send("devmap proving ffa")
    match.client.expect(r"RE_Shutdown\( 0 \)", timeout=SHOT_TIMEOUT)
    pictures["new map"] = match.shot()
    (tmp_path / ARMING_FILE).touch()
    pictures["rebuilt"] = match.shot()
    pictures["restarted"] = match.shot("vid_restart")
    output = match.finish()
    assert "RE_Shutdown( 0 )" in output
    assert output.count("vk_begin_frame(): restarting swapchain...") == 1
    assert output.count("Initializing Vulkan subsystem") == 2
    assert "restart already in progress" not in output
    assert "(world_map_load)" not in output
    for name, picture in pictures.items():
        save(picture, tmp_path, name.replace(" ", "-"))
        assert brightness(picture, WHOLE_VIEW) > 20, name



#: A view that the tracer leaves to raster is said at this debug level, at most once every 128 frames for each reason.
SKIP_LINES = {"rtx_rt_debug_as_stats": 2, "developer": 1}
WITHOUT_THE_CHAIN = "RTX RT: skipping dispatch because r_fbo is disabled"


def test_a_view_left_to_raster_says_why(start_engine, tracing_environment):
    match = Match(start_engine, tracing_environment, "proving", {**TRACING, **SKIP_LINES, "r_fbo": 0})
    match.shot()
    match.shot(frames=2 * SETTLE_FRAMES)
    # Once for the first frames, and again for each 128 frames after it: not every frame.
    assert 1 <= match.finish().count(WITHOUT_THE_CHAIN) <= 3
