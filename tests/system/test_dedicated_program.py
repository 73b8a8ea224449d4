"""The real dedicated server, started from its stage folder."""

import contextlib
import os
import pty
import re
import select
import socket
import subprocess
import time

import pytest

from harness.ports import free_port
from harness.program import TIMEOUT
from harness.targets import NATIVE


def test_runs_its_scripts_and_exits_with_0(start_engine, tmp_path, each_target):
    (tmp_path / "baseb3").mkdir()
    (tmp_path / "baseb3" / "server.cfg").write_text('set serverstartup "echo configured; quit"')
    server = start_engine("zarn_ded", "exec server", target=each_target, home=tmp_path, cvars={"dedicated": 1})
    server.expect("^configured$")
    assert server.wait() == 0


def test_exits_with_1_on_a_fatal_error(start_engine, tmp_path, each_target):
    (tmp_path / "baseb3").mkdir()
    (tmp_path / "baseb3" / "journal.dat").write_bytes(bytes(100))
    server = start_engine("zarn_ded", target=each_target, home=tmp_path, cvars={"dedicated": 1, "journal": 2})
    server.expect("journal.dat is damaged")
    assert server.wait() == 1


def read_until(terminal, text, timeout=TIMEOUT):
    """Reads a terminal until the text has appeared, and returns what it read."""
    seen, deadline = b"", time.monotonic() + timeout
    while text not in seen:
        left = deadline - time.monotonic()
        assert left > 0 and select.select([terminal], [], [], left)[0], f"never saw {text!r} in:\n{seen[-2000:]!r}"
        seen += os.read(terminal, 4096)
    return seen


def test_the_terminal_title_shows_whether_a_map_runs(tmp_path):
    terminal, side = pty.openpty()
    program = [str(NATIVE.stage / "zarn_ded"), "+set", "fs_homepath", str(tmp_path), "+set", "dedicated", "1",
               "+set", "net_port", str(free_port()), "+map", "atrium", "ffa"]
    server = subprocess.Popen(program, cwd=NATIVE.stage, stdin=side, stdout=side, stderr=side)
    os.close(side)
    try:
        read_until(terminal, b"\x1b]0;Server is running atrium\a")
        os.write(terminal, b"quit\n")
        read_until(terminal, b"\x1b]0;Server is not running\a")
        assert server.wait(TIMEOUT) == 0
    finally:
        if server.poll() is None:
            server.kill()
        os.close(terminal)


#: Where a kill can land while the settings are saved: with the new text still being written, and with it
#: written but not yet in place.
KILL_POINTS = ["fclose", "Sys_ReplaceFile"]


@pytest.mark.parametrize("kill_point", KILL_POINTS)
def test_a_kill_while_it_saves_its_settings_keeps_the_old_ones(tmp_path, kill_point):
    config = tmp_path / "baseb3" / "bzconfig.cfg"
    config.parent.mkdir()
    config.write_text('// Written by the game.\nseta kept "1"\n')
    before = config.read_bytes()
    steps = ["set breakpoint pending on", "break Com_WriteConfig", "run", f"break {kill_point}", "continue", "backtrace 1", "kill"]
    program = [str(NATIVE.stage / "zarn_ded"), "+set", "fs_homepath", str(tmp_path), "+set", "dedicated", "1",
               "+seta", "changed", "1"]
    debugger = ["gdb", "-q", "-batch", *(word for step in steps for word in ("-ex", step)), "--args", *program]
    stopped = subprocess.run(debugger, cwd=NATIVE.stage, capture_output=True, text=True, timeout=TIMEOUT)
    assert re.search(rf"^#0 .*{kill_point} \(", stopped.stdout, re.M), stopped.stdout[-2000:]
    assert config.read_bytes() == before

    finished = subprocess.run([*program, "+quit"], cwd=NATIVE.stage, capture_output=True, timeout=TIMEOUT)
    assert finished.returncode == 0
    assert 'seta kept "1"' in config.read_text() and 'seta changed "1"' in config.read_text()


#: How many ports from net_port on the server tries before it gives up.
PORTS_TRIED = 10


def take_ports(taken, count):
    """The first of `count` loopback UDP ports in a row, which stay bound in `taken`."""
    while True:
        first, sockets = free_port(), []
        try:
            for port in range(first, first + count):
                sockets.append(socket.socket(socket.AF_INET, socket.SOCK_DGRAM))
                sockets[-1].bind(("127.0.0.1", port))
        except OSError:
            for bound in sockets:
                bound.close()
            continue
        for bound in sockets:
            taken.enter_context(bound)
        return first


def test_a_server_whose_ports_are_all_taken_names_every_port_it_tried(start_engine, tmp_path):
    with contextlib.ExitStack() as taken:
        first = take_ports(taken, PORTS_TRIED)
        server = start_engine("zarn_ded", home=tmp_path, port=first, cvars={"dedicated": 1, "net_enabled": 1})
        last = first + PORTS_TRIED - 1
        server.expect(rf"WARNING: cannot listen on 127\.0\.0\.1 at any port from {first} to {last}: ")
