"""Measures the "linux" build, and prints each figure beside its goal in one table. Arguments choose sections, such as
"server".

The table has a section for each part of the system, headed by the first line of its function's description. A row of
the renderers gives the OpenGL module's figure with the Vulkan module's beside it, each with its own goal."""

import contextlib
import dataclasses
import json
import math
import os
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
import module_work
import webui_host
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
#: Each timed playback of the demo free to move between processors: the shortest of them is the figure.
CLIENT_RUNS = 5
CLIENT_WITH_DRIVER = "whole client frame with the driver (OpenGL's draws nothing)"
CLIENT_FRAME = "whole client frame without the driver, atrium with 8 players"
CLIENT_FRAME_FREE = "the same, the client free to move between processors"
CLIENT_FRAME_WAITING = "the same, with OpenGL waiting in each frame as Vulkan's driver does"
DRIVER_WAIT_GIVEN = "the Vulkan driver's wait in each frame, given to OpenGL's playback"
#: The library that makes an OpenGL playback wait before each swap, and how long, in microseconds (frame_wait.cpp).
FRAME_WAIT_LIBRARY = "zarn_frame_wait.so"
FRAME_WAIT_VARIABLE = "ZARN_FRAME_WAIT_US"
MS_TO_US = 1000
#: The software Vulkan driver's description for the loader, and the window that the Vulkan module plays the demo in.
VULKAN_DRIVER = pathlib.Path("/usr/share/vulkan/icd.d/lvp_icd.x86_64.json")
VULKAN_CLIENT_SIZE = 320, 180
#: Each playback under the Vulkan driver takes a minute or more. Each is followed by OpenGL's playback waiting as long,
#: so that a change in the machine over the bench falls on both alike; each side's shortest frame without the driver,
#: the least disturbed, gives its figure.
VULKAN_PAIRS = 3
TIMEDEMO_SECONDS = 600
PERCENT = 100
SECONDS_TO_MS = 1000
CLIENT_BEGIN = re.compile(r"^ *\d+:\d+\.\d ClientBegin: (\d+)$", re.M)
TIMEDEMO = re.compile(r"(\d+) frames, (\S+) seconds: \S+ fps")


@dataclasses.dataclass(frozen=True)
class Goal:
    """A bound that a figure is meant to keep: "<", "<=" or ">" it."""

    relation: str
    bound: float
    #: How the goal reads in the table, when not as its bound.
    text: str = ""

    @staticmethod
    def of(below=None, at_most=None, above=None):
        """The goal that a row's keywords name, if any."""
        return (Goal("<", below) if below else Goal("<=", at_most) if at_most else Goal(">", above) if above
                else None)

    def missed(self, value):
        return not {"<": value < self.bound, "<=": value <= self.bound, ">": value > self.bound}[self.relation]

    def __str__(self):
        return self.text or f"{self.relation} {self.bound:g}"


@dataclasses.dataclass(frozen=True)
class Unmeasured:
    """A figure that this machine cannot give, and why."""

    reason: str


#: The table's columns after the name of a row: its figure, the Vulkan module's figure where the row has one beside the
#: OpenGL module's, the unit, and each figure's goal.
COLUMNS = [("figure", 10), ("Vulkan", 10), ("unit", 9), ("goal", 10), ("Vulkan goal", 12)]


def figure_text(value):
    if value is None:
        return ""
    if isinstance(value, Unmeasured):
        return "-"
    return f"{value}" if isinstance(value, int) else f"{value:.3f}"


