"""The HTML menus in the web runtime over the headless browser: a page of the tests' own, driven through the
client's window, talking to the engine through the bridge and reporting what it saw on the console."""

import os
import re
import shutil
import signal
import time
from pathlib import Path

from harness.program import wait_until
from harness.steam_standin import SCENARIO_VARIABLE, write_scenario
from harness.targets import NATIVE
from harness.web_pack import sample_menus_folder, web_program_folder
from harness.web_page import TIMEOUT, WINDOW, click, needs_browser, on_window

PROBE_PAGE = Path(__file__).with_name("web_pages") / "probe.html"

#: Places on the probe page, in its own pixels.
SET_BUTTON = (140, 340)
TEXT_BOX = (450, 320)
SCROLL_BOX = (850, 140)
PANEL = (40, 40, 440, 240)
#: A flat panel over a black screen has a few colours at its edges; one over the match has many.
MATCH_COLOURS = 64
CATALOGUES = re.compile(r"^page catalogues maps=[1-9]\d* factories=13 config=[1-9]\d* name=\S", re.M)
NO_RUNTIME = ("CL_WebHost_BootstrapAwesomiumMenu could not start WebUI backend: "
              "retail awesomium.dll and awesomium_process.exe were not found together")
#: The native main menu, drawn, shows far more colours than a window still black.
NATIVE_MENU_COLOURS = 200
#: The cvar that the probe page sets and shows.
PROBE_CVAR = "probe_value"
#: ASCII, Latin-1, a character of the basic plane beyond it, and one beyond the basic plane, which the page gets as
#: two UTF-16 units: the page tells each character's code point.
TYPED = "a\u00f6\u4f60\U0001f600b"


def base_folder(folder, runtime=True):
    """A program folder of the test's own: the stage's game data, the probe page's pack, and the runtime."""
    return web_program_folder(folder, NATIVE, {"index.html": PROBE_PAGE.read_text()}, runtime)


def start_client(start_engine, display, base, *commands, cvars=None, environment=None):
    client = start_engine("zarn", *commands, environment={**display.environment, **(environment or {})},
                          cvars={**WINDOW, "fs_basepath": str(base), "developer": 1, PROBE_CVAR: "none",
                                 **(cvars or {})})
    client.expect(r"^--- Common Initialization Complete ---$", TIMEOUT)
    return client


def told(client, line):
    """Waits for a line that the page told the console, wherever it is in the output: the page's answers may come in
    any order."""
    expression = re.compile(rf"^page {re.escape(line)}$", re.M)
    heard = "\n".join(re.findall(r"^page .*$", client.output, re.M))
    wait_until(lambda: expression.search(client.output), f"the page to tell {line!r}; it told:\n{heard}", TIMEOUT)


def descendants(pid):
    """The processes started below this one, from the process table."""
    children = {}
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                parent = int((entry / "stat").read_text().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry.name))
    found, waiting = [], [pid]
    while waiting:
        for child in children.get(waiting.pop(), []):
            found.append(child)
            waiting.append(child)
    return found


@needs_browser
def test_the_page_sets_a_cvar_and_shows_the_change_and_hears_the_windows_input(start_engine, display, tmp_path):
    client = start_client(start_engine, display, base_folder(tmp_path / "base"))
    told(client, "event web.object.ready 1")

    click(display, SET_BUTTON)
    told(client, "shows clicked1")
    assert "clicked1" in client.run(PROBE_CVAR)
    click(display, SET_BUTTON)
    told(client, "shows clicked2")

    # The maps and game types from the engine's catalogues, the configuration snapshot and a cvar read on request.
    display.xdotool("key", "c")
    wait_until(lambda: CATALOGUES.search(client.output), "the page's catalogues", TIMEOUT)

    click(display, TEXT_BOX)
    time.sleep(1)
    display.type_text(TYPED)
    display.xdotool("key", "Return")
    told(client, "typed " + ".".join(str(ord(character)) for character in TYPED))

    x, y = on_window(SCROLL_BOX)
    display.xdotool("mousemove", x, y)
    display.xdotool("click", "--repeat", "2", "--delay", "100", 5)
    wait_until(lambda: re.search(r"^page scrolled [1-9]\d*$", client.output, re.M), "the page to scroll", TIMEOUT)



@needs_browser
def test_a_missed_event_is_replayed_once_to_a_page_that_was_reloaded(start_engine, display, tmp_path):
    client = start_client(start_engine, display, base_folder(tmp_path / "base"))
    told(client, "event web.object.ready 1")
    client.run(f"web_hideBrowser; set {PROBE_CVAR} missed; web_showBrowser")
    told(client, "shows missed")
    time.sleep(2)
    assert client.output.count("page shows missed") == 1


