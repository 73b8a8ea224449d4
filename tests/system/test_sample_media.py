"""A match of every game type on its sample map, with bots on a dedicated server and a real client attached: neither
program may report a file, shader, model, skin or sound that the sample data lacks, nor a fault in a shader script,
and the client understands the scoreboard that it asks for. Then the match is brought to its end, and the client sits
in the intermission with the end-of-match board."""

import dataclasses
import re
import time

import pytest

from harness.net import Stranger
from harness.program import wait_until
from test_game_types import (BEFORE_BLUE_OBELISK, BLUE_FLAG, NEUTRAL_FLAG, RACE_COURSE, RED_DOMINATION_POINT, RED_FLAG,
                             SKULL_GENERATOR)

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


#: Cheats: the client cannot be hurt and carries every weapon, with the lightning gun in hand.
ARM = "god; give all; weapon 6"


def visit(*spots, yaw=0, pause=20):
    return "; ".join(f"setviewpos {x} {y} {z} {yaw}; wait {pause}" for x, y, z in spots)


@dataclasses.dataclass
class Ending:
    """How a match of the type is brought to its end once the client has played: the limit that the server is given,
    and the moves that the client makes, again and again until the match ends, or that the server makes once."""
    limits: dict
    moves: str = ""
    #: Settings that must hold from the start of the map.
    settings: dict = dataclasses.field(default_factory=dict)
    #: A server command once the map runs.
    start: str = ""
    #: The moves are the server's, made once.
    by_server: bool = False
    #: How the match may end.
    reasons: tuple = ("Fraglimit hit.", "Roundlimit hit.", "Capturelimit hit.", "Scorelimit hit.", "Timelimit hit.")


#: Bots frag each other soon, and the round types end when a team has nobody left standing.
ENDINGS = {
    "ffa": Ending({"fraglimit": 1}),
    "duel": Ending({"fraglimit": 1}),
    "tdm": Ending({"fraglimit": 1}),
    "ca": Ending({"roundlimit": 1}),
    "ft": Ending({"roundlimit": 1}),
    "rr": Ending({"roundlimit": 1}),
    # Bots keep no minimum of racers, so one is added to keep the race from being forfeited at once; when it leaves,
    # the race is forfeited after all.
    "race": Ending({}, "kick Ada", start="addbot Ada", by_server=True,
                   reasons=("Players have forfeited.",)),
    "ctf": Ending({"capturelimit": 1}, f"{ARM}; {visit(BLUE_FLAG)}; {visit(RED_FLAG, yaw=180)}"),
    # The neutral flag is taken to each base in turn, since the client may have been put on either team.
    "oneflag": Ending({"capturelimit": 1}, f"{ARM}; {visit(NEUTRAL_FLAG, BLUE_FLAG, NEUTRAL_FLAG, RED_FLAG)}"),
    "overload": Ending({"capturelimit": 1}, f"{ARM}; {visit(BEFORE_BLUE_OBELISK)}; +attack; wait 200; -attack",
                       {"g_obeliskHealth": 200, "g_obeliskRespawnDelay": 1}),
    # The skull that an enemy's death sends up is caught in the generator and taken to the enemy's obelisk.
    "har": Ending({"capturelimit": 1}, f"{ARM}; {visit(SKULL_GENERATOR, pause=200)}; {visit(BEFORE_BLUE_OBELISK)}"),
    "dom": Ending({"scorelimit": 3}, visit(RED_DOMINATION_POINT, yaw=90)),
    # Red attacks first and takes the blue flag home; blue's turn then runs out of time.
    "ad": Ending({"scorelimit": 1, "roundtimelimit": 10}, f"{ARM}; {visit(BLUE_FLAG)}; {visit(RED_FLAG, yaw=180)}"),
}
#: The server names the limit that ended the match, and the client hears of it.
EXIT = re.compile(r"^Exit: (.*)$", re.M)
ENDED = re.compile(r"(hit the \w+limit|Timelimit hit|Game has been forfeited)\.")
INTERMISSION_FLAG = re.compile(r"^ +14: 1$", re.M)
#: Long enough for the slowest ending, in which bots must settle a round.
END_TIMEOUT = 300
#: Client frames between two rounds of the moves.
MOVES_PAUSE = 10


def play_to_the_end(server, client, moves):
    """Repeats the client's moves, each time to their last wait, until the server logs the end of the match."""
    deadline = time.monotonic() + END_TIMEOUT
    while not EXIT.search(server.output):
        assert time.monotonic() < deadline, "the match never ended"
        client.run(f"{moves}; wait {MOVES_PAUSE}")


@pytest.mark.parametrize("game, map, team", GAME_TYPES, ids=[game for game, _, _ in GAME_TYPES])
def test_a_match_with_a_client_attached_finds_all_its_media(start_engine, display, game, map, team):
    ending = ENDINGS[game]
    server = start_engine("zarn_ded", f"devmap {map} {game}", cvars={**COMMON, **ending.settings})
    server.expect("Listening on")
    with Stranger(server.port) as stranger:
        wait_until(lambda: stranger.ask("getinfo", timeout=0.2), "the map to start")
    # The client joins the team that its moves are made for, however the teams stand.
    server.send(f"g_teamForceBalance 0; {ending.start}")

    client = start_engine("zarn", f"connect 127.0.0.1:{server.port}", environment={**display.environment, **SILENT_SOUND},
                          cvars=CLIENT)
    server.expect(r"goes from primed to active")
    client.send(f"team {team}; wait {PLAY_FRAMES}; +scores; wait {BOARD_FRAMES}; -scores; echo played")
    client.expect("^played", timeout=PLAY_TIMEOUT)

    # The match ends by the type's own limit, and the client, still looking at the board, sits in the intermission.
    server.send("; ".join(f"{cvar} {value}" for cvar, value in ending.limits.items()))
    client.send("+scores")
    if ending.by_server:
        server.send(ending.moves)
        wait_until(lambda: EXIT.search(server.output), "the match to end", timeout=END_TIMEOUT)
    else:
        play_to_the_end(server, client, ending.moves)
    assert EXIT.search(server.output)[1] in ending.reasons
    wait_until(lambda: ENDED.search(client.output), "the client to hear that the match ended")
    wait_until(lambda: INTERMISSION_FLAG.search(client.run("configstrings")), "the intermission")
    client.send(f"wait {BOARD_FRAMES}; -scores; echo ended")
    client.expect("^ended", timeout=PLAY_TIMEOUT)

    faults = [f"{program.name}: {line}" for program in (server, client) for line in media_faults(program.output)]
    assert not faults, "\n".join(dict.fromkeys(faults))
    # Every scoreboard and statistics line that the server sent, in play and at the end, was understood.
    assert not BOARD_FAULTS.findall(client.output)
