"""The HTML menus in the web runtime over the headless browser, as a player in the client's window sees them."""

import time
from pathlib import Path

import pytest

from harness.targets import NATIVE
from harness.web_pack import RUNTIME_FILES, runtime_folder

CHROMIUM = Path("/usr/lib/chromium/chromium")
RUNTIME = runtime_folder(NATIVE)

_browser_missing = pytest.mark.skipif(
    not CHROMIUM.exists() or not all((RUNTIME / f).exists() for f in RUNTIME_FILES),
    reason="the browser or the web runtime is not installed")


def needs_browser(test):
    """Browsers under the sanitizers take much of the machine: their tests run one after another."""
    return pytest.mark.xdist_group("browser")(_browser_missing(test))


#: Under the sanitizers the client and the browser start slowly; a passing run never waits this long.
TIMEOUT = 180
WIDTH, HEIGHT = 1280, 720
WINDOW = {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": WIDTH, "r_customHeight": HEIGHT, "s_driver": "null"}
#: The page is laid out on a surface of 1920 x 1080 and shown in the window at this scale.
PAGE_SCALE = WIDTH / 1920


def on_window(place):
    return round(place[0] * PAGE_SCALE), round(place[1] * PAGE_SCALE)


def click(display, place):
    x, y = on_window(place)
    display.xdotool("mousemove", x + 1, y + 1)
    display.xdotool("mousemove", x, y)
    # The host takes the pointer's place from motion events, which a click at once after the move can pass.
    time.sleep(0.3)
    display.xdotool("click", 1)
