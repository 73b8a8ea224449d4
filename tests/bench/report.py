"""Measures the "linux" build, and prints each figure beside its goal. Arguments choose sections, such as "server"."""

import contextlib
import json
import math
import pathlib
import random
import re
import shlex
import subprocess
import sys
import tempfile
import time

import server_load  # Also puts the harness on the path.
import driver_share
from harness.display import Display
from harness.lockstep import Script
from harness.ports import free_port
from harness.program import Engine, wait_until, write_game_files
from harness.renderer import Renderer
from harness.targets import OPTIMISED

SERVER_FPS = 40
#: Wide enough for the longest row's name.
WHAT_WIDTH = 68
#: The sample bots of scripts/bots.txt.
BOTS = ["ada", "brick", "cinder", "dart", "ember", "flint", "gale", "hex"]
BOT_SKILL = 3
#: Where atrium's picture is taken from: its eye, and the pitch and yaw towards what it looks at.
ATRIUM_VIEWPOINT = (-520, 330, 110), (4.48, -35.97, 0)
#: The parts of a player stacked on their tags (tag_torso of the legs, tag_head of the torso): height over the origin.
PLAYER_PARTS = [("lower", 0), ("upper", 1), ("head", 18)]
PLAYER_WEAPON = "models/weapons2/rocketl/rocketl.md3"
#: The torso's tag_weapon: ahead, to the left and up.
WEAPON_TAG = (12.5, -7.6, 6.6)
#: Where the eight players stand: ahead of the viewpoint, by distance along its view and to its side.
PLAYER_PLACES = [(160 + 60 * number, (number % 3 - 1) * 70) for number in range(8)]
RENDERER_SIZE = 1280, 720
#: Each run's figure is the shortest of these counted runs, the one least disturbed by the rest of the machine.
RENDERER_RUNS = 5
RENDERER_FRAMES = 400
FRAME_TIME = re.compile(r"(\d+) frames, (\S+) ms each")
#: The client's window, as large as the renderer's rows draw.
CLIENT_WINDOW = {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": RENDERER_SIZE[0], "r_customHeight": RENDERER_SIZE[1]}
#: Mesa's switch that keeps the whole OpenGL library but makes its driver draw nothing. The client and its renderer do
#: all their own work; so does Mesa on the processor: it checks the state, copies the client's arrays and speaks to the
#: X server.
DRIVER_DOES_NOTHING = {"GALLIUM_NOOP": "1"}
#: OpenAL still mixes, into no device.
SILENT_SOUND = {"ALSOFT_DRIVERS": "null"}
#: The client's seven opponents, and how long its demo of their match runs.
CLIENT_OPPONENTS = 7
CLIENT_MATCH_SECONDS = 60
CLIENT_DEMO = "clientbench"
#: The client's answer to the record command once it records.
RECORDING = "recording to"
#: Each timed playback of the demo: the shortest of them is the figure.
CLIENT_RUNS = 5
CLIENT_NOOP_FRAME = "whole client frame under Mesa's noop driver, atrium with 8 players"
CLIENT_FRAME = "whole client frame without the driver, atrium with 8 players"
PERCENT = 100
SECONDS_TO_MS = 1000
CLIENT_BEGIN = re.compile(r"^ *\d+:\d+\.\d ClientBegin: (\d+)$", re.M)
TIMEDEMO = re.compile(r"(\d+) frames, (\S+) seconds: \S+ fps")


def row(what, value, unit, below=None, at_most=None, above=None):
    """Prints one line of the table; a goal is "< below", "<= at_most" or "> above". A count prints as it is."""
    goal = f"< {below}" if below else f"<= {at_most}" if at_most else f"> {above}" if above else ""
    missed = (below and value >= below) or (at_most and value > at_most) or (above and value <= above)
    figure = f"{value:>10}" if isinstance(value, int) else f"{value:>10.3f}"
    print(f"{what:<{WHAT_WIDTH}}{figure} {unit:<8}{goal:<9}{'MISSED' if missed else ''}", flush=True)


def unmeasured(what, reason):
    """Prints a row whose figure this machine cannot give, and why."""
    print(f"{what:<{WHAT_WIDTH}}{'-':>10} not measured: {reason}", flush=True)


def header():
    print(f"{'what':<{WHAT_WIDTH}}{'figure':>10} {'unit':<8}{'goal':<9}", flush=True)


def benchmarks(program, pattern="."):
    command = [*OPTIMISED.command(program), "--benchmark_format=json", f"--benchmark_filter={pattern}"]
    return json.loads(subprocess.run(command, cwd=OPTIMISED.stage, check=True, capture_output=True).stdout)["benchmarks"]


@contextlib.contextmanager
def new_home():
    with tempfile.TemporaryDirectory() as folder:
        yield pathlib.Path(folder)


def core():
    for result in benchmarks("pak_bench"):
        kilobytes = int(result["name"].split("/")[1]) >> 10
        row(f"reading {kilobytes} KB from a pak, over zlib's inflate", result["times_inflate"], "times", at_most=1.15)
    for result in benchmarks("collision_bench", "PlayerStep"):
        row(f"a player's step in {result['name'].split('In')[1].lower()}", result["cpu_time"] / 1000, "us", below=1)


def server():
    for clients in 8, 16, 32, 64:
        figures = server_load.measure(clients, 10, "atrium ffa")
        row(f"server frame with {clients} clients, median", figures.median_ms, "ms")
        if clients == 16:
            row("to one of 16 clients", figures.bytes_per_second / 1000, "kB/s")
    row("server frame with 64 clients, 99th percentile", figures.worst_percent_ms, "ms", below=2.5)
    row("resident with 64 clients", figures.resident_megabytes, "MB", below=100)
    row("an empty server", figures.idle_percent, "% core", below=1)
    row("from start to the first status answer", figures.start_seconds, "s", below=0.5)


def times_real_time(script, seconds, **cvars):
    with new_home() as home:
        write_game_files(home, {"scenario.txt": str(script)})
        settings = {"sv_lockstep": 1, "sv_lockstepFrames": seconds * SERVER_FPS, "sv_lockstepScript": "scenario.txt",
                    "sv_fps": SERVER_FPS, "sv_maxclients": 64, "sv_floodProtect": 0, **cvars}
        started = time.monotonic()
        with contextlib.closing(Engine(OPTIMISED, "zarn_ded", home, free_port(), ["devmap atrium ffa"], settings)) as match:
            # A session cut short also ends, and would give a figure for frames that never ran.
            match.expect(rf"sv_lockstep: session ended after {settings['sv_lockstepFrames']} frame\(s\) \(frame limit\)")
        return seconds / (time.monotonic() - started)


def endless(script):
    """A script's line holds one command."""
    for command in "set fraglimit 0", "set timelimit 0", "set teamsize 0":
        script.command(0, command)
    return script


def lockstep():
    seconds = 60
    players = [f"p{number}" for number in range(64)]
    script = endless(Script(*players))
    chance = random.Random(1)
    for player in players:
        script.client_command(1, player, "team f")
    for frame in range(2, seconds * SERVER_FPS, SERVER_FPS):
        for player in players:
            script.at(frame, player, forward=127, yaw=chance.randrange(360), buttons="attack")
    row("64 scripted clients fighting, over real time", times_real_time(script, seconds), "times", above=25)
    bots = endless(Script())
    for slot in range(16):
        bots.command(1, f"addbot {BOTS[slot % len(BOTS)]} {BOT_SKILL}")
    row("16 bots fighting, over real time", times_real_time(bots, 300), "times", above=50)


def add_players(host):
    (x, y, z), (_, yaw, _) = ATRIUM_VIEWPOINT
    turn = math.radians(yaw)
    ahead, side = (math.cos(turn), math.sin(turn)), (-math.sin(turn), math.cos(turn))
    for distance, offset in PLAYER_PLACES:
        origin = (x + ahead[0] * distance + side[0] * offset, y + ahead[1] * distance + side[1] * offset, z - 70)
        facing = math.radians(yaw + 180)
        for part, height in PLAYER_PARTS:
            place = (origin[0], origin[1], origin[2] + height)
            host.add("entity", model=f"models/players/tarsik/{part}.md3", origin=place, angles=(0, yaw + 180, 0))
        forward, left, up = WEAPON_TAG
        weapon = (origin[0] + forward * math.cos(facing) - left * math.sin(facing),
                  origin[1] + forward * math.sin(facing) + left * math.cos(facing), origin[2] + PLAYER_PARTS[1][1] + up)
        host.add("entity", model=PLAYER_WEAPON, origin=weapon, angles=(0, yaw + 180, 0))


def renderer_frame_ms(cvars):
    """The renderer's own time for a frame of atrium with eight players in view: the draws, the clears and the swap
    are left to do nothing."""
    with new_home() as home, contextlib.closing(Display()) as screen:
        settings = {"host_skipDraws": 1, **cvars}
        with contextlib.closing(Renderer(home, screen, "atrium", settings, size=RENDERER_SIZE, target=OPTIMISED)) as host:
            host.view(*ATRIUM_VIEWPOINT)
            add_players(host)
            host.run(f"frames {RENDERER_FRAMES}")  # Settles the caches and whatever the first frames build.
            return min(float(FRAME_TIME.search(host.run(f"frames {RENDERER_FRAMES}"))[2]) for _ in range(RENDERER_RUNS))


def renderer():
    width, height = RENDERER_SIZE
    for vbo in 0, 1:
        what = f"renderer's own work, atrium with 8 players at {width}x{height}, r_vbo {vbo}"
        row(what, renderer_frame_ms({"r_vbo": vbo}), "ms", below=0.5 if vbo == 0 else None)


def players_begun(client):
    log = client.files / "games.log"
    return len(set(CLIENT_BEGIN.findall(log.read_text("latin-1")))) if log.exists() else 0


def record_match(home, environment):
    """The client plays a free-for-all on atrium against seven bots on its own server, and records its demo."""
    bots = [f"addbot {BOTS[number]} {BOT_SKILL}" for number in range(CLIENT_OPPONENTS)]
    cvars = {**CLIENT_WINDOW, "bot_enable": 1, "g_doWarmup": 0, "activeAction": "team free", "fraglimit": 0,
             "timelimit": 0, "g_log": "games.log", "g_logSync": 1}
    with contextlib.closing(Engine(OPTIMISED, "zarn", home, free_port(), ["map atrium ffa", *bots], cvars,
                                   environment)) as client:
        wait_until(lambda: players_begun(client) == 1 + CLIENT_OPPONENTS, "eight players in the game")
        # The server logs the client's begin a moment before the client itself is in the level, and only then does it
        # record.
        wait_until(lambda: RECORDING in client.run(f"record {CLIENT_DEMO}"), "the client to record its demo")
        time.sleep(CLIENT_MATCH_SECONDS)
        client.run("stop")
        client.quit()


def timedemo_ms(home, environment, target=OPTIMISED):
    """timedemo plays every frame as soon as the one before it is done, so the time of a frame is all work."""
    cvars = {**CLIENT_WINDOW, "timedemo": 1, "cl_quitOnDemoCompleted": 1}
    with contextlib.closing(Engine(target, "zarn", home, free_port(), [f"demo {CLIENT_DEMO}"], cvars,
                                   environment)) as client:
        frames, seconds = client.expect(TIMEDEMO.pattern, timeout=300).groups()
        client.wait()
    return SECONDS_TO_MS * float(seconds) / int(frames)


def driver_rows(frame_ms, profiled_ms, driver):
    """The profiled playback's counts that make the driver's share, the share, and the frame without the driver."""
    sample_ms = driver_share.SAMPLE_SECONDS * SECONDS_TO_MS
    row("profiled playback: the same frame, under perf", profiled_ms, "ms")
    row(f"profiled playback: main thread's samples, one each {sample_ms:g} ms it runs", driver.samples, "samples")
    row("profiled playback: of them with the driver on the stack", driver.driver_samples, "samples")
    row("profiled playback: main thread blocked", driver.blocked_seconds * SECONDS_TO_MS, "ms")
    row("profiled playback: of that, blocked inside the driver", driver.driver_blocked_seconds * SECONDS_TO_MS, "ms")
    row("profiled playback: of its frames' time, sampled or blocked", driver.accounted * PERCENT, "%")
    row("the driver's share of that frame", driver.share * PERCENT, "%")
    row(CLIENT_FRAME, frame_ms * (1 - driver.share), "ms", below=1)


def client():
    """The client's whole frame over its demo of an eight-player match: the demo's messages, the client game, the
    sound and the renderer, whose driver draws nothing but still does its own work on the processor. A profile of one
    more playback finds that work's share, which the frame without the driver leaves out."""
    with new_home() as home, contextlib.closing(Display(*RENDERER_SIZE)) as screen:
        environment = {**screen.environment, **DRIVER_DOES_NOTHING, **SILENT_SOUND}
        record_match(home, environment)
        frame_ms = min(timedemo_ms(home, environment) for _ in range(CLIENT_RUNS))
        row(CLIENT_NOOP_FRAME, frame_ms, "ms")
        try:
            profiled_ms, driver = driver_share.profile_timedemo(lambda target: timedemo_ms(home, environment, target),
                                                                home)
        except driver_share.Unmeasurable as reason:
            unmeasured(CLIENT_FRAME, reason)
            return
        driver_rows(frame_ms, profiled_ms, driver)


#: The traced rows' window: the software driver traces a frame of this size in well under a second.
TRACED_WINDOW = {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": 640, "r_customHeight": 360, "cg_draw2D": 0}
TRACED_MAPS = ["atrium", "bastion", "proving"]
#: Frames each timed stretch of the traced rows runs, after as many to settle.
TRACED_FRAMES = 30
#: The perf line of every traced frame: the world build's milliseconds, the frame's on the device, the budget scale.
TRACED_PERF = re.compile(r"RTX RT perf: cpu\(ms\) dyn=\S+ world=(\S+) .* \| gpu\(ms\) trace=\S+ copy=\S+ "
                         r"frame=(\S+) \| scale budget=(\S+)")


def tracing_environment(screen):
    """The driver that traces, as scripts/ray-tracing-driver gives it."""
    script = pathlib.Path(__file__).parents[2] / "scripts" / "ray-tracing-driver"
    lines = subprocess.run([script, "--env"], check=True, capture_output=True, text=True).stdout
    words = [word for line in lines.splitlines() if line.startswith("export ") for word in shlex.split(line)[1:]]
    return {**screen.environment, **SILENT_SOUND, **dict(word.split("=", 1) for word in words)}


@contextlib.contextmanager
def traced_client(map_name, cvars):
    with new_home() as home, contextlib.closing(Display()) as screen:
        settings = {**TRACED_WINDOW, "cl_renderer": "rtx", "rtx_rt_perf_timing": 2, **cvars}
        with contextlib.closing(Engine(OPTIMISED, "zarn", home, free_port(), [f"devmap {map_name} ffa"], settings,
                                       tracing_environment(screen))) as client:
            client.expect(r"RTX capability gate: ", timeout=300)
            yield client


def frames_ms(client, frames=TRACED_FRAMES):
    """The whole frame's milliseconds over `frames` frames of the program, as the console's clock sees them."""
    client.run(f"wait {frames}", timeout=600)
    started = time.monotonic()
    client.run(f"wait {frames}", timeout=600)
    return SECONDS_TO_MS * (time.monotonic() - started) / frames


def ray_traced():
    width, height = TRACED_WINDOW["r_customWidth"], TRACED_WINDOW["r_customHeight"]
    eye, (_, yaw, _) = ATRIUM_VIEWPOINT
    view = f"setviewpos {eye[0]} {eye[1]} {eye[2]} {yaw}"
    frame = {}
    for mode in 0, 2:
        with traced_client("atrium", {"rtx_rt_mode": mode}) as client:
            client.run(view)
            frame[mode] = frames_ms(client)
    row(f"raster frame, atrium at {width}x{height}, software driver", frame[0], "ms")
    row(f"traced frame of the same view", frame[2], "ms")
    for map_name in TRACED_MAPS:
        with traced_client(map_name, {"rtx_rt_mode": 2}) as client:
            frames_ms(client, 2)
            builds = [float(world) for world, _, _ in TRACED_PERF.findall(client.output)]
        row(f"acceleration structures of {map_name}: the world's build", max(builds), "ms")
    with traced_client("atrium", {"rtx_rt_mode": 2, "rtx_rt_adaptive_budget": 1}) as client:
        client.run(view)
        frames_ms(client, 3 * TRACED_FRAMES)
        _, device_ms, scale = TRACED_PERF.findall(client.output)[-1]
    row("frame time the budget controller settles on (device)", float(device_ms), "ms")
    row("its budget scale there", float(scale), "times")


SECTIONS = {section.__name__: section for section in (core, server, lockstep, renderer, client, ray_traced)}

if __name__ == "__main__":
    header()
    for name in sys.argv[1:] or SECTIONS:
        SECTIONS[name]()
