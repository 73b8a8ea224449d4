"""The order in which the workers take the system tests: the longest work first, and only a few ray-traced clients at
once.

The workers take tests in the order of the collection. A long test that a worker takes up near the end holds up the
whole run while the other workers have nothing left to do, so the tests are ordered by how long they took in a recent
run, longest first; the quick ones, which are not stored, keep their places after them and fill the gaps at the end. A
group of tests that one worker runs in turn counts as one piece of work, as long as its tests together.

A worker starts a test only once it holds the next one, so at the start the scheduler hands each worker whose first
piece is a single test a second piece, which waits behind the first. In longest-first order that second piece would be
among the longest of all, held back for the whole of the longest tests; one of the quickest takes its place instead.

Those longest tests are mostly clients that trace on the software driver under the sanitizers, and each takes several
GB: started together they would take more memory than the machine has. They are shared out among a few groups, each
run on one worker, balanced by their stored durations.

`--store-durations` writes what the run measured into the file, beside the durations of the tests it did not run."""

import collections
import os
import pathlib

import pytest

DURATIONS = pathlib.Path(__file__).resolve().parents[1] / "durations.txt"
HEADER = "# Seconds that each of the slower system tests took, set up and torn down, in a recent run.\n"
#: Quicker tests are not stored.
STORED_SECONDS = 5
GROUP_MARK = "xdist_group"
#: The group of a mark that names none.
UNNAMED_GROUP = "default"
#: The scheduler runs a grouped test under its id with this and the group's name appended.
GROUP_SEPARATOR = "@"
#: The fixture that puts a test's programs on the driver that can trace.
TRACING_FIXTURE = "tracing_environment"
#: No more ray-traced tests than this run at once.
TRACED_GROUPS = 3
TRACED_GROUP = "traced-{}"
#: How many workers the run has, in each worker's environment; unset when the tests run in one process.
WORKER_COUNT = "PYTEST_XDIST_WORKER_COUNT"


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


def group_of(item):
    mark = item.get_closest_marker(GROUP_MARK)
    if not mark:
        return None
    return mark.args[0] if mark.args else mark.kwargs.get("name", UNNAMED_GROUP)


def work_unit(item):
    """The tests that one worker runs together: a group, or a test on its own."""
    group = group_of(item)
    return ("group", group) if group else ("test", item.nodeid)


def share_out_traced(items, durations):
    """Puts each ray-traced test that is in no group yet into the least loaded of the traced groups, longest first."""
    traced = [item for item in items if TRACING_FIXTURE in item.fixturenames and not group_of(item)]
    loads = [0.0] * TRACED_GROUPS
    for item in sorted(traced, key=lambda item: -durations.get(plain_id(item.nodeid), 0)):
        lightest = loads.index(min(loads))
        loads[lightest] += durations.get(plain_id(item.nodeid), 0)
        item.add_marker(pytest.mark.xdist_group(TRACED_GROUP.format(lightest)))


def longest_first(items, durations):
    """Orders the tests by the stored time of their pieces of work, longest first, keeping the order of equals."""
    units = {item.nodeid: work_unit(item) for item in items}
    unit_seconds = collections.Counter()
    for item in items:
        unit_seconds[units[item.nodeid]] += durations.get(plain_id(item.nodeid), 0)
    items.sort(key=lambda item: -unit_seconds[units[item.nodeid]])


def quick_pieces_second(items, workers):
    """Moves the last pieces of work, the quickest, to follow the first piece of each of the workers."""
    order = list(dict.fromkeys(work_unit(item) for item in items))
    if len(order) <= 2 * workers:
        return
    moved = order[:workers] + order[-workers:] + order[workers:-workers]
    rank = {unit: number for number, unit in enumerate(moved)}
    items.sort(key=lambda item: rank[work_unit(item)])


def pytest_addoption(parser):
    parser.addoption("--store-durations", action="store_true",
                     help=f"store how long the slower tests took in {DURATIONS.name}, for the order of later runs")


# Before the scheduler's own hook, which reads the groups.
@pytest.hookimpl(tryfirst=True)
def pytest_collection_modifyitems(items):
    durations = read_durations()
    share_out_traced(items, durations)
    longest_first(items, durations)
    workers = int(os.environ.get(WORKER_COUNT, 0))
    if workers:
        quick_pieces_second(items, workers)


class Measured:
    """Adds up the phases of each test on the process that hears of them all."""

    def __init__(self):
        self.seconds = collections.Counter()

    def pytest_runtest_logreport(self, report):
        self.seconds[plain_id(report.nodeid)] += report.duration

    def pytest_sessionfinish(self):
        write_durations({**read_durations(), **self.seconds})


def pytest_configure(config):
    # Every worker reports to the controller, which alone writes the file.
    if config.getoption("store_durations") and not hasattr(config, "workerinput"):
        config.pluginmanager.register(Measured(), "stored durations")