def row(what, value, unit, below=None, at_most=None, above=None, vulkan=None, vulkan_goal=None):
    """Prints one line of the table; a goal is "< below", "<= at_most" or "> above". A row of the renderers gives the
    OpenGL module's figure and the Vulkan module's beside it, whose Goal may differ; any other row has only the first.
    A count prints as it is."""
    goal = Goal.of(below, at_most, above)
    cells = [figure_text(value), figure_text(vulkan), unit, str(goal or ""), str(vulkan_goal or "")]
    line = f"{what:<{WHAT_WIDTH}}" + "".join(
        f"{cell:>{width}} " if place < 2 else f"{cell:<{width}}" for place, (cell, (_, width)) in
        enumerate(zip(cells, COLUMNS)))
    missed = [name for name, figure, aim in (("MISSED", value, goal), ("MISSED by Vulkan", vulkan, vulkan_goal))
              if aim and isinstance(figure, (int, float)) and aim.missed(figure)]
    reasons = [f"not measured: {figure.reason}" for figure in (value, vulkan) if isinstance(figure, Unmeasured)]
    print(" ".join([line.rstrip(), *missed, *reasons]), flush=True)


def unmeasured(what, reason, unit=""):
    """Prints a row whose figure this machine cannot give, and why."""
    row(what, Unmeasured(reason), unit)


def header():
    names = "".join(f"{name:>{width}} " if place < 2 else f"{name:<{width}}" for place, (name, width) in
                    enumerate(COLUMNS))
    print(f"{'what':<{WHAT_WIDTH}}{names}".rstrip(), flush=True)


def section_heading(section):
    """A blank line and the section's own description."""
    print(f"\n{section.__doc__.strip().splitlines()[0]}", flush=True)


def benchmarks(program, pattern="."):
    command = [*OPTIMISED.command(program), "--benchmark_format=json", f"--benchmark_filter={pattern}"]
    return json.loads(subprocess.run(command, cwd=OPTIMISED.stage, check=True, capture_output=True).stdout)["benchmarks"]


@contextlib.contextmanager
def new_home():
    with tempfile.TemporaryDirectory() as folder:
        yield pathlib.Path(folder)


def core():
    """Core: reading paks, and a player's collision."""
    for result in benchmarks("pak_bench"):
        kilobytes = int(result["name"].split("/")[1]) >> 10
        row(f"reading {kilobytes} KB from a pak, over zlib's inflate", result["times_inflate"], "times", at_most=1.15)
    for result in benchmarks("collision_bench", "PlayerStep"):
        row(f"a player's step in {result['name'].split('In')[1].lower()}", result["cpu_time"] / 1000, "us", below=1)


def server():
    """Server: zarn_ded on atrium, with network clients that fight."""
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
    """Lockstep: scripted matches, against real time."""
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
    """Renderers: their own work for a view, with the draws, the clears and the swap left to do nothing."""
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


@dataclasses.dataclass(frozen=True)
class PlayingModule:
    """A renderer module as the client's rows play the demo with it."""

    #: cl_renderer.
    name: str
    #: What its driver is given.
    environment: dict
    #: The window's width and height.
    size: tuple
    #: Where each timed playback runs, of which the shortest gives the figure: the processor that holds all of the
    #: client's threads, or None for a playback free to move between processors.
    processors: tuple = (None,)


def free_to_move(runs):
    """The places of as many timed playbacks, each free to move between processors."""
    return (None,) * runs


def opengl_module():
    return PlayingModule("glx", DRIVER_DOES_NOTHING, RENDERER_SIZE, free_to_move(CLIENT_RUNS))


def pinned_opengl_module():
    """The OpenGL module, with each timed playback held to one processor, one for each processor that the bench may
    use. The machine's processors may be disturbed unevenly by other programs, and the disturbance moves: a playback
    that moves between processors, or runs on a disturbed one, measures the machine more than the client. The shortest
    playback is the least disturbed. All of the client's threads share its processor, so that the sound mixer's work
    counts in the frame."""
    return PlayingModule("glx", DRIVER_DOES_NOTHING, RENDERER_SIZE, tuple(sorted(os.sched_getaffinity(0))))


def frame_wait(wait_ms):
    """What makes an OpenGL playback wait before each swap for so many milliseconds."""
    return {"LD_PRELOAD": str(OPTIMISED.testbin / FRAME_WAIT_LIBRARY),
            FRAME_WAIT_VARIABLE: str(round(wait_ms * MS_TO_US))}


