"""The sample HTML menus' Servers and Console pages in the web runtime, played through the client's window."""

import re

from harness.ports import lan_port
from harness.program import wait_until
from harness.targets import NATIVE
from harness.web_pack import sample_menus_folder
from harness.web_page import TIMEOUT, WINDOW, click, needs_browser, on_window

#: The pages' fixed grid (their stylesheet): a bar of 48 pixels, a page padded by 16 and 32, a title of 48, then the
#: servers' row of 48 whose source buttons are 160 pixels wide with 8 between them.
PAGE_LEFT, GRID_TOP, ROW, CHOICE_WIDTH, CHOICE_GAP = 32, 112, 48, 160, 8
INTERNET, LAN = 0, 1
#: A little way into a button, clear of its text.
BUTTON_EDGE = 10
#: The colour of the chosen button of a choice; pixels are alike when no channel differs by more than the likeness.
CHOSEN_RGB = (255, 179, 71)
LIKENESS = 24
#: The console's command line, 32 pixels high, 96 above the bottom of the 1080 of the page.
COMMAND_LINE = (400, 1080 - 96 + 8 + 16)
CONSOLE_TEXT = (PAGE_LEFT, GRID_TOP, 1920 - PAGE_LEFT, 1080 - 96)
SCANNING = "Scanning for servers on the local network..."
NO_MASTERS = "CL_GlobalServers_f: Error: No master server addresses."


