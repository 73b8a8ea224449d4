"""Where the client's timed and profiled playbacks run, and which of them gives the figure."""

import dataclasses
import os
import pathlib
import subprocess
import sys

import pytest

import driver_share
import report
from module_work import ModuleWork
from harness.targets import Target

#: The profiled playback's own frame, and its driver's share: a fifth of the main thread's samples.
PROFILED_MS = 9.0
SHARE = driver_share.DriverShare(driver_share.ThreadTime(samples=10, claimed_samples=2, blocked_seconds=0.0,
                                                         claimed_blocked_seconds=0.0, seconds=1.0))
PROGRAM = "zarn"


class Playbacks:
    """Plays no demo: each timed playback takes the time given for its processor, and each is remembered with the
    command that would have started the client."""

    def __init__(self, times):
        self.times = times
        self.timed, self.profiled = [], []

    def __call__(self, home, environment, module, target):
        if isinstance(target, driver_share.Profiled):
            self.profiled.append(target.command(PROGRAM))
            return PROFILED_MS
        self.timed.append((target.processor, target.command(PROGRAM)))
        return self.times[target.processor]


@pytest.fixture
def playbacks(monkeypatch):
    """Gives the Playbacks for the times by processor, with perf's part left out and the bench allowed the
    processors that the times name."""
    def make(times):
        played = Playbacks(times)
        monkeypatch.setattr(report, "timedemo_ms", played)
        monkeypatch.setattr(os, "sched_getaffinity", lambda pid: set(times) - {None})
        monkeypatch.setattr(driver_share, "perf_refusal", lambda: None)
        monkeypatch.setattr(driver_share, "read_profile", lambda profile, parse_lines=None: [])
        monkeypatch.setattr(driver_share, "measure_share", lambda records: SHARE)
        return played

    return make


def program_words(processor):
    """The words that start the client: on the processor alone, or free to move when that is None."""
    free = report.OPTIMISED.command(PROGRAM)
    return free if processor is None else [*driver_share.PIN, str(processor), *free]


def perf_words(command):
    """What the profiled command runs under perf."""
    return command[command.index("--") + 1:]


def attached_words(command):
    """What the runner that attaches perf is given after the profile's path."""
    return command[command.index(driver_share.ATTACH) + 2:]


@pytest.mark.parametrize("times, shortest", [
    ({3: 1.6, 7: 1.2, 10: 1.1, 12: 2.3}, 10),
    # Processor 0 is held like any other, not taken for a playback free to move.
    ({0: 1.1, 1: 1.5}, 0),
    ({5: 2.0}, 5),
])
def test_each_processor_plays_once_and_the_shortest_gives_the_figure_and_hosts_the_profile(tmp_path, playbacks, times,
                                                                                          shortest):
    played = playbacks(times)
    frame = report.play_client(tmp_path, {}, report.pinned_opengl_module())
    assert played.timed == [(processor, program_words(processor)) for processor in sorted(times)]
    assert (frame.frame_ms, frame.processor, frame.profiled_ms) == (times[shortest], shortest, PROFILED_MS)
    assert frame.without_driver_ms() == pytest.approx(times[shortest] * (1 - SHARE.share))
    # perf itself moves freely; the client that the runner starts is held to the processor, without taskset's own
    # image before it in the profile.
    [profiled] = played.profiled
    assert attached_words(profiled) == [driver_share.ON_PROCESSOR, str(shortest), *program_words(None)]


def test_playbacks_free_to_move_are_not_pinned_and_neither_is_their_profile(tmp_path, playbacks):
    played = playbacks({None: 1.4})
    frame = report.play_client(tmp_path, {}, report.opengl_module())
    assert played.timed == [(None, report.OPTIMISED.command(PROGRAM))] * report.CLIENT_RUNS
    assert (frame.frame_ms, frame.processor) == (1.4, None)
    assert [perf_words(command) for command in played.profiled] == [report.OPTIMISED.command(PROGRAM)]


def test_a_pinned_program_runs_on_its_processor_alone():
    processor = max(os.sched_getaffinity(0))
    command = driver_share.pinned([sys.executable, "-c", "import os; print(sorted(os.sched_getaffinity(0)))"],
                                  processor)
    assert subprocess.run(command, check=True, capture_output=True, text=True).stdout.strip() == f"[{processor}]"


