"""Choosing the renderer: on the Settings page, and again and again in a running match, where the match, the HUD and
the menus stay and memory settles."""

import collections
import itertools
import pathlib
import re

import pytest
from PIL import Image

import test_menus as menus
from harness.program import wait_until
from harness.renderer import changed_share
from harness.targets import NATIVE, OPTIMISED
from harness.vulkan import VALIDATION_MESSAGE
from test_client import start_server

#: The renderers, in the order they take turns; a module that is not built here sits out.
RENDERERS = ("glx", "vk", "rtx")
SWITCHES = 20
#: Both builds run the test; only the optimised one keeps no freed blocks back, so only its resident size is weighed.
TARGETS = (NATIVE, OPTIMISED)
#: A small window, since software drivers under the sanitizers draw a few frames a second; no gun, which sways.
CLIENT = {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": 640, "r_customHeight": 360, "s_initsound": 0,
          "cg_drawFPS": 0, "cg_drawGun": 0}
#: Frames drawn after a switch before the picture, so that the new renderer has shown a settled view.
SETTLE_FRAMES = 40
#: The view of a player who stands still is the same after any number of switches, but for the animated water and
#: lights, the spinning and bobbing items and the health that ticks down: pictures are compared in blocks of this many
#: pixels, below the drifting clouds and the centred message (in percent of the picture), and a few blocks may differ.
#: A view from another place, or without its HUD, differs in most of them.
COARSE_BLOCK = 16
BELOW_THE_SKY = (0, 30, 100, 100)
PICTURE_TOLERANCE = 32
DIFFERING_SHARE = 0.08
#: The in-game menu covers much of the view with its panels.
MENU_SHARE = 0.2
#: The HUD's strip along the foot of the view, in percent of the picture, and how much of it the HUD covers at least.
HUD_STRIP = (0, 85, 100, 100)
HUD_SHARE = 0.02
#: The resident size stops growing: the allocators and the drivers keep what the first load of each renderer took, and
#: from each renderer's second load to its last, four to six loads later, it grows by less than this (it stays within
#: about 5 MB). A renderer that leaks its images or its hunk, or an allocator that keeps a few MB more of each unloaded
#: driver, grows by 15 to 30 MB.
MOST_GROWTH_KB = 12 * 1024


def resident_kb(program):
    status = pathlib.Path(f"/proc/{program.process.pid}/status").read_text()
    return int(re.search(r"^VmRSS:\s+(\d+) kB", status, re.M)[1])


def built_renderers():
    return [name for name in RENDERERS if all((target.stage / f"zarn_{name}_x86.so").exists() for target in TARGETS)]


def picture(client, *commands):
    """A screenshot taken after the commands and a few frames."""
    client.send("; ".join([*commands, f"wait {SETTLE_FRAMES}", "screenshot"]))
    path = client.expect(r"(?m)^Wrote (\S+) *$")[1]
    with Image.open(client.files / path) as shot:
        return shot.convert("RGB")


