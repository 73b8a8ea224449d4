"""The client program driven as a player drives it: real key and mouse events on a real window, against a separate
dedicated server, and what it records, captures and plays."""

import array
import json
import math
import re
import signal
import struct
import subprocess
import time

import pytest

from harness.net import Stranger
from harness.ports import lan_port
from harness.program import TIMEOUT, wait_until, write_game_files
from harness.targets import NATIVE, OPTIMISED

#: The server stays in warmup, so that a lone player keeps the match from being forfeited.
SERVER = {"g_doWarmup": 1, "sv_statsJournal": "stats.jsonl"}
#: A small window, since the software renderer under the sanitizers draws a few frames a second.
CLIENT = {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": 640, "r_customHeight": 360, "logfile": 2,
          "s_initsound": 0, "con_backgroundOpacity": 1}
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

    def __init__(self, start_engine, screen, target, title, server=None, cvars=None, environment=None, commands=()):
        commands = [f"connect 127.0.0.1:{server.port}"] if server else list(commands)
        self.screen = screen
        self.engine = start_engine("zarn", *commands, target=target,
                                   environment={**screen.environment, **(environment or {})},
                                   cvars={**CLIENT, "cl_title": title, **(cvars or {})})
        self.log_path = self.engine.files / "bconsole.log"
        self.window = wait_until(lambda: self._find(title), "the window")

    def _find(self, title):
        try:
            return self.screen.xdotool("search", "--onlyvisible", "--name", title).split()[0]
        except subprocess.CalledProcessError:
            return None

    def log(self):
        return self.log_path.read_text(errors="replace") if self.log_path.exists() else ""

    def wait_for_log(self, pattern, what, timeout=TIMEOUT):
        return wait_until(lambda: re.search(pattern, self.log(), re.M), what, timeout)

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
    # The menu module's command is unknown to completion: Enter runs it as typed, not a near miss in its place.
    player.type("listplayermodels")
    player.keys("Return")
    player.wait_for_log(r"^\][\\/]?listplayermodels\s*$", "the typed command")
    before = steady(lambda: console_text(player))
    player.keys("Prior", "Prior")
    wait_until(lambda: console_text(player) != before, "the console to scroll")
    player.keys("grave")


def test_the_host_of_a_listen_server_reads_of_a_kick_once(start_engine, display):
    # The host's player and its server share one console, and the player prints what the server tells everyone.
    host = Player(start_engine, display, NATIVE, "zarn-host", cvars={"g_doWarmup": 1},
                  commands=["devmap atrium ffa"]).engine
    host.expect("CL_InitCGame")
    host.send("addbot Ada 1")
    wait_until(lambda: "Ada" in host.run("status"), "the bot on the server")
    # The chat goes out after the kick's news, and comes back after it.
    host.send("kick Ada; say the kick is through")
    host.expect(r": \S*the kick is through")
    assert host.output.count("Ada^7 was kicked") == 1, host.output[-3000:]


def test_the_host_of_a_listen_server_finds_a_server_on_the_local_network(start_engine, display):
    port = wait_until(lan_port, "a free port among those that a client scans")
    # The server takes the broadcast on every address; the host, on loopback, keeps the traffic there.
    server = start_engine("zarn_ded", "map atrium ffa", port=port, cvars={"net_ip": "0.0.0.0"})
    server.expect(r"^AAS initialized\.$")
    host = Player(start_engine, display, NATIVE, "zarn-host", commands=["map atrium ffa"]).engine
    host.expect("CL_InitCGame")

    # The sockets are the host's server's, but the answers to its browser reach its client.
    host.send("localservers")
    host.expect(rf"^127\.0\.0\.1:{port}: ")
    host.send(f"serverstatus 127.0.0.1:{port}")
    host.expect(r"^Server settings:$")
    host.expect(r"^sv_hostname +.*$")
    # Its own game goes on over the loopback.
    status = wait_until(lambda: re.search(r"^ +0 .* UnnamedPlayer +(\S+)", host.run("status"), re.M),
                        "the host's player in its server's status")
    assert status[1] == "loopback", status[0]