def waiting_opengl_module(wait_ms):
    """The OpenGL module, whose driver draws nothing, waiting before each swap as long as the Vulkan driver kept the
    client waiting in each of its frames. While the main thread waits, other threads take its core and its caches,
    and its own code then runs slower: a frame that waits is dearer than one that does not, whoever waits. Its
    playbacks take as long as the Vulkan module's."""
    return PlayingModule("glx", {**DRIVER_DOES_NOTHING, **frame_wait(wait_ms)}, RENDERER_SIZE)


def vulkan_module(home):
    """Lavapipe has no switch that keeps it from drawing, and draws each pixel on the processor: a frame of 1280x720
    takes it over 200 ms. It plays a smaller window, which changes the driver's share of the frame, not what the client
    does besides. Null without the driver."""
    if not VULKAN_DRIVER.exists():
        return None
    return PlayingModule("vk", {"VK_ICD_FILENAMES": str(VULKAN_DRIVER), "MESA_SHADER_CACHE_DIR": str(home / "mesa")},
                         VULKAN_CLIENT_SIZE)


def finish_playback(client):
    """Waits for the client to quit after its demo. A playback that ends badly, or whose profile perf could not finish,
    measures nothing."""
    if code := client.wait():
        raise driver_share.Unmeasurable(f"the playback ended with exit code {code}")


def timedemo_ms(home, environment, module, target=OPTIMISED):
    """timedemo plays every frame as soon as the one before it is done, so the time of a frame is all work."""
    width, height = module.size
    cvars = {**CLIENT_WINDOW, "r_customWidth": width, "r_customHeight": height, "cl_renderer": module.name,
             "timedemo": 1, "cl_quitOnDemoCompleted": 1}
    with contextlib.closing(Engine(target, "zarn", home, free_port(), [f"demo {CLIENT_DEMO}"], cvars,
                                   {**environment, **module.environment})) as client:
        frames, seconds = client.expect(TIMEDEMO.pattern, timeout=TIMEDEMO_SECONDS).groups()
        finish_playback(client)
    return SECONDS_TO_MS * float(seconds) / int(frames)


@dataclasses.dataclass(frozen=True)
class ClientFrame:
    """A module's timed playbacks, and the profiled one that splits its driver out."""

    frame_ms: float
    profiled_ms: object = None
    driver: object = None
    #: The processor that the shortest playback and the profiled one ran on, or None when they were free to move.
    processor: int = None

    def without_driver_ms(self):
        return self.frame_ms * (1 - self.driver.share)

    def driver_wait_ms(self):
        """How long the main thread waited blocked inside the driver in each frame of the profiled playback."""
        return self.profiled_ms * self.driver.driver_blocked_seconds / self.driver.time.seconds


def play_client(home, environment, module):
    """The module's ClientFrame, or Unmeasured for what this machine cannot give. The profiled playback runs where the
    shortest timed one ran: on a processor held for it, that is the least disturbed one."""
    if module is None:
        return Unmeasured("the software Vulkan driver is not installed")
    timed = [(timedemo_ms(home, environment, module, driver_share.Pinned(OPTIMISED.preset, processor=processor)),
              processor) for processor in module.processors]
    frame_ms, processor = min(timed, key=lambda playback: playback[0])
    try:
        profiled_ms, driver = driver_share.profile_timedemo(
            lambda target: timedemo_ms(home, environment, module, target), home, processor=processor)
    except driver_share.Unmeasurable as reason:
        return Unmeasured(str(reason))
    return ClientFrame(frame_ms, profiled_ms, driver, processor)


