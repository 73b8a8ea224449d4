"""The sample HTML menus' Play and Settings pages in the web runtime, driven through the client's window as a player
would: a match started from the Play page with bots, the maps that it offers for a game type, and Apply."""

import re
import time

from harness.program import wait_until
from harness.targets import NATIVE
from harness.web_pack import sample_menus_folder
from test_webui import APPLY_ROW, TIMEOUT, click, needs_browser, settings_place, start_client

#: The Play page lies on a fixed grid (its stylesheet), in the page's pixels: under the title, three columns of 360
#: pixels with 32 between them, headings and list items 40 pixels high, rows of choices 48, buttons of a choice 160
#: wide with 8 between them.
PAGE_LEFT, GRID_TOP, COLUMN, COLUMN_GAP, LINE, CHOICE_ROW = 32, 112, 360, 32, 40, 48
CHOICE_WIDTH, CHOICE_GAP = 160, 8
GAME_TYPES, MAPS, OPTIONS = 0, 1, 2
#: Rows of the game-type list, in the catalogue's order.
FREE_FOR_ALL, CAPTURE_THE_FLAG = 0, 5
#: The choices of "Fill up with bots to" (no bots, 2, 3, 4, 6, 8 players) and of their skill (1 to 5).
THREE_PLAYERS, TWO_PLAYERS = 2, 1
VETERAN = 3

#: What the game log says of a client whose user info changed: its number, name, team and, for a bot, its skill.
USERINFO = re.compile(r"^ *\d+:\d+\.\d ClientUserinfoChanged: (\d+) n\\([^\\]*)\\t\\(\d)\\(?:.*?\\skill\\ *([\d.]+))?",
                      re.M)
FREE, RED, BLUE, SPECTATOR = "0", "1", "2", "3"
#: A renderer starting, which a video restart and a sound restart each do.
RENDERER_START = "----- Initializing Renderer ----"
SOUND_START = "------ Initializing Sound ------"
#: Long enough for a second restart, queued behind the first, to begin.
SETTLE_SECONDS = 5


def column_left(column):
    return PAGE_LEFT + column * (COLUMN + COLUMN_GAP)


def list_item(column, row):
    return column_left(column) + COLUMN // 2, GRID_TOP + LINE + row * LINE + LINE // 2


def option(row_top, choice):
    return column_left(OPTIONS) + choice * (CHOICE_WIDTH + CHOICE_GAP) + CHOICE_WIDTH // 2, row_top + CHOICE_ROW // 2


BOT_PLAYERS_TOP = GRID_TOP + LINE
SKILL_TOP = BOT_PLAYERS_TOP + CHOICE_ROW + 2 * LINE
START = option(SKILL_TOP + CHOICE_ROW + LINE, 0)


def game_log(engine):
    path = engine.files / "games.log"
    return path.read_text("latin-1") if path.exists() else ""


def match_log(engine):
    """The game log from the last start of a level."""
    log = game_log(engine)
    return log[log.rfind("InitGame:"):]


def last_arrivals(log):
    """Name, team and skill of each client by number, as it last changed."""
    return {number: (name, team, skill) for number, name, team, skill in USERINFO.findall(log)}


def bots_on(log, teams):
    return [(name, skill) for name, team, skill in last_arrivals(log).values() if skill and team in teams]


def player_team(log):
    return next((team for name, team, skill in last_arrivals(log).values() if not skill), None)


def play_client(start_engine, display, tmp_path, *commands):
    return start_client(start_engine, display, sample_menus_folder(tmp_path / "base", NATIVE), *commands,
                        cvars={"cl_renderer": "glx", "g_log": "games.log", "g_logSync": 1})


def open_play_page(client):
    """Opening the page puts the server's map pool back; the list is there once the pool is loaded again."""
    loaded = client.output.count("loaded 13 maps into the map pool")
    client.run("web_showBrowser play")
    wait_until(lambda: "bz=1" in client.run("web_status"), "the page's bridge", TIMEOUT)
    wait_until(lambda: client.output.count("loaded 13 maps into the map pool") > loaded, "the server's map pool",
               TIMEOUT)
    # The page reads the catalogues a few times a second.
    time.sleep(1)


@needs_browser
def test_start_puts_the_player_into_a_free_for_all_with_the_chosen_bots(start_engine, display, tmp_path):
    client = play_client(start_engine, display, tmp_path)
    open_play_page(client)
    click(display, list_item(GAME_TYPES, FREE_FOR_ALL))
    click(display, list_item(MAPS, 0))
    click(display, option(BOT_PLAYERS_TOP, THREE_PLAYERS))
    click(display, option(SKILL_TOP, VETERAN))
    click(display, START)

    client.expect(r"^Server: atrium$", TIMEOUT)
    wait_until(lambda: len(bots_on(match_log(client), FREE)) == 2, "two bots in the match", TIMEOUT)
    log = match_log(client)
    assert "\\g_factory\\ffa\\" in log, log[:2000]
    assert player_team(log) == FREE, log[-3000:]
    assert {skill for name, skill in bots_on(log, FREE)} == {"4.00"}, log[-3000:]

    # Played to its end: the player readies up and the first frag ends it.
    client.run("fraglimit 1; readyup")
    wait_until(lambda: "Exit: Fraglimit hit." in game_log(client), "the end of the match", TIMEOUT)
    assert "forfeited" not in game_log(client)

    # The server's pool may bring a game of teams next, as this map command does: the player plays there too.
    client.run("map bastion ctf")

    def on_a_team():
        log = match_log(client)
        return "\\g_factory\\ctf\\" in log and player_team(log) in (RED, BLUE)

    wait_until(on_a_team, "the player on a team of the next match", TIMEOUT)


@needs_browser
def test_after_a_quick_match_the_play_page_starts_a_team_game_on_a_map_of_its_own(start_engine, display, tmp_path):
    client = play_client(start_engine, display, tmp_path, "exec quickplay.cfg")
    wait_until(lambda: len(bots_on(match_log(client), FREE)) == 3, "the quick match", TIMEOUT)
    open_play_page(client)
    # The quick match plays Atrium only; the server's pool has another map for flags.
    click(display, list_item(GAME_TYPES, CAPTURE_THE_FLAG))
    click(display, list_item(MAPS, 0))
    click(display, option(BOT_PLAYERS_TOP, TWO_PLAYERS))
    click(display, START)

    client.expect(r"^Server: bastion$", TIMEOUT)
    wait_until(lambda: len(bots_on(match_log(client), (RED, BLUE))) == 3, "three bots on the teams", TIMEOUT)
    log = match_log(client)
    assert "\\g_factory\\ctf\\" in log, log[:2000]
    assert player_team(log) in (RED, BLUE), log[-3000:]
    # The quick match's bots, of the lowest skill, are gone with its server.
    assert "1.00" not in {skill for name, skill in bots_on(log, (FREE, RED, BLUE, SPECTATOR))}, log[-3000:]
    assert '"mappool.txt' in client.run("sv_mapPoolFile")


@needs_browser
def test_apply_restarts_the_video_and_the_sound_once(start_engine, display, tmp_path):
    client = play_client(start_engine, display, tmp_path)
    client.run("web_showBrowser settings")
    wait_until(lambda: "bz=1" in client.run("web_status"), "the page's bridge", TIMEOUT)
    started = len(client.output)

    click(display, settings_place(APPLY_ROW))
    client.expect(re.escape(SOUND_START), TIMEOUT)
    time.sleep(SETTLE_SECONDS)
    restarts = client.output[started:]
    assert restarts.count(RENDERER_START) == 1 and restarts.count(SOUND_START) == 1, restarts[-3000:]