def source_place(choice, into=CHOICE_WIDTH // 2):
    return PAGE_LEFT + choice * (CHOICE_WIDTH + CHOICE_GAP) + into, GRID_TOP + ROW // 2


def shows_chosen(display, choice):
    pixel = display.grab().convert("RGB").getpixel(on_window(source_place(choice, BUTTON_EDGE)))
    return all(abs(a - b) <= LIKENESS for a, b in zip(pixel, CHOSEN_RGB))


def start_client(start_engine, display, base, cvars=None):
    # The page's events are logged, so that the test sees what the list is told.
    client = start_engine("zarn", environment=display.environment,
                          cvars={**WINDOW, "fs_basepath": str(base), "developer": 1, "web_console": 1, **(cvars or {})})
    client.expect(r"^--- Common Initialization Complete ---$", TIMEOUT)
    return client


def listed_ids(client, port):
    """The servers on the port that the page was told of: one row each."""
    return set(re.findall(rf"^(?:\^5)?WebUI event #\d+ servers\.details\.(\d+_{port})\.response ", client.output, re.M))


@needs_browser
def test_the_servers_page_opens_on_the_local_network_lists_a_server_once_and_changes_source_by_click(
        start_engine, display, tmp_path):
    port = wait_until(lan_port, "a free port among those that a client scans")
    # The server takes the scan on every address of both families, as a server on a network does.
    server = start_engine("zarn_ded", "map atrium ffa", port=port,
                          cvars={"net_ip": "0.0.0.0", "net_ip6": "::", "sv_hostname": "!Zarn page test"})
    server.expect(r"^AAS initialized\.$")
    # The client asks over IPv6 from every address too, so that the server's link-local address answers as well; the
    # scan stays on the local link.
    client = start_client(start_engine, display, sample_menus_folder(tmp_path / "base", NATIVE), {"net_ip6": "::"})
    client.run("web_showBrowser servers")

    wait_until(lambda: shows_chosen(display, LAN), "the servers page on the local network", TIMEOUT)
    wait_until(lambda: "WebUI event" in client.output and "servers.refresh.end" in client.output,
               "the end of the refresh", TIMEOUT)
    assert SCANNING in client.output and NO_MASTERS not in client.output
    assert len(listed_ids(client, port)) == 1, listed_ids(client, port)
    display.grab().save(tmp_path / "servers-lan.png")

    click(display, source_place(INTERNET))
    wait_until(lambda: NO_MASTERS in client.output and shows_chosen(display, INTERNET), "the internet chosen",
               TIMEOUT)
    scans = client.output.count(SCANNING)
    click(display, source_place(LAN))
    wait_until(lambda: client.output.count(SCANNING) > scans and shows_chosen(display, LAN), "the LAN again", TIMEOUT)


#: Red text, which nothing else on the page is.
def is_red(pixel):
    red, green, blue = pixel[:3]
    return red > 180 and green < 110 and blue < 110


def red_pixels(display):
    left, top = on_window(CONSOLE_TEXT[:2])
    right, bottom = on_window(CONSOLE_TEXT[2:])
    return sum(1 for pixel in display.grab().convert("RGB").crop((left, top, right, bottom)).getdata()
               if is_red(pixel))


#: Enough of the answer's letters to tell it from a stray pixel: at the window's scale a letter of the console's
#: small type has only a few pixels that are fully red, the rest blended into the background.
ANSWER_LETTERS = 120
ANSWER_PIXELS = 200
#: The page's event that it is on screen and has the keys; a key typed before it goes to the engine instead.
PAGE_HAS_THE_KEYS = re.compile(r'WebUI event #\d+ cvar\.web_browserActive \{"name":"web_browserActive","value":"1"')


@needs_browser
def test_a_command_typed_on_the_console_page_shows_its_answer_there(start_engine, display, tmp_path):
    client = start_client(start_engine, display, sample_menus_folder(tmp_path / "base", NATIVE))
    client.run("web_showBrowser console")
    wait_until(lambda: "bz=1" in client.run("web_status"), "the page's bridge", TIMEOUT)
    wait_until(lambda: PAGE_HAS_THE_KEYS.search(client.output), "the page to have the keys", TIMEOUT)
    assert red_pixels(display) == 0

    click(display, COMMAND_LINE)
    # The answer is red, from its colour code; the line as typed is shown in the colour of typed lines.
    display.type_text("echo ^1" + "W" * ANSWER_LETTERS)
    display.xdotool("key", "Return")
    client.expect(r"W{40}$", TIMEOUT)
    wait_until(lambda: red_pixels(display) > ANSWER_PIXELS, "the answer on the console page", TIMEOUT)
    display.grab().save(tmp_path / "console-echo.png")


#: A row of the tables' text, 28.8 pixels high; the servers' list has its header over its rows, and a server's row is
#: clicked in its middle, clear of the star at its left.
TEXT_ROW = 29
SERVER_ROW_X = 600


def server_row(client, port):
    """The middle of the port's row: the page adds a row for each server in the order the servers answer, and the
    other tests' servers on the local network may answer too."""
    answered = list(dict.fromkeys(re.findall(
        r"^(?:\^5)?WebUI event #\d+ servers\.details\.(\d+_\d+)\.response ", client.output, re.M)))
    row = next(index for index, server in enumerate(answered) if server.endswith(f"_{port}"))
    return SERVER_ROW_X, GRID_TOP + ROW + TEXT_ROW + row * TEXT_ROW + TEXT_ROW // 2


#: The details' two tables side by side: the players' from 32 to 944, a gap of 32, the rules' from 976 to 1888. The
#: rows' tint is read clear of the text at the right of each table, against the gap's bare background.
PLAYERS_TINT, GAP, RULES_TINT = range(880, 940), 960, range(1830, 1885)
PLAYER_NAMES = range(PAGE_LEFT + 8, 400)
#: An odd row's tint is a twenty-fifth of white over the page: a few steps of grey brighter than the gap.
TINT_STEP = 4
#: The names' light text, and enough of it to be a name.
TEXT_GREY, NAME_PIXELS = 150, 5
#: A row is as tall as another when its edges are within a pixel of the window's.
ROW_SLACK = 1
BOTS = ("Ada", "Brick")
#: The page draws what it was told well within this, once the details are in.
DRAWN = 30


def tinted_rows(image, columns):
    """The runs of the window's rows, top and bottom, over which the columns are tinted against the gap."""
    runs, top = [], None
    for y in range(image.height):
        gap = image.getpixel((on_window((GAP, 0))[0], y))
        steps = sorted(image.getpixel((on_window((x, 0))[0], y)) - gap for x in columns)
        if steps[len(steps) // 2] >= TINT_STEP:
            top = y if top is None else top
        elif top is not None:
            runs.append((top, y))
            top = None
    return runs


def shows_a_name(image, top, bottom):
    left, right = on_window((PLAYER_NAMES.start, 0))[0], on_window((PLAYER_NAMES.stop, 0))[0]
    return sum(1 for pixel in image.crop((left, top, right, bottom)).getdata() if pixel >= TEXT_GREY) >= NAME_PIXELS


def shows_both_players(display):
    """The first player's row is tinted and as tall as a rule's beside it, and the second lies under it; each has a
    name."""
    image = display.grab().convert("L")
    players = tinted_rows(image, PLAYERS_TINT)
    if not players:
        return False
    top, bottom = players[0]
    beside = [(rule_top, rule_bottom) for rule_top, rule_bottom in tinted_rows(image, RULES_TINT)
              if abs(rule_top - top) <= ROW_SLACK and abs(rule_bottom - bottom) <= ROW_SLACK]
    next_bottom = bottom + (bottom - top)
    return bool(beside) and shows_a_name(image, top, bottom) and shows_a_name(image, bottom, next_bottom)


@needs_browser
def test_the_details_of_a_server_show_a_row_for_each_of_its_players(start_engine, display, tmp_path):
    port = wait_until(lan_port, "a free port among those that a client scans")
    server = start_engine("zarn_ded", "map atrium ffa", port=port, cvars={"net_ip": "0.0.0.0"})
    server.expect(r"^AAS initialized\.$")
    for bot in BOTS:
        server.send(f"addbot {bot} 1")
    wait_until(lambda: all(bot in server.run("status") for bot in BOTS), "the bots on the server")
    client = start_client(start_engine, display, sample_menus_folder(tmp_path / "base", NATIVE))
    client.run("web_showBrowser servers")
    wait_until(lambda: listed_ids(client, port), "the server in the list", TIMEOUT)

    click(display, server_row(client, port))
    # The row clicked is this server's when the page asks this port for its players and rules.
    details = rf"servers\.%s\.\d+_{port}\.%s"
    wait_until(lambda: all(re.search(details % (query, "end"), client.output) for query in ("players", "rules")),
               "the server's details", TIMEOUT)
    assert len(re.findall(details % ("players", "response"), client.output)) == len(BOTS), client.output[-3000:]
    try:
        wait_until(lambda: shows_both_players(display), "both players' rows on the page", DRAWN)
    finally:
        display.grab().save(tmp_path / "server-details.png")