def play_profiled(home, environment, module):
    """The module's ClientFrame from one profiled playback alone, free to move. A driver that keeps the client waiting
    for most of each frame leaves the frame without it a small remainder: the wait of one playback and the share of
    another would differ by more than that remainder's change. perf follows the main thread alone, which spares it the
    Vulkan driver's threads and weighs alike on both modules."""
    profiled_ms, driver = driver_share.profile_timedemo(
        lambda target: timedemo_ms(home, environment, module, target), home, main_thread_only=True)
    return ClientFrame(profiled_ms, profiled_ms, driver)


def play_vulkan_beside_waiting_opengl(home, environment):
    """The Vulkan module's ClientFrame and that of OpenGL's playback waiting in each frame as the Vulkan one did, from
    VULKAN_PAIRS pairs of playbacks, each side's with the shortest frame without the driver; and the number of pairs in
    which the Vulkan frame was at most OpenGL's. Unmeasured for what this machine cannot give."""
    module = vulkan_module(home)
    if module is None:
        return (Unmeasured("the software Vulkan driver is not installed"),) * 3
    if not (OPTIMISED.testbin / FRAME_WAIT_LIBRARY).exists():
        vulkan = Unmeasured(f"{FRAME_WAIT_LIBRARY} is not built")
        return vulkan, vulkan, vulkan
    pairs = []
    try:
        for _ in range(VULKAN_PAIRS):
            vulkan = play_profiled(home, environment, module)
            pairs.append((vulkan, play_profiled(home, environment, waiting_opengl_module(vulkan.driver_wait_ms()))))
    except driver_share.Unmeasurable as reason:
        return (Unmeasured(str(reason)),) * 3
    held = sum(1 for vulkan, waiting in pairs if vulkan.without_driver_ms() <= waiting.without_driver_ms())
    vulkan, waiting = (min(side, key=ClientFrame.without_driver_ms) for side in zip(*pairs))
    return vulkan, waiting, held


def figure_of(frame, measure):
    """A measure of a ClientFrame, or what kept it from being measured."""
    return measure(frame) if isinstance(frame, ClientFrame) else frame


def driver_rows(opengl, opengl_free, vulkan, waiting, held):
    """The profiled playbacks' counts that make each driver's share, the share, and the frame without the driver; the
    same frame of OpenGL's playbacks free to move between processors; then that frame with OpenGL's playback waiting as
    the Vulkan driver does, which the Vulkan module's frame is held to, and in how many of the pairs it held."""
    sample_ms = driver_share.SAMPLE_SECONDS * SECONDS_TO_MS
    counts = [("profiled playback: the same frame, under perf", "ms", lambda frame: frame.profiled_ms),
              (f"profiled playback: main thread's samples, one each {sample_ms:g} ms it runs", "samples",
               lambda frame: frame.driver.samples),
              ("profiled playback: of them with the driver on the stack", "samples",
               lambda frame: frame.driver.driver_samples),
              ("profiled playback: main thread blocked", "ms",
               lambda frame: frame.driver.blocked_seconds * SECONDS_TO_MS),
              ("profiled playback: of that, blocked inside the driver", "ms",
               lambda frame: frame.driver.driver_blocked_seconds * SECONDS_TO_MS),
              ("profiled playback: of its frames' time, sampled or blocked", "%",
               lambda frame: frame.driver.accounted * PERCENT),
              (f"profiled playback: of the main thread's stacks, unwound to {driver_share.PROGRAM_ENTRY}", "%",
               lambda frame: frame.driver.unwinding.unwound_part * PERCENT),
              ("profiled playback: of them, unwound to it or into the driver", "%",
               lambda frame: frame.driver.unwinding.attributed_part * PERCENT),
              ("the driver's share of that frame", "%", lambda frame: frame.driver.share * PERCENT)]
    for what, unit, measure in counts:
        row(what, figure_of(opengl, measure), unit, vulkan=figure_of(vulkan, measure))
    vulkan_without = figure_of(vulkan, ClientFrame.without_driver_ms)
    row(CLIENT_FRAME, figure_of(opengl, ClientFrame.without_driver_ms), "ms", below=1, vulkan=vulkan_without)
    row(CLIENT_FRAME_FREE, figure_of(opengl_free, ClientFrame.without_driver_ms), "ms")
    row(DRIVER_WAIT_GIVEN, figure_of(vulkan, ClientFrame.driver_wait_ms), "ms")
    without = figure_of(waiting, ClientFrame.without_driver_ms)
    vulkan_goal = Goal("<=", without, "<= GL's") if isinstance(without, float) else None
    row(CLIENT_FRAME_WAITING, without, "ms", vulkan=vulkan_without, vulkan_goal=vulkan_goal)
    row(f"pairs in which Vulkan's frame was at most OpenGL's waiting alike, of {VULKAN_PAIRS}", held, "pairs")


