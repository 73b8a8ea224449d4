"""A match of every game type, played in lockstep through the dedicated server and the server game: the clients join
as spectators, ready up through the warm-up, score by the type's own rule until a limit ends the match, and sit
through the intermission until the server leaves the level."""

import dataclasses
import json
import random

import pytest

from harness import abi
from harness.lockstep import EVERYONE, Script

#: The limits are set once the match runs, because every map start applies its factory's settings again.
SETTINGS = {"g_warmupDelay": 0, "g_warmup": 2, "g_roundWarmupDelay": 2000, "sv_quitOnExitLevel": 1,
            "sv_statsJournal": "stats.jsonl"}
READY_FRAME = 3
#: By now the count-down has ended and the match runs.
MATCH_FRAME = 160
#: The intermission with its map vote lasts 13 s, 520 frames.
FRAME_LIMIT = 8000

#: Where a fight is staged on each map: two spots on a line that a teleport's push runs along (yaw 90), in the open.
FIGHTS = {"atrium": ((-300, -420, 40), (-300, 200, 40)), "bastion": ((-400, -400, 40), (-400, 200, 40))}
LIGHTNING = 6

RED_FLAG, BLUE_FLAG, NEUTRAL_FLAG = (-2368, 0, 100), (2368, 0, 100), (0, 0, 120)
#: Just short of the blue obelisk on its dais: the push of the teleport brings the player up to it.
BEFORE_BLUE_OBELISK = (2364, 0, 80)
#: The harvester's skull generator; standing in it catches the skull that a death sends up.
SKULL_GENERATOR = (-140, 0, 100)
#: Beside it, where the victim is pushed into the beam.
BESIDE_SKULL_GENERATOR = (60, -140, 100)
#: The push of the teleport carries the player onto the point.
RED_DOMINATION_POINT = (-1312, -140, 60)
#: The race course of bastion: the start, the checkpoints in order and the finish.
RACE_COURSE = [(-2080, 0, 40), (-1312, 0, 40), (-968, 0, 300), (0, 0, 80), (0, 736, 150), (1280, 736, 150),
               (2112, 736, 150), (2368, 0, 80)]


class Match:
    """A lockstep script with a running frame, to which each move adds its lines."""

    def __init__(self, teams, limits):
        self.script = Script(*teams)
        for name, team in teams.items():
            self.script.client_command(1, name, f"team {team}").client_command(READY_FRAME, name, "readyup")
        for cvar, value in limits.items():
            self.script.command(MATCH_FRAME - 1, f"set {cvar} {value}")
        self.frame = MATCH_FRAME

    def wait(self, frames):
        self.frame += frames
        return self

    def arm(self, name):
        """Cheats: the player cannot be hurt and has every weapon and ammunition."""
        for command in "god", "give all":
            self.script.client_command(self.frame, name, command)
        self.script.at(self.frame, name, weapon=LIGHTNING)
        return self.wait(1)

    def place(self, name, spot, yaw=90):
        x, y, z = spot
        self.script.client_command(self.frame, name, f"setviewpos {x} {y} {z} {yaw}")
        return self.wait(1)

    def shoot(self, name, frames):
        self.script.at(self.frame, name, buttons="attack").at(self.frame + frames, name, buttons="none")
        return self.wait(frames)

    def frag(self, killer, victim, map, hold=120, respawn=True):
        """The killer, armed, burns the victim down with the lightning gun; then the victim comes back."""
        shooter, target = FIGHTS[map]
        self.place(victim, target).place(killer, shooter).shoot(killer, hold)
        if respawn:
            self.wait(40).shoot(victim, 4)
        return self.wait(40)

    def run_course(self, name, points, pause):
        for point in points:
            self.place(name, point, yaw=0).wait(pause)
        return self


