"""Start-up, errors, modules and the system console, on a program that has nothing but the core."""

import os
import re
import signal
import subprocess
import zipfile

import pytest

from harness.program import wait_until
from harness.targets import NATIVE, OPTIMISED

COUNT_CALLS, RAISE_ERROR, TOUCH_NULL, FILL_STACK = range(4)


@pytest.fixture
def files(tmp_path):
    folder = tmp_path / "home" / "baseb3"
    folder.mkdir(parents=True)
    return folder


@pytest.fixture
def start(start_engine, files):
    def start_probe(*commands, target=NATIVE, **cvars):
        return start_engine("core_probe", *commands, target=target, home=files.parent, cvars={"dedicated": 1, **cvars})

    return start_probe


def module(target, binding):
    """The bytes of a probe module, and the name under which the loader looks for it."""
    ending = ".dll" if target.is_windows else ".so"
    prefix = "zarn_" if binding == "native" else ""
    return f"{prefix}bagamex86{ending}", (target.testbin / f"{binding}_module{ending}").read_bytes()


def install(files, target, binding):
    name, contents = module(target, binding)
    (files / name).write_bytes(contents)


def test_scripts_run_in_order_and_the_command_line_wins(start, files, each_target):
    for name in "default", "bzconfig", "b3config", "repconfig", "autoexec":
        (files / f"{name}.cfg").write_text(f"echo in {name}; set chosen {name}; set serverstartup quit")
    engine = start("chosen", "seta kept yes", target=each_target, chosen="two words")
    assert engine.wait() == 0
    assert re.findall(r"^in (\w+)", engine.output, re.M) == ["default", "bzconfig", "repconfig", "autoexec"]
    assert '"chosen" is "two words' in engine.output
    assert 'seta kept "yes"' in (files / "bzconfig.cfg").read_text()


@pytest.mark.parametrize("commands, cvars", [
    (["raise 0"], {}),
    (["raise 1"], {"com_buildScript": 1}),
    (["raise 1"] * 20, {}),
], ids=["fatal", "build script", "too many"])
def test_a_fatal_error_exits_with_1(start, each_target, commands, cvars):
    engine = start(*commands, "quit", target=each_target, **cvars)
    assert engine.wait() == 1
    assert engine.output.endswith("shutdown: Server fatal crashed: on purpose\non purpose\n")


@pytest.mark.parametrize("binding", ["native", "foreign", "legacy"])
def test_a_drop_leaves_a_module_and_the_next_load_starts_afresh(start, files, each_target, binding):
    install(files, each_target, binding)
    engine = start("load", "call 0", "call 0", f"call {RAISE_ERROR}", "com_errorMessage", "load", "call 0", "quit",
                   target=each_target, vm_gameProvider="zarn" if binding == "native" else "retail")
    assert engine.wait() == 0
    assert re.findall(r"^answer (\d+)", engine.output, re.M) == ["1", "2", "1"]
    if binding == "native":
        engine.expect(r"answer 2\nthe module's destructors have run\n\*+")
    engine.expect("ERROR: the module gave up")
    engine.expect("shutdown: Server crashed: the module gave up")
    engine.expect('"com_errorMessage" is "the module gave up')


def test_a_crash_costs_only_the_frame(start, files, wine):
    install(files, wine, "native")
    engine = start("load", f"call {TOUCH_NULL}", "load", "call 0", "quit", target=wine)
    engine.expect(r"Unhandled exception caught\nException Code: ACCESS_VIOLATION\n"
                  r"Exception Address: zarn_bagamex86.dll@[0-9a-f]+$")
    engine.expect("answer 1")
    assert engine.wait() == 0


@pytest.mark.parametrize("action", [TOUCH_NULL, FILL_STACK])
def test_so_it_does_on_linux_when_no_sanitizer_listens(start, files, action):
    install(files, OPTIMISED, "native")
    engine = start("load", f"call {action}", "load", "call 0", "quit", target=OPTIMISED)
    engine.expect("Exception Code: SIGSEGV")
    engine.expect("answer 1")
    assert engine.wait() == 0


