"""Profiles a timedemo with perf and finds how much of the client's frame the graphics driver takes.

The driver takes the main thread's processor time that perf samples inside one of its libraries, and the time the
main thread waits blocked inside one of them: for an X server's reply, or for the driver's own thread. What the
libraries call (the C library, X11 and xcb, the kernel) is theirs too, since it lies below them on the stack. Time the
thread spends preempted by other programs is the machine's, and counts for neither side.
"""

import contextlib
import dataclasses
import functools
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "system"))

from harness.targets import OPTIMISED, Target

#: perf samples each thread once for each millisecond that it runs: some thousands of samples over the demo, few
#: enough that perf's own work hardly changes the frame it measures.
SAMPLE_NANOSECONDS = 1_000_000
NANOSECONDS_PER_SECOND = 1e9
SAMPLE_SECONDS = SAMPLE_NANOSECONDS / NANOSECONDS_PER_SECOND
#: Enough of the stack that the unwinding reaches the frame loop from the driver's deepest calls.
STACK_BYTES = 16384
#: Processor samples, and the stack and time of each switch from and to a thread, which show its waits.
PERF_RECORD = ["perf", "record", "--quiet", "--event", f"cpu-clock/period={SAMPLE_NANOSECONDS}/", "--event",
               "sched:sched_switch", "--switch-events", "--call-graph", f"dwarf,{STACK_BYTES}"]
#: Inlined calls are not needed to find the driver or the frame loop's landmarks, and looking them up is slow.
PERF_SCRIPT = ["perf", "script", "--fields", "comm,pid,tid,time,event,ip,sym,dso", "--show-switch-events",
               "--no-inline"]
PROFILE_FILE = "timedemo.perf"
#: The first word that makes this file run a program with perf attached to its main thread, and the word before the
#: processor that the program is held to.
ATTACH = "--attach"
ON_PROCESSOR = "--processor"
#: perf's exit codes once it has written the whole profile: it ends by the interrupt it is sent, or on its own when the
#: thread it follows has ended first.
PERF_FINISHED = (0, -signal.SIGINT)
PERF_FAILED = "perf stopped before the program ended, with exit code"
#: The attached run's code when the program succeeded but perf did not.
PERF_FAILED_CODE = 3
PARANOIA = pathlib.Path("/proc/sys/kernel/perf_event_paranoid")
PERF_ERROR = "Error:"
#: As much of perf's complaint as the table shows when its script fails.
COMPLAINT_CHARACTERS = 200

#: The libraries of the graphics drivers, by file name: for OpenGL the dispatching libraries, Mesa's GLX and its DRI or
#: Gallium driver (which brings in LLVM); for Vulkan the loader and the driver, such as lavapipe. The bench's own
#: frame wait stands in for a drawing driver's wait in an OpenGL playback (frame_wait.cpp), and is the driver's too.
DRIVER_LIBRARY = re.compile(
    r"^(lib(GL|GLX|GLX_mesa|glapi|GLdispatch|EGL|EGL_mesa|gallium|LLVM|vulkan|vulkan_\w+)\b.*\.so|.*_dri\.so"
    r"|zarn_frame_wait\.so)")
#: The demo's gamestate, under which the level and the client game load; the timed frames begin when it is done.
LOADING = frozenset({"CL_ParseGamestate"})
#: The client leaving the demo when it has played it through, and quitting; the timed frames have ended.
ENDING = frozenset({"CL_LeaveServer", "CL_OpenMainMenu", "Com_QuitCommand"})
#: The program's entry, which each stack of its main thread reaches when perf has unwound it all the way.
PROGRAM_ENTRY = "main"
#: A stack that stops short of the program's entry can still be attributed when what perf did unwind of it settles
#: whose it is: one that stops inside the driver's own code is the driver's, whatever called it. One that stops in the
#: C library may have been called by the driver or by the client, and is nobody's: when a profile has many of them (once,
#: nearly every wait of the main thread stopped in the C library, short of the driver that had called it, and the
#: driver's share came out at 22 % against 34 % in the profiles before and after), its share cannot be trusted. A
#: profile counts when at least this part of the main thread's stacks over the timed frames can be attributed; in a
#: whole one, some 94 % of its samples and all its waits reach the entry.
ATTRIBUTED_PART = 0.9
#: How many profiles are tried for a figure before it is given up as unmeasurable.
PROFILE_ATTEMPTS = 3