@dataclasses.dataclass
class GameType:
    name: str
    map: str
    teams: dict
    limits: dict
    play: object
    #: The broadcast that ends the match, and the reason that the match report gives.
    ending: str
    reason: str
    #: Configstrings 6 and 7 at the intermission, or a check of them.
    scores: object
    #: The scoreboard command of the intermission.
    scoreboard: str
    #: Events beyond those of every match.
    events: set = dataclasses.field(default_factory=set)
    #: Settings that must hold from the start of the map.
    settings: dict = dataclasses.field(default_factory=dict)
    #: The frags with which alice wins, all with the lightning gun, when the type is won by frags.
    frags: int = 0


def frags(map, count):
    def play(match):
        match.arm("alice")
        for _ in range(count):
            match.frag("alice", "bob", map)

    return play


def rounds_won(match, count, map="atrium"):
    """Each round: the killer's team wins by leaving the other none alive, and the next round counts down. Every
    round hands out its own inventory, so the killer arms again."""
    for _ in range(count):
        match.arm("alice").frag("alice", "bob", map, hold=200, respawn=False).wait(300)


def capture(match, enemy_flag, own_flag, count):
    match.arm("alice")
    for _ in range(count):
        match.place("alice", enemy_flag, yaw=0).wait(20).place("alice", own_flag, yaw=180).wait(60)


def destroy_obelisk(match, count):
    match.arm("alice")
    for _ in range(count):
        match.place("alice", BEFORE_BLUE_OBELISK, yaw=0).shoot("alice", 200).wait(120)


def harvest(match, count):
    match.arm("alice")
    for _ in range(count):
        match.place("bob", BESIDE_SKULL_GENERATOR).place("alice", SKULL_GENERATOR, yaw=0).shoot("alice", 120)
        match.place("alice", BEFORE_BLUE_OBELISK, yaw=0).wait(40).shoot("bob", 4).wait(40)


def dominate(match):
    match.place("alice", RED_DOMINATION_POINT)


def race(match):
    match.run_course("alice", RACE_COURSE, 40).wait(100).run_course("bob", RACE_COURSE, 80)


def attack_and_defend(match):
    # Red attacks first and takes the blue flag home; in blue's turn red leaves blue nobody alive.
    capture(match, BLUE_FLAG, RED_FLAG, 1)
    match.wait(300).frag("alice", "bob", "bastion", hold=200, respawn=False)


ONE_ON_ONE = {"alice": "f", "bob": "f"}
RED_AND_BLUE = {"alice": "r", "bob": "b"}

