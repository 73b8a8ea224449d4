"""The short form of the soak: a few simulated minutes over several game types, with map changes and restarts.
scripts/soak runs the whole of it."""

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


def test_a_block_that_stays_is_growth_and_one_that_comes_and_goes_is_not():
    plan = soak.plan(MINUTES, CYCLES, TYPES)
    per_cycle = len(TYPES)

    def result(botlib_by_cycle):
        memory = {number: soak.Memory(0, {"botlib": botlib_by_cycle[plan.legs[number].cycle]}, 0)
                  for number in range(len(plan.legs))}
        return soak.Result(plan, "", 0, 1, memory)

    assert result([500, 600, 500]).growth() == []
    leaking = result([500, 500, 540]).growth()
    assert len(leaking) == per_cycle, leaking
    # The first leg's first cycle is left out: the server starts it without bots.
    assert "on ffa, cycle by cycle: 500, 540 bytes" in leaking[0] and "on ca, cycle by cycle: 500, 500, 540" in leaking[1]
