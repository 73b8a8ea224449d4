"""The Windows sound device's feeding thread, run under Wine over a stand-in device of the probe's own."""

import os
import subprocess

PROBE_TIMEOUT = 120


def test_a_stop_asked_for_while_the_feeder_prepares_the_device_ends_the_feeder(wine):
    # The device is lost while the feeder fills it with silence before playback: the feeder must not then run on,
    # still holding the lost device, as if it played.
    result = subprocess.run(wine.command("wasapi_probe"), env={**os.environ, **wine.environment},
                            capture_output=True, text=True, timeout=PROBE_TIMEOUT)
    assert result.returncode == 0, result.stdout + result.stderr
    assert result.stdout.splitlines() == ["started 0", "stopped"], result.stdout + result.stderr
