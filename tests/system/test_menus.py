"""The main menus, driven as a player drives them: the pointer on the buttons, and real key presses."""

import re
import time

from harness.ports import lan_port
from harness.program import wait_until
from harness.targets import NATIVE, OPTIMISED

#: Under the sanitizers and software rendering the client is slow; a passing run never waits this long.
CLIENT_TIMEOUT = 300
#: A window of the menus' own 640 x 480 units, so that a place in a menu file is a place on the screen.
WINDOW = {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": 640, "r_customHeight": 480, "s_driver": "null"}
WIDTH, HEIGHT = 640, 480

# Places from the menu files: the column of choices on the main menu, and the page on the right of it.
NAVIGATION_CENTRE_X, NAVIGATION_TOP, NAVIGATION_STEP, NAVIGATION_HALF_HEIGHT = 99, 108, 32, 14
PAGE_LEFT, PAGE_TOP = 190, 36
ROW_TOP, ROW_STEP, ROW_HALF_HEIGHT = 52, 22, 10
PLAY, FIND_A_SERVER, CONTROLS, SETTINGS, QUIT = 0, 1, 3, 4, 7
#: The buttons along the foot of a page, and the first row of the server list.
START_BUTTON = JOIN_BUTTON = (294 + 60, 368 + 12)
FIRST_SERVER = (200, 116 + 9)
#: On the Controls page: where the value of a left-column row begins, 8 units after its label.
BINDING_VALUE_X = 8 + 90 + 8
FORWARD, BACK = 0, 1
#: On the Settings page: where the value of a row begins, and the rows.
SETTING_VALUE_X = 16 + 170 + 8
FULL_SCREEN, WINDOW_SIZE, VERTICAL_SYNC, FRAME_LIMIT, SOUND_SYSTEM = 0, 1, 3, 4, 12
APPLY_BUTTON = START_BUTTON
#: Into a value from its beginning: where a click lands, and how much of it is read.
VALUE_CLICK, VALUE_WIDTH = 12, 100

#: The main menu, drawn, shows far more colours than a window still black.
MENU_COLOURS = 200
#: Pixels are alike when no channel differs by more than this.
LIKENESS = 24
#: How long a row must look the same to be read.
STEADY_SECONDS = 1


def navigation(row):
    return NAVIGATION_CENTRE_X, NAVIGATION_TOP + NAVIGATION_STEP * row + NAVIGATION_HALF_HEIGHT


def on_page(x, y):
    return PAGE_LEFT + x, PAGE_TOP + y


def page_row(x, row):
    return on_page(x, ROW_TOP + ROW_STEP * row + ROW_HALF_HEIGHT)


def value_place(left, row):
    x, y = page_row(left, row)
    return x + VALUE_CLICK, y


def value_box(left, row):
    """The rectangle of a row's value in the window, as Pillow crops it."""
    x, y = page_row(left, row)
    return x, y - ROW_HALF_HEIGHT, x + VALUE_WIDTH, y + ROW_HALF_HEIGHT


class Player:
    """The pointer and the keyboard, on the client's window."""

    def __init__(self, display):
        self.display = display

    def window(self):
        """The place of the window on the screen; it may be moved by the screen's edges, so it is asked each time."""
        found = wait_until(lambda: self.display.xdotool("search", "--onlyvisible", "--name", ".").split(),
                           "the client's window", CLIENT_TIMEOUT)
        shell = self.display.xdotool("getwindowgeometry", "--shell", found[0])
        geometry = dict(line.split("=") for line in shell.split())
        return int(geometry["X"]), int(geometry["Y"])

    def point(self, place):
        left, top = self.window()
        self.display.xdotool("mousemove", left + place[0], top + place[1])

    def click(self, place):
        self.point(place)
        # The menus take the pointer's place from motion events, which a click at once after the move can pass.
        time.sleep(0.3)
        self.display.xdotool("click", 1)

    def press(self, key):
        self.display.xdotool("key", key)

    def screen(self):
        left, top = self.window()
        return self.display.grab().convert("RGB").crop((left, top, left + WIDTH, top + HEIGHT))


def start_client(start_engine, display, *commands, home=None, cvars=None, target=NATIVE):
    client = start_engine("zarn", *commands, target=target, home=home, environment=display.environment,
                          cvars={**WINDOW, **(cvars or {})})
    client.expect(r"^--- Common Initialization Complete ---$", CLIENT_TIMEOUT)
    return client


def wait_for_main_menu(player):
    wait_until(lambda: len(player.screen().getcolors(1 << 24) or ()) > MENU_COLOURS, "the main menu",
               CLIENT_TIMEOUT)


def unlike(first, second):
    """The share of pixels in which two pictures of one size differ."""
    pairs = zip(first.getdata(), second.getdata())
    return sum(1 for a, b in pairs if max(abs(x - y) for x, y in zip(a, b)) > LIKENESS) / (first.width * first.height)


def test_the_play_page_starts_a_match_on_the_chosen_map(start_engine, display):
    player = Player(display)
    client = start_client(start_engine, display)
    wait_for_main_menu(player)

    player.click(navigation(PLAY))
    player.click(on_page(*START_BUTTON))

    client.expect(r"^CL_InitCGame: ", CLIENT_TIMEOUT)
    assert '"mapname" is "atrium' in client.run("mapname")
    status = wait_until(lambda: re.search(r"^ +0 .* UnnamedPlayer +(\S+)", client.run("status"), re.M),
                        "the player in the local server's status")
    assert status[1] == "loopback", status[0]
    assert re.search(r'"g_gameState" is "(PRE_GAME|COUNT_DOWN|IN_PROGRESS)', client.run("g_gameState"))


def test_the_browser_finds_a_server_on_the_local_network_and_joins_it(start_engine, display):
    port = wait_until(lan_port, "a free port among those that a client scans")
    # A name that sorts before any other, so that the server has the first row even when other servers answer.
    # The server takes the broadcast on every address; the client, on loopback, keeps the traffic there.
    server = start_engine("zarn_ded", "map atrium ffa", port=port,
                          cvars={"net_ip": "0.0.0.0", "sv_hostname": "!Zarn menu test"})
    server.expect(r"^AAS initialized\.$")
    player = Player(display)
    client = start_client(start_engine, display)
    wait_for_main_menu(player)

    player.click(navigation(FIND_A_SERVER))
    client.expect(r"^Scanning for servers on the local network\.\.\.$")
    listed = client.expect(r"^(\d+) servers listed in browser with \d+ players\.$", CLIENT_TIMEOUT)
    assert int(listed[1]) >= 1
    player.click(on_page(*FIRST_SERVER))
    player.click(on_page(*JOIN_BUTTON))

    server.expect(rf"^UnnamedPlayer\^7 connected from 127\.0\.0\.1:{client.port}$", CLIENT_TIMEOUT)
    server.expect(r"^ClientBegin: 0$", CLIENT_TIMEOUT)


def change_a_binding_and_a_setting(player):
    """Binds I to forward as well as W, and raises the frame limit one step."""
    player.click(navigation(CONTROLS))
    player.click(value_place(BINDING_VALUE_X, FORWARD))
    player.press("i")
    player.click(navigation(SETTINGS))
    player.click(value_place(SETTING_VALUE_X, FRAME_LIMIT))


def shown_rows(player):
    """The forward binding and the frame limit, as the Controls and Settings pages show them."""
    player.click(navigation(CONTROLS))
    binding = shown_row(player, BINDING_VALUE_X, FORWARD, BACK)
    player.click(navigation(SETTINGS))
    return binding, shown_row(player, SETTING_VALUE_X, FRAME_LIMIT, VERTICAL_SYNC)


def shown_row(player, left, row, elsewhere):
    """A row's value once the pointer rests on another row, so that the row is drawn without the focus."""
    player.point(value_place(left, elsewhere))
    box = value_box(left, row)
    # The focus fades; the row is read once it has looked the same for a while. Two pictures a moment apart can agree
    # while the fade goes on, when the client draws slowly.
    previous = [None, 0.0]

    def settled():
        picture = player.screen().crop(box)
        if previous[0] is None or unlike(picture, previous[0]) != 0:
            previous[:] = [picture, time.monotonic()]
        return time.monotonic() - previous[1] >= STEADY_SECONDS and picture

    return wait_until(settled, "a steady picture of the row")


def test_settings_that_wait_for_apply_show_the_choice_and_take_it_on_apply(start_engine, display):
    player = Player(display)
    client = start_client(start_engine, display)
    wait_for_main_menu(player)
    player.click(navigation(SETTINGS))
    # The window is sized by r_mode -1, which the window size mirrors as "Custom"; the next two are the desktop and
    # 800 x 600.
    rows = (FULL_SCREEN, WINDOW_SIZE, SOUND_SYSTEM)
    shown = {row: [shown_row(player, SETTING_VALUE_X, row, VERTICAL_SYNC)] for row in rows}
    for row, clicks in ((FULL_SCREEN, 2), (WINDOW_SIZE, 2), (SOUND_SYSTEM, 1)):
        for _ in range(clicks):
            player.click(value_place(SETTING_VALUE_X, row))
            shown[row].append(shown_row(player, SETTING_VALUE_X, row, VERTICAL_SYNC))

    first, on, off = shown[FULL_SCREEN]
    assert unlike(first, on) > 0.01 and unlike(first, off) == 0, "full screen did not turn on and off again"
    first, desktop, small = shown[WINDOW_SIZE]
    assert min(unlike(first, desktop), unlike(desktop, small), unlike(first, small)) > 0.01, "the size did not step"
    assert unlike(*shown[SOUND_SYSTEM]) > 0.01, "the sound system did not change"
    assert client.run("r_fullscreen").startswith('"r_fullscreen" is "0^7", default "1^7"\n')
    assert 'after a restart "4^7"' in client.run("r_windowedMode")
    assert 'after a restart "legacy^7"' in client.run("s_backend")

    player.click(on_page(*APPLY_BUTTON))
    client.expect(r"^MODE: 4, 800 x 600 windowed", CLIENT_TIMEOUT)
    assert client.run("r_windowedMode").startswith('"r_windowedMode" is "4^7", default "12^7"\n')
    assert client.run("s_backend").startswith('"s_backend" is "legacy^7"')


# Quitting unloads the GL driver, as a final shutdown does. The software driver's own blocks, which it keeps until the
# process ends, are then reported from a module already unloaded, which no suppression can name: this test runs the
# optimised build, whose exit code is the program's own.
def test_a_binding_and_a_setting_changed_in_the_menus_survive_a_restart(start_engine, display, tmp_path):
    home = tmp_path / "player"
    player = Player(display)
    client = start_client(start_engine, display, home=home, target=OPTIMISED)
    wait_for_main_menu(player)
    before = shown_rows(player)

    change_a_binding_and_a_setting(player)
    after = shown_rows(player)
    assert all(unlike(old, new) > 0.01 for old, new in zip(before, after)), "the rows did not change"
    player.click(navigation(QUIT))
    assert client.wait(CLIENT_TIMEOUT) == 0

    config = (home / "baseb3" / "bzconfig.cfg").read_text()
    assert re.search(r'^bind i "\+forward"$', config, re.M) and re.search(r'^bind w "\+forward"$', config, re.M)
    assert re.search(r'^seta com_maxfps "250"$', config, re.M)

    client = start_client(start_engine, display, home=home, target=OPTIMISED)
    wait_for_main_menu(player)
    again = shown_rows(player)
    assert all(unlike(shown, kept) < 0.01 for shown, kept in zip(after, again)), "the rows are not as they were left"
    assert '"com_maxfps" is "250' in client.run("com_maxfps")
    assert client.run("bind i").startswith('i "+forward')
