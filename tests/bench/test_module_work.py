"""Which library's own work a sample of a profiled timedemo is."""

import pytest

import driver_share
import module_work
import test_driver_share as timedemo

MODULE = "/stage/zarn_vk_x86.so"
DRIVER = "/usr/lib/x86_64-linux-gnu/libvulkan_lvp.so"
LIBC = "/usr/lib/x86_64-linux-gnu/libc.so.6"
LIBSTDCXX = "/usr/lib/x86_64-linux-gnu/libstdc++.so.6.0.30"
LOADER = "/usr/lib64/ld-linux-x86-64.so.2"


@pytest.mark.parametrize("stack, owner", [
    # What a library asks of the C and C++ run-time libraries is its own work.
    ([("_int_malloc", LIBC), ("malloc", LIBC), ("operator new", LIBSTDCXX), ("Resize", MODULE)], "zarn_vk_x86.so"),
    ([("memcpy", LIBC), ("[unknown]", DRIVER), ("vkCmdDraw", MODULE)], "libvulkan_lvp.so"),
    ([("_dl_lookup", LOADER), ("dlsym", LIBC), ("Load", MODULE)], "zarn_vk_x86.so"),
    # A library whose name only begins like a run-time library's is not one.
    ([("crypt", "/usr/lib/x86_64-linux-gnu/libcrypt.so.1"), ("Hash", MODULE)], "libcrypt.so.1"),
    ([("memcpy", LIBC)], ""),
])
def test_a_sample_belongs_to_the_innermost_library_outside_the_run_time(stack, owner):
    assert module_work.owner(stack) == owner


def work_of(events):
    return module_work.module_work(list(module_work.parse("".join(events).splitlines(keepends=True))),
                                   "zarn_glx_x86.so")


def module_ms_of(events):
    return work_of(events).own_ms


def test_a_stack_that_stops_short_keeps_the_owner_it_reached():
    # One sample in the module and one in X11, each stopping short of the entry: each still has its owner.
    drawing = timedemo.event(timedemo.MAIN, 2.0, timedemo.PROCESSOR, timedemo.DRAWING)
    pumping = timedemo.event(timedemo.MAIN, 3.0, timedemo.PROCESSOR, timedemo.PUMPING_EVENTS)
    in_module = timedemo.DRAWING[2:]
    whole = timedemo.cut_short({drawing: timedemo.event(timedemo.MAIN, 2.0, timedemo.PROCESSOR, in_module)})
    short = timedemo.cut_short({drawing: timedemo.event(timedemo.MAIN, 2.0, timedemo.PROCESSOR, in_module[:1]),
                                pumping: timedemo.event(timedemo.MAIN, 3.0, timedemo.PROCESSOR,
                                                        timedemo.PUMPING_EVENTS[:1])})
    assert module_ms_of(short) == module_ms_of(whole) == driver_share.SAMPLE_SECONDS * module_work.SECONDS_TO_MS
    # A sample cut short in the C library may have been the module's copy or the driver's: one of five is too many.
    with pytest.raises(driver_share.NotUnwound, match="unwound only 80% of the main thread's stacks"):
        module_ms_of(timedemo.cut_short({drawing: timedemo.event(timedemo.MAIN, 2.0, timedemo.PROCESSOR,
                                                                 timedemo.DRAWING[:1])}))


def test_the_main_threads_wait_inside_the_driver_is_told_beside_the_modules_own_code():
    # Of the timed frames' waits, the X server's reply awaited inside GLX is the driver's; the mixer's lock is not, nor
    # is a preemption.
    work = work_of(timedemo.TIMEDEMO)
    assert work.driver_wait_ms == pytest.approx(500)
    assert work.per_frame(4).driver_wait_ms == pytest.approx(125)