GAME_TYPES = [
    GameType("ffa", "atrium", ONE_ON_ONE, {"fraglimit": 2}, frags("atrium", 2),
             "alice^7 hit the fraglimit.", "Fraglimit hit.", ("2", "0"), "scores_ffa", {"PLAYER_KILL", "PLAYER_DEATH"},
             frags=2),
    GameType("duel", "atrium", ONE_ON_ONE, {"fraglimit": 2}, frags("atrium", 2),
             "alice^7 hit the fraglimit.", "Fraglimit hit.", ("2", "0"), "scores_duel", {"PLAYER_KILL", "PLAYER_DEATH"},
             frags=2),
    # The best time is the lowest score.
    GameType("race", "bastion", ONE_ON_ONE, {"timelimit": 1}, race,
             "Timelimit hit.", "Timelimit hit.", lambda alice, bob: 0 < int(alice) < int(bob), "scores_race",
             {"PLAYER_RACECOMPLETE"}),
    GameType("tdm", "atrium", RED_AND_BLUE, {"fraglimit": 2}, frags("atrium", 2),
             "Red hit the fraglimit.", "Fraglimit hit.", ("2", "0"), "scores_tdm", {"PLAYER_KILL", "PLAYER_DEATH"},
             frags=2),
    GameType("ca", "atrium", RED_AND_BLUE, {"roundlimit": 2}, lambda match: rounds_won(match, 2),
             "Red hit the roundlimit.", "Roundlimit hit.", ("2", "0"), "scores_ca", {"ROUND_OVER", "PLAYER_KILL"}),
    GameType("ctf", "bastion", RED_AND_BLUE, {"capturelimit": 2}, lambda match: capture(match, BLUE_FLAG, RED_FLAG, 2),
             "Red hit the capturelimit.", "Capturelimit hit.", ("2", "0"), "scores_ctf", {"FLAG_STATUS", "PLAYER_MEDAL"}),
    GameType("oneflag", "bastion", RED_AND_BLUE, {"capturelimit": 2},
             lambda match: capture(match, NEUTRAL_FLAG, BLUE_FLAG, 2),
             "Red hit the capturelimit.", "Capturelimit hit.", ("2", "0"), "scores_ctf", {"FLAG_STATUS", "PLAYER_MEDAL"}),
    GameType("overload", "bastion", RED_AND_BLUE, {"capturelimit": 2}, lambda match: destroy_obelisk(match, 2),
             "Red hit the capturelimit.", "Capturelimit hit.", ("2", "0"), "scores",
             settings={"g_obeliskHealth": 200, "g_obeliskRespawnDelay": 1}),
    GameType("har", "bastion", RED_AND_BLUE, {"capturelimit": 2}, lambda match: harvest(match, 2),
             "Red hit the capturelimit.", "Capturelimit hit.", ("2", "0"), "scores_ctf", {"PLAYER_KILL"}),
    GameType("ft", "atrium", RED_AND_BLUE, {"roundlimit": 2}, lambda match: rounds_won(match, 2),
             "Red hit the roundlimit.", "Roundlimit hit.", ("2", "0"), "scores_ft", {"ROUND_OVER"}),
    GameType("dom", "bastion", RED_AND_BLUE, {"scorelimit": 3}, dominate,
             "Red hit the scorelimit.", "Scorelimit hit.", ("3", "0"), "scores_ctf"),
    GameType("ad", "bastion", RED_AND_BLUE, {"scorelimit": 4}, attack_and_defend,
             "Red hit the scorelimit.", "Scorelimit hit.", ("4", "0"), "scores_ctf", {"ROUND_OVER", "FLAG_STATUS"}),
    # Red Rover chooses the teams itself, and its scores are the players' own.
    GameType("rr", "atrium", RED_AND_BLUE, {"roundlimit": 2}, lambda match: rounds_won(match, 2),
             "Game hit the roundlimit.", "Roundlimit hit.", lambda first, second: first != second, "scores_rr",
             {"ROUND_OVER"}),
]

EVERY_MATCH = {"PLAYER_CONNECT", "PLAYER_SWITCHTEAM", "MATCH_STARTED", "PLAYER_STATS", "MATCH_REPORT"}


def run_match(run_lockstep, map, name, match, settings=None):
    """Plays it through to the server's quitting after the intermission."""
    result = run_lockstep(match.script, FRAME_LIMIT, f"{map} {name}", cvars={**SETTINGS, **(settings or {})})
    assert result.recording.end_reason == "server shutdown"
    return result


def journal(folder):
    return [json.loads(line) for line in (folder / "stats.jsonl").read_text().splitlines()]


def documents_of(documents, kind):
    return [document["DATA"] for document in documents if document["TYPE"] == kind]


def frame_where(frames, condition):
    return next(frame for frame in frames if condition(frame))


def broadcasts(frames):
    return [command.text for frame in frames for command in frame.server_commands if command.slot == EVERYONE]


def shown_scores(frame):
    return frame.configstrings[abi.kConfigFirstScore], frame.configstrings[abi.kConfigSecondScore]