def client():
    """Client: the whole frame over its demo of an eight-player match, by renderer module.

    The frame holds the demo's messages, the client game, the sound and the renderer. Under the OpenGL module the driver
    draws nothing but still does its own work on the processor; under the Vulkan module it draws. A profile of one more
    playback finds the driver's share, which the frame without the driver leaves out. OpenGL's timed playbacks each run
    on one processor, and the least disturbed gives the figure; the same playbacks free to move between processors
    follow it, as the machine gives them. The Vulkan driver draws on threads of its own, which one processor would
    serialise: its playbacks, and OpenGL's given the same wait, move freely. That wait makes the client's own code
    slower after it, and the Vulkan module's frame is compared with OpenGL's that waits alike, each playback profiled,
    in pairs that take turns."""
    with new_home() as home, contextlib.closing(Display(*RENDERER_SIZE)) as screen:
        environment = {**screen.environment, **SILENT_SOUND}
        record_match(home, {**environment, **DRIVER_DOES_NOTHING})
        module = pinned_opengl_module()
        opengl = play_client(home, environment, module)
        opengl_free = play_client(home, environment, opengl_module())
        vulkan, waiting, held = play_vulkan_beside_waiting_opengl(home, environment)
        row(f"processor of OpenGL's shortest playback, one played on each of {len(module.processors)}",
            figure_of(opengl, lambda frame: frame.processor), "cpu")
        row(CLIENT_WITH_DRIVER, figure_of(opengl, lambda frame: frame.frame_ms), "ms",
            vulkan=figure_of(vulkan, lambda frame: frame.frame_ms))
        driver_rows(opengl, opengl_free, vulkan, waiting, held)


#: The software Vulkan driver, for the loader.
SOFTWARE_VULKAN = {"VK_ICD_FILENAMES": "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json"}
#: The renderer modules, by their cl_renderer names and their files.
MODULES = {"glx": "zarn_glx_x86.so", "vk": "zarn_vk_x86.so"}
VULKAN_SHARE_GOAL = 0.8
WARMED = re.compile(r"^(?:\^5)?Vulkan: warmed (\d+) pipeline handles in (\d+) msec", re.M)
RENDERER_STARTED = "----- finished R_Init -----"
VULKAN_FRAME = "Vulkan module's own code per frame, atrium with 8 players"
VULKAN_SHARE = "Vulkan module's own code over the OpenGL module's waiting alike"


def timedemo_frames(home, environment, target, renderer):
    """Plays the demo through with the renderer, and gives how many frames it drew."""
    cvars = {**CLIENT_WINDOW, "timedemo": 1, "cl_quitOnDemoCompleted": 1, "cl_renderer": renderer}
    with contextlib.closing(Engine(target, "zarn", home, free_port(), [f"demo {CLIENT_DEMO}"], cvars,
                                   environment)) as client:
        frames = int(client.expect(TIMEDEMO.pattern, timeout=600)[1])
        finish_playback(client)
    return frames


def module_frame(home, environment, renderer):
    """The module's ModuleWork of each frame, over a profiled playback of the demo."""
    return module_work.profile_module(lambda target: timedemo_frames(home, environment, target, renderer), home,
                                      MODULES[renderer])


