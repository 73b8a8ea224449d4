"""A match of every game type on its sample map, with bots on a dedicated server and a real client attached: neither
program may report a file, shader, model, skin or sound that the sample data lacks, nor a fault in a shader script,
and the client understands the scoreboard that it asks for. Then the match is brought to its end, and the client sits
in the intermission with the end-of-match board."""

import dataclasses
import math
import re
import time

import pytest

from harness.net import Stranger
from harness.program import wait_until
from test_game_types import (BEFORE_BLUE_OBELISK, BLUE_FLAG, NEUTRAL_FLAG, RACE_COURSE, RED_DOMINATION_POINT, RED_FLAG,
                             SKULL_GENERATOR)

#: The map that serves each game type, and the team the client asks for.
GAME_TYPES = [
    ("ffa", "atrium", "f"), ("duel", "atrium", "f"), ("tdm", "atrium", "r"), ("ca", "atrium", "r"),
    ("ft", "atrium", "r"), ("rr", "atrium", "r"), ("race", "bastion", "f"), ("ctf", "bastion", "r"),
    ("oneflag", "bastion", "r"), ("overload", "bastion", "r"), ("har", "bastion", "r"), ("dom", "bastion", "r"),
    ("ad", "bastion", "r"),
]

#: Developer prints carry most reports of missing media. The client's scripted moves come faster than anyone types,
#: and the server's flood protection would drop some of them, so that a match that its moves end could run for minutes.
COMMON = {"developer": 1, "g_doWarmup": 0, "bot_enable": 1, "bot_minplayers": 4, "sv_floodProtect": 0}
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
NOT_MEDIA = re.compile(r"Steam|AL_SOFT|ALC_SOFT|ALC_EXT|OpenAL|GL_|WebUI backend")


#: The server's answer to "team" without a word: the team that the client is on.
TEAM_ANSWER = r"^(Red Team|Blue Team|Team Free|Spectator)$"
#: The sides of a team game.
SIDES = ("Red Team", "Blue Team")


def join(client, team):
    """Asks for the team, and gives the team that the server then reports. Once the count-down has begun, a team game
    puts a player who names a side on the side that the game picks, so the moves serve either side."""
    client.send(f"team {team}; team")
    answer = client.expect(TEAM_ANSWER)[1]
    assert team != "r" or answer in SIDES, f"asked for the {team} team, the client is on: {answer}"
    return answer


def media_faults(output):
    return [match[0] for match in MISSING_MEDIA.finditer(output) if not NOT_MEDIA.search(match[0])]


#: Cheats: every weapon and its ammunition, with the lightning gun in hand.
GIVE_WEAPONS = "give all; weapon 6"
#: The server's answer to the god-mode switch, which turns it on or off.
GOD_ANSWER = r"^(godmode ON|godmode OFF|You must be alive to use this command\.)$"
#: A switch can go unanswered (once the match has ended the server answers no cheat); the next round of moves tries
#: again.
GOD_ANSWER_TIMEOUT = 30


def arm(client):
    """Makes the client's player unhurtable and armed, when it is alive: every spawn takes god mode away again."""
    for _ in range(2):
        client.send("god")
        try:
            answer = client.expect(GOD_ANSWER, GOD_ANSWER_TIMEOUT)[1]
        except AssertionError:
            return
        if answer != "godmode OFF":
            break
    if answer == "godmode ON":
        client.send(GIVE_WEAPONS)


def visit(*spots, yaw=0, pause=20):
    return "; ".join(f"setviewpos {x} {y} {z} {yaw}; wait {pause}" for x, y, z in spots)


#: The red obelisk mirrors the blue one across the map's middle; facing it, the teleport's push brings the player up.
BEFORE_RED_OBELISK = (-BEFORE_BLUE_OBELISK[0], BEFORE_BLUE_OBELISK[1], BEFORE_BLUE_OBELISK[2])


def at_both_obelisks(moves):
    """The moves made before each obelisk in turn: the client may have been put on either team, and its own obelisk
    takes neither its shots nor its skulls."""
    return "; ".join(f"{visit(spot, yaw=yaw)}; {moves}" if moves else visit(spot, yaw=yaw)
                     for spot, yaw in ((BEFORE_BLUE_OBELISK, 0), (BEFORE_RED_OBELISK, 180)))


