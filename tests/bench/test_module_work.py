"""Which library's own work a sample of a profiled timedemo is."""

import pytest

import module_work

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