def pipeline_warm_up_ms(home, environment):
    """The client starts to its menu and quits: the warm-up of the renderer's start, in milliseconds."""
    cvars = {**CLIENT_WINDOW, "cl_renderer": "vk", "developer": 1}
    with contextlib.closing(Engine(OPTIMISED, "zarn", home, free_port(), [], cvars, environment)) as client:
        client.expect(re.escape(RENDERER_STARTED))
        client.quit()
        return int(WARMED.search(client.output)[2])


def vulkan():
    """The Vulkan module beside the OpenGL module, each measured as its own code's share of a profiled playback of the
    same eight-player demo; and the pipeline warm-up of a first start and of the next, with the caches the first
    left.

    Vulkan's driver draws, and keeps the client waiting in each frame while its threads take the processors and their
    caches; the module's own code then runs slower, as any code does after such a wait. OpenGL's driver draws nothing:
    its playback is also given the Vulkan driver's wait before each swap, and the Vulkan module is held to that one."""
    with new_home() as home, contextlib.closing(Display(*RENDERER_SIZE)) as screen:
        # Mesa's shader cache starts empty, as on a player's first start, and the second start has what it left.
        environment = {**screen.environment, **SOFTWARE_VULKAN, **SILENT_SOUND,
                       "MESA_SHADER_CACHE_DIR": str(home / "mesa")}
        row("Vulkan pipeline warm-up at the first start", pipeline_warm_up_ms(home, environment), "ms")
        row("Vulkan pipeline warm-up at the second start, with its caches", pipeline_warm_up_ms(home, environment),
            "ms")
        if not (OPTIMISED.testbin / FRAME_WAIT_LIBRARY).exists():
            unmeasured(VULKAN_FRAME, f"{FRAME_WAIT_LIBRARY} is not built")
            return
        # OpenGL's driver draws nothing, and Vulkan's draws on threads of its own: neither is the module's code.
        record_match(home, {**environment, **DRIVER_DOES_NOTHING})
        try:
            vulkan_work = module_frame(home, environment, "vk")
            opengl = module_frame(home, {**environment, **DRIVER_DOES_NOTHING}, "glx")
            waiting_environment = {**environment, **DRIVER_DOES_NOTHING, **frame_wait(vulkan_work.driver_wait_ms)}
            waiting = module_frame(home, waiting_environment, "glx")
        except driver_share.Unmeasurable as reason:
            unmeasured(VULKAN_FRAME, reason)
            return
        row("OpenGL module's own code per frame, atrium with 8 players", opengl.own_ms, "ms")
        row(CLIENT_FRAME_WAITING, waiting.own_ms, "ms")
        row(DRIVER_WAIT_GIVEN, vulkan_work.driver_wait_ms, "ms")
        row(VULKAN_FRAME, vulkan_work.own_ms, "ms")
        row(VULKAN_SHARE, vulkan_work.own_ms / waiting.own_ms, "times", at_most=VULKAN_SHARE_GOAL)


#: The web runtime's own test program times a page that animates at 1280x720 and a click on a page; it prints each
#: figure on a line of its own.
WEB_RUNTIME_TESTS = "WebRuntime.ServesAPackAndAnimatesAt720p:WebRuntime.ServesAPageFromTheEngineAndTalksBothWays"
WEB_FIGURE = re.compile(r"^figure: (?:(?P<before>[\d.]+) )?(?P<what>.*?)(?: (?P<after>[\d.]+) ms)?$", re.M)
WEB_ROWS = [
    # What the program says, the figure's place, the row, its unit and its goal.
    ("ms of the caller's thread for each new frame (update and copy)", "before",
     "WebUI: main thread per new page frame, 1280x720, page animating", "ms", 0.5),
    ("ms of the caller's thread for each new frame in the update", "before",
     "WebUI: of it, the runtime's update", "ms", None),
    ("ms of the caller's thread for each new frame in the copy", "before",
     "WebUI: of it, the copy of the changed pixels into the host's buffer", "ms", None),
    ("frames a second at 1280x720 while the page animates", "before",
     "WebUI: page frames reaching the host, 1280x720, page animating", "frames/s", None),
    ("click to the page's answer in the surface", "after",
     "WebUI: click to the page's answer in the host's surface", "ms", None),
]


