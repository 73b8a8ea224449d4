"""The short form of the soak: a few simulated minutes over several game types, with map changes and restarts.
scripts/soak runs the whole of it."""

from harness import soak

#: A free-for-all type, a round type and an objective type, on both maps.
TYPES = ["ffa", "ca", "ctf"]
MINUTES = 4
CYCLES = 2


def test_bots_play_several_types_through_map_changes_and_restarts_without_reports_drops_or_zone_growth(
        start_engine, tmp_path):
    plan = soak.plan(MINUTES, CYCLES, TYPES)
    assert any(leg.restart for leg in plan.legs)

    result = soak.run(start_engine, tmp_path / "soak", plan, timeout=MINUTES * 60 / soak.SLOWEST_SPEED + 60)

    assert not result.findings(), "\n\n".join(result.findings())
    # Every type was played: its bots killed, or picked things up.
    for number, leg in enumerate(plan.legs):
        assert result.played(number), f"nobody played {leg.game_type} in cycle {leg.cycle}"
