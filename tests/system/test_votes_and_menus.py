"""The in-game menu of a game of one's own, played as a player plays it: bots added from the Bots page, the Match page's
list of players, and map votes from the Call-a-vote page, on the map that the page shows."""

import re
import time

from harness.program import wait_until
from PIL import ImageStat

from test_menus import CLIENT_TIMEOUT, LIKENESS, Player, navigation, on_page, start_client, unlike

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
ATRIUM_ROW, BASTION_ROW, PROVING_ROW = 0, 1, 2
MAP_ROWS = 3
#: Across a map row, right of the longest name and left of the scroll bar, where only the row's background shows.
MAP_ROW_CLEAR_LEFT, MAP_ROW_CLEAR_RIGHT = MAP_LIST_LEFT + 110, MAP_LIST_LEFT + 140
MAP_PREVIEW = (174, 88, 174 + 240, 88 + 180)
CHANGE_THE_MAP_BUTTON = (294 + 60, 276 + 12)
#: Shares of differing pixels: two pictures of one level shot stay below the first, two maps' shots differ by more
#: than the second.
SAME_PREVIEW, OTHER_PREVIEW = 0.05, 0.3

STATUS_ROW = re.compile(r"^ +(\d+) +-?\d+ +\d+ +(\S+) +(\S+)", re.M)
REFUSED = "Map not supported for this gametype."
CALLED = re.compile(r"called a vote\.")
ANSWER = re.compile(rf"{re.escape(REFUSED)}|{CALLED.pattern}")


def page_crop(picture, box):
    """A box of the page, cut out of a picture of the window."""
    left, top = on_page(*box[:2])
    right, bottom = on_page(*box[2:])
    return picture.crop((left, top, right, bottom))


def brightest(picture, box):
    """The highest brightness in a box of the page."""
    return ImageStat.Stat(page_crop(picture.convert("L"), box)).extrema[0][1]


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


def highlighted_map_rows(picture):
    """The map rows whose background stands out from the plainest one's: the selected row is drawn in its own colour."""
    def background(row):
        middle = row_middle(MAP_LIST_TOP, row)
        box = MAP_ROW_CLEAR_LEFT, middle - LIST_TEXT_HALF_HEIGHT, MAP_ROW_CLEAR_RIGHT, middle + LIST_TEXT_HALF_HEIGHT
        return ImageStat.Stat(page_crop(picture, box)).mean

    colours = [background(row) for row in range(MAP_ROWS)]
    plainest = min(colours, key=sum)
    return [row for row, colour in enumerate(colours) if max(abs(a - b) for a, b in zip(colour, plainest)) > LIKENESS]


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


def open_vote_page(player, client):
    open_menu(player, client)
    return open_page(player, CALL_A_VOTE)


def click_map(player, row):
    player.click(on_page(MAP_LIST_LEFT + 60, row_middle(MAP_LIST_TOP, row)))
    time.sleep(SETTLE_SECONDS)
    return player.screen()


def call_the_vote(player, client):
    """What the server answers to "Change the map"."""
    asked = len(client.output)
    player.click(on_page(*CHANGE_THE_MAP_BUTTON))
    answer = wait_until(lambda: ANSWER.search(client.output[asked:]), "the server's answer", CLIENT_TIMEOUT)
    return answer.group(0)


def assert_page_shows(page, row, preview):
    assert highlighted_map_rows(page) == [row], "the row highlighted"
    assert unlike(page_crop(page, MAP_PREVIEW), preview) < SAME_PREVIEW, "the preview of the highlighted map"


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
    click_map(player, BASTION_ROW)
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


def test_each_opening_of_the_vote_page_votes_on_the_map_highlighted_and_shown(start_engine, display, tmp_path):
    player = Player(display)
    client = start_client(start_engine, display, "map atrium ffa", cvars=SERVER)
    client.expect(r"^CL_InitCGame: ", CLIENT_TIMEOUT)
    wait_until(lambda: "loopback" in players(client).values(), "the player on the local server", CLIENT_TIMEOUT)
    # Alone, the player would win the match by forfeit as soon as the menus let it run on.
    client.send("team free")
    client.send("addbot Ada 1")
    wait_until(lambda: "bot" in players(client).values(), "the bot on the server", CLIENT_TIMEOUT)
    wait_until(lambda: "IN_PROGRESS" in client.run("g_gameState"), "the match to start", CLIENT_TIMEOUT)

    # The page opens on the first map; a click on another moves the highlight and the preview to it.
    page = open_vote_page(player, client)
    page.save(tmp_path / "first-opening.png")
    assert highlighted_map_rows(page) == [ATRIUM_ROW]
    atrium = page_crop(page, MAP_PREVIEW)
    page = click_map(player, BASTION_ROW)
    page.save(tmp_path / "first-click.png")
    assert highlighted_map_rows(page) == [BASTION_ROW]
    bastion = page_crop(page, MAP_PREVIEW)
    assert unlike(atrium, bastion) > OTHER_PREVIEW
    assert call_the_vote(player, client) == REFUSED

    # Opened again in the same match, the page is back on the first map, and the same click votes on the same map.
    page = open_vote_page(player, client)
    page.save(tmp_path / "second-opening.png")
    assert_page_shows(page, ATRIUM_ROW, atrium)
    page = click_map(player, BASTION_ROW)
    page.save(tmp_path / "second-click.png")
    assert_page_shows(page, BASTION_ROW, bastion)
    assert call_the_vote(player, client) == REFUSED

    # A vote that the server takes changes the map; on the next one the page again votes on the row clicked.
    open_vote_page(player, client)
    page = click_map(player, PROVING_ROW)
    assert highlighted_map_rows(page) == [PROVING_ROW]
    assert min(unlike(page_crop(page, MAP_PREVIEW), shot) for shot in (atrium, bastion)) > OTHER_PREVIEW
    assert CALLED.search(call_the_vote(player, client))
    client.expect(r"^Vote passed\.", CLIENT_TIMEOUT)
    client.expect(r"^CL_InitCGame: ", CLIENT_TIMEOUT)
    wait_until(lambda: "IN_PROGRESS" in client.run("g_gameState"), "the match on the new map", CLIENT_TIMEOUT)
    assert "proving" in client.run("mapname")

    page = open_vote_page(player, client)
    assert_page_shows(page, ATRIUM_ROW, atrium)
    page = click_map(player, BASTION_ROW)
    page.save(tmp_path / "after-the-map-change.png")
    assert_page_shows(page, BASTION_ROW, bastion)
    assert call_the_vote(player, client) == REFUSED
