"""The driver's share of a profiled timedemo, read from perf script's lines."""

import os
import re
import subprocess
import sys

import pytest

import driver_share

MAIN = "100/100"
DRIVER_THREAD = "100/101"
OTHER_PROCESS = "200/200"
ZARN = "/stage/zarn"
RENDERER = "/stage/zarn_glx_x86.so"
DRI = "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"
GLX = "/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0.0.0"
X11 = "/usr/lib/x86_64-linux-gnu/libX11.so.6.4.0"
XCB = "/usr/lib/x86_64-linux-gnu/libxcb.so.1.1.0"
SDL = "/usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0.2600.5"
OPENAL = "/usr/lib/x86_64-linux-gnu/libopenal.so.1.19.1"
LIBC = "/usr/lib/x86_64-linux-gnu/libc.so.6"
KERNEL = "[kernel.kallsyms]"
PROCESSOR = "cpu-clock/period=1000000/:"
SWITCH = "sched:sched_switch:"

ENTRY = ("main", ZARN)
DRAWING = [("memcpy", LIBC), ("[unknown]", DRI), ("RB_DrawSurfaceList", RENDERER), ("CL_RunClientFrame", ZARN), ENTRY]
PUMPING_EVENTS = [("_XReply", X11), ("SDL_PumpEvents", SDL), ("CL_RunClientFrame", ZARN), ENTRY]
AWAITING_X = [("schedule", KERNEL), ("__poll", LIBC), ("xcb_wait_for_reply64", XCB), ("[unknown]", GLX),
              ("RE_FinishFrame", RENDERER), ENTRY]
AWAITING_MIXER = [("futex_wait", KERNEL), ("__lll_lock_wait", LIBC), ("alSourcePlay", OPENAL),
                  ("Snd_StartSoundScaled", ZARN), ENTRY]
#: A wait whose stack perf could not unwind past the C library.
AWAITING_UNWOUND = AWAITING_X[:2]


def event(thread, seconds, what, calls=()):
    lines = [f"zarn {thread} {seconds:.6f}: {what} "]
    lines += [f"\t{address:x} {symbol} ({library})" for address, (symbol, library) in enumerate(calls, 0x1000)]
    return "\n".join(lines) + "\n\n"


def wait(seconds, until, calls):
    return (event(MAIN, seconds, SWITCH, calls) + event(MAIN, seconds, "PERF_RECORD_SWITCH OUT")
            + event(MAIN, until, "PERF_RECORD_SWITCH IN"))


LOADING = event(MAIN, 1.0, PROCESSOR, [("R_LoadWorld", RENDERER), ("CL_ParseGamestate", ZARN)])
ENDING = event(MAIN, 9.0, PROCESSOR, [("CL_OpenMainMenu", ZARN)])
#: Loading, then the timed frames (two samples, a wait in the driver, a wait for the mixer and a preemption), then the
#: end of the demo. The driver's thread and another process are busier than the main thread, and count for nothing.
TIMEDEMO = [
    event(MAIN, 0.5, PROCESSOR, DRAWING),
    LOADING,
    event(MAIN, 2.0, PROCESSOR, DRAWING),
    event(MAIN, 3.0, PROCESSOR, PUMPING_EVENTS),
    *(event(thread, 3.0 + tick / 10, PROCESSOR, DRAWING) for tick in range(5) for thread in (DRIVER_THREAD,
                                                                                               OTHER_PROCESS)),
    wait(4.0, 4.5, AWAITING_X),
    wait(5.0, 5.25, AWAITING_MIXER),
    event(MAIN, 6.0, SWITCH, AWAITING_X) + event(MAIN, 6.0, "PERF_RECORD_SWITCH OUT preempt"),
    event(MAIN, 7.0, "PERF_RECORD_SWITCH IN"),
    ENDING,
    event(MAIN, 9.5, PROCESSOR, DRAWING),
]


def share_of(events):
    return driver_share.measure_share(driver_share.parse("".join(events).splitlines(keepends=True)))


def test_counts_the_main_threads_timed_frames_and_its_waits_by_where_they_are():
    driver = share_of(TIMEDEMO)
    assert (driver.samples, driver.driver_samples) == (2, 1)
    assert driver.blocked_seconds == pytest.approx(0.75)
    assert driver.driver_blocked_seconds == pytest.approx(0.5)
    assert driver.share == pytest.approx((0.001 + 0.5) / (0.002 + 0.75))
    assert driver.accounted == pytest.approx((0.002 + 0.75) / (7.0 - 2.0))


@pytest.mark.parametrize("missing, reason", [(LOADING, "no demo loading"), (ENDING, "no end of the demo")])
def test_a_profile_without_its_landmarks_is_unmeasurable(missing, reason):
    with pytest.raises(driver_share.Unmeasurable, match=reason):
        share_of([text for text in TIMEDEMO if text is not missing])


def cut_short(replacements):
    """TIMEDEMO with some of its events replaced."""
    return [replacements.get(text, text) for text in TIMEDEMO]


def test_a_profile_whose_stacks_stop_short_of_the_entry_is_not_unwound():
    # Two of the five stacks of the timed frames stop in the C library, where either side may have called it.
    with pytest.raises(driver_share.NotUnwound, match="unwound only 60% of the main thread's stacks far enough"):
        share_of(cut_short({wait(4.0, 4.5, AWAITING_X): wait(4.0, 4.5, AWAITING_UNWOUND),
                            wait(5.0, 5.25, AWAITING_MIXER): wait(5.0, 5.25, AWAITING_UNWOUND)}))


