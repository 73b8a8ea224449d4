"""A running program whose output a test can wait for."""

import itertools
import os
import re
import shlex
import signal
import subprocess
import threading
import time

#: Generous, because the machine may be busy; a passing test never waits this long.
TIMEOUT = 120
#: How long a program that has closed its output may take to end.
CLOSING_TIME = 5
SANITIZER_REPORT = re.compile(r"ERROR: \w+Sanitizer|runtime error:")


def wait_until(condition, what, timeout=TIMEOUT):
    """Polls until the condition gives something true, and returns that."""
    deadline = time.monotonic() + timeout
    while not (result := condition()):
        assert time.monotonic() < deadline, f"timed out waiting for {what}"
        time.sleep(0.05)
    return result


class Program:
    def __init__(self, target, name, arguments, environment=None):
        self.target = target
        self.name = name
        self.output = ""
        self._seen = 0
        self._ended = False
        self._changed = threading.Condition()
        self._started = time.monotonic()
        self._closed_after = None
        self.process = subprocess.Popen(
            target.command(name) + [str(argument) for argument in arguments],
            cwd=target.stage,
            env={**os.environ, **target.environment, **(environment or {})},
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
        )
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        while chunk := self.process.stdout.read1():
            with self._changed:
                self.output += chunk.decode("latin-1").replace("\r", "")
                self._changed.notify_all()
        with self._changed:
            self._ended = True
            self._closed_after = time.monotonic() - self._started
            self._changed.notify_all()

    def expect(self, pattern, timeout=TIMEOUT):
        """Waits for a regular expression in the output after the previous match."""
        expression = re.compile(pattern, re.M)
        with self._changed:
            self._changed.wait_for(lambda: self._ended or expression.search(self.output, self._seen), timeout)
            match = expression.search(self.output, self._seen)
        assert match, f"{self.name} never printed {pattern!r}; {self._how_it_stands(timeout)}:\n{self.output[-3000:]}"
        self._seen = match.end()
        return match

    def _how_it_stands(self, timeout):
        """Whether the program had ended, which a wait that gave up cannot tell from the output alone."""
        if self._ended:
            try:
                code = describe_exit(self.process.wait(CLOSING_TIME))
            except subprocess.TimeoutExpired:
                code = "an exit code not yet known"
            return f"it closed its output {self._closed_after:.1f} s after its start, with {code}, ending with"
        return f"it was still running after {timeout} s, its output ending with"

    def send(self, line):
        self.process.stdin.write(line.encode("latin-1") + b"\n")
        self.process.stdin.flush()

    def wait(self, timeout=TIMEOUT):
        """Waits for the program to end and returns its exit code."""
        code = self.process.wait(timeout)
        self._reader.join(5)
        return code

    def close(self):
        """Ends the program, and fails the test when a sanitizer has spoken."""
        if self.process.poll() is None:
            self.process.terminate()
        try:
            self.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.wait()
        report = SANITIZER_REPORT.search(self.output)
        assert not report, f"{self.name}:\n{self.output[max(report.start() - 500, 0):][:6000]}"


class Engine(Program):
    """zarn or zarn_ded, with a home folder and a port of its own."""

    GAME_FOLDER = "baseb3"
    #: The settings that a player's sessions save. Without an account the home of a program is its own folder, so a
    #: stage that someone has played from holds them, and the search path would hand them to every test. Each home
    #: has its own, unless the test has written them.
    SETTINGS_SCRIPTS = ("bzconfig.cfg", "repconfig.cfg", "autoexec.cfg")

    def __init__(self, target, name, home, port, commands=(), cvars=None, environment=None):
        self.home = home
        self.port = port
        self.files = home / self.GAME_FOLDER
        self.files.mkdir(parents=True, exist_ok=True)
        for script in (self.files / settings for settings in self.SETTINGS_SCRIPTS):
            if not script.exists():
                script.write_text("// This home's settings, in place of those of the program folder.\n")
        self._marks = itertools.count()
        # Without Steam a client would ask, in a box that waits for a click, whether to wait for a sign-in.
        settings = {"fs_homepath": target.path(home), "net_ip": "127.0.0.1", "net_port": port, "net_ip6": "::1",
                    "net_port6": port, "com_steamLoginPrompt": 0, **(cvars or {})}
        if name == "zarn_ded" and target.is_windows:
            # Otherwise it has a console window in place of the standard handles.
            settings.setdefault("com_headless", 1)
        arguments = [word for cvar, value in settings.items() for word in ("+set", cvar, value)]
        for command in commands:
            # Wine puts quotes around an argument with blanks, which would hide its plus sign.
            arguments += shlex.split(f"+{command}") if target.is_windows else [f"+{command}"]
        super().__init__(target, name, arguments, environment)

    def run(self, line, timeout=TIMEOUT):
        """Runs a console line and returns what was printed meanwhile."""
        mark = f"mark-{next(self._marks)}"
        self.send(f"echo {mark}-begin; {line}; echo {mark}-end")
        return self.expect(rf"(?s)^{mark}-begin *\n(.*?)^{mark}-end *$", timeout)[1]

    def quit(self):
        self.send("quit")
        return self.wait()


def describe_exit(code):
    """A negative code is the signal that ended the program, as the kernel's out-of-memory killer would."""
    if code >= 0:
        return f"exit code {code}"
    try:
        return f"signal {signal.Signals(-code).name}"
    except ValueError:
        return f"signal {-code}"


def write_game_files(home, files):
    """Puts texts or bytes, by their paths, into the game folder of a home that a program is about to be given."""
    folder = home / Engine.GAME_FOLDER
    for name, contents in files.items():
        (folder / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / name).write_bytes(contents if isinstance(contents, bytes) else contents.encode("latin-1"))
    return folder
