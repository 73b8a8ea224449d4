"""Runs the longest tests first, by how long they took in a recent run.

The workers take tests in the order of the collection. A long test that a worker takes up near the end holds up the
whole run while the other workers have nothing left to do, so the tests are ordered by their stored durations, longest
first; the quick ones, which are not stored, keep their places after them and fill the gaps at the end. A group of tests
that one worker runs in turn counts as one piece of work, as long as its tests together.

`--store-durations` writes what the run measured into the file, beside the durations of the tests it did not run."""

import collections
import pathlib

import pytest

DURATIONS = pathlib.Path(__file__).resolve().parents[1] / "durations.txt"
HEADER = "# Seconds that each of the slower system tests took, set up and torn down, in a recent run.\n"
#: Quicker tests are not stored.
STORED_SECONDS = 5
GROUP_MARK = "xdist_group"
#: The scheduler runs a grouped test under its id with this and the group's name appended.
GROUP_SEPARATOR = "@"


def read_durations(path=DURATIONS):
    if not path.exists():
        return {}
    lines = (line.split(maxsplit=1) for line in path.read_text().splitlines() if line and not line.startswith("#"))
    return {test: float(seconds) for seconds, test in lines}


def write_durations(durations, path=DURATIONS):
    slow = sorted(((seconds, test) for test, seconds in durations.items() if seconds >= STORED_SECONDS), reverse=True)
    path.write_text(HEADER + "".join(f"{seconds:.0f} {test}\n" for seconds, test in slow))


def plain_id(node_id):
    """A test's id without the group that the scheduler may have added, as the parameters' brackets allow."""
    at = node_id.rfind(GROUP_SEPARATOR)
    return node_id[:at] if at > node_id.rfind("]") else node_id


def work_unit(item):
    """The tests that one worker runs together: a group, or a test on its own."""
    group = item.get_closest_marker(GROUP_MARK)
    return ("group", group.args[0] if group.args else group.kwargs.get("name")) if group else ("test", item.nodeid)


def longest_first(items, durations):
    """Orders the tests by the stored time of their pieces of work, longest first, keeping the order of equals."""
    units = {item.nodeid: work_unit(item) for item in items}
    unit_seconds = collections.Counter()
    for item in items:
        unit_seconds[units[item.nodeid]] += durations.get(plain_id(item.nodeid), 0)
    items.sort(key=lambda item: -unit_seconds[units[item.nodeid]])


def pytest_addoption(parser):
    parser.addoption("--store-durations", action="store_true",
                     help=f"store how long the slower tests took in {DURATIONS.name}, for the order of later runs")


@pytest.hookimpl(tryfirst=True)
def pytest_collection_modifyitems(items):
    longest_first(items, read_durations())


class Measured:
    """Adds up the phases of each test on the process that hears of them all."""

    def __init__(self):
        self.seconds = collections.Counter()

    def pytest_runtest_logreport(self, report):
        self.seconds[plain_id(report.nodeid)] += report.duration

    def pytest_sessionfinish(self, session):
        write_durations({**read_durations(), **self.seconds})


def pytest_configure(config):
    # Every worker reports to the controller, which alone writes the file.
    if config.getoption("store_durations") and not hasattr(config, "workerinput"):
        config.pluginmanager.register(Measured(), "stored durations")
