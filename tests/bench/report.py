"""Measures the "linux" build, and prints each figure beside its goal. Arguments choose sections, such as "server"."""

import contextlib
import json
import pathlib
import random
import subprocess
import sys
import tempfile
import time

import server_load  # Also puts the harness on the path.
from harness.lockstep import Script
from harness.ports import free_port
from harness.program import Engine, write_game_files
from harness.targets import OPTIMISED

SERVER_FPS = 40


def row(what, value, unit, below=None, above=None):
    goal = f"< {below}" if below else f"> {above}" if above else ""
    missed = (below and value >= below) or (above and value <= above)
    print(f"{what:<58}{value:>10.3f} {unit:<8}{goal:<8}{'MISSED' if missed else ''}", flush=True)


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
        row(f"reading {kilobytes} KB from a pak, over zlib's inflate", result["times_inflate"], "times", below=1.15)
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
    row("16 bots, over real time", times_real_time(bots, 300, bot_minplayers=16), "times", above=50)


SECTIONS = {section.__name__: section for section in (core, server, lockstep)}

if __name__ == "__main__":
    for name in sys.argv[1:] or SECTIONS:
        SECTIONS[name]()