@needs_browser
def test_a_hostile_page_stays_inside_its_pack(start_engine, display, tmp_path):
    client = start_client(start_engine, display, base_folder(tmp_path / "base"))
    told(client, "event web.object.ready 1")
    before = client.run("sv_cheats")
    display.xdotool("key", "h")
    told(client, "network refused")
    told(client, "file refused")
    assert "taken" not in client.run("rconpassword")
    assert client.run("sv_cheats") == before
    assert not list(tmp_path.rglob("escaped.cfg")) and not list(tmp_path.rglob("evil.dll"))

    display.xdotool("key", "l")
    time.sleep(2)
    assert "WebUI location: https://bl.invalid/index.html" in client.run("web_status")


#: The set button's colour on the probe page, as the capture stores it: blue, green, red.
SET_BUTTON_BGR = bytes((40, 40, 200))
TGA_HEADER_BYTES = 18


@needs_browser
def test_the_console_reads_reloads_and_captures_the_live_page(start_engine, display, tmp_path):
    client = start_client(start_engine, display, base_folder(tmp_path / "base"))
    told(client, "event web.object.ready 1")

    status = client.run("web_status")
    assert re.search(r"^WebUI document status: loading=0 crashed=0 nativeError=0 cursorValid=\d .* ready=2 "
                     r"assetLocation=1 blankLocation=0 .* zarnActions=\d+$", status, re.M), status
    assert "=?" not in status

    def button_pixel():
        """The SET button's middle in a new capture of the surface."""
        wait_until(lambda: "Wrote screenshots/webui-surface.tga" in client.run("web_dumpSurface"), "a capture",
                   TIMEOUT)
        capture = next(tmp_path.rglob("webui-surface.tga")).read_bytes()
        width, height = int.from_bytes(capture[12:14], "little"), int.from_bytes(capture[14:16], "little")
        assert (capture[2], capture[16], capture[17]) == (2, 24, 0x20)
        assert len(capture) == TGA_HEADER_BYTES + 3 * width * height
        x, y = SET_BUTTON
        at = TGA_HEADER_BYTES + 3 * (y * width + x)
        return capture[at:at + 3]

    # The first row is at the top: the button's middle is where the page puts it, once the browser's first frame of
    # the page has come (a busy machine may take a while; until then the surface is empty).
    wait_until(lambda: button_pixel() == SET_BUTTON_BGR, "a capture of the page with its button in place", TIMEOUT)

    # Developer prints stay silent while the live view takes the calls.
    assert "web_clearCache" not in client.run("web_clearCache")
    assert "ignored for the live WebUI document." in client.run("web_stopRefresh")
    assert "web_reload" not in client.run("web_reload")
    wait_until(lambda: client.output.count("page event web.object.ready 1") >= 2, "the reloaded page", TIMEOUT)

    # The start page opens again.
    client.run("web_browserActive 1")
    wait_until(lambda: client.output.count("page event web.object.ready 1") >= 3, "the start page again", TIMEOUT)


ALICE = 76561197960287930
BOB = 76561197960287931


@needs_browser
def test_each_steam_event_reaches_the_page_once(start_engine, display, tmp_path):
    scenario = write_scenario(tmp_path / "steam", [f"user {ALICE} Alice", f"friend {BOB} 1 Bob",
                                                   f"avatar {BOB} ff0000ff", "stat kill_rocket 7", "shared shared"])
    client = start_client(start_engine, display, base_folder(tmp_path / "base"),
                          cvars={"com_steamApi": NATIVE.testbin / "steam_api.so"},
                          environment={SCENARIO_VARIABLE: str(scenario)})
    told(client, "event web.object.ready 1")
    client.run(f"steam_user_stats_test {ALICE}")
    told(client, "event steam.userstats.received 1")
    told(client, f"event users.stats.{ALICE}.received 1")
    wait_until(lambda: "avatar shader for" in client.run(f"steam_avatar_test {BOB}") and
               re.search(r"^page event steam\.avatar\.loaded 1$", client.output, re.M), "the avatar", TIMEOUT)
    display.xdotool("key", "o")
    told(client, "event steam.lobby.entered 1")
    assert re.search(r"^page event lobby\.\d+\.enter 1$", client.output, re.M)
    time.sleep(2)
    # Persona changes also come with every delivery of the friend list; the provider's own events come once.
    twice = re.findall(r"^page event (\S+) [2-9]$", client.output, re.M)
    assert not [name for name in twice if not name.startswith("users.persona.")], twice


def distinct_colours(picture, box):
    return len(picture.crop(box).convert("RGB").getcolors(1 << 24) or ())


