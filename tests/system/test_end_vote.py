"""The choice of the next map at the end of a match, as a player makes it: the end board shows the three maps on offer,
and the in-game menu that Escape opens casts a vote that the server counts."""

import contextlib
import re
import time

import pytest

from harness import vulkan
from harness.display import Display
from harness.net import Stranger
from harness.program import wait_until, write_game_files
from harness.targets import NATIVE, OPTIMISED
from PIL import ImageStat

from test_menus import Player

#: Three maps and factories to draw the offer from, so that every match ends with a vote.
MAP_POOL = "atrium|ffa\nbastion|ctf\natrium|tdm\n"
SERVER = {"developer": 1, "g_doWarmup": 0, "bot_enable": 1, "bot_minplayers": 3}
CLIENT = {"developer": 1, "r_fullscreen": 0, "r_mode": -1, "s_driver": "null", "cl_shownet": 0}
#: Windows of the two shapes that the boards are laid out for, each on a screen of its own size.
WINDOWS = [(1024, 768), (1280, 720)]
#: Bots take a while to score.
TIMEOUT = 420
#: The menus need a frame or two to answer a key or a click.
MENU_SETTLE_SECONDS = 1.5
#: How long the end board may take to be drawn once its rows have come.
BOARD_DRAWN_TIMEOUT = 30

#: The client reports each configstring that the server changes.
MAP_VOTE_OPENED = re.compile(r'serverCommand: \d+ : cs 8 "[1-9]\d*"')
MAP_VOTE_CLOSED = re.compile(r'serverCommand: \d+ : cs 707 "1"')
SECOND_MAP_COUNTED = re.compile(r'serverCommand: \d+ : cs 706 "[^"]*\\1\\1')
#: After a vote the server hides the choice from the voter for a moment, then shows it again.
MAP_VOTE_SHOWN_AGAIN = re.compile(r"serverCommand: \d+ : enable_vote_ui")
MENU_TOGGLED = re.compile(r"CL_ToggleMenuInternal")
#: A renderer switch starts the client game anew.
CLIENT_GAME_STARTED = re.compile(r"^CL_InitCGame: ", re.M)
#: Each board of Free For All that the client game reads: its row count, then the rows, each of its client number and
#: then the rest of its values.
BOARD = re.compile(r"serverCommand: \d+ : scores_ffa (\d+) -?\d+ -?\d+((?: -?\d+)*)")
FREE_ROW_VALUES = 18
#: The server's status line of the player, who plays from this machine, where the bots have no address.
PLAYER_STATUS = re.compile(r"^\s*(\d+)\s.*\b127\.0\.0\.1:", re.M)
#: The end board's list in the menus' 640 x 480 units: the middle of its first row, the rows' height, and a strip of
#: every row between the names and the scores that nothing but the row's band covers.
FIRST_ROW_MIDDLE = 150
ROW_HEIGHT = 16
BAND_STRIP = (300, 322)
BAND_HALF_HEIGHT = 4
#: The band of the marked row is amber, the others grey: its red exceeds its blue by this much at least.
MARKED_AMBER = 20
#: The grey bands are dark: no channel of theirs is this bright (the lit walls of the view behind are about 170).
UNMARKED_BAND_BRIGHTEST = 80
#: What the server tells everyone of a vote, as the client prints it.
VOTED = re.compile(r"^(.*) voted for (.*)\.$", re.M)

#: Places in the menus' 640 x 480 units: the column entry that opens the vote page, and the page's second button.
NEXT_MAP_ENTRY = (24 + 75, 108 + 32 * 7 + 14)
SECOND_MAP_BUTTON = (190 + 16 + 199, 36 + 88 + 40 + 12)
#: How much of each program's output a failure shows.
OUTPUT_TAIL = 4000


def on_window(place, width, height):
    """A place of the menus on a window whose 640 x 480 screen is centred at the window's height."""
    scale = height / 480
    return round((width - 640 * scale) / 2 + place[0] * scale), round(place[1] * scale)


def board_rows(text):
    """The client numbers of the last board's rows, in their order."""
    boards = BOARD.findall(text)
    assert boards, "no board came"
    count, values = boards[-1]
    values = values.split()
    return [int(values[row * FREE_ROW_VALUES]) for row in range(int(count))]


def row_colours(picture, origin, width, height, rows):
    """The mean colour of each row's band strip of the end board's list, on a picture of the screen with the window at
    origin."""
    picture = picture.convert("RGB")
    colours = []
    for row in range(rows):
        middle = FIRST_ROW_MIDDLE + ROW_HEIGHT * row
        corners = [on_window((x, middle + dy), width, height)
                   for x, dy in zip(BAND_STRIP, (-BAND_HALF_HEIGHT, BAND_HALF_HEIGHT))]
        box = [place + shift for corner in corners for place, shift in zip(corner, origin)]
        colours.append(ImageStat.Stat(picture.crop(box)).mean)
    return colours


def is_marked(colour):
    red, _, blue = colour
    return red - blue > MARKED_AMBER