#: The client's own rows: its host over a profiled stretch of the menu animating over the main menu.
WEB_HOST_ROWS = [
    ("WebUI: the host's main-thread time per client frame, page animating", "ms",
     lambda cost: cost.host_ms, 0.5),
    ("WebUI: of it, the renderer's upload of the page's image", "ms", lambda cost: cost.upload_ms, None),
    ("WebUI: of it, waiting blocked (the browser, the driver)", "ms", lambda cost: cost.waiting_ms, None),
    ("WebUI: client frames meanwhile", "frames/s", lambda cost: cost.frames_per_second, None),
]
#: The renderer modules that the host's rows are measured with, and their drivers.
WEB_HOST_MODULES = {"glx": {}, "vk": SOFTWARE_VULKAN}


def host_cost(module, environment):
    """The host's cost with one renderer module, or why it was not measured."""
    with new_home() as home:
        try:
            return webui_host.measure(home, module, environment)
        except driver_share.Unmeasurable as reason:
            return Unmeasured(str(reason))


def webui():
    """The HTML menus' web runtime, as the host sees it, and the host in the client.

    What a new frame of an animated page costs the thread that pumps the runtime, and how long a click takes to come
    back as pixels; then what the host costs the client's main thread in each frame at 1280x720 while the page
    animates, with the renderer's upload of the page's image: the OpenGL module's figure, and the Vulkan module's
    beside it."""
    command = [*OPTIMISED.command("web_runtime_browser_test"), f"--gtest_filter={WEB_RUNTIME_TESTS}"]
    result = subprocess.run(command, cwd=OPTIMISED.testbin.parent, capture_output=True, text=True, timeout=300)
    figures = {match["what"]: match for match in WEB_FIGURE.finditer(result.stdout)}
    for said, place, what, unit, goal in WEB_ROWS:
        found = figures.get(said)
        if found is None or found[place] is None:
            unmeasured(what, f"the runtime's test printed no figure ({result.returncode})", unit)
        else:
            row(what, float(found[place]), unit, below=goal)
    costs = {module: host_cost(module, environment) for module, environment in WEB_HOST_MODULES.items()}
    for what, unit, measure, goal in WEB_HOST_ROWS:
        figures = {module: measure(cost) if isinstance(cost, webui_host.HostCost) else cost
                   for module, cost in costs.items()}
        row(what, figures["glx"], unit, below=goal, vulkan=figures["vk"], vulkan_goal=Goal.of(below=goal))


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
    """The ray-traced module on the software driver that traces: a traced frame beside a raster frame of the same view,
    the world structures' build on each sample map, and the frame the budget controller settles on."""
    width, height = TRACED_WINDOW["r_customWidth"], TRACED_WINDOW["r_customHeight"]
    eye, (_, yaw, _) = ATRIUM_VIEWPOINT
    view = f"setviewpos {eye[0]} {eye[1]} {eye[2]} {yaw}"
    frame = {}
    for mode in 0, 2:
        with traced_client("atrium", {"rtx_rt_mode": mode}) as client:
            client.run(view)
            frame[mode] = frames_ms(client)
    row(f"raster frame, atrium at {width}x{height}, software driver", frame[0], "ms")
    row("traced frame of the same view", frame[2], "ms")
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


SECTIONS = {section.__name__: section for section in (core, server, lockstep, renderer, client, vulkan, webui,
                                                        ray_traced)}

if __name__ == "__main__":
    header()
    for name in sys.argv[1:] or SECTIONS:
        section_heading(SECTIONS[name])
        SECTIONS[name]()