#: Where the skull generator stands, and how far from it the skulls that it sends up come down.
SKULL_GENERATOR_CENTRE = (0, 0)
SKULL_FALL_RADIUS = 80
SKULL_SWEEP_SPOTS = 8


def around_the_skull_generator():
    """Spots on the ring where the skulls fall, each visited facing along the ring, so that the teleport's push
    carries the client on towards the next."""
    moves = []
    for spot in range(SKULL_SWEEP_SPOTS):
        bearing = 2 * math.pi * spot / SKULL_SWEEP_SPOTS
        x = SKULL_GENERATOR_CENTRE[0] + SKULL_FALL_RADIUS * math.cos(bearing)
        y = SKULL_GENERATOR_CENTRE[1] + SKULL_FALL_RADIUS * math.sin(bearing)
        moves.append(visit((round(x), round(y), SKULL_GENERATOR[2]), yaw=(round(math.degrees(bearing)) + 90) % 360, pause=10))
    return "; ".join(moves)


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
    #: The client is armed and unhurtable before each round of its moves.
    armed: bool = False
    #: How the match may end.
    reasons: tuple = ("Fraglimit hit.", "Roundlimit hit.", "Capturelimit hit.", "Scorelimit hit.", "Timelimit hit.")


#: A round with nobody left to fight ends by its time limit, won by the side with more players, or more health, left.
ROUND_LIMITS = {"roundlimit": 1, "roundtimelimit": 15}

#: Bots frag each other soon, and the round types end when a team has nobody left standing or the round's time is up.
ENDINGS = {
    "ffa": Ending({"fraglimit": 1}),
    "duel": Ending({"fraglimit": 1}),
    "tdm": Ending({"fraglimit": 1}),
    "ca": Ending(ROUND_LIMITS),
    "ft": Ending(ROUND_LIMITS),
    "rr": Ending(ROUND_LIMITS),
    # Bots keep no minimum of racers, so one is added to keep the race from being forfeited at once; when it leaves,
    # the race is forfeited after all.
    "race": Ending({}, "kick Ada", start="addbot Ada", by_server=True,
                   reasons=("Players have forfeited.",)),
    "ctf": Ending({"capturelimit": 1}, f"{visit(BLUE_FLAG)}; {visit(RED_FLAG, yaw=180)}", armed=True),
    # The neutral flag is taken to each base in turn, since the client may have been put on either team.
    "oneflag": Ending({"capturelimit": 1}, visit(NEUTRAL_FLAG, BLUE_FLAG, NEUTRAL_FLAG, RED_FLAG), armed=True),
    "overload": Ending({"capturelimit": 1}, at_both_obelisks("+attack; wait 200; -attack"),
                       {"g_obeliskHealth": 200, "g_obeliskRespawnDelay": 1}, armed=True),
    # The skull that an enemy's death sends up is caught in the generator, or picked up where it fell around it, and
    # taken to the enemy's obelisk.
    "har": Ending({"capturelimit": 1}, f"{visit(SKULL_GENERATOR, pause=100)}; {around_the_skull_generator()}; "
                                       f"{at_both_obelisks('')}", armed=True),
    "dom": Ending({"scorelimit": 3}, visit(RED_DOMINATION_POINT, yaw=90)),
    # Red attacks first and takes the blue flag home; blue's turn then runs out of time.
    "ad": Ending({"scorelimit": 1, "roundtimelimit": 10}, f"{visit(BLUE_FLAG)}; {visit(RED_FLAG, yaw=180)}",
                 armed=True),
}
#: The server names the limit that ended the match, and the client hears of it.
EXIT = re.compile(r"^Exit: (.*)$", re.M)
ENDED = re.compile(r"(hit the \w+limit|Timelimit hit|Game has been forfeited)\.")
#: The client reports each configstring that the server changes: this one says that the intermission has begun.
INTERMISSION_NEWS = re.compile(r'serverCommand: \d+ : cs 14 "1"')
#: Long enough for the slowest ending on a loaded machine, where a match that takes a minute may take five.
END_TIMEOUT = 420
#: Client frames between two rounds of the moves.
MOVES_PAUSE = 10


#: The server's log lines that tell how a match went: who came, went, killed and was killed, and each warm-up.
MATCH_NEWS = re.compile(r"(?m)^(Warmup|ClientConnect|ClientBegin|ClientDisconnect|Kill|Exit):.*$")
#: The last of them that a match that never ended reports.
NEWS_SHOWN = 60
#: How often the server's output is looked at while the match runs on by itself.
END_POLL_SECONDS = 0.25