#: What cl_shownet 3 prints of a snapshot: its entities as they change, then its number and delta base.
SNAPSHOT_TRACE = re.compile(r"^ *\d+:svc_snapshot\n((?:.*\n)*?) *snapshot:(\d+) +delta:(-?\d+)", re.M)
ENTITY_TRACE = re.compile(r"^ *\d+: +(\w+): (\d+)$", re.M)
NO_DELTA = -1
#: The demo must go on well past the kill: playback ends at the end of the file, before the last snapshots are shown.
FRAMES_AFTER_THE_KILL = 200
VIDEO_FRAMES = 40
VIDEO_RATE = 20


def snapshots(output):
    """Each snapshot parsed, as its number, its delta base and the changes to its entities."""
    return [(int(number), int(delta), ENTITY_TRACE.findall(entities))
            for entities, number, delta in SNAPSHOT_TRACE.findall(output)]


def probe(path):
    command = ["ffprobe", "-v", "error", "-count_frames", "-show_streams", "-show_format", "-of", "json", str(path)]
    return json.loads(subprocess.run(command, check=True, capture_output=True, text=True, timeout=120).stdout)


#: The legacy mixer writes through SDL's disk driver, which gives the capture its samples; OpenAL's silent output
#: mixes nothing that the capture could take.
SOUND_BACK_ENDS = {
    "legacy": ({"s_initsound": 1, "s_backend": "legacy"}, {"SDL_AUDIODRIVER": "disk"}, True),
    "openal": ({"s_initsound": 1, "s_backend": "openal"}, {"ALSOFT_DRIVERS": "null"}, False),
}


#: Frames that each renderer draws before the restart and before the quit.
QUIT_FRAMES = 20


def test_clientinfo_shows_the_user_info_but_keeps_the_join_password_private(start_engine, display):
    client = start_engine("zarn", environment=display.environment,
                          cvars={**CLIENT, "name": "Tester", "password": "hunter2"})
    shown = client.run("clientinfo")
    assert "name                 Tester\n" in shown, shown
    assert "password             <private>\n" in shown, shown
    client.quit()
    assert "hunter2" not in client.output
    assert "hunter2" not in (client.files / "bconsole.log").read_text(errors="replace")


def test_the_console_line_copies_to_the_clipboard_and_pastes_from_it(start_engine, display):
    player = Player(start_engine, display, NATIVE, "zarn-clipboard", cvars={"con_completionPopup": 0})
    player.wait_for_log(r"Common Initialization Complete", "the client to start")
    player.keys("grave")
    player.type("echo clip")
    # The whole line is selected and copied; the paste goes in after it, once the selection is gone. Without the
    # completion popup, which takes Home and End while it shows.
    player.keys("shift+Home", "ctrl+c", "End", "ctrl+v", "Return")
    player.wait_for_log(r"^clipecho clip$", "the pasted line to run")


@pytest.mark.parametrize("renderer", ["glx", "vk", "rtx"])
def test_quit_after_a_restart_leaves_nothing_live(start_engine, display, renderer):
    # A renderer's driver is loaded again on the restart; what either load kept must be reachable or freed at the leak
    # check, which the fixture reads once the client has ended.
    if not (NATIVE.stage / f"zarn_{renderer}_x86.so").exists():
        pytest.skip(f"the {renderer} module is not built")
    commands = [f"wait {QUIT_FRAMES}", "vid_restart", f"wait {QUIT_FRAMES}", "quit"]
    client = start_engine("zarn", *commands, environment=display.environment,
                          cvars={**CLIENT, "cl_renderer": renderer})
    assert client.wait() == 0, client.output[-3000:]
    assert "Client Shutdown (Client quit)" in client.output, client.output[-3000:]


