"""The Windows client's own sound devices, opened under Wine."""

import pytest

from harness.program import wait_until


@pytest.mark.parametrize("driver, name", [("wasapi", "WASAPI"), ("dsound", "DirectSound")])
def test_the_mixer_opens_each_windows_device(start_engine, wine, tmp_path, driver, name):
    home = tmp_path / "home"
    log = home / "baseb3" / "bconsole.log"
    cvars = {"logfile": 2, "r_fullscreen": 0, "s_backend": "legacy", "s_driver": driver, "developer": 1}
    engine = start_engine("zarn", "wait 50", "quit", target=wine, home=home, cvars=cvars)
    assert engine.wait() == 0
    text = wait_until(lambda: log.exists() and log.read_text(errors="replace"), "the log")
    assert f"Using {name} subsystem" in text
    assert "Sound initialization successful." in text
    assert "DirectSound fallback" not in text
