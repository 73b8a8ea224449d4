"""The short form of the soak: a few simulated minutes over several game types, with map changes and restarts, and a
minute of a real-time match with a client on each renderer. scripts/soak runs the whole of it."""

import pytest

from harness import soak

#: A free-for-all type, a round type and an objective type, on both maps.
TYPES = ["ffa", "ca", "ctf"]
MINUTES = 4
CYCLES = soak.FULL_CYCLES


def test_bots_play_several_types_through_map_changes_and_restarts_without_reports_drops_or_zone_growth(
        start_engine, tmp_path):
    plan = soak.plan(MINUTES, CYCLES, TYPES)
    assert any(leg.restart for leg in plan.legs)

    result = soak.run(start_engine, tmp_path / "soak", plan, timeout=MINUTES * 60 / soak.SLOWEST_SPEED + 60)

    assert not result.findings(), "\n\n".join(result.findings())
    # Every type was played: its bots killed, or picked things up.
    for number, leg in enumerate(plan.legs):
        assert result.played(number), f"nobody played {leg.game_type} in cycle {leg.cycle}"


CLIENT_SECONDS = 60


def test_a_client_on_each_renderer_plays_a_match_of_bots_without_reports_or_drops(start_engine, vulkan_environment,
                                                                                 tmp_path):
    renderers = soak.built_renderers()
    assert {"glx", "vk"} <= set(renderers)
    leg = soak.play_with_clients(start_engine, tmp_path, vulkan_environment, CLIENT_SECONDS, renderers)
    assert not leg.findings(), "\n\n".join(leg.findings())
    assert set(leg.colours) == set(renderers)


def memory_by_leg(plan, botlib_by_cycle, overrides=None):
    """The same botlib bytes after every leg's load in a cycle, except the legs named in `overrides`."""
    def botlib(leg):
        return (overrides or {}).get(leg.game_type, botlib_by_cycle)[leg.cycle]

    return {number: soak.Memory(0, {"botlib": botlib(leg)}, 0) for number, leg in enumerate(plan.legs)}


@pytest.mark.parametrize("botlib_by_cycle", [
    [500, 600, 500],  # a bot's queued chat line in the middle cycle
    [500, 500, 776],  # the same in the last cycle: a line said just before the map change
    [500, 540, 540],  # something loaded for the first time in the second cycle
])
def test_a_block_that_comes_once_is_not_growth(botlib_by_cycle):
    plan = soak.plan(MINUTES, CYCLES, TYPES)
    assert soak.Result(plan, "", 0, 1, memory_by_leg(plan, botlib_by_cycle)).growth() == []


def test_a_few_bytes_left_by_each_cycle_are_growth_even_where_a_block_that_comes_once_hides_them():
    plan = soak.plan(MINUTES, CYCLES, TYPES)
    leaking = [500, 509, 518]
    hidden_on_ca = {"ca": [500, 609, 518]}

    found = soak.Result(plan, "", 0, 1, memory_by_leg(plan, leaking)).growth()
    # The first leg's first cycle is left out: the server starts it without bots, and two readings are too few.
    assert found == [f"the zone's botlib blocks grew on {game_type}, cycle by cycle: 500, 509, 518 bytes"
                     for game_type in TYPES[1:]]
    found = soak.Result(plan, "", 0, 1, memory_by_leg(plan, leaking, hidden_on_ca)).growth()
    assert found == ["the zone's botlib blocks grew on ctf, cycle by cycle: 500, 509, 518 bytes"]