def board_once_drawn(display, player, width, height, rows):
    """The screen once the end board is drawn, and the rows it marks; the last picture if it is not drawn in time.
    The rows come before the intermission's view, and a client game that a renderer switch has just started may still
    be loading its media, however long a fixed wait would be on a busy machine; and the board's list may show its rows
    a few frames after the board. Until the board covers the view, the walls behind the rows' strips can read as amber
    as a marked band, one or all of them: the rows are drawn once exactly one is marked and every other is as dark as
    a band."""
    deadline = time.monotonic() + BOARD_DRAWN_TIMEOUT
    while True:
        board = display.grab()
        colours = row_colours(board, player.window(), width, height, rows)
        marked = [row for row, colour in enumerate(colours) if is_marked(colour)]
        others = [colour for colour in colours if not is_marked(colour)]
        drawn = len(marked) == 1 and all(max(colour) < UNMARKED_BAND_BRIGHTEST for colour in others)
        if drawn or time.monotonic() > deadline:
            return board, marked
        time.sleep(MENU_SETTLE_SECONDS)


@contextlib.contextmanager
def explained(server, client, offer):
    """Adds what the server offered and the ends of both programs' output to a failure."""
    try:
        yield
    except AssertionError as failure:
        raise AssertionError(f"{failure}\nnextmaps: {offer}\n--- server ---\n{server.output[-OUTPUT_TAIL:]}"
                             f"\n--- client ---\n{client.output[-OUTPUT_TAIL:]}") from None


@pytest.mark.parametrize("width, height", WINDOWS)
def test_a_player_votes_for_the_next_map_from_the_menu(start_engine, tmp_path, width, height):
    with contextlib.closing(Display(width, height)) as display:
        vote_from_the_menu(start_engine, display, tmp_path, width, height)


def test_a_player_votes_after_switching_renderers_in_the_intermission(start_engine, tmp_path):
    # The server says once that the choice is open, as the intermission begins: the client game that the switch starts
    # anew has to offer it all the same. The switch goes to the renderer that starts fastest, as the choice is short.
    if not vulkan.SOFTWARE_DRIVER.exists():
        pytest.skip("the software Vulkan driver is not installed")
    width, height = WINDOWS[0]
    with contextlib.closing(Display(width, height)) as display:
        environment = {**vulkan.environment(tmp_path, display), "VK_INSTANCE_LAYERS": ""}
        vote_from_the_menu(start_engine, display, tmp_path, width, height, target=OPTIMISED,
                           environment=environment, renderers=("vk", "glx"))


def switch_renderer(client, name):
    client.send(f"renderer_switch {name}")
    switched = client.expect(r"^renderer_switch: ").end()
    wait_until(lambda: CLIENT_GAME_STARTED.search(client.output, switched), "the client game to start again")


def vote_from_the_menu(start_engine, display, tmp_path, width, height, target=NATIVE, environment=None,
                       renderers=()):
    server_home = tmp_path / "server"
    write_game_files(server_home, {"mappool.txt": MAP_POOL})
    server = start_engine("zarn_ded", "map atrium ffa", home=server_home, cvars=SERVER)
    server.expect("Listening on")
    with Stranger(server.port) as stranger:
        wait_until(lambda: stranger.ask("getinfo", timeout=0.2), "the map to start")
    offer = server.run("nextmaps")
    assert "bastion" in offer, offer
    server.send("fraglimit 1")

    window = {"r_customWidth": width, "r_customHeight": height}
    first_renderer = {"cl_renderer": renderers[0]} if renderers else {}
    client = start_engine("zarn", f"connect 127.0.0.1:{server.port}", target=target,
                          environment=environment or display.environment, cvars={**CLIENT, **window, **first_renderer})
    with explained(server, client, offer):
        server.expect(r"goes from primed to active", TIMEOUT)
        client.send("team free")
        opened = wait_until(lambda: MAP_VOTE_OPENED.search(client.output), "the map vote to open", timeout=TIMEOUT)
        for name in renderers[1:]:
            switch_renderer(client, name)
        # The board of the intermission, or the one that the client game asks for after the switch.
        last_news = max(opened.end(), client.output.rfind("CL_InitCGame: "))
        wait_until(lambda: BOARD.search(client.output, last_news), "the end board's rows")
        # The board marks the player, wherever the server ranks the player among the bots.
        player = Player(display)
        rows = board_rows(client.output)
        player_number = int(PLAYER_STATUS.search(server.run("status"))[1])
        board, marked = board_once_drawn(display, player, width, height, len(rows))
        board.save(tmp_path / "end-board.png")
        assert marked == [rows.index(player_number)], f"rows of clients {rows}; the player is {player_number}"

        player.press("Escape")
        client.expect(MENU_TOGGLED.pattern, TIMEOUT)
        time.sleep(MENU_SETTLE_SECONDS)
        player.click(on_window(NEXT_MAP_ENTRY, width, height))
        time.sleep(MENU_SETTLE_SECONDS)
        display.grab().save(tmp_path / "vote-page.png")
        player.click(on_window(SECOND_MAP_BUTTON, width, height))

        heard = wait_until(lambda: VOTED.search(client.output) or MAP_VOTE_CLOSED.search(client.output),
                           "the server to hear the vote", timeout=TIMEOUT)
        assert heard.re is VOTED, "the vote closed before the server heard one"
        assert heard[2] == "Bastion", heard[0]
        wait_until(lambda: SECOND_MAP_COUNTED.search(client.output), "the second map's vote on the board",
                   timeout=TIMEOUT)
        wait_until(lambda: MAP_VOTE_SHOWN_AGAIN.search(client.output) or MAP_VOTE_CLOSED.search(client.output),
                   "the choice to show again", timeout=TIMEOUT)
        time.sleep(MENU_SETTLE_SECONDS)
        display.grab().save(tmp_path / "counted.png")