def coarse(picture):
    return picture.resize((picture.width // COARSE_BLOCK, picture.height // COARSE_BLOCK), Image.BOX)


def growth_after_first_load(sizes):
    """What each renderer's loads after its second added to the resident size, by renderer."""
    return {name: readings[-1] - readings[1] for name, readings in sizes.items()}


@pytest.mark.parametrize("target", TARGETS, ids=lambda target: target.preset)
def test_renderers_switch_twenty_times_in_a_match_and_keep_it(start_engine, vulkan_environment, target, tmp_path):
    renderers = built_renderers()
    server = start_server(start_engine)
    # The validation layer keeps records of its own, which are not the renderers' to settle.
    environment = vulkan_environment if target is NATIVE else {**vulkan_environment, "VK_INSTANCE_LAYERS": ""}
    client = start_engine("zarn", f"connect 127.0.0.1:{server.port}", target=target, environment=environment,
                          cvars={**CLIENT, "cl_renderer": renderers[0]})
    server.expect("ClientBegin: 0")
    client.send("team f")
    server.expect("ClientBegin: 0")
    # The player stands where it spawned, untouched in the warmup, so its view and its HUD stay as they are.
    without_hud = picture(client, "wait 200", "cg_draw2D 0")
    first_view = {renderers[0]: picture(client, "cg_draw2D 1")}
    first_menu = {}

    sizes = collections.defaultdict(list)
    for name in itertools.islice(itertools.cycle([*renderers[1:], renderers[0]]), SWITCHES):
        view = picture(client, f"renderer_switch {name}")
        assert changed_share(view, without_hud, HUD_STRIP, PICTURE_TOLERANCE) > HUD_SHARE, f"{name} shows no HUD"
        if name in first_view:
            share = changed_share(coarse(view), coarse(first_view[name]), BELOW_THE_SKY, PICTURE_TOLERANCE)
            if share >= DIFFERING_SHARE:
                first_view[name].save(tmp_path / f"{name}-first.png")
                view.save(tmp_path / f"{name}-later.png")
            assert share < DIFFERING_SHARE, f"the view or the HUD of {name} changed across the switches: {tmp_path}"
        else:
            first_view[name] = view
        if name not in first_menu:
            first_menu[name] = picture(client, "togglemenu")
            assert changed_share(first_menu[name], view, tolerance=PICTURE_TOLERANCE) > MENU_SHARE, \
                f"the in-game menu did not open with {name}"
            client.send("togglemenu")
        sizes[name].append(resident_kb(client))

    assert len(first_menu) == len(renderers)
    assert "ClientDisconnect" not in server.output, "the match lost its player"
    assert client.output.count("renderer_switch: ") == SWITCHES
    message = VALIDATION_MESSAGE.search(client.output)
    assert not message, client.output[message.start():message.start() + 3000]
    assert client.quit() == 0, client.output[-3000:]
    if target is OPTIMISED:
        growth = growth_after_first_load(sizes)
        print(f"resident after each load: {dict(sizes)} KB", flush=True)
        assert max(growth.values()) < MOST_GROWTH_KB, f"the resident size kept growing: {dict(sizes)} kB"


#: A match with bots, which the first frag ends once the level's own limits have been set.
BOT_MATCH = {"g_doWarmup": 0, "bot_enable": 1, "bot_minplayers": 4}
#: The client names each server command that its game reads; these say that the intermission has begun, and that a
#: scoreboard arrived.
INTERMISSION_NEWS = re.compile(r'serverCommand: \d+ : cs 14 "1"')
SCOREBOARD_NEWS = re.compile(r"serverCommand: \d+ : scores_ffa (\d+) ")
#: A whole Free For All board: its count, the two leading scores, then rows of 18 numbers of which the first is the
#: client and the third its ping; a ping that the server has not measured reads 999.
WHOLE_BOARD = re.compile(r"serverCommand: \d+ : scores_ffa ([-\d ]+)$", re.M)
BOARD_HEADER, ROW_FIELDS, ROW_PING = 3, 18, 2
UNMEASURED_PING = 999


def board_pings(line):
    numbers = [int(word) for word in line.split()[BOARD_HEADER:]]
    return {numbers[at]: numbers[at + ROW_PING] for at in range(0, len(numbers) - ROW_FIELDS + 1, ROW_FIELDS)}
#: Bots on a loaded machine may take minutes to score.
MATCH_TIMEOUT = 420


def test_the_end_board_keeps_its_rows_across_a_switch(start_engine, vulkan_environment):
    # The server sends the end board once, as the intermission begins; the client game that the switch starts anew
    # has to ask for it again.
    renderers = built_renderers()
    server = start_server(start_engine, **BOT_MATCH)
    client = start_engine("zarn", f"connect 127.0.0.1:{server.port}", target=OPTIMISED, environment=vulkan_environment,
                          cvars={**CLIENT, "cl_renderer": renderers[0], "developer": 1})
    server.expect("ClientBegin: 0")
    client.send("team f")
    server.send("fraglimit 1")
    wait_until(lambda: INTERMISSION_NEWS.search(client.output), "the intermission", timeout=MATCH_TIMEOUT)
    wait_until(lambda: SCOREBOARD_NEWS.search(client.output, INTERMISSION_NEWS.search(client.output).end()),
               "the end board")

    client.send(f"renderer_switch {renderers[1 % len(renderers)]}")
    client.expect(r"^renderer_switch: ")
    switched = client.expect(r"^CL_InitCGame: ").end()
    board = wait_until(lambda: SCOREBOARD_NEWS.search(client.output, switched), "the end board after the switch")
    # The next level, where a death brings a board unasked, has not begun.
    assert "CL_InitCGame" not in client.output[switched:board.start()]
    assert int(board[1]) >= 2, board[0]
    # The switch held the client for a while, and the board asked for at once may carry the ping of that stall; the
    # player's own ping is measured again before the intermission ends.
    wait_until(lambda: any(board_pings(found[1]).get(0, UNMEASURED_PING) < UNMEASURED_PING
                           for found in WHOLE_BOARD.finditer(client.output, switched)),
               "a board after the switch with the player's measured ping")
    assert "malformed" not in client.output
    assert client.quit() == 0, client.output[-3000:]


#: The Settings page's row of the renderer, whose choices step from OpenGL to Vulkan.
RENDERER_ROW = 9


def test_the_settings_page_chooses_the_renderer_on_apply(start_engine, display, vulkan_environment):
    client = start_engine("zarn", environment=vulkan_environment, cvars={**menus.WINDOW, "cl_renderer": "glx"})
    client.expect(r"^--- Common Initialization Complete ---$", menus.CLIENT_TIMEOUT)
    player = menus.Player(display)
    menus.wait_for_main_menu(player)
    player.click(menus.navigation(menus.SETTINGS))
    player.click(menus.value_place(menus.SETTING_VALUE_X, RENDERER_ROW))
    wait_until(lambda: 'after a restart "vk^7"' in client.run("cl_renderer"), "the choice of Vulkan")
    assert "Initializing Vulkan subsystem" not in client.output

    player.click(menus.on_page(*menus.APPLY_BUTTON))
    client.expect(r"^Initializing Vulkan subsystem$", menus.CLIENT_TIMEOUT)
    assert client.run("cl_renderer").startswith('"cl_renderer" is "vk^7"')
    menus.wait_for_main_menu(player)
    message = VALIDATION_MESSAGE.search(client.output)
    assert not message, client.output[message.start():message.start() + 3000]
