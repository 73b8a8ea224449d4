"""The order in which the system tests are handed to the workers: the longest work first, by stored durations."""

import dataclasses

import pytest

from harness import schedule


@dataclasses.dataclass
class Item:
    nodeid: str
    group: str = None
    fixturenames: tuple = ()

    def get_closest_marker(self, name):
        assert name == schedule.GROUP_MARK
        return pytest.mark.xdist_group(self.group).mark if self.group else None

    def add_marker(self, marker):
        self.group = marker.args[0]


def test_the_longest_work_goes_first_and_a_group_counts_as_its_tests_together():
    items = [Item("a.py::quick"), Item("a.py::long"), Item("b.py::one", "pair"), Item("b.py::unknown"),
             Item("c.py::two", "pair"), Item("c.py::middle"), Item("c.py::other_quick")]
    stored = {"a.py::quick": 1, "a.py::long": 50, "b.py::one": 30, "c.py::two": 30, "c.py::middle": 40,
              "c.py::other_quick": 1}
    schedule.longest_first(items, stored)
    # The pair's sixty seconds come first; equals, and the tests that took no stored time, keep their order.
    assert [item.nodeid for item in items] == ["b.py::one", "c.py::two", "a.py::long", "c.py::middle", "a.py::quick",
                                               "c.py::other_quick", "b.py::unknown"]


def test_the_quickest_work_waits_behind_each_workers_first_piece():
    items = [Item(f"t.py::{name}") for name in "abcdef"] + [Item("g.py::one", "pair"), Item("t.py::g"),
                                                          Item("g.py::two", "pair"), Item("t.py::h")]
    schedule.quick_pieces_second(items, workers=2)
    # Pieces a, b start the workers; the last two pieces, g and h, follow them; a group moves as one.
    assert [item.nodeid for item in items] == ["t.py::a", "t.py::b", "t.py::g", "t.py::h", "t.py::c", "t.py::d",
                                               "t.py::e", "t.py::f", "g.py::one", "g.py::two"]
    few = [Item(f"t.py::{name}") for name in "abcd"]
    schedule.quick_pieces_second(few, workers=2)
    assert [item.nodeid for item in few] == [f"t.py::{name}" for name in "abcd"]


def test_traced_tests_are_shared_out_among_a_few_groups_by_their_durations():
    traced = (schedule.TRACING_FIXTURE,)
    seconds = [100, 90, 80, 30, 20, 10]
    items = [Item(f"t.py::traced_{number}", fixturenames=traced) for number in range(len(seconds))]
    items += [Item("t.py::grouped_already", "browser", traced), Item("t.py::raster")]
    schedule.share_out_traced(items, {item.nodeid: time for item, time in zip(items, seconds)})
    groups = [schedule.TRACED_GROUP.format(number) for number in range(schedule.TRACED_GROUPS)]
    # Each new test goes to the group with the least so far: 100 + 10, 90 + 20, 80 + 30.
    assert [item.group for item in items] == [groups[0], groups[1], groups[2], groups[2], groups[1], groups[0],
                                              "browser", None]


@pytest.mark.parametrize("node_id, plain", [
    ("t.py::test", "t.py::test"),
    ("t.py::test@browser", "t.py::test"),
    ("t.py::test[a]@media-1", "t.py::test[a]"),
    ("t.py::test[user@host]", "t.py::test[user@host]"),
])
def test_the_stored_id_leaves_out_the_group_the_scheduler_added(node_id, plain):
    assert schedule.plain_id(node_id) == plain


def test_stored_durations_keep_the_slower_tests_and_read_back(tmp_path):
    path = tmp_path / "durations.txt"
    assert schedule.read_durations(path) == {}
    slow = schedule.STORED_SECONDS + 1
    schedule.write_durations({"t.py::slow": slow, "t.py::quick": schedule.STORED_SECONDS - 1,
                               "t.py::slower[x y]": 2 * slow}, path)
    assert schedule.read_durations(path) == {"t.py::slower[x y]": 2 * slow, "t.py::slow": slow}
    assert path.read_text().splitlines()[1].endswith("t.py::slower[x y]")