@pytest.mark.parametrize("game", GAME_TYPES, ids=lambda game: game.name)
def test_a_match_is_played_to_its_end(run_lockstep, game):
    match = Match(game.teams, game.limits)
    game.play(match)
    result = run_match(run_lockstep, game.map, game.name, match, game.settings)
    recording = result.recording
    frames = recording.frames

    # Everybody arrives as a spectator, and the match itself begins after the warm-up's count-down.
    assert all(r"\t\3" in frames[0].configstrings[abi.kConfigPlayers + slot] for slot in recording.slots.values())
    started = frame_where(frames, lambda frame: frame.configstrings[abi.kConfigWarmup] == r"\time\0")
    assert READY_FRAME < started.index < MATCH_FRAME

    # A limit of the type ends the match, and the intermission shows the scores until the server leaves the level.
    assert f'print "{game.ending}\n"' in broadcasts(frames), "\n".join(broadcasts(frames))
    intermission = frame_where(frames, lambda frame: frame.configstrings[abi.kConfigIntermission] == "1")
    assert frames[-1].index - intermission.index >= 13 * recording.fps - 1
    scores = shown_scores(intermission)
    assert game.scores(*scores) if callable(game.scores) else scores == game.scores
    names = {slot: name for name, slot in recording.slots.items()}
    boards = {names[command.slot]: command.text.split(" ", 1)[0] for command in intermission.server_commands
              if command.text.startswith("scores")}
    assert boards == {name: game.scoreboard for name in game.teams}

    # The statistics tell the same story, and the match report closes it.
    documents = journal(result.folder)
    assert EVERY_MATCH | game.events <= {document["TYPE"] for document in documents}
    [started_document], [report] = documents_of(documents, "MATCH_STARTED"), documents_of(documents, "MATCH_REPORT")
    assert started_document["FACTORY"] == report["FACTORY"] == game.name
    assert (report["ABORTED"], report["EXIT_MSG"]) == (False, game.reason)
    player_scores = {stats["NAME"]: stats["SCORE"] for stats in documents_of(documents, "PLAYER_STATS")}
    assert player_scores == {name: intermission.players[name].persistant[abi.kPersistScore] for name in game.teams}
    if game.teams is RED_AND_BLUE and not callable(game.scores):
        assert (str(report["TSCORE0"]), str(report["TSCORE1"])) == scores
    final_stats = {stats["NAME"]: stats for stats in documents_of(documents, "PLAYER_STATS") if not stats["QUIT"]}
    for stats in final_stats.values():
        # Time with a weapon in hand is part of the time in play.
        assert 0 < sum(weapon["T"] for weapon in stats["WEAPONS"].values()) <= stats["PLAY_TIME"] + 1, stats
    if game.frags:
        check_frag_statistics(documents, final_stats["alice"], final_stats["bob"], game.frags)


def check_frag_statistics(documents, alice, bob, frags):
    """The counters of the documents come from the fight itself: shots, hits, damage, kills and deaths."""
    lightning, burnt = alice["WEAPONS"]["LIGHTNING"], bob["WEAPONS"]["LIGHTNING"]
    assert (alice["KILLS"], lightning["K"], bob["DEATHS"], burnt["D"]) == (frags, frags, frags, frags)
    assert lightning["S"] >= lightning["H"] > 0 and lightning["T"] > 0
    assert lightning["DG"] == alice["DAMAGE"]["DEALT"] > 0 and burnt["DR"] == bob["DAMAGE"]["TAKEN"] > 0
    # Alice never dies, and her run of kills is still the best.
    assert (alice["DEATHS"], alice["MAX_STREAK"]) == (0, frags)
    assert alice["WIN"] == bob["LOSE"] == 1 and alice["RANK"] == 1
    kills = [kill for kill in documents_of(documents, "PLAYER_KILL") if not kill["WARMUP"]]
    assert len(kills) == frags
    for kill in kills:
        assert (kill["KILLER"]["NAME"], kill["VICTIM"]["NAME"], kill["MOD"]) == ("alice", "bob", "LIGHTNING")
        assert (kill["KILLER"]["WEAPON"], kill["SUICIDE"], kill["TEAMKILL"]) == ("LIGHTNING", False, False)


@pytest.mark.parametrize("name, teams, scores", [
    ("duel", ONE_ON_ONE, ("1", "-9999")),
    ("tdm", RED_AND_BLUE, ("1", "-999")),
])
def test_a_player_left_alone_wins_by_forfeit(run_lockstep, name, teams, scores):
    match = Match(teams, {})
    match.arm("alice").frag("alice", "bob", "atrium")
    match.script.client_command(match.frame, "bob", "team s")
    result = run_match(run_lockstep, "atrium", name, match)
    frames = result.recording.frames

    assert 'print "Game has been forfeited.\n"' in broadcasts(frames)
    intermission = frame_where(frames, lambda frame: frame.configstrings[abi.kConfigIntermission] == "1")
    assert shown_scores(intermission) == scores
    [report] = documents_of(journal(result.folder), "MATCH_REPORT")
    assert (report["EXIT_MSG"], report["ABORTED"]) == ("Players have forfeited.", False)