HEADER = re.compile(r"^\S.*?\s+(?P<pid>\d+)/(?P<tid>\d+)\s+(?P<time>\d+\.\d+):\s+(?P<what>.*?)\s*$")
CALL = re.compile(r"^\s+[0-9a-f]+ (?P<symbol>.*) \((?P<library>.*)\)$")
SWITCH = re.compile(r"PERF_RECORD_SWITCH (?P<direction>IN|OUT)\b(?P<preempted> preempt)?")
#: How perf's script names the two sampled events (the first with its period).
PROCESSOR_SAMPLE = re.compile(r"cpu-clock\b")
SWITCH_SAMPLE = re.compile(r"sched:sched_switch\b")


class Unmeasurable(Exception):
    """Why the driver's share cannot be measured here, said to whoever reads the table."""


class NotUnwound(Unmeasurable):
    """A profile in which perf lost its way up the main thread's stacks: another one may not."""


#: The words that start a program, and every thread it makes, on one processor alone.
PIN = ["taskset", "--cpu-list"]


def pinned(command, processor):
    """The command, run on the processor alone; left free to move between processors when that is None."""
    return command if processor is None else [*PIN, str(processor), *command]


@dataclasses.dataclass(frozen=True)
class Pinned(Target):
    """The build, with each program and all its threads held to one processor, or free to move when that is None."""

    processor: int = None

    def command(self, program):
        return pinned(super().command(program), self.processor)


@dataclasses.dataclass(frozen=True)
class Profiled(Pinned):
    """The build, with each program run under perf, which writes its profile to a file. A driver that draws on threads
    of its own, as lavapipe does, would fill the profile with their stacks: then perf follows the main thread alone.

    A program held to one processor is held there by the runner that starts it, before the program's own code runs, and
    perf attaches to it then, following its main thread. Started under perf through taskset, the profile would hold
    two images of the C library, taskset's and the program's: perf looks up the program's call frames in the C library
    from the lowest of them, and whenever taskset's lay lower, no stack of the program unwound past the C library.
    perf itself is left free to move, so that its work does not take the program's processor."""

    profile: pathlib.Path = None
    main_thread_only: bool = False

    def command(self, program):
        free = Target.command(self, program)
        if self.main_thread_only or self.processor is not None:
            held = [] if self.processor is None else [ON_PROCESSOR, str(self.processor)]
            return [sys.executable, __file__, ATTACH, str(self.profile), *held, *free]
        return [*PERF_RECORD, "--output", str(self.profile), "--", *free]


def run_attached(profile, command, processor=None):
    """Runs the command with perf following its first thread, which the program's own threads are not, and returns
    its exit code; the program and all its threads run on the processor alone when one is given. The program keeps
    the standard streams. When perf stops on its own, as it does when the disk fills up, the profile is incomplete:
    that is said on the standard error, and the code is not 0 then."""
    hold = None if processor is None else functools.partial(os.sched_setaffinity, 0, {processor})
    with subprocess.Popen(command, preexec_fn=hold) as program:
        with subprocess.Popen([*PERF_RECORD, "--tid", str(program.pid), "--output", profile]) as perf:
            code = program.wait()
            perf.send_signal(signal.SIGINT)
    if perf.returncode in PERF_FINISHED:
        return code
    print(f"{PERF_FAILED} {perf.returncode}", file=sys.stderr)
    return code or PERF_FAILED_CODE


def attached_main(words):
    """The attached run's words: the profile, the processor when one follows ON_PROCESSOR, and the command."""
    profile, *command = words
    processor = None
    if command[:1] == [ON_PROCESSOR]:
        processor, command = int(command[1]), command[2:]
    return run_attached(profile, command, processor)


@dataclasses.dataclass(frozen=True)
class Record:
    """One line of perf's script: a sample with its stack, or a switch of a thread."""

    pid: int
    tid: int
    seconds: float
    what: str
    #: Function names on the stack, and whether one of them lies in the driver.
    symbols: frozenset = frozenset()
    in_driver: bool = False


@dataclasses.dataclass(frozen=True)
class ThreadTime:
    """A thread's time over a stretch of its records, and the part of it that one kind of stack claims."""

    #: Processor samples, and how many of them have a claimed stack.
    samples: int
    claimed_samples: int
    #: Seconds that the thread waited blocked, and the part of them that it waited with a claimed stack.
    blocked_seconds: float
    claimed_blocked_seconds: float
    #: From the first record of the stretch to the last.
    seconds: float

    @property
    def claimed_seconds(self):
        return self.claimed_samples * SAMPLE_SECONDS + self.claimed_blocked_seconds


