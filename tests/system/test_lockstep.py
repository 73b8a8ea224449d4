"""The lockstep mode itself, with a game module that only shows what it is handed."""

import re
import struct

import pytest

from harness import abi, probe
from harness.lockstep import EVERYONE, Script

MARKER_ENTITY = abi.kMaxClients
RECORD_EVERYTHING = {"sv_lockstepQueries": 1, "sv_lockstepSteam": 1}


@pytest.fixture
def run(run_lockstep):
    return lambda script, frames, **options: run_lockstep(script, frames, probe.MAP, files=probe.files(), **options)


def test_a_recording_holds_every_kind_of_chunk_and_repeats_exactly(run):
    script = Script("alice").client("bob", name="Bob B", ping=80, address="localhost")
    script.command(1, "probe_link").client_command(1, "bob", "say hi").command(1, "probe_achieve")
    script.command(2, "probe_unlink").userinfo(2, "alice", "model", "tall")
    script.command(3, "probe_link").command(3, "probe_flood_commands 65537").command(3, "probe_flood_stats 65538")
    script.command(5, "map_restart 0").command(8, f"map {probe.MAP}")
    recording = run(script, 12, cvars=RECORD_EVERYTHING).recording
    frames = recording.frames

    assert (recording.format, recording.slots, recording.end_reason) == (3, {"alice": 0, "bob": 1}, "frame limit")
    assert re.fullmatch("FKKKUUPPEGC+STTTX", frames[1].tags)
    assert re.fullmatch("FKKUUPPRGC+X", frames[2].tags)
    assert re.fullmatch("FUUPPC+X", frames[4].tags)
    assert frames[1].server_commands == [(EVERYONE, 'print "1 said hi"')]
    assert frames[1].steam_calls == [(1, 0, 3, 7, 0), (2, 0, 4, 0, 0), (3, 0, 4, 0, 0)]
    assert frames[2].timeline == [("cmd", -1, "probe_unlink"), ("userinfo", 0, r"\model\tall")]
    assert MARKER_ENTITY in frames[3].entities
    assert (len(frames[3].server_commands), frames[3].dropped_server_commands) == (65536, 1)
    assert frames[3].steam_calls[65536:] == [(0, EVERYONE, 2, 0, 0)]

    queries = frames[1].queries
    assert (queries.scores, queries.admins, queries.visible) == ({0: -1, 1: 0}, {0}, {(0, 1)})
    assert (queries.audible, queries.enemies) == ({(0, 0), (1, 0)}, {(0, 1), (1, 0)})
    assert (queries.objectives, queries.hidden) == ({MARKER_ENTITY}, {(1, MARKER_ENTITY)})

    assert frames[2].players["bob"].ping == 80
    assert r"\ip\localhost" in frames[2].configstrings[abi.kConfigPlayers + 1]
    assert re.search(r"(?=.*\\ip\\192\.0\.2\.1)(?=.*\\model\\tall)", frames[2].configstrings[abi.kConfigPlayers])
    assert set(frames[-1].players) == {"alice", "bob"}

    assert run(script, 12, cvars=RECORD_EVERYTHING).recording.data == recording.data


def test_time_and_chance_are_pinned(run):
    def drawn(seed):
        frames = run(Script().command(1, "map_restart 0"), 41, seed=seed, cvars={"sv_fps": 20}).recording.frames
        clock, wall, calendar = frames[-1].configstrings[abi.kConfigLevelTitle].split(" ", 2)
        assert int(clock) - int(frames[0].configstrings[abi.kConfigLevelTitle].split()[0]) == 2000
        assert (int(wall), calendar) == (1767225602, "2026-0-4 0:0:2")
        return [frame.configstrings[abi.kConfigMotd].split() for frame in (frames[0], frames[-1])]

    first, other = drawn(7), drawn(4294967295)
    assert [values[0] for values in first + other] == ["7", "8", "-1", "0"]
    guids = {values[1] for values in first + other}
    assert len(guids) == 4
    assert all(re.fullmatch(r"\w{8}-\w{4}-4\w{3}-[89ab]\w{3}-\w{12}", guid) for guid in guids)