@needs_browser
def test_over_a_match_the_page_is_blended_and_when_the_browser_dies_the_game_goes_on(start_engine, display, tmp_path):
    client = start_client(start_engine, display, base_folder(tmp_path / "base"), "map atrium ffa")
    wait_until(lambda: "atrium" in client.run("serverinfo"), "the match", TIMEOUT)
    client.run("web_showBrowser")
    told(client, "event web.object.ready 1")
    # The panel is half transparent: the match shows through it, where a flat panel would be one colour.
    left, top, right, bottom = PANEL
    panel = (*on_window((left, top)), *on_window((right, bottom)))
    wait_until(lambda: distinct_colours(display.grab(), panel) > MATCH_COLOURS, "the match behind the panel", TIMEOUT)
    display.grab().save(tmp_path / "menu-over-match.png")

    browsers = descendants(client.process.pid)
    assert browsers, "the runtime started no browser"
    for pid in browsers:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    wait_until(lambda: "WebUI status is unavailable without a live browser." in client.run("web_status"),
               "the host to see the browser gone", TIMEOUT)
    assert "atrium" in client.run("serverinfo")
    assert client.process.poll() is None


def test_without_the_runtime_the_native_menus_run(start_engine, display, tmp_path):
    client = start_client(start_engine, display, base_folder(tmp_path / "base", runtime=False))
    assert "WebUI status is unavailable without a live browser." in client.run("web_status")
    wait_until(lambda: NO_RUNTIME in client.output, "the host to report that it has no runtime", TIMEOUT)
    wait_until(lambda: len(display.grab().getcolors(1 << 24) or ()) > NATIVE_MENU_COLOURS, "the native main menu",
               TIMEOUT)


#: The sample menus' settings page lies on a fixed grid (its stylesheet): rows of 48 pixels from 112 below the top,
#: values from 352 pixels in, and the buttons of a choice 160 pixels wide with 8 between them.
SETTINGS_TOP, SETTINGS_ROW, SETTINGS_VALUE_LEFT, CHOICE_WIDTH, CHOICE_GAP = 112, 48, 352, 160, 8
RENDERER_ROW, APPLY_ROW = 9, 14
OPENGL, VULKAN = 0, 1
#: A little way into a button, clear of its text.
BUTTON_EDGE = 10
#: The colour of the chosen button of a choice; pixels are alike when no channel differs by more than the likeness.
CHOSEN_RGB = (255, 179, 71)
LIKENESS = 24


def settings_place(row, choice=0, into=CHOICE_WIDTH // 2):
    return (SETTINGS_VALUE_LEFT + choice * (CHOICE_WIDTH + CHOICE_GAP) + into,
            SETTINGS_TOP + SETTINGS_ROW * row + SETTINGS_ROW // 2)


def shows_chosen(display, choice):
    pixel = display.grab().convert("RGB").getpixel(on_window(settings_place(RENDERER_ROW, choice, BUTTON_EDGE)))
    return all(abs(a - b) <= LIKENESS for a, b in zip(pixel, CHOSEN_RGB))


@needs_browser
def test_the_settings_page_chooses_the_renderer_and_applies_it(start_engine, display, vulkan_environment, tmp_path):
    client = start_client(start_engine, display, sample_menus_folder(tmp_path / "base", NATIVE),
                          environment=vulkan_environment, cvars={"cl_renderer": "glx"})
    client.run("web_showBrowser settings")
    wait_until(lambda: shows_chosen(display, OPENGL), "the settings page with OpenGL chosen", TIMEOUT)

    click(display, settings_place(RENDERER_ROW, VULKAN))
    wait_until(lambda: '"vk^7"' in client.run("cl_renderer") and shows_chosen(display, VULKAN),
               "the page to choose Vulkan", TIMEOUT)
    assert "Initializing Vulkan subsystem" not in client.output

    click(display, settings_place(APPLY_ROW))
    client.expect(r"^Initializing Vulkan subsystem$", TIMEOUT)
    wait_until(lambda: shows_chosen(display, VULKAN), "the page drawn again by the Vulkan renderer", TIMEOUT)



#: The link to the settings page in the sample menus' bar, 48 pixels high along the top.
SETTINGS_LINK = (405, 24)


@needs_browser
def test_a_link_of_the_menu_bar_opens_its_page_after_a_video_restart(start_engine, display, tmp_path):
    # The window's return sends the page a press of Control without a release; a click after it must still follow
    # a link in place, not ask for a new page that the runtime closes.
    client = start_client(start_engine, display, sample_menus_folder(tmp_path / "base", NATIVE),
                          cvars={"cl_renderer": "glx"})
    client.run("web_showBrowser home")
    client.run("vid_restart")
    wait_until(lambda: "bz=1" in client.run("web_status"), "the page's bridge after the restart", TIMEOUT)
    assert not shows_chosen(display, OPENGL)

    click(display, SETTINGS_LINK)
    wait_until(lambda: shows_chosen(display, OPENGL), "the settings page, opened by its link", TIMEOUT)