@dataclasses.dataclass(frozen=True)
class Unwinding:
    """How far perf unwound the main thread's stacks over the timed frames, samples and waits alike."""

    stacks: int
    #: Of them, those that reach the program's entry, and those that can be attributed: these, and the ones that stop
    #: short where their owner is already known.
    to_entry: int
    attributed: int

    unwound_part = property(lambda self: self.to_entry / max(self.stacks, 1))
    attributed_part = property(lambda self: self.attributed / max(self.stacks, 1))


@dataclasses.dataclass(frozen=True)
class DriverShare:
    """The main thread over the timed frames of a profiled timedemo."""

    time: ThreadTime
    unwinding: Unwinding = None

    samples = property(lambda self: self.time.samples)
    driver_samples = property(lambda self: self.time.claimed_samples)
    blocked_seconds = property(lambda self: self.time.blocked_seconds)
    driver_blocked_seconds = property(lambda self: self.time.claimed_blocked_seconds)

    @property
    def share(self):
        """The driver's part of the frame's time, from 0 to 1."""
        whole = self.samples * SAMPLE_SECONDS + self.blocked_seconds
        return self.time.claimed_seconds / whole

    @property
    def accounted(self):
        """The part of the timed frames' time that the samples and the waits account for; preemption is the rest."""
        return (self.samples * SAMPLE_SECONDS + self.blocked_seconds) / self.time.seconds


def perf_refusal():
    """Why perf cannot profile a program here, or None when it can."""
    if not shutil.which("perf"):
        return "perf is missing: scripts/install-packages bench"
    with tempfile.TemporaryDirectory() as folder:
        trial = [*PERF_RECORD, "--output", f"{folder}/{PROFILE_FILE}", "--", "true"]
        result = subprocess.run(trial, capture_output=True, text=True)
    if result.returncode == 0:
        return None
    paranoia = PARANOIA.read_text().strip() if PARANOIA.exists() else "unknown"
    return f"perf cannot sample here ({perf_complaint(result)}; kernel.perf_event_paranoid is {paranoia})"


def perf_complaint(result):
    """perf's own reason for failing: what follows its "Error:", which may begin the next line."""
    lines = [line.strip() for line in result.stderr.splitlines() if line.strip()]
    for index, line in enumerate(lines):
        if line.startswith(PERF_ERROR):
            return line.removeprefix(PERF_ERROR).strip() or "".join(lines[index + 1:index + 2])
    return lines[0] if lines else f"exit code {result.returncode}"


def parse_stacks(lines, finished):
    """perf script's lines, in the order of their times, each sample given by finished(record, calls): its Record
    and the (symbol, library) pairs of its stack, innermost first."""
    record, calls = None, []
    for line in lines:
        if call := CALL.match(line):
            calls.append((call["symbol"], call["library"]))
        elif header := HEADER.match(line):
            if record:
                yield finished(record, calls)
            record, calls = Record(int(header["pid"]), int(header["tid"]), float(header["time"]), header["what"]), []
    if record:
        yield finished(record, calls)


def stack_in_driver(calls):
    """Whether one of the (symbol, library) pairs of a stack lies in a driver's library."""
    return any(DRIVER_LIBRARY.search(pathlib.PurePath(library).name) for _, library in calls)


def parse(lines):
    """perf script's lines, as Records in the order of their times."""
    def finished(record, calls):
        symbols = frozenset(symbol for symbol, _ in calls)
        return dataclasses.replace(record, symbols=symbols, in_driver=stack_in_driver(calls))

    return parse_stacks(lines, finished)


def main_thread(records):
    """The thread that starts the process, and runs its frames, has the process's number."""
    samples = {}
    for record in records:
        if record.pid == record.tid and PROCESSOR_SAMPLE.match(record.what):
            samples[record.tid] = samples.get(record.tid, 0) + 1
    if not samples:
        raise Unmeasurable("the profile holds no samples of a main thread")
    return max(samples, key=samples.get)


def timed_frames(records, attributable):
    """The main thread's records between the end of the demo's loading and the client leaving the demo, and how far
    perf unwound their stacks; attributable(record) tells whether a stack that stops short of the program's entry still
    has a known owner."""
    main = main_thread(records)
    thread = [record for record in records if record.tid == main]
    loaded = [index for index, record in enumerate(thread) if record.symbols & LOADING]
    if not loaded:
        raise Unmeasurable("the profile shows no demo loading; are the client's symbols there?")
    frames = thread[loaded[-1] + 1:]
    end = next((index for index, record in enumerate(frames) if record.symbols & ENDING), None)
    if end is None:
        raise Unmeasurable("the profile shows no end of the demo")
    return frames[:end], require_attributed(frames[:end], attributable)