def test_input_holds_until_it_is_changed(run):
    script = Script("a").at(0, "a", yaw=355, dyaw=10, pitch=-90).at(2, "a", forward=-128, delay=7, weapon=2)
    script.at(3, "a", anykey=0, buttons="attack+use", weapon="auto", dyaw=0)
    frames = run(script, 5).recording.frames
    commands = [frame.usercmds["a"] for frame in frames]

    assert [command.angles[1] for command in commands] == [yaw * 65536 // 360 for yaw in (355, 5, 15, 25, 25)]
    assert commands[4].angles[0] == 49152
    assert [command.buttons for command in commands] == [0, 0, abi.kButtonAnyKey, 5, 5]
    assert [command.weapon for command in commands] == [0, 5, 2, 5, 5]
    assert commands[4].forwardmove == -128
    assert frames[4].players["a"].commandTime == frames[4].time - 7


def test_a_client_that_is_not_in_the_game_is_skipped(run):
    script = Script("a", "b").client_command(0, "a", "early").command(2, "clientkick 0").client_command(3, "a", "late")
    result = run(script, 400)
    assert re.findall(r"frame (\d): script line (\d) skipped", result.output) == [("0", "4"), ("3", "6")]
    assert result.output.count("scripted client 'a' left slot 0") == 1
    assert set(result.recording.frames[2].usercmds) == {"b"}


def test_the_timeline_may_quit(run):
    recording = run(Script("a").command(2, "quit").command(2, "probe_error"), 0).recording
    assert (len(recording.frames), recording.end_reason) == (2, "server shutdown")


@pytest.mark.parametrize("script, cvars, message", [
    (Script(), {"sv_lockstepSeed": "4294967296"}, "sv_lockstepSeed '4294967296' must be"),
    (Script(), {"sv_lockstepScript": "none.txt"}, "cannot read sv_lockstepScript 'none.txt'"),
    (Script(), {"sv_lockstepRecord": "../outside"}, "cannot open sv_lockstepRecord"),
    (Script().line("jump"), {}, "scenario.txt:2: unknown directive 'jump'"),
    (Script(*"abc"), {"sv_maxclients": 2}, "the script declares 3 clients but sv_maxclients is 2"),
    (Script().client("a", unwelcome=1), {}, "the game rejected scripted client 'a': not today"),
])
def test_a_run_that_cannot_go_as_asked_is_fatal(run, script, cvars, message):
    result = run(script, 5, cvars=cvars, may_fail=True)
    assert result.exit_code != 0
    assert f"sv_lockstep: {message}" in result.output


def test_the_trace_shows_each_rand_of_the_module(run_lockstep, each_target):
    result = run_lockstep(Script().command(2, "map_restart 0"), 4, probe.MAP, files=probe.files(each_target),
                          target=each_target, cvars={"sv_lockstepTraceRand": 1})
    draws = re.findall(r"rand #(\d) = (\d+) at frame (\d) from \+0x\w{1,6}$", result.output, re.M)
    seen = [result.recording.frames[frame].configstrings[abi.kConfigMotd].split()[2] for frame in (0, 3)]
    assert draws == [("0", seen[0], "0"), ("1", seen[1], "2")]


def test_nothing_is_built_for_a_scripted_client_not_even_a_server_demo(run):
    result = run(Script("a").command(1, "sv_record 0 scripted"), 6)
    assert "Recording a^7 to demos/scripted." in result.output
    (demo,) = (result.folder / "demos").glob("scripted.dm_*")
    data, messages = demo.read_bytes(), 0
    while len(data) >= 8:
        number, length = struct.unpack("<2i", data[:8])
        if number == -1:
            break
        messages, data = messages + 1, data[8 + length:]
    assert messages == 1, "only the game state is written"
