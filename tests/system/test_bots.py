"""Bots playing real matches on the sample maps, in lockstep so that minutes of play take seconds."""

import math
import re

import pytest

from harness import abi

from harness.lockstep import Script

FPS = 20
#: The sample bots of scripts/bots.txt.
BOTS = ["ada", "brick", "cinder", "dart", "ember", "flint", "gale", "hex"]
SKILL = 3
#: A match that nothing ends early, so that every bot plays the whole run.
ENDLESS = {"sv_fps": FPS, "fraglimit": 0, "timelimit": 0}
#: How far a bot that plays moves in any stretch of this many seconds.
STUCK_SECONDS = 20
STUCK_DISTANCE = 96

KILL = re.compile(r"^Kill: (\d+) (\d+) \d+:", re.M)


def frames_of(seconds):
    return seconds * FPS


def with_bots(script, names, frame=1, team=None):
    for name in names:
        script.command(frame, f"addbot {name} {SKILL}" + (f" {team}" if team else ""))
    return script


def killers(output):
    """The client numbers that killed another player."""
    return {int(killer) for killer, victim in KILL.findall(output) if killer != victim and int(killer) < 64}


def longest_stand(recording, number):
    """The longest time, in seconds, that an entity stayed within STUCK_DISTANCE of one place."""
    longest, since, anchor = 0, None, None
    for frame in recording.frames:
        entity = frame.entities.get(number)
        if entity is None:
            since = anchor = None
            continue
        where = tuple(entity.pos.trBase)
        if anchor is None or math.dist(where, anchor) > STUCK_DISTANCE:
            since, anchor = frame.time, where
        longest = max(longest, (frame.time - since) / 1000)
    return longest


def test_eight_bots_all_score_and_keep_moving_in_five_minutes_of_free_for_all(run_lockstep):
    script = with_bots(Script(), BOTS)
    run = run_lockstep(script, frames_of(300), "atrium ffa", cvars=ENDLESS)

    assert killers(run.output) == set(range(len(BOTS))), run.output[-3000:]
    stands = {number: longest_stand(run.recording, number) for number in range(len(BOTS))}
    assert all(seconds < STUCK_SECONDS for seconds in stands.values()), stands


def team_match(mode, seconds, script=None, cvars=None, red=BOTS[:4], blue=BOTS[4:]):
    script = with_bots(with_bots(script or Script(), red, team="red"), blue, team="blue")
    return script, {**ENDLESS, "capturelimit": 0, **(cvars or {})}


def printed(recording, pattern):
    expression = re.compile(pattern)
    return [text for text in recording.server_commands() if text.startswith("print") and expression.search(text)]


def obelisk_pains(recording):
    return [number for frame in recording.frames for number, entity in frame.entities.items()
            if entity.event & ~abi.kEventToggleBits == abi.EV_OBELISKPAIN]


@pytest.mark.parametrize("mode, happened", [
    ("ctf", lambda recording: printed(recording, r"CAPTURED the flag")),
    ("overload", obelisk_pains),
    ("har", lambda recording: printed(recording, r"CAPTURED \d+ skull")),
])
def test_bots_play_the_objectives_of_bastion(run_lockstep, mode, happened):
    script, cvars = team_match(mode, 300)
    run = run_lockstep(script, frames_of(300), f"bastion {mode}", cvars=cvars)
    assert happened(run.recording), run.output[-3000:]


def points_owned(frame):
    return int(frame.configstrings[abi.kConfigRedPoints] or 0) + int(frame.configstrings[abi.kConfigBluePoints] or 0)


def test_bots_in_domination_go_for_the_points_and_fight_there(run_lockstep):
    # Domination spawns no items, so the points' roam markers are all that bots have to go for: without them every
    # bot stood where it spawned and nobody was ever killed.
    script, cvars = team_match("dom", 120, cvars={"scorelimit": 0}, red=BOTS[:3], blue=BOTS[3:6])
    run = run_lockstep(script, frames_of(120), "bastion dom", cvars=cvars)

    teams = teams_in(run.recording.frames[-1])
    players = [number for number, team in teams.items() if team in (abi.kTeamRed, abi.kTeamBlue)]
    assert {teams[killer] for killer in killers(run.output)} == {abi.kTeamRed, abi.kTeamBlue}, run.output[-3000:]
    assert any(points_owned(frame) for frame in run.recording.frames)
    stands = {number: longest_stand(run.recording, number) for number in players}
    assert all(seconds < STUCK_SECONDS for seconds in stands.values()), stands


@pytest.mark.parametrize("arena", ["atrium tdm", "bastion ctf"])
def test_a_bot_obeys_an_order_typed_in_team_chat(run_lockstep, arena):
    # Team chat reaches a bot with the sender's client number in front, which the chat templates must see past. In
    # capture the flag the order also has to outlast the task that the bot would choose for itself. It is given
    # before the two bots can meet: a bot in a fight switches nodes, and a switch drops the task it holds.
    script = Script("alice").client_command(1, "alice", "team r")
    script.client_command(frames_of(5), "alice", "say_team Ada defend the Quad Damage")
    mode = arena.split()[1]
    script, cvars = team_match(mode, 20, script, {"bot_report": 1}, red=["ada"], blue=["flint"])
    run = run_lockstep(script, frames_of(20), arena, cvars=cvars)
    ada = run.recording.slots["alice"] + 1  # the bots join after the scripted client
    before, _, after = run.output.partition("Ada defend the Quad Damage")
    status = rf"^bot {ada}: .*\\a\\defending Quad Damage$"
    assert not re.search(status, before, re.M) and re.search(status, after, re.M), run.output[-3000:]


def players_in(frame):
    return sum(1 for slot in range(abi.kMaxClients) if frame.configstrings[abi.kConfigPlayers + slot])


def teams_in(frame):
    """The team of every player, by client number."""
    teams = {}
    for slot in range(abi.kMaxClients):
        fields = frame.configstrings[abi.kConfigPlayers + slot].split("\\")
        if len(fields) > 1:
            teams[slot] = int(dict(zip(fields[0::2], fields[1::2]))["t"])
    return teams


def test_bots_added_to_a_free_for_all_share_both_sides_after_a_change_to_capture_the_flag(run_lockstep):
    script = with_bots(Script(), BOTS[:7]).command(frames_of(10), "map bastion ctf")
    run = run_lockstep(script, frames_of(25), "atrium ffa", cvars={**ENDLESS, "g_doWarmup": 1}, devmap=False)

    teams = list(teams_in(run.recording.frames[-1]).values())
    red, blue = teams.count(abi.kTeamRed), teams.count(abi.kTeamBlue)
    assert (red + blue, abs(red - blue)) == (7, 1), teams


def test_sixty_four_bots_join_and_play_on_through_a_restart_and_a_map_change(run_lockstep):
    script = Script()
    for slot in range(abi.kMaxClients):
        script.command(1, f"addbot {BOTS[slot % len(BOTS)]} {SKILL}")
    script.command(frames_of(20), "map_restart 0").command(frames_of(40), "map proving ffa")
    run = run_lockstep(script, frames_of(60), "atrium ffa", cvars={**ENDLESS, "sv_maxclients": abi.kMaxClients})

    frames = run.recording.frames
    assert [players_in(frames[frames_of(seconds)]) for seconds in (19, 39, 59)] == [abi.kMaxClients] * 3
    _, restarted, changed = re.split(r"frame \d+: (?:map_restart|map proving)", run.output)
    # Those who fight after the map change have come back once the new map's navigation was ready.
    assert killers(restarted) and killers(changed), run.output[-3000:]
    assert changed.index("AAS initialized.") < KILL.search(changed).start()