#: What clients may type and what their user info holds, as material for random lines. A map's entity text has
#: fuzz targets of its own, since a mapping error rightly ends the map.
#: Words that make a player a spectator are left out, so that the match goes on around the noise.
COMMAND_WORDS = ["say", "say_team", "tell", "team", "kill", "readyup",
                 "callvote", "vote", "score", "acc", "pstats", "where", "give", "god", "noclip", "setviewpos",
                 "dropflag", "droppowerup", "droprune", "dropweapon", "racepoint", "raceinit", "teamtask", "ref",
                 "complaint", "timeout", "timein", "allready", "lock", "unlock", "invite", "forfeit", "levelshot",
                 "players", "mapvote", "stats", "notarget", "gc", "sharestats", "clientextension", "nosuchcommand"]
USERINFO_KEYS = ["name", "model", "headmodel", "handicap", "color1", "color2", "teamtask", "cg_predictItems", "cl_guid",
                 "country", "rate", "snaps", "sex", "team_model", "cg_autoAction", "cl_anonymous", "skill"]
#: A script's command lines hold at most 1022 characters.
LONGEST_COMMAND_ARGUMENTS = 1000
LONGEST_VALUE = 40


def random_text(chance):
    """Words, numbers, colour codes, quotes, format directives and high bytes, with lengths past the game's limits, in
    what one line of a script can carry."""
    pieces = ["0", "-1", "1", "3", "63", "64", "999999999999", "-2147483648", "1e39", "nan", "^1red^", "%s%n%d", "\\",
              "\\name\\x", '"', "r", "b", "s", "f", "alice", "*", "..", "../x", "x" * 300]
    printable = [chr(code) for code in range(0x20, 0x100) if code not in (0x7F, ord(";"))]
    text = " ".join(chance.choice(pieces) if chance.random() < 0.8 else "".join(chance.choices(printable, k=40))
                    for _ in range(chance.randrange(1, 5)))
    return text[:LONGEST_COMMAND_ARGUMENTS].strip() or "x"


def random_value(chance):
    """User info values are short texts of plain ASCII without the characters that part an info string, so that
    the whole user info still fits."""
    return "".join(c for c in random_text(chance) if " " <= c < "\x7f" and c not in '\\"')[:LONGEST_VALUE] or "x"


def random_script(chance, frames):
    clients = ["alice", "bob", "carol", "dave"]
    script = Script(*clients)
    for name, team in zip(clients, "rbrb"):
        script.client_command(1, name, f"team {team}").client_command(READY_FRAME, name, "readyup")
    for frame in range(READY_FRAME + 1, frames, 3):
        name = chance.choice(clients)
        kind = chance.random()
        if kind < 0.5:
            script.client_command(frame, name, f"{chance.choice(COMMAND_WORDS)} {random_text(chance)}".strip())
        elif kind < 0.7:
            script.userinfo(frame, name, chance.choice(USERINFO_KEYS), random_value(chance))
        else:
            script.at(frame, name, forward=chance.randint(-128, 127), right=chance.randint(-128, 127),
                      up=chance.randint(-128, 127), buttons=chance.randrange(0, 1 << 16),
                      weapon=chance.randrange(0, 256), yaw=chance.randint(-360, 360))
    return script


@pytest.mark.parametrize("game", GAME_TYPES, ids=lambda game: game.name)
def test_random_commands_and_user_info_disturb_nothing(run_lockstep, game):
    """Sanitizer reports fail the test when the server is ended, and a hang would never reach the frame limit."""
    frames = 1200
    script = random_script(random.Random(game.name), frames)
    result = run_lockstep(script, frames, f"{game.map} {game.name}", cvars=game.settings)
    assert result.recording.end_reason == "frame limit"
