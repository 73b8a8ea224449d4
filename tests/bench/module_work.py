"""Profiles a timedemo with perf and finds how much of the client's frame one renderer module's own code takes.

A sample belongs to the module when the innermost frame of its stack that lies outside the C and C++ run-time
libraries lies in the module: what the module copies with memcpy is its work, what the driver copies is the driver's.
Only the main thread's samples of the timed frames count, as in driver_share; a stack that perf did not unwind to
the program's entry still has its owner when it reaches a library outside the run time. The same profile gives how long
the main thread waited blocked inside the driver in each frame, which another module's playback can be given.
"""

import dataclasses
import pathlib
import re

import driver_share
from driver_share import PROCESSOR_SAMPLE, SAMPLE_SECONDS, Record, Unmeasurable

#: Libraries whose calls are their caller's work. The name ends where a version or ".so" begins: "libstdc++" has no word
#: boundary after it, and "libcrypt" is not "libc".
RUNTIME_LIBRARY = re.compile(r"^(libc|libm|libstdc\+\+|libgcc_s|ld-linux-x86-64)(?=[.-]).*\.so")
SECONDS_TO_MS = 1000


@dataclasses.dataclass(frozen=True)
class Sample(Record):
    #: The library whose own code the sample caught.
    owner: str = ""


def owner(calls):
    """The innermost library of the stack outside the run-time libraries, or "" when there is none."""
    for _, library in calls:
        name = pathlib.PurePath(library).name
        if not RUNTIME_LIBRARY.search(name):
            return name
    return ""


@dataclasses.dataclass(frozen=True)
class ModuleWork:
    """The main thread over the timed frames of a profiled playback, in milliseconds, per frame once divided."""

    #: The module's own code.
    own_ms: float
    #: Waiting blocked inside the driver.
    driver_wait_ms: float

    def per_frame(self, frames):
        return ModuleWork(self.own_ms / frames, self.driver_wait_ms / frames)


def parse(lines):
    """perf script's lines as Samples, each with the symbols of its stack, whether the driver is on it, and the library
    that owns it."""
    return driver_share.parse_stacks(lines, lambda record, calls: Sample(
        record.pid, record.tid, record.seconds, record.what, symbols=frozenset(symbol for symbol, _ in calls),
        in_driver=driver_share.stack_in_driver(calls), owner=owner(calls)))


def module_work(samples, module):
    """The module's own code and the wait inside the driver over the timed frames."""
    frames, _ = driver_share.timed_frames(samples, lambda sample: bool(sample.owner))
    own = sum(1 for sample in frames if PROCESSOR_SAMPLE.match(sample.what) and sample.owner == module)
    if not any(PROCESSOR_SAMPLE.match(sample.what) for sample in frames):
        raise Unmeasurable("the profile holds no samples of the timed frames")
    waited = driver_share.thread_time(frames, driver_share.in_driver).claimed_blocked_seconds
    return ModuleWork(own * SAMPLE_SECONDS * SECONDS_TO_MS, waited * SECONDS_TO_MS)


def profile_module(play, folder, module):
    """Plays the demo under perf through play(target), which gives the number of frames. Returns the ModuleWork of
    each frame."""
    # Only the main thread counts. Followed on every thread, a software Vulkan driver's workers write tens of
    # megabytes of stacks a second, until the disk is full and perf ends the client before the demo's end.
    frames, work = driver_share.profile_playback(play, folder, lambda samples: module_work(samples, module),
                                                 main_thread_only=True, parse_lines=parse)
    return work.per_frame(frames)