@pytest.mark.parametrize("playing", [False, True], ids=["menu", "match"])
@pytest.mark.parametrize("input_open", [True, False], ids=["input", "no-input"])
def test_a_termination_signal_ends_the_client_in_order(start_engine, display, playing, input_open):
    commands = ["map atrium ffa"] if playing else []
    # The build that players and operators run.
    player = Player(start_engine, display, OPTIMISED, "zarn-ending", cvars={"g_doWarmup": 1}, commands=commands)
    player.wait_for_log(r"CL_InitCGame" if playing else r"UI menu load time", "the menu or the match")
    if not input_open:
        player.engine.process.stdin.close()
    player.engine.process.send_signal(signal.SIGTERM)
    assert player.engine.wait() == 0, player.engine.output[-3000:]
    ending = ["Server Shutdown (Server quit)"] * playing + ["Client Shutdown (Client quit)"]
    assert [line for line in ending if line in player.engine.output] == ending, player.engine.output[-3000:]


@pytest.mark.parametrize("back_end", SOUND_BACK_ENDS)
def test_a_recorded_demo_plays_back_the_same_snapshots_and_captures_video(start_engine, display, tmp_path, back_end):
    cvars, environment, has_sound = SOUND_BACK_ENDS[back_end]
    environment = {**environment, "SDL_DISKAUDIOFILE": str(tmp_path / "mixed.raw")}
    server = start_server(start_engine)
    player = Player(start_engine, display, NATIVE, "zarn-demo", server,
                    {**cvars, "developer": 1, "cl_aviFrameRate": VIDEO_RATE}, environment)
    client = player.engine
    server.expect("ClientBegin: 0")
    player.console("team f")
    server.expect("ClientBegin: 0")

    wait_until(lambda: "recording to demos/clip." in client.run("cl_shownet 3; record clip"), "the recording")
    player.run_turning_and_firing()
    client.expect("killed himself")
    # The client game shows an event once it has moved on to later snapshots.
    client.run(f"wait {FRAMES_AFTER_THE_KILL}")
    client.send("stoprecord")
    client.send("demo clip")
    # A demo plays for as long as it took to record, which on a busy machine is most of a timeout already.
    text = player.wait_for_log(r"^(\^5)?CL_NextDemo", "the end of the demo", 3 * TIMEOUT).string
    live = text[text.rindex("recording to demos/clip."):text.rindex("Stopped demo recording.")]
    played = text[text.rindex("Demo file: "):text.rindex("CL_NextDemo")]
    recorded = snapshots(live)
    replayed = snapshots(played)
    # The recording waits for the first snapshot that is no delta.
    first_whole = next(index for index, (_, delta, _) in enumerate(recorded) if delta == NO_DELTA)
    assert len(replayed) > 20
    assert replayed == recorded[first_whole:]
    assert "killed himself" in played
    # What the server sent before the recording began is not in the demo, so nothing stands in for it.
    assert not re.search(r"^(\^5)?serverCommand: \d+ : $", played, re.M)

    client.send("cl_shownet 0; demo clip; video clip; wait %d; stopvideo" % VIDEO_FRAMES)
    written = int(client.expect(r"^(?:\^5)?Wrote (\d+):\d+ frames to videos/clip\.avi")[1])
    assert abs(written - VIDEO_FRAMES) <= 2
    streams = {stream["codec_type"]: stream for stream in probe(client.files / "videos" / "clip.avi")["streams"]}
    assert int(streams["video"]["nb_read_frames"]) == written
    assert streams["video"]["r_frame_rate"] == f"{VIDEO_RATE}/1"
    assert ("audio" in streams) == has_sound


