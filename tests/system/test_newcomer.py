"""What a newcomer starts first: the quick match of scripts/run, and a dedicated server that keeps its bots."""

import re

from harness import abi
from harness.lockstep import Script
from harness.program import wait_until

#: Under the sanitizers and software rendering the client is slow; a passing run never waits this long.
CLIENT_TIMEOUT = 300
#: A small window renders faster, and the test looks at no picture.
SMALL_WINDOW = {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": 640, "r_customHeight": 360}
BOTS_OF_QUICKPLAY = 3

BEGIN = re.compile(r"^ *\d+:\d+\.\d ClientUserinfoChanged: (\d+) n\\([^\\]*)\\t\\0\\", re.M)
KILL = re.compile(r"^ *\d+:\d+\.\d Kill: (\d+) (\d+) \d+:", re.M)
TROUBLE = re.compile(r"ERROR:|\^1Error|Server crashed|Server disconnected|was kicked")


def game_log(engine):
    path = engine.files / "games.log"
    return path.read_text("latin-1") if path.exists() else ""


def players_on_free(log):
    """Names by client number, of the last arrival of each client on the free team."""
    return dict(BEGIN.findall(log))


def fights(log):
    return [(killer, victim) for killer, victim in KILL.findall(log) if killer != victim and int(killer) < 64]


def test_quickplay_puts_the_player_into_a_running_free_for_all_against_three_bots(start_engine, display):
    client = start_engine("zarn", "exec quickplay.cfg", environment=display.environment,
                          cvars={**SMALL_WINDOW, "s_driver": "null", "g_log": "games.log", "g_logSync": 1})

    players = wait_until(lambda: len(players_on_free(game_log(client))) == 1 + BOTS_OF_QUICKPLAY and
                         players_on_free(game_log(client)), "the player and three bots in the game", CLIENT_TIMEOUT)
    assert sorted(players.values()) == ["Ada", "Brick", "Cinder", "UnnamedPlayer"], players
    # The bots are there from the start, so they may fight in the count-down already.
    wait_until(lambda: "IN_PROGRESS" in client.run("g_gameState"), "the match", CLIENT_TIMEOUT)
    started = len(game_log(client))
    wait_until(lambda: len(fights(game_log(client)[started:])) >= 2, "two kills in the match", CLIENT_TIMEOUT)

    log = game_log(client)
    assert "ClientDisconnect" not in log, log[-3000:]
    assert len(players_on_free(log)) == 1 + BOTS_OF_QUICKPLAY, log[-3000:]
    trouble = TROUBLE.search(client.output)
    assert not trouble, client.output[max(trouble.start() - 1500, 0):][:3000]


def test_a_quick_match_is_followed_by_another_free_for_all_with_the_same_players(start_engine, display):
    client = start_engine("zarn", "exec quickplay.cfg", environment=display.environment,
                          cvars={**SMALL_WINDOW, "s_driver": "null", "g_log": "games.log", "g_logSync": 1})
    wait_until(lambda: len(players_on_free(game_log(client))) == 1 + BOTS_OF_QUICKPLAY, "the quick match",
               CLIENT_TIMEOUT)
    # A bot added by hand comes on top of the three, and nobody has to leave for it.
    client.run("addbot Hex 3; fraglimit 1")
    wait_until(lambda: "Exit: Fraglimit hit." in game_log(client), "the end of the match", CLIENT_TIMEOUT)
    ended = len(game_log(client))

    def next_match():
        log = game_log(client)[ended:]
        return "InitGame:" in log and len(players_on_free(log)) == 2 + BOTS_OF_QUICKPLAY and log

    log = wait_until(next_match, "everybody in the next match", CLIENT_TIMEOUT)
    assert "\\g_factory\\ffa\\" in log and "\\mapname\\atrium\\" in log, log[:3000]
    assert sorted(players_on_free(log).values()) == ["Ada", "Brick", "Cinder", "Hex", "UnnamedPlayer"], log[-3000:]
    trouble = TROUBLE.search(client.output)
    assert not trouble, client.output[max(trouble.start() - 1500, 0):][:3000]


def players_in(frame):
    return sum(1 for slot in range(abi.kMaxClients) if frame.configstrings[abi.kConfigPlayers + slot])


def test_a_dedicated_server_keeps_four_players_for_a_minute(run_lockstep):
    fps = 20
    seconds = 100
    run = run_lockstep(Script(), fps * seconds, "atrium ffa", devmap=False,
                       cvars={"sv_fps": fps, "bot_minplayers": 4, "fraglimit": 0, "timelimit": 0})

    counts = [players_in(frame) for frame in run.recording.frames]
    # One bot comes every ten seconds, so the fourth is in after about half a minute.
    full = counts.index(4)
    assert full < fps * 40, counts[::fps]
    assert set(counts[full:]) == {4}, counts[::fps]
    assert len(counts) - full >= fps * 60
    assert "was kicked" not in run.output and "ClientDisconnect" not in run.output, run.output[-3000:]


def test_status_shows_a_racer_without_a_finished_run_as_having_no_score(start_engine):
    server = start_engine("zarn_ded", "map bastion race", cvars={"bot_enable": 1})
    server.expect("Listening on")
    server.run("addbot Ada 1")
    row = wait_until(lambda: re.search(r"^ +\d+ +(\S+) +\S+ +Ada ", server.run("status"), re.M), "the racer in status")
    assert row[1] == "-", server.output[-2000:]
