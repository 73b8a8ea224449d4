"""A match of every game type on its sample map, with bots on a dedicated server and a real client attached: neither
program may report a file, shader, model, skin or sound that the sample data lacks, nor a fault in a shader script,
and the client understands the scoreboard that it asks for."""

import re

import pytest

from harness.net import Stranger
from harness.program import wait_until

#: The map that serves each game type, and the team the client joins.
GAME_TYPES = [
    ("ffa", "atrium", "f"), ("duel", "atrium", "f"), ("tdm", "atrium", "r"), ("ca", "atrium", "r"),
    ("ft", "atrium", "r"), ("rr", "atrium", "r"), ("race", "bastion", "f"), ("ctf", "bastion", "r"),
    ("oneflag", "bastion", "r"), ("overload", "bastion", "r"), ("har", "bastion", "r"), ("dom", "bastion", "r"),
    ("ad", "bastion", "r"),
]

#: Developer prints carry most reports of missing media.
COMMON = {"developer": 1, "g_doWarmup": 0, "bot_enable": 1, "bot_minplayers": 4}
#: OpenAL Soft's silent output, so that the sounds are really loaded.
SILENT_SOUND = {"ALSOFT_DRIVERS": "null"}
#: Client frames of play after the client has entered the game: long enough to see shots, deaths and pickups.
PLAY_FRAMES = 400
#: A small window, since the software renderer under the sanitizers draws a few frames a second.
CLIENT = {"developer": 1, "r_fullscreen": 0, "r_mode": -1, "r_customWidth": 640, "r_customHeight": 360,
          "s_driver": "null"}
PLAY_TIMEOUT = 600
#: Client frames with the scoreboard held open, long enough for the server's answer to arrive.
BOARD_FRAMES = 40
BOARD_FAULTS = re.compile(r"(?m)^.*(Ignored malformed|Unknown client game command).*$")

MISSING_MEDIA = re.compile(
    r"(?im)^.*(couldn't load|could not load|couldn't find|could not find|can't find|unable to (load|read)"
    r"|not found|unavailable for|using default|in shader|shader file|missing).*$")
#: Lines that speak of something other than the game's data.
NOT_MEDIA = re.compile(r"Steam|AL_SOFT|ALC_SOFT|ALC_EXT|OpenAL|GL_")


def media_faults(output):
    return [match[0] for match in MISSING_MEDIA.finditer(output) if not NOT_MEDIA.search(match[0])]


@pytest.mark.parametrize("game, map, team", GAME_TYPES, ids=[game for game, _, _ in GAME_TYPES])
def test_a_match_with_a_client_attached_finds_all_its_media(start_engine, display, game, map, team):
    server = start_engine("zarn_ded", f"map {map} {game}", cvars=COMMON)
    server.expect("Listening on")
    with Stranger(server.port) as stranger:
        wait_until(lambda: stranger.ask("getinfo", timeout=0.2), "the map to start")

    client = start_engine("zarn", f"connect 127.0.0.1:{server.port}", environment={**display.environment, **SILENT_SOUND},
                          cvars=CLIENT)
    server.expect(r"goes from primed to active")
    client.send(f"team {team}; wait {PLAY_FRAMES}; +scores; wait {BOARD_FRAMES}; -scores; echo played")
    client.expect("^played", timeout=PLAY_TIMEOUT)

    faults = [f"{program.name}: {line}" for program in (server, client) for line in media_faults(program.output)]
    assert not faults, "\n".join(dict.fromkeys(faults))
    # Every scoreboard and statistics line that the server sent was understood.
    assert not BOARD_FAULTS.findall(client.output)