@pytest.mark.parametrize("downloaded", [False, True])
def test_a_module_is_copied_out_of_a_pak_unless_that_was_downloaded(start, files, each_target, downloaded):
    with zipfile.ZipFile(files / "mod.pk3", "w", zipfile.ZIP_DEFLATED) as pak:
        pak.writestr(*module(each_target, "native"))
    if downloaded:
        (files / "mod.pk3.downloaded").touch()
    engine = start("load", "quit", target=each_target)
    assert engine.wait() == 0
    engine.expect("downloaded code is never run" if downloaded else r"Loaded .*\.modules-\d+")
    assert not list(files.parent.glob(".modules-*"))


def test_bytecode_is_refused(start):
    assert "Zarn runs only native modules" in start().run("load 2")


@pytest.mark.parametrize("stop", [signal.SIGINT, signal.SIGTERM])
def test_the_end_of_input_is_no_quit_but_a_signal_is(start, stop):
    engine = start(long_value="x" * 3000)
    assert "x" * 3000 in engine.run("long_value")
    engine.send("wait 50; echo still here; wait 1000000")
    engine.process.stdin.close()
    engine.expect("still here")
    engine.process.send_signal(stop)
    assert engine.wait() == 0
    engine.expect("shutdown: Server quit")


def test_a_journal_repeats_a_run(start):
    recorded = start(journal=1)
    recorded.run("wait 20; clock; wait 5; clock")
    assert recorded.quit() == 0
    replayed = start(journal=2)
    assert replayed.wait() == 0
    assert re.findall(r"clock \d+", replayed.output) == re.findall(r"clock \d+", recorded.output) != []


def test_the_steam_users_folder_becomes_the_home_path(start, wine):
    def registry(*words):
        subprocess.run(["wine", "reg", *words, "/f"], env={**os.environ, **wine.environment}, check=True, capture_output=True)

    key = r"HKCU\Software\Valve\Steam\ActiveProcess"
    registry("add", key, "/v", "ActiveUser", "/t", "REG_DWORD", "/d", "1")
    try:
        engine = start("fs_homepath", "quit", target=wine)
        engine.expect(rf'default ".*\\{0x01100001 << 32 | 1}\^7"')
    finally:
        registry("delete", key)


class TestConsoleWindow:
    LOG, BANNER = (34, 16, 20), (74, 27, 36)

    @staticmethod
    def open(start, wine, title, *commands):
        engine = start(*commands, target=wine, com_headless=0, con_title=title, logfile=2)
        return engine, wait_until(lambda: TestConsoleWindow.find(wine, title), "the console window")

    @staticmethod
    def find(wine, title):
        """The window, once it is shown. Wine makes and drops windows while it starts, and a search that meets one
        as it goes fails."""
        try:
            return wine.screen.xdotool("search", "--onlyvisible", "--name", title).split()[0]
        except subprocess.CalledProcessError:
            return None

    @staticmethod
    def shows(wine, color):
        return any(found == color and count > 5000 for count, found in wine.screen.grab().getcolors(1 << 20))

    def test_takes_commands_with_completion_and_history(self, start, files, wine):
        engine, window = self.open(start, wine, "typing")
        log = files / "bconsole.log"
        wait_until(lambda: log.exists() and "Initialization Complete" in log.read_text(), "start-up")
        wait_until(lambda: self.shows(wine, self.LOG), "the log")
        wine.screen.xdotool("windowfocus", "--sync", window)
        wine.screen.xdotool("type", "/ech\thello\r")
        wine.screen.xdotool("key", "Up", "Return")
        wine.screen.xdotool("type", "quit\r")
        assert engine.wait() == 0
        assert log.read_text().splitlines().count("hello") == 2
        assert (files / "b3history").read_text() == "/echo hello\nquit\n"

    def test_keeps_a_fatal_error_on_screen_until_it_is_closed(self, start, wine):
        engine, window = self.open(start, wine, "failing", "raise 0")
        wait_until(lambda: self.shows(wine, self.BANNER), "the banner")
        assert engine.process.poll() is None
        wine.screen.xdotool("windowfocus", "--sync", window, "key", "alt+F4")
        assert engine.wait() == 0
