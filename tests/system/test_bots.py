"""Bots playing real matches on the sample maps, in lockstep so that minutes of play take seconds."""

import math
import re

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