@dataclasses.dataclass(frozen=True)
class BuiltIn(Target):
    """A build whose test programs are in the folder given."""

    folder: pathlib.Path = None

    @property
    def testbin(self):
        return self.folder


def played_frame(without_ms, wait_ms):
    """A profiled playback's ClientFrame of a 40 ms frame, of which the driver took all but without_ms; the main thread
    waited blocked inside it for wait_ms."""
    frame_ms = 40.0
    share = 1 - without_ms / frame_ms
    driver = driver_share.DriverShare(driver_share.ThreadTime(
        samples=0, claimed_samples=0, blocked_seconds=1.0, claimed_blocked_seconds=share,
        seconds=frame_ms * share / wait_ms))
    return report.ClientFrame(frame_ms, frame_ms, driver)


def test_vulkan_and_waiting_opengl_take_turns_each_waiting_as_long_and_each_sides_shortest_is_its_figure(
        tmp_path, monkeypatch):
    (tmp_path / report.FRAME_WAIT_LIBRARY).touch()
    monkeypatch.setattr(report, "OPTIMISED", BuiltIn("linux", folder=tmp_path))
    # Vulkan's frames without the driver beside OpenGL's: Vulkan holds in the second pair and the third.
    vulkan = [played_frame(2.0, 36.0), played_frame(1.5, 38.0), played_frame(1.9, 37.0)]
    waiting = {36.0: played_frame(1.8, 36.0), 38.0: played_frame(1.7, 38.0), 37.0: played_frame(2.0, 37.0)}
    played = []

    def play_profiled(home, environment, module):
        if module.name == "vk":
            played.append("vk")
            return vulkan[played.count("vk") - 1]
        wait_ms = int(module.environment[report.FRAME_WAIT_VARIABLE]) / report.MS_TO_US
        played.append(wait_ms)
        return waiting[wait_ms]

    monkeypatch.setattr(report, "play_profiled", play_profiled)
    monkeypatch.setattr(report, "VULKAN_DRIVER", tmp_path)
    frames = report.play_vulkan_beside_waiting_opengl(tmp_path, {})
    assert played == ["vk", 36.0, "vk", 38.0, "vk", 37.0]
    assert frames == (vulkan[1], waiting[38.0], 2)
    assert [frame.without_driver_ms() for frame in frames[:2]] == pytest.approx([1.5, 1.7])


class NoScreen:
    environment = {}

    def close(self):
        pass


def test_the_vulkan_module_is_held_to_the_opengl_module_given_its_drivers_wait(tmp_path, monkeypatch, capsys):
    (tmp_path / report.FRAME_WAIT_LIBRARY).touch()
    monkeypatch.setattr(report, "OPTIMISED", BuiltIn("linux", folder=tmp_path))
    monkeypatch.setattr(report, "Display", lambda *size: NoScreen())
    monkeypatch.setattr(report, "pipeline_warm_up_ms", lambda home, environment: 1)
    monkeypatch.setattr(report, "record_match", lambda home, environment: None)
    # Vulkan's driver kept the client waiting 190 ms a frame; OpenGL's own code is slower when it waits as long.
    work = {("vk", None): ModuleWork(0.6, 190.0), ("glx", None): ModuleWork(0.4, 0.0),
            ("glx", "190000"): ModuleWork(1.0, 190.0)}
    played = []

    def module_frame(home, environment, renderer):
        played.append((renderer, environment.get(report.FRAME_WAIT_VARIABLE)))
        return work[played[-1]]

    monkeypatch.setattr(report, "module_frame", module_frame)
    report.vulkan()
    assert played == [("vk", None), ("glx", None), ("glx", "190000")]
    rows = {line[:report.WHAT_WIDTH].rstrip(): line[report.WHAT_WIDTH:].split() for line in
            capsys.readouterr().out.splitlines()}
    assert rows[report.CLIENT_FRAME_WAITING][0] == "1.000"
    assert rows[report.VULKAN_SHARE] == ["0.600", "times", "<=", "0.8"]
