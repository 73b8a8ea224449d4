"""The in-game menu of a game of one's own, played as a player plays it: bots added from the Bots page, the Match page's
list of players, and a map vote that the server cannot carry out."""

import re
import time

from harness.program import wait_until
from PIL import ImageStat

from test_menus import CLIENT_TIMEOUT, LIKENESS, Player, navigation, on_page, start_client

#: A match in progress, in which a player may call a vote.
SERVER = {"developer": 1, "g_doWarmup": 0, "g_allowVoteMidGame": 1}
#: The menus need a frame or two to answer a key or a click.
SETTLE_SECONDS = 1.5
#: The player list is read again every few seconds.
LIST_FOLLOWS_SECONDS = 30

# Places from the in-game menu's file, on its page: the column's entries, the Bots page's note and a stretch of the
# page below it that nothing covers, the Match page's list, and the Call-a-vote page's map list and button.
MATCH, BOTS, CALL_A_VOTE = 1, 2, 3
NOTE = (16, 130, 216, 144)
BLANK = (16, 150, 216, 164)
ADD_BUTTON = (294 + 60, 368 + 12)
PLAYER_LIST_LEFT, PLAYER_LIST_TOP = 16, 176
#: Rows of a list, as drawn: the middle of the first one's text below the list's top, the step, and the half height
#: and width of what a name covers.
LIST_FIRST_ROW_MIDDLE, LIST_ROW_HEIGHT, LIST_TEXT_HALF_HEIGHT, LIST_TEXT_WIDTH = 15, 18, 5, 200
LISTED_ROWS = 6
MAP_LIST_LEFT, MAP_LIST_TOP = 16, 88
#: "This game's" lists every map in the order of the arena file.
BASTION_ROW = 1
CHANGE_THE_MAP_BUTTON = (294 + 60, 276 + 12)

STATUS_ROW = re.compile(r"^ +(\d+) +-?\d+ +\d+ +(\S+) +(\S+)", re.M)
REFUSED = "Map not supported for this gametype."
CALLED = re.compile(r"called a vote\.")


def brightest(picture, box):
    """The highest brightness in a box of the page."""
    left, top = on_page(*box[:2])
    right, bottom = on_page(*box[2:])
    return ImageStat.Stat(picture.convert("L").crop((left, top, right, bottom))).extrema[0][1]


def row_middle(top, row):
    return top + LIST_FIRST_ROW_MIDDLE + LIST_ROW_HEIGHT * row


def row_box(left, top, row):
    middle = row_middle(top, row)
    return left + 4, middle - LIST_TEXT_HALF_HEIGHT, left + LIST_TEXT_WIDTH, middle + LIST_TEXT_HALF_HEIGHT


def rows_with_text(picture):
    background = brightest(picture, BLANK)
    return [row for row in range(LISTED_ROWS)
            if brightest(picture, row_box(PLAYER_LIST_LEFT, PLAYER_LIST_TOP, row)) > background + LIKENESS]


def page_listing(player, rows):
    """The screen while the Match page's list fills these rows, or None."""
    page = player.screen()
    return page if rows_with_text(page) == rows else None


def menu_is_open(client):
    return '"cl_paused" is "1' in client.run("cl_paused")


def open_page(player, entry):
    player.click(navigation(entry))
    time.sleep(SETTLE_SECONDS)
    return player.screen()


def open_menu(player, client):
    mark = len(client.output)
    player.press("Escape")
    wait_until(lambda: "CL_ToggleMenuInternal" in client.output[mark:], "the menu to open", CLIENT_TIMEOUT)
    time.sleep(SETTLE_SECONDS)


def players(client):
    return {name: address for _, name, address in STATUS_ROW.findall(client.run("status"))}


def test_a_player_adds_a_bot_sees_it_listed_and_is_told_why_a_map_vote_is_refused(start_engine, display, tmp_path):
    player = Player(display)
    client = start_client(start_engine, display, "map atrium ffa", cvars=SERVER)
    client.expect(r"^CL_InitCGame: ", CLIENT_TIMEOUT)
    wait_until(lambda: "loopback" in players(client).values(), "the player on the local server", CLIENT_TIMEOUT)
    client.send("team free")

    open_menu(player, client)
    bots_page = open_page(player, BOTS)
    bots_page.save(tmp_path / "bots-page.png")
    assert brightest(bots_page, NOTE) <= brightest(bots_page, BLANK) + LIKENESS, \
        "the Bots page says that bots cannot be added here, on the player's own server"

    player.click(on_page(*ADD_BUTTON))
    wait_until(lambda: "bot" in players(client).values(), "the bot on the server", CLIENT_TIMEOUT)
    if not menu_is_open(client):
        open_menu(player, client)
    open_page(player, MATCH)
    match_page = wait_until(lambda: page_listing(player, [0, 1]), "the bot in the Match page's list",
                            LIST_FOLLOWS_SECONDS)
    match_page.save(tmp_path / "match-page.png")

    asked = len(client.output)
    open_page(player, CALL_A_VOTE)
    player.click(on_page(MAP_LIST_LEFT + 60, row_middle(MAP_LIST_TOP, BASTION_ROW)))
    time.sleep(SETTLE_SECONDS)
    player.click(on_page(*CHANGE_THE_MAP_BUTTON))
    wait_until(lambda: REFUSED in client.output[asked:], "the server's answer", CLIENT_TIMEOUT)
    time.sleep(SETTLE_SECONDS)
    player.screen().save(tmp_path / "vote-refused.png")
    assert not CALLED.search(client.output[asked:]), client.output[asked:]

    # The game type of a factory named in the vote decides, as it does for the map command. A vote called during the
    # count-down that the bot's arrival began would be dropped without a word.
    wait_until(lambda: "IN_PROGRESS" in client.run("g_gameState"), "the match to start", CLIENT_TIMEOUT)
    asked = len(client.output)
    client.send("callvote map bastion ctf")
    wait_until(lambda: CALLED.search(client.output[asked:]), "the vote to start", CLIENT_TIMEOUT)
    assert REFUSED not in client.output[asked:]