def time_left(server, deadline):
    """The seconds left before the deadline; past it, the test fails with the server's story of the match."""
    left = deadline - time.monotonic()
    if left <= 0:
        news = [match[0] for match in MATCH_NEWS.finditer(server.output)]
        raise AssertionError("the match never ended; the server's log of it:\n" + "\n".join(news[-NEWS_SHOWN:]))
    return left


def play_to_the_end(server, client, ending):
    """Repeats the client's moves, each time to their last wait, until the server logs the end of the match. When
    the moves are none, or the server's, the client only waits."""
    deadline = time.monotonic() + END_TIMEOUT
    while not EXIT.search(server.output):
        left = time_left(server, deadline)
        if ending.by_server or not ending.moves:
            time.sleep(END_POLL_SECONDS)
            continue
        if ending.armed:
            arm(client)
        client.run(f"{ending.moves}; wait {MOVES_PAUSE}", timeout=left)


#: A complaint of the bot library, or of the game, that it found an entity of the map inside something solid.
IN_SOLID = re.compile(r"(?m)^.*(?:in solid|startsolid).*$")


@pytest.mark.parametrize("game, map", [case[:2] for case in GAME_TYPES], ids=[case[0] for case in GAME_TYPES])
def test_every_entity_of_the_map_appears_in_the_open_for_the_game_and_its_bots(start_engine, game, map):
    """The bot library drops every item of the map onto its floor, whatever types the item is meant for, through
    what the game has spawned for its own type, such as the solid obelisks of Overload."""
    server = start_engine("zarn_ded", f"map {map} {game}", cvars={"bot_enable": 1})
    server.expect(r"^found \d+ level items")
    complaints = IN_SOLID.findall(server.output)
    assert not complaints, "\n".join(complaints)


#: Each match runs a client under the software renderer, beside a server with bots; no more than this many run at once.
PARALLEL_MATCHES = 3
MATCHES = [pytest.param(*case, id=case[0], marks=pytest.mark.xdist_group(f"media-{number % PARALLEL_MATCHES}"))
           for number, case in enumerate(GAME_TYPES)]


@pytest.mark.parametrize("game, map, team", MATCHES)
def test_a_match_with_a_client_attached_finds_all_its_media(start_engine, display, game, map, team):
    ending = ENDINGS[game]
    server = start_engine("zarn_ded", f"devmap {map} {game}", cvars={**COMMON, **ending.settings})
    server.expect("Listening on")
    with Stranger(server.port) as stranger:
        wait_until(lambda: stranger.ask("getinfo", timeout=0.2), "the map to start")
    # A client that names its side while it still loads the level is given it, however the teams stand.
    server.send(f"g_teamForceBalance 0; {ending.start}")

    client = start_engine("zarn", f"connect 127.0.0.1:{server.port}", environment={**display.environment, **SILENT_SOUND},
                          cvars=CLIENT)
    server.expect(r"goes from primed to active")
    join(client, team)
    client.send(f"wait {PLAY_FRAMES}; +scores; wait {BOARD_FRAMES}; -scores; echo played")
    client.expect("^played", timeout=PLAY_TIMEOUT)

    # The match ends by the type's own limit, and the client, still looking at the board, sits in the intermission.
    server.send("; ".join(f"{cvar} {value}" for cvar, value in ending.limits.items()))
    client.send("+scores")
    if ending.by_server:
        server.send(ending.moves)
    play_to_the_end(server, client, ending)
    assert EXIT.search(server.output)[1] in ending.reasons
    wait_until(lambda: ENDED.search(client.output), "the client to hear that the match ended")
    wait_until(lambda: INTERMISSION_NEWS.search(client.output), "the intermission", timeout=END_TIMEOUT)
    client.send(f"wait {BOARD_FRAMES}; -scores; echo ended")
    client.expect("^ended", timeout=PLAY_TIMEOUT)

    faults = [f"{program.name}: {line}" for program in (server, client) for line in media_faults(program.output)]
    assert not faults, "\n".join(dict.fromkeys(faults))
    # Every scoreboard and statistics line that the server sent, in play and at the end, was understood.
    assert not BOARD_FAULTS.findall(client.output)