def require_attributed(records, attributable):
    """The Unwinding of the records' stacks. Raises NotUnwound when too few of them can be attributed."""
    stacks = [record for record in records if PROCESSOR_SAMPLE.match(record.what) or SWITCH_SAMPLE.match(record.what)]
    unwound = [PROGRAM_ENTRY in record.symbols for record in stacks]
    attributed = sum(1 for record, whole in zip(stacks, unwound) if whole or attributable(record))
    unwinding = Unwinding(len(stacks), sum(unwound), attributed)
    if unwinding.attributed_part < ATTRIBUTED_PART:
        raise NotUnwound(f"perf unwound only {unwinding.attributed_part:.0%} of the main thread's stacks far enough to "
                         f"tell whose they are ({unwinding.unwound_part:.0%} to {PROGRAM_ENTRY})")
    return unwinding


def thread_time(records, claims):
    """Adds up one thread's samples, and the waits that begin at a blocked switch and end at the next switch in, with
    the part of each whose stack claims(record) claims."""
    samples = claimed_samples = 0
    blocked = claimed_blocked = 0.0
    blocked_since, blocked_claimed, stack_claimed = None, False, False
    for record in records:
        switch = SWITCH.match(record.what)
        if PROCESSOR_SAMPLE.match(record.what):
            samples += 1
            claimed_samples += claims(record)
        elif SWITCH_SAMPLE.match(record.what):
            stack_claimed = claims(record)
        elif switch and switch["direction"] == "OUT":
            blocked_since = None if switch["preempted"] else record.seconds
            blocked_claimed, stack_claimed = stack_claimed, False
        elif switch and blocked_since is not None:
            blocked += record.seconds - blocked_since
            claimed_blocked += (record.seconds - blocked_since) if blocked_claimed else 0
            blocked_since = None
    if samples == 0:
        raise Unmeasurable("the profile holds no samples of the stretch")
    return ThreadTime(samples, claimed_samples, blocked, claimed_blocked, records[-1].seconds - records[0].seconds)


def measure_share(records):
    """The driver's part of the main thread's time over the timed frames."""
    frames, unwinding = timed_frames(list(records), in_driver)
    return DriverShare(thread_time(frames, in_driver), unwinding)


def in_driver(record):
    """Whether the stack holds a frame of the driver: what perf could not unwind above it is the driver's caller."""
    return record.in_driver


def read_profile(profile, parse_lines=parse):
    """The profile's samples, as parse_lines makes them. perf's warnings go to a file, which cannot fill up while its
    script is read."""
    with tempfile.TemporaryFile("w+", errors="replace") as complaints:
        with subprocess.Popen([*PERF_SCRIPT, "--input", str(profile)], stdout=subprocess.PIPE, stderr=complaints,
                              text=True, errors="replace") as script:
            records = list(parse_lines(script.stdout))
        if script.returncode:
            complaints.seek(0)
            raise Unmeasurable(f"perf script failed: {complaints.read().strip()[:COMPLAINT_CHARACTERS]}")
    return records


def profile_playback(play, folder, measure, main_thread_only=False, processor=None, parse_lines=parse):
    """Plays the demo once more under perf, through play(target); on the processor alone when one is given. Returns
    what play gave and measure(records) of the profile, whose lines parse_lines reads. A profile that perf did not
    unwind is played again, up to PROFILE_ATTEMPTS in all."""
    if refusal := perf_refusal():
        raise Unmeasurable(refusal)
    profile = pathlib.Path(folder) / PROFILE_FILE
    target = Profiled(OPTIMISED.preset, processor=processor, profile=profile, main_thread_only=main_thread_only)
    for attempt in range(1, PROFILE_ATTEMPTS + 1):
        try:
            played = play(target)
            return played, measure(read_profile(profile, parse_lines))
        except NotUnwound as reason:
            if attempt == PROFILE_ATTEMPTS:
                raise Unmeasurable(f"{reason}, in each of {PROFILE_ATTEMPTS} profiles") from reason
        finally:
            with contextlib.suppress(FileNotFoundError):
                profile.unlink()


def profile_timedemo(play, folder, main_thread_only=False, processor=None):
    """Plays the demo under perf through play(target), which gives the frame's time. Returns that time and the
    driver's share of the frames."""
    return profile_playback(play, folder, measure_share, main_thread_only, processor)


if __name__ == "__main__" and sys.argv[1:2] == [ATTACH]:
    sys.exit(attached_main(sys.argv[2:]))
