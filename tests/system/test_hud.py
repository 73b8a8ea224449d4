"""The HUD as a player in a match sees it."""

import contextlib

import pytest

from harness.display import Display
from test_client import start_server
from test_renderer_switch import picture

#: A player alone in the warmup holds every weapon of the level and has the first one chosen.
CLIENT = {"r_fullscreen": 0, "r_mode": -1, "s_initsound": 0, "cl_renderer": "glx", "cg_drawGun": 0}
#: The weapon bar's columns, by their cg_weaponBar value, and the side of the screen that each keeps to.
COLUMNS = {1: "left", 2: "right"}
#: The chosen weapon's box spans 92 to 112 of the 480 units of the screen's height; these rows lie between the
#: curves of its corners, where its side is a straight amber line.
BOX_SIDE_ROWS = (96, 108)
#: The side lies within this many units of the screen's edge.
EDGE_REACH = 4


def is_amber(pixel):
    red, green, blue = pixel
    return red >= 200 and 140 <= green <= 200 and blue <= 110


def box_side_columns(shot, side):
    """The columns near that edge of the picture where the box's side runs whole."""
    scale = shot.height / 480
    rows = range(round(BOX_SIDE_ROWS[0] * scale), round(BOX_SIDE_ROWS[1] * scale))
    reach = round(EDGE_REACH * scale)
    columns = range(reach) if side == "left" else range(shot.width - reach, shot.width)
    return [x for x in columns if all(is_amber(shot.getpixel((x, y))) for y in rows)]


@pytest.mark.parametrize("size", [(1280, 720), (1024, 768)], ids=["16:9", "4:3"])
def test_the_weapon_bar_shows_its_box_whole_at_each_edge(start_engine, size, tmp_path):
    width, height = size
    server = start_server(start_engine)
    with contextlib.closing(Display(1280, 800)) as display:
        client = start_engine("zarn", f"connect 127.0.0.1:{server.port}", environment=display.environment,
                              cvars={**CLIENT, "r_customWidth": width, "r_customHeight": height})
        server.expect("ClientBegin: 0")
        client.send("team f")
        server.expect("ClientBegin: 0")
        for layout, side in COLUMNS.items():
            shot = picture(client, f"cg_weaponBar {layout}")
            whole = box_side_columns(shot, side)
            if not whole:
                shot.save(tmp_path / f"{side}.png")
            assert whole, f"the box's {side} side is cut by the screen's edge: {tmp_path}"
