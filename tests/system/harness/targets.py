"""The builds under test, and how to start a program of each."""

import dataclasses
import os
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[3]


@dataclasses.dataclass(frozen=True)
class Target:
    preset: str
    #: What its programs need in their environment.
    environment: dict = dataclasses.field(default_factory=dict)
    #: The Display that all its programs share, where they must.
    screen: object = None

    @property
    def is_windows(self):
        return self.preset.startswith("win")

    @property
    def stage(self):
        return ROOT / "build" / self.preset / "stage"

    @property
    def testbin(self):
        return ROOT / "build" / self.preset / "testbin"

    def command(self, program):
        """The words that start a program of the stage folder, or one of the tests' own."""
        name = f"{program}.exe" if self.is_windows else program
        path = self.testbin / name if (self.testbin / name).exists() else self.stage / name
        return ["wine", str(path)] if self.is_windows else [str(path)]

    def path(self, path):
        """A path as this target's programs spell it."""
        return "Z:" + str(path).replace("/", "\\") if self.is_windows else str(path)


SANITIZER_OPTIONS = {
    # The sanitizers' own record of dynamic TLS, kept by intercepting __tls_get_addr, misreads this C library's blocks:
    # depending on the layout of memory, the leak check at exit then scans a made-up range and dies. Without it the
    # check still finds those blocks, which are heap blocks that the thread's vector of TLS blocks points to.
    "ASAN_OPTIONS": "intercept_tls_get_addr=0",
    "UBSAN_OPTIONS": "print_stacktrace=1",
    "LSAN_OPTIONS": f"suppressions={pathlib.Path(__file__).with_name('foreign_leaks.txt')}:print_suppressions=0",
}

#: Where the tests run unless they ask for another target. ZARN_TEST_PRESET=linux is quicker for a first look.
NATIVE = Target(os.environ.get("ZARN_TEST_PRESET", "linux-asan"), SANITIZER_OPTIONS)
OPTIMISED = Target("linux")
