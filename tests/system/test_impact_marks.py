"""Impact marks in the real game: shots leave marks on the wall they hit, only there, and the marks fade away."""

import re
import subprocess
import time

import pytest

from harness.program import wait_until
from harness.renderer import brightness, changed_share

TITLE = "zarn-marks"
#: A small window without the HUD and the gun, so that only the world and its marks are left to compare.
CLIENT = {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": 640, "r_customHeight": 360, "s_initsound": 0,
          "cl_title": TITLE, "g_doWarmup": 1, "cg_draw2D": 0, "cg_drawGun": 0, "cg_brassTime": 0,
          "cg_impactMarkTime": 8000, "activeAction": "team free; echo joined"}
#: Where the shooter stands and which way it looks (x y z yaw), facing a plain wall a few paces away; the weapon,
#: and how long the button stays down after the first hit, in seconds.
SHOTS = {
    "machine-gun": ("proving", "-560 -1000 40 90", 2, 1.0),
    "rocket": ("atrium", "760 -96 40 0", 5, 0),
}
#: The middle of the view, where every round lands (in percent of the window), and what lies well outside it.
MIDDLE = (45, 42, 55, 58)
OUTSIDE = [(0, 0, 100, 20), (0, 80, 100, 100), (0, 0, 20, 100), (80, 0, 100, 100)]
#: How much darker the middle becomes, and how much of the rest may change, for noise in the software renderer.
DARKENING = 5
STRAY_CHANGE = 0.002
#: A faded mark leaves the wall as it was.
FADED_CHANGE = 0.002
MARK_TIMEOUT = 60
#: Seconds.
WEAPON_CHANGE = 1.5


def window_area(display):
    window = display.xdotool("search", "--onlyvisible", "--name", TITLE).split()[0]
    shell = display.xdotool("getwindowgeometry", "--shell", window)
    place = {key: int(value) for key, value in re.findall(r"^(\w+)=(\d+)$", shell, re.M)}
    return place["X"], place["Y"], place["X"] + place["WIDTH"], place["Y"] + place["HEIGHT"]


def steady(picture):
    """The picture once two grabs in a row agree: smoke, flashes and lights have died away."""
    def agree():
        first = picture()
        time.sleep(0.5)
        return first if picture().tobytes() == first.tobytes() else None
    return wait_until(agree, "a steady picture", MARK_TIMEOUT)


@pytest.mark.parametrize("weapon", SHOTS)
def test_shots_mark_the_wall_where_they_hit_and_the_marks_fade(start_engine, display, weapon):
    map, place, number, hold = SHOTS[weapon]
    client = start_engine("zarn", f"devmap {map} ffa", environment=display.environment, cvars=CLIENT)
    client.expect("^joined", timeout=MARK_TIMEOUT)
    # The player's hands are not drawn, so nothing shows when the server has given the weapons and when the new one
    # is up: each takes well under this long.
    for line in ["give all", f"weapon {number}; setviewpos {place}"]:
        client.run(line)
        time.sleep(WEAPON_CHANGE)
    area = wait_until(lambda: _try(window_area, display), "the window")
    picture = lambda: display.grab().crop(area)

    before = steady(picture)
    # The button is held until the first shot lands, then for the weapon's time.
    client.send("+attack")
    wait_until(lambda: changed_share(before, picture(), MIDDLE) > 0, "the first shot to land", MARK_TIMEOUT)
    time.sleep(hold)
    client.send("-attack")
    marked = steady(picture)

    assert brightness(before, MIDDLE) - brightness(marked, MIDDLE) > DARKENING, "no mark where the shots hit"
    for outside in OUTSIDE:
        assert changed_share(before, marked, outside) < STRAY_CHANGE, f"the picture changed at {outside}"

    wait_until(lambda: changed_share(before, picture(), MIDDLE) < FADED_CHANGE, "the marks to fade", MARK_TIMEOUT)


def _try(find, *arguments):
    try:
        return find(*arguments)
    except subprocess.CalledProcessError:
        return None