def test_a_stack_that_stops_inside_the_driver_is_the_drivers():
    # A sample and a wait stop in the driver's own code, short of the client that called it.
    driver = share_of(cut_short({event(MAIN, 2.0, PROCESSOR, DRAWING): event(MAIN, 2.0, PROCESSOR, DRAWING[:2]),
                                 wait(4.0, 4.5, AWAITING_X): wait(4.0, 4.5, AWAITING_X[:4])}))
    assert driver.unwinding == driver_share.Unwinding(stacks=5, to_entry=3, attributed=5)
    assert driver.share == pytest.approx(share_of(TIMEDEMO).share)


@pytest.mark.parametrize("unwound, plays, figure", [
    ([True], 1, "share"),
    ([False, True], 2, "share"),
    ([False] * driver_share.PROFILE_ATTEMPTS, driver_share.PROFILE_ATTEMPTS, None),
])
def test_a_profile_that_perf_did_not_unwind_is_played_again(tmp_path, monkeypatch, unwound, plays, figure):
    monkeypatch.setattr(driver_share, "perf_refusal", lambda: None)
    monkeypatch.setattr(driver_share, "read_profile", lambda profile, parse_lines: unwound[len(played) - 1])
    played = []

    def measure(whole):
        if not whole:
            raise driver_share.NotUnwound("perf unwound only 50% of the main thread's stacks to main")
        return "share"

    def play(target):
        played.append(target)
        return len(played)

    if figure is None:
        with pytest.raises(driver_share.Unmeasurable, match=f"in each of {driver_share.PROFILE_ATTEMPTS} profiles"):
            driver_share.profile_playback(play, tmp_path, measure)
    else:
        assert driver_share.profile_playback(play, tmp_path, measure) == (plays, figure)
    assert len(played) == plays


@pytest.mark.parametrize("said, reason", [
    ("event syntax error: 'sched:sched_switch'\n  \\___ can't access trace events\n\n"
     "Error:\tNo permissions to read /sys/kernel/tracing/events/sched/sched_switch\nHint:\tTry mounting it\n",
     "No permissions to read /sys/kernel/tracing/events/sched/sched_switch"),
    ("Error:\nAccess to performance monitoring and observability operations is limited.\n",
     "Access to performance monitoring and observability operations is limited."),
    ("", "exit code 129"),
])
def test_says_why_perf_refused(said, reason):
    assert driver_share.perf_complaint(subprocess.CompletedProcess([], 129, "", said)) == reason


@pytest.mark.parametrize("library, is_driver", [
    (DRI, True), (GLX, True), ("/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", True),
    ("/usr/lib/x86_64-linux-gnu/libvulkan.so.1.3.239", True), ("/usr/lib/x86_64-linux-gnu/libvulkan_lvp.so", True),
    ("/testbin/zarn_frame_wait.so", True), (RENDERER, False), ("/stage/zarn_vk_x86.so", False), (X11, False),
    (OPENAL, False),
])
def test_knows_the_libraries_of_both_drivers(library, is_driver):
    assert bool(driver_share.DRIVER_LIBRARY.search(library.rsplit("/", 1)[-1])) == is_driver


def test_a_program_held_to_a_processor_runs_there_with_one_image_of_the_c_library_in_its_profile(tmp_path, capfd):
    if refusal := driver_share.perf_refusal():
        pytest.skip(refusal)
    processor = max(os.sched_getaffinity(0))
    profile = tmp_path / driver_share.PROFILE_FILE
    program = [sys.executable, "-c", "import os, time; print(sorted(os.sched_getaffinity(0))); time.sleep(1)"]
    assert driver_share.attached_main([str(profile), driver_share.ON_PROCESSOR, str(processor), *program]) == 0
    assert capfd.readouterr().out.strip() == f"[{processor}]"
    mappings = subprocess.run(["perf", "script", "--input", str(profile), "--show-mmap-events"], check=True,
                              capture_output=True, text=True).stdout
    # perf looks up the call frames of a library from the lowest of its images: a second one would mislead it.
    assert len(C_LIBRARY_CODE.findall(mappings)) == 1


#: A mapping of the C library's code, as perf's script shows it.
C_LIBRARY_CODE = re.compile(r"PERF_RECORD_MMAP2? .* r-xp .*/libc\.so\.6$", re.M)
#: Programs that outlive perf's start, so that perf has begun (or failed) before it is interrupted.
SUCCEEDS = ["sleep", "1"]
FAILS = ["sh", "-c", "sleep 1; exit 1"]


@pytest.mark.parametrize("program, folder_exists, code", [
    (SUCCEEDS, True, 0),
    (FAILS, True, 1),
    # perf cannot write its profile, as when the disk is full: the program's success does not hide that.
    (SUCCEEDS, False, driver_share.PERF_FAILED_CODE),
    (FAILS, False, 1),
])
def test_an_attached_run_fails_when_perf_could_not_finish_its_profile(tmp_path, capfd, program, folder_exists, code):
    if refusal := driver_share.perf_refusal():
        pytest.skip(refusal)
    folder = tmp_path if folder_exists else tmp_path / "missing"
    assert driver_share.run_attached(str(folder / driver_share.PROFILE_FILE), program) == code
    assert (driver_share.PERF_FAILED in capfd.readouterr().err) != folder_exists
