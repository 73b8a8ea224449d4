"""The Steam provider, when there is no Steam to be had: the programs say why and play on without it."""

import re

import pytest

from harness.program import wait_until
from harness.targets import NATIVE

ABSENT = "Steam provider: The retail Steam API library is absent or could not be loaded; non-Steam fallback is available."
NO_CLIENT = "Steam provider: SteamAPI_Init was unavailable; Steam must be running with an active user."
LOADED = "Steam provider: Loaded the retail Steam API through the Zarn provider ABI."
UNAVAILABLE = "Steam integration unavailable: Steam provider is unavailable for the current runtime session."
NOTHING_OFFERED = "Steam integration unavailable: Steam provider exposed no usable capabilities."

#: A window for the client, which would otherwise offer to wait for a sign-in.
SETTINGS = {"zarn_ded": {"com_headless": 1},
            "zarn": {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": 640, "r_customHeight": 360, "logfile": 2,
                     "com_steamLoginPrompt": 0}}


@pytest.fixture
def start(start_engine, display):
    def start_program(program, target, steam_api):
        # A client is left running for the fixture to end: the system's OpenGL keeps memory at a clean exit.
        commands = ["steam_status", "com_steamProviderStatus", "echo still here"]
        if program == "zarn_ded":
            commands.append("quit")
        screen = display.environment if program == "zarn" and not target.is_windows else None
        return start_engine(program, *commands, target=target, environment=screen,
                            cvars={**SETTINGS[program], "com_steamApi": steam_api, "s_initsound": 0})

    return start_program


def says(engine, program, target, *lines):
    patterns = [re.escape(line) for line in lines] + [
        r"^Steam provider: inactive *$", r"^  library: .*zarn_steam\.(so|dll) *$",
        r"\"com_steamProviderStatus\" is \"(unavailable|no-capabilities)", r"^still here"]
    if program == "zarn" and target.is_windows:
        # A Windows client prints into a console window of its own; its log file has the same lines.
        log = engine.files / "bconsole.log"
        text = lambda: log.read_text(errors="replace") if log.exists() else ""
        wait_until(lambda: re.search(patterns[-1], text(), re.M), "the client's commands")
        assert re.search("(?ms)" + ".*".join(patterns), text())
        return
    for pattern in patterns:
        engine.expect(pattern)
    if program == "zarn_ded":
        assert engine.wait() == 0


@pytest.mark.parametrize("program", ["zarn_ded", "zarn"])
def test_without_a_steam_library_the_provider_says_so(start, each_target, program):
    missing = r"C:\nowhere\steam_api.dll" if each_target.is_windows else "/nowhere/steam_api.so"
    says(start(program, each_target, missing), program, each_target, ABSENT, UNAVAILABLE)


@pytest.mark.parametrize("program, lines", [("zarn", [NO_CLIENT, UNAVAILABLE]), ("zarn_ded", [LOADED, NOTHING_OFFERED])])
def test_a_library_that_is_not_steam_starts_nothing(start, program, lines):
    # A client needs the Steam client API; a dedicated server only binds the library and finds no game server in it.
    says(start(program, NATIVE, str(NATIVE.testbin / "not_a_steam_provider.so")), program, NATIVE, *lines)


@pytest.mark.parametrize("steam_api", ["/nowhere/steam_api.so", str(NATIVE.testbin / "not_a_steam_provider.so")],
                         ids=["absent", "not-steam"])
def test_without_steam_a_client_still_joins_a_server_and_plays(start_engine, display, steam_api):
    server = start_engine("zarn_ded", "map proving ffa", cvars={**SETTINGS["zarn_ded"], "com_steamApi": steam_api})
    server.expect(r"^Steam integration unavailable: ")
    client = start_engine("zarn", f"connect 127.0.0.1:{server.port}", environment=display.environment,
                          cvars={**SETTINGS["zarn"], "com_steamApi": steam_api, "s_initsound": 0})
    client.expect(re.escape(UNAVAILABLE))
    server.expect(r"^ClientBegin: 0")
    client.send("team f")
    server.expect(r"^ClientUserinfoChanged: 0 .*\\t\\0\\")
