"""Windows and Linux builds play one game together, and play it alike."""

import random
import re

import pytest
from PIL import Image

from harness.lockstep import Script
from harness.net import Stranger
from harness.program import wait_until
from harness.targets import NATIVE, OPTIMISED, SANITIZER_OPTIONS, Target
from test_game_types import GAME_TYPES, random_script

BOTS = ["ada", "brick", "cinder", "dart"]
SKILL = 3
MATCH = "atrium ffa"
RCON = "crossplay"
PLAYER = "Traveller"
CLIENT_SETTINGS = {"name": PLAYER, "logfile": 2, "r_fullscreen": 0, "s_backend": "legacy"}
#: What a client prints when its game goes wrong: an error banner, a drop, a lost connection.
CLIENT_FAILURE = re.compile(r"ERROR|[Dd]isconnected|crashed|[Tt]imed out|dropped")
#: Frames of play before the client takes its screenshot, so that the view and the HUD have settled.
SETTLING_FRAMES = 30
SHOT = "in-play"
#: A lit, textured level shows some ten thousand colours; the main menu shows under two thousand.
WORLD_COLOURS = 5000
#: No single colour covers more of a drawn level than this share of the screen.
LARGEST_PATCH = 0.2


def shows_a_world(picture):
    colours = picture.getcolors(1 << 24) or []
    largest = max((count for count, _ in colours), default=0)
    return len(colours) >= WORLD_COLOURS and largest < LARGEST_PATCH * picture.width * picture.height


@pytest.mark.parametrize("server_side, client_side", [("native", "wine"), ("wine", "native")],
                         ids=["windows client, linux server", "linux client, windows server"])
def test_a_client_of_one_system_plays_on_a_server_of_the_other(start_engine, request, tmp_path, server_side,
                                                               client_side):
    wine = request.getfixturevalue("wine")
    server_target = wine if server_side == "wine" else NATIVE
    client_target = wine if client_side == "wine" else NATIVE
    screen = wine.screen if client_target.is_windows else request.getfixturevalue("display")

    # A Windows server takes no commands on its standard input, so the bots come on the command line.
    bots = [f"addbot {name} {SKILL}" for name in BOTS[:2]]
    server = start_engine("zarn_ded", f"map {MATCH}", *bots, target=server_target, cvars={"rconPassword": RCON})
    server.expect(r"^ClientBegin: 1$")
    home = tmp_path / "client"
    cvars = {**CLIENT_SETTINGS, "activeAction": f"wait {SETTLING_FRAMES}; screenshotJPEG {SHOT}"}
    start_engine("zarn", f"connect 127.0.0.1:{server.port}", target=client_target, home=home, cvars=cvars,
                 environment=screen.environment)

    server.expect(r"^ClientBegin: 2$")
    shot = home / "baseb3" / "screenshots" / f"{SHOT}.jpg"
    picture = wait_until(lambda: readable_picture(shot), "the client's screenshot in play")
    assert shows_a_world(picture)
    with Stranger(server.port) as operator:
        status = operator.ask(f"rcon {RCON} status")
    player = re.search(rf"^ +2 +-?\d+ +(\S+) +{PLAYER} +127\.0\.0\.1:\d+ ", status or "", re.M)
    assert player and player[1].isdigit(), f"the client is not in the game:\n{status}"
    log = (home / "baseb3" / "bconsole.log").read_text(errors="replace")
    assert not CLIENT_FAILURE.search(log), log[-3000:]


def readable_picture(path):
    """The picture once it is wholly written, else None."""
    try:
        with Image.open(path) as picture:
            return picture.convert("RGB")
    except (OSError, SyntaxError):
        return None


def record_on_every_build(run_lockstep, wine, script, frames, match, cvars):
    """The runs of one script by each build, by preset. The sanitizer build fills memory that is not cleared, and
    the stack, with a pattern of its own, so a read before a write parts its recording from the others'."""
    targets = (OPTIMISED, Target("linux-asan", SANITIZER_OPTIONS), wine)
    return {target.preset: run_lockstep(script, frames, match, target=target, cvars=cvars) for target in targets}


def first_difference(data, reference):
    return next((i for i, (a, b) in enumerate(zip(data, reference)) if a != b), min(len(data), len(reference)))


def assert_alike(runs):
    reference = runs["linux"].recording.data
    for preset, run in runs.items():
        assert run.recording.data == reference, f"{preset} differs at byte {first_difference(run.recording.data, reference)}"


def bot_match(fps):
    script = Script()
    for name in BOTS:
        script.command(1, f"addbot {name} {SKILL}")
    return script, {"sv_fps": fps, "fraglimit": 0, "timelimit": 0}


def test_a_match_with_bots_records_the_same_bytes_on_every_build(run_lockstep, wine):
    fps = 20
    script, cvars = bot_match(fps)
    runs = record_on_every_build(run_lockstep, wine, script, 60 * fps, MATCH, cvars)

    assert all(re.search(r"^Kill: \d+ \d+ ", run.output, re.M) for run in runs.values()), "the bots did not fight"
    assert_alike(runs)


@pytest.mark.parametrize("game", GAME_TYPES, ids=lambda game: game.name)
def test_bots_play_every_game_type_alike_on_every_build(run_lockstep, wine, game):
    fps = 20
    script, cvars = bot_match(fps)
    assert_alike(record_on_every_build(run_lockstep, wine, script, 30 * fps, f"{game.map} {game.name}", cvars))


def test_random_lines_play_out_alike_on_every_build(run_lockstep, wine):
    frames = 1200
    script = random_script(random.Random("crossplay"), frames)
    assert_alike(record_on_every_build(run_lockstep, wine, script, frames, "bastion ctf", {}))


def test_settings_saved_in_the_program_folder_reach_no_lockstep_session(run_lockstep, tmp_path):
    """Quick play turns the warm-up off, and a player's session saves that beside the game's data. A base folder
    with the stage's data and such settings must record what the stage records."""
    base = tmp_path / "played" / "baseb3"
    base.mkdir(parents=True)
    for data in (NATIVE.stage / "baseb3").iterdir():
        (base / data.name).symlink_to(data)
    (base / "bzconfig.cfg").write_text('seta g_doWarmup "0"\nseta sv_warmupReadyPercentage "0"\n')
    script, cvars = bot_match(20)
    runs = [run_lockstep(script, 200, MATCH, cvars={**cvars, **extra}) for extra in ({}, {"fs_basepath": base.parent})]
    assert runs[0].recording.data == runs[1].recording.data