#: The chunks of a RoQ video that the fixture uses, and the rates that the format fixes.
ROQ_MAGIC, ROQ_QUAD_INFO, ROQ_CODEBOOK, ROQ_FRAME, ROQ_STEREO_SOUND = 0x1084, 0x1001, 0x1002, 0x1011, 0x1021
ROQ_FRAME_RATE, ROQ_SAMPLE_RATE = 30, 22050
#: Two-bit cell codes, eight to a word: every eight-by-eight cell is painted from the codebook.
PAINT_FOUR_CELLS = struct.pack("<H", 0xAAAA) + bytes(8)
#: A flat colour in the video's own terms: four lumas of a two-by-two tile, then its two chromas.
CINEMATIC_TILE = bytes([90, 90, 90, 90, 240, 110])
#: That tile on the screen, and the part of the window that the picture covers at the least.
CINEMATIC_COLOUR = (66, 63, 255)
CINEMATIC_AREA = 640 * 360 // 2
COLOUR_SLACK = 8
CINEMATIC_FRAMES = 45
CINEMATIC_SIDE = 64
#: Sound codes add their square: each channel steps up and down by this many squared in turn.
SOUND_STEP = 90
CINEMATIC_VOLUME = 0.5
#: Half of the video's samples stand at the raised level.
CINEMATIC_LOUD_SAMPLES = CINEMATIC_FRAMES * (ROQ_SAMPLE_RATE // ROQ_FRAME_RATE // 2 * 2)
CINEMATIC_LEVEL_SLACK = 40
#: The legacy mixer's output: 16-bit stereo at the video's rate.
MIXED_BYTES_PER_SECOND = ROQ_SAMPLE_RATE * 4


def roq_chunk(kind, argument, body):
    return struct.pack("<HIH", kind, len(body), argument) + body


def square_wave_cinematic():
    """A video of one flat colour that sounds a square wave throughout."""
    cells = (CINEMATIC_SIDE // 16) ** 2 * 4
    picture = PAINT_FOUR_CELLS * (cells // 8)
    pairs = ROQ_SAMPLE_RATE // ROQ_FRAME_RATE // 2 * 2
    sound = bytes([SOUND_STEP, SOUND_STEP, 128 + SOUND_STEP, 128 + SOUND_STEP] * (pairs // 2))
    video = [struct.pack("<HIH", ROQ_MAGIC, 0xFFFFFFFF, ROQ_FRAME_RATE),
             roq_chunk(ROQ_QUAD_INFO, 0, struct.pack("<4H", CINEMATIC_SIDE, CINEMATIC_SIDE, 8, 4)),
             roq_chunk(ROQ_CODEBOOK, 0x0101, CINEMATIC_TILE + bytes(4))]
    for _ in range(CINEMATIC_FRAMES):
        video += [roq_chunk(ROQ_STEREO_SOUND, 0, sound), roq_chunk(ROQ_FRAME, 0, picture)]
    return b"".join(video)


def shown(screen, colour):
    """How many pixels of the screen have about that colour."""
    return sum(count for count, found in screen.grab().getcolors(1 << 20)
               if max(abs(a - b) for a, b in zip(found, colour)) <= COLOUR_SLACK)


def test_a_cinematic_plays_its_pictures_and_its_sound(start_engine, display, tmp_path):
    mixed = tmp_path / "mixed.raw"
    home = tmp_path / "home"
    write_game_files(home, {"video/square.roq": square_wave_cinematic()})
    sound = {"s_initsound": 1, "s_backend": "legacy", "s_muteWhenUnfocused": 0, "s_volume": CINEMATIC_VOLUME}
    engine = start_engine("zarn", "cinematic square.roq", home=home, cvars={**CLIENT, **sound, "developer": 1},
                          environment={**display.environment, "SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": str(mixed)})
    engine.expect(r"trFMV::play\(\), playing video/square\.roq")
    wait_until(lambda: shown(display, CINEMATIC_COLOUR) > CINEMATIC_AREA, "the cinematic's picture")
    engine.expect("finished cinematic")
    # What the mixer painted ahead reaches the device in real time.
    ended = mixed.stat().st_size
    wait_until(lambda: mixed.stat().st_size > ended + MIXED_BYTES_PER_SECOND, "the mix to be played out")
    samples = array.array("h", mixed.read_bytes())
    cinematic_level = round(SOUND_STEP ** 2 * CINEMATIC_VOLUME)
    at_level = sum(1 for sample in samples if abs(sample - cinematic_level) <= CINEMATIC_LEVEL_SLACK)
    assert at_level >= CINEMATIC_LOUD_SAMPLES // 2, f"{at_level} of {CINEMATIC_LOUD_SAMPLES} loud samples were played"
