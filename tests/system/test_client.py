"""The client program driven as a player drives it: real key and mouse events on a real window, against a separate
dedicated server, and what it records, captures and plays."""

import json
import math
import re
import time

import pytest

from harness.net import Stranger
from harness.program import wait_until

#: The server stays in warmup, so that a lone player keeps the match from being forfeited.
SERVER = {"g_doWarmup": 1, "sv_statsJournal": "stats.jsonl"}
#: A small window, since the software renderer under the sanitizers draws a few frames a second.
CLIENT = { "r_fullscreen": 0, "r_mode": -1, "r_customWidth": 640, "r_customHeight": 360,
          "logfile": 2, "s_initsound": 0, "con_backgroundOpacity": 1}
#: The spawn points of atrium all face a multiple of this many degrees.
SPAWN_ANGLE_STEP = 90
#: Mouse steps while running: each also clicks, which respawns a dead player and fires a living one.
RUN_STEPS = 30
TURN_PIXELS = 20


def start_server(start_engine, **cvars):
    server = start_engine("zarn_ded", "map atrium ffa", cvars={**SERVER, **cvars})
    server.expect("Listening on")
    with Stranger(server.port) as stranger:
        wait_until(lambda: stranger.ask("getinfo", timeout=0.2), "the map to start")
    return server


def journal(server, kind):
    """The statistics documents of that kind that the server has written so far."""
    path = server.files / "stats.jsonl"
    lines = path.read_text().splitlines() if path.exists() else []
    return [envelope["DATA"] for envelope in map(json.loads, lines) if envelope["TYPE"] == kind]


class Player:
    """A client in a window of its own, played with xdotool."""

    def __init__(self, start_engine, screen, target, title, server=None, cvars=None, environment=None):
        commands = [f"connect 127.0.0.1:{server.port}"] if server else []
        self.screen = screen
        self.engine = start_engine("zarn", *commands, target=target, environment={**screen.environment, **(environment or {})},
                                   cvars={**CLIENT, "cl_title": title, **(cvars or {})})
        self.log_path = self.engine.files / "bconsole.log"
        self.window = wait_until(lambda: self._find(title), "the window")

    def _find(self, title):
        try:
            return self.screen.xdotool("search", "--onlyvisible", "--name", title).split()[0]
        except Exception:
            return None

    def log(self):
        return self.log_path.read_text(errors="replace") if self.log_path.exists() else ""

    def wait_for_log(self, pattern, what):
        return wait_until(lambda: re.search(pattern, self.log(), re.M), what)

    def focus(self):
        self.screen.xdotool("windowfocus", "--sync", self.window)

    def keys(self, *names):
        self.focus()
        self.screen.xdotool("key", "--delay", 80, *names)

    def type(self, text):
        self.focus()
        self.screen.xdotool("type", "--delay", 80, text)

    def console(self, line):
        """Opens the console, runs a line in it and closes it again."""
        self.keys("grave")
        self.type(line)
        self.keys("Return", "grave")

    def run_turning_and_firing(self):
        """Holds forward while turning right and clicking the fire button, then kills itself with its key."""
        self.focus()
        self.screen.xdotool("keydown", "w")
        for _ in range(RUN_STEPS):
            self.screen.xdotool("mousemove_relative", "--", TURN_PIXELS, 0)
            self.screen.xdotool("click", 1)
            time.sleep(0.1)
        self.screen.xdotool("key", "k")
        self.screen.xdotool("keyup", "w")


def off_spawn_angle(yaw):
    remainder = math.fmod(yaw, SPAWN_ANGLE_STEP) % SPAWN_ANGLE_STEP
    return min(remainder, SPAWN_ANGLE_STEP - remainder)


def console_text(player):
    """The upper part of the console, above its input line and its blinking cursor."""
    shell = player.screen.xdotool("getwindowgeometry", "--shell", player.window)
    place = {key: int(value) for key, value in re.findall(r"^(\w+)=(\d+)$", shell, re.M)}
    x, y = place["X"], place["Y"]
    return player.screen.grab().crop((x, y, x + place["WIDTH"], y + place["HEIGHT"] * 2 // 5)).tobytes()


def steady(picture):
    """The picture once two grabs in a row agree."""
    def agree():
        first = picture()
        time.sleep(0.3)
        return first if picture() == first else None
    return wait_until(agree, "a steady picture")


@pytest.fixture
def screen_of(request):
    """The screen that a target's programs appear on."""
    def screen(target):
        return target.screen or request.getfixturevalue("display")
    return screen


def test_a_player_joins_turns_moves_and_fires_and_uses_the_console(start_engine, each_target, screen_of):
    server = start_server(start_engine)
    player = Player(start_engine, screen_of(each_target), each_target, "zarn-player", server)
    server.expect("ClientBegin: 0")

    player.console("team f")
    server.expect("ClientBegin: 0")
    assert "UnnamedPlayer" in server.run("status")

    player.keys("k")
    spawned = wait_until(lambda: journal(server, "PLAYER_KILL"), "the first suicide")[0]["VICTIM"]
    player.run_turning_and_firing()
    running = wait_until(lambda: journal(server, "PLAYER_KILL")[1:], "the second suicide")[0]["VICTIM"]
    assert spawned["SPEED"] == 0 and off_spawn_angle(spawned["VIEW"]["Y"]) == 0
    assert running["SPEED"] > 0, "the server saw no running"
    assert off_spawn_angle(running["VIEW"]["Y"]) > 1, "the server saw no turn"
    assert running["WEAPON"] == spawned["WEAPON"] and running["AMMO"] < spawned["AMMO"], "the server saw no shot"

    # A partial command completes with Tab; Page Up scrolls the text back.
    player.keys("grave")
    player.type("cmdli")
    player.keys("Tab", "Return")
    player.wait_for_log(r"^\][\\/]?cmdlist\s*$", "the completed command")
    player.wait_for_log(r"^\d+ of \d+ commands$", "its output")
    before = steady(lambda: console_text(player))
    player.keys("Prior", "Prior")
    wait_until(lambda: console_text(player) != before, "the console to scroll")
    player.keys("grave")
