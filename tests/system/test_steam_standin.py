"""The Steam provider against the stand-in library: what it finds in the library decides what it offers."""

import contextlib
import json
import re
import struct
import time
import zipfile

import pytest

from harness import steam_host
from harness.program import wait_until, write_game_files
from harness.steam_host import HostedProvider
from harness.steam_standin import EXPORTS, SCENARIO_VARIABLE, expected_mask, library_for, write_scenario
from harness.targets import NATIVE

LOADED = "Steam provider: Loaded the retail Steam API through the Zarn provider ABI."
NO_CLIENT = "Steam provider: SteamAPI_Init was unavailable; Steam must be running with an active user."

ALICE = 76561197960287930
BOB = 76561197960287931
SIGNED_IN = [f"user {ALICE} Alice", "country GB", f"friend {BOB} 1 Bob"]

#: The client runs in a small window, and does not stop to offer a sign-in.
SETTINGS = {"zarn_ded": {"com_headless": 1},
            "zarn": {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": 320, "r_customHeight": 240, "s_initsound": 0,
                     "com_steamLoginPrompt": 0}}


@pytest.fixture
def start_with_steam(start_engine, display, tmp_path):
    """Starts a program whose Steam is the stand-in playing a scenario."""
    def start(program, scenario, *commands, home=None, **cvars):
        library = library_for(NATIVE.testbin / "steam_api.so", scenario, scenario.parent / "library")
        screen = display.environment if program == "zarn" else {}
        return start_engine(program, *commands, home=home,
                            cvars={**SETTINGS[program], "com_steamApi": library, **cvars},
                            environment={**screen, SCENARIO_VARIABLE: str(scenario)})

    return start


@pytest.fixture
def start_host():
    """Starts hosts of the provider, as the HTML menus use it, that are ended after the test."""
    with contextlib.ExitStack() as running:
        yield lambda scenario: running.enter_context(contextlib.closing(
            HostedProvider(NATIVE, {SCENARIO_VARIABLE: str(scenario)})))


def event(name):
    return steam_host.constant(f"ZARN_STEAM_EVENT_{name}")


PENDING = steam_host.constant("ZARN_STEAM_PENDING")


def player_scenario(folder, account, name, *lines):
    """An account of this machine, whose processes reach each other."""
    return write_scenario(folder, [f"user {account} {name}", "shared ../machine", *lines])

#: Printed once the program has run its command line; a client ended before that may leave the system's OpenGL
#: holding memory.
SETTLED = "echo settled"


def settle(engine):
    engine.expect(r"^settled")


def active_line(mask):
    return rf"^Steam provider Zarn-Steam 0\.3\.0 active \(capabilities 0x{mask:016x}\)\."


@pytest.mark.parametrize("program", ["zarn_ded", "zarn"])
def test_the_programs_load_the_provider_against_the_stand_in(start_with_steam, tmp_path, program):
    engine = start_with_steam(program, write_scenario(tmp_path, SIGNED_IN), "steam_status", SETTLED)
    engine.expect(LOADED)
    engine.expect(active_line(expected_mask(client=program == "zarn")))
    engine.expect(r"^Steam provider: active")
    if program == "zarn":
        engine.expect(rf"^  identity: {ALICE} \(Alice\), country: GB")
    settle(engine)


def test_the_windows_server_loads_the_provider_against_the_stand_in(start_engine, wine, tmp_path):
    scenario = write_scenario(tmp_path, SIGNED_IN)
    engine = start_engine("zarn_ded", "steam_status", "quit", target=wine,
                          cvars={"com_steamApi": wine.path(wine.testbin / "steam_api.dll")},
                          environment={SCENARIO_VARIABLE: wine.path(scenario)})
    engine.expect(LOADED)
    engine.expect(active_line(expected_mask(client=False)))
    assert engine.wait() == 0


def test_the_windows_client_loads_the_provider_against_the_stand_in(start_engine, wine, tmp_path):
    scenario = write_scenario(tmp_path, SIGNED_IN)
    engine = start_engine("zarn", "steam_status", SETTLED, target=wine,
                          cvars={**SETTINGS["zarn"], "logfile": 2,
                                 "com_steamApi": wine.path(wine.testbin / "steam_api.dll")},
                          environment={SCENARIO_VARIABLE: wine.path(scenario)})
    # A Windows client prints into a console window of its own; its log file has the same lines.
    log = engine.files / "bconsole.log"
    text = wait_until(lambda: log.exists() and re.search(r"^settled", log.read_text(errors="replace"), re.M) and
                      log.read_text(errors="replace"), "the client's commands")
    for line in (re.escape(LOADED), active_line(expected_mask()), rf"^  identity: {ALICE} \(Alice\), country: GB"):
        assert re.search(line, text, re.M), line


@pytest.mark.parametrize("export", EXPORTS)
def test_each_export_left_out_clears_exactly_its_bits(start_with_steam, tmp_path, export):
    engine = start_with_steam("zarn", write_scenario(tmp_path, SIGNED_IN, absent=[export]), "steam_status", SETTLED)
    mask = expected_mask([export])
    if mask is None:
        engine.expect(NO_CLIENT)
        engine.expect(r"^Steam provider: inactive")
    else:
        engine.expect(LOADED)
        engine.expect(active_line(mask))
    settle(engine)


#: A public dedicated server, which logs on to Steam.
PUBLIC_SERVER = {"dedicated": 2}
MAP = "proving"
MALLORY = 76561197960287939


def cvar_line(name, value):
    return rf'"{name}" is "{value}'


def test_a_logged_on_server_admits_a_good_ticket_and_refuses_a_forged_one(start_with_steam, tmp_path):
    machine = ["shared ../machine"]
    server = start_with_steam("zarn_ded", write_scenario(tmp_path / "server", [*machine, "good-ticket alice-ticket"]),
                              f"map {MAP} ffa", **PUBLIC_SERVER)
    wait_until(lambda: "logged-on" in server.run("sv_steamServerState"), "the server's logon to Steam")

    alice = start_with_steam("zarn", write_scenario(tmp_path / "alice", [*SIGNED_IN, *machine, "ticket alice-ticket"]),
                             f"connect 127.0.0.1:{server.port}")
    server.expect(r"^ClientBegin: 0")
    mallory = start_with_steam("zarn", write_scenario(tmp_path / "mallory", [f"user {MALLORY} Mallory", *machine,
                                                                             "ticket forged-ticket"]),
                               f"connect 127.0.0.1:{server.port}")
    mallory.expect("Steam did not confirm your account.")


ITEM = 4242
LEVEL = "annex"


def level_pak(path):
    """A pak with a level of its own: the sample data's smallest map under another name."""
    with zipfile.ZipFile(NATIVE.stage / "baseb3" / "pak00.pk3") as sample, zipfile.ZipFile(path, "w") as pak:
        for ending in ("bsp", "aas"):
            pak.writestr(f"maps/{LEVEL}.{ending}", sample.read(f"maps/{MAP}.{ending}"))
        pak.writestr(f"scripts/{LEVEL}.arena", f'{{\n map "{LEVEL}"\n type "ffa"\n}}\n')


def test_a_subscribed_workshop_item_downloads_mounts_and_its_map_starts(start_with_steam, tmp_path):
    folder = tmp_path / "server"
    folder.mkdir()
    level_pak(folder / f"{LEVEL}.pk3")
    scenario = write_scenario(folder, [f"item {ITEM} 0 {LEVEL}.pk3 The Annex", "install workshop"])
    server = start_with_steam("zarn_ded", scenario, f"map {MAP} ffa", **PUBLIC_SERVER)
    wait_until(lambda: "logged-on" in server.run("sv_steamServerState"), "the server's logon to Steam")

    server.send(f"steam_subscribeugc {ITEM}")
    server.expect(rf"^Subscribing to Workshop item {ITEM}\.")
    server.expect(r"^Workshop subscription set changed; restarting the filesystem\.")
    server.expect(r"^Mounted baseb3: \d+ files in 3 paks")
    assert (folder / "workshop" / str(ITEM) / f"{LEVEL}.pk3").exists()
    server.send(f"map {LEVEL} ffa")
    wait_until(lambda: LEVEL in server.run("mapname"), f"the Workshop item's map {LEVEL}")


def test_voice_goes_from_one_client_through_the_server_to_the_other(start_with_steam, tmp_path):
    machine = ["shared ../machine"]
    server = start_with_steam("zarn_ded", write_scenario(tmp_path / "server", [
        *machine, "good-ticket alice-ticket", "good-ticket bob-ticket"]), f"map {MAP} ffa", **PUBLIC_SERVER)
    wait_until(lambda: "logged-on" in server.run("sv_steamServerState"), "the server's logon to Steam")
    players = {"alice": [*SIGNED_IN, "ticket alice-ticket"], "bob": [f"user {BOB} Bob", f"friend {ALICE} 1 Alice",
                                                                     "ticket bob-ticket"]}
    clients = {}
    for number, (name, lines) in enumerate(players.items()):
        clients[name] = start_with_steam("zarn", write_scenario(tmp_path / name, [*lines, *machine]),
                                         f"connect 127.0.0.1:{server.port}", developer=1)
        server.expect(rf"^ClientBegin: {number}")
    clients["alice"].send("steam_voice_start")
    clients["alice"].expect(r"Steam voice P2P packet sent: \d+ bytes\.")
    clients["bob"].expect(rf"steam stand-in: voice decoded for {BOB}")



#: What Steam keeps of this game's statistics and achievements: the counters of the weapon that a player starts with,
#: and the first of the goals that a map may set.
MAP_GOAL = "AW_TRAINING_1_1"
STATS_SCHEMA = ["stat shots_machinegun 0", "stat hits_machinegun 0", f"achievement {MAP_GOAL} First goal"]
#: A match that begins soon after its players are in.
QUICK_MATCH = {"g_doWarmup": 0, "g_warmup": 1}
#: Where a map file says where its entity text lies.
BSP_ENTITY_LUMP = 8
TRIGGER_HELD_SECONDS = 2


def stored_stats(path, account):
    """What the stand-in stored for an account: the names of stats and achievements, with the value of a stat and the
    unlock time of an achievement."""
    stats = {}
    for line in path.read_text().splitlines() if path.exists() else []:
        kind, owner, name, value = line.split()
        if int(owner) == account:
            stats[name] = float(value)
    return stats


def map_granting_its_goal(home):
    """Gives the map, in the server's home, entities of its own: the sample map's, with every spawn point granting
    the map's first goal to the player who spawns there."""
    with zipfile.ZipFile(NATIVE.stage / "baseb3" / "pak00.pk3") as sample:
        level = sample.read(f"maps/{MAP}.bsp")
    offset, length = struct.unpack_from("<ii", level, BSP_ENTITY_LUMP)
    entities = level[offset:offset + length].decode().rstrip("\0")
    spots = re.sub(r'("classname" "info_player_(?:start|deathmatch)")', r'\1\n"target" "goal"', entities)
    goal = '{\n"classname" "target_achievement"\n"targetname" "goal"\n"id" "1"\n}\n'
    write_game_files(home, {f"maps/{MAP}.ent": spots + goal})


def test_stats_and_achievements_earned_in_play_are_stored_and_read_back(start_with_steam, start_host, tmp_path):
    # A free-for-all needs two players, or it is forfeited; and nothing counts before it begins. A bot is the other.
    machine = ["shared ../machine", "stats-file ../machine/stats.txt", *STATS_SCHEMA]
    map_granting_its_goal(tmp_path / "server-home")
    server = start_with_steam("zarn_ded", write_scenario(tmp_path / "server", [*machine, "good-ticket alice-ticket"]),
                              f"map {MAP} ffa", home=tmp_path / "server-home", **QUICK_MATCH, **PUBLIC_SERVER)
    wait_until(lambda: "logged-on" in server.run("sv_steamServerState"), "the server's logon to Steam")
    alice_scenario = write_scenario(tmp_path / "alice", [*SIGNED_IN, *machine, "ticket alice-ticket"])
    alice = start_with_steam("zarn", alice_scenario, f"connect 127.0.0.1:{server.port}")
    server.expect(r"^ClientBegin: 0")
    server.send("addbot Ada 1")
    alice.send("team f")
    wait_until(lambda: "IN_PROGRESS" in server.run("g_gameState"), "the match to begin")

    alice.send("+attack")
    # The trigger is held for a while, as a player holds it.
    time.sleep(TRIGGER_HELD_SECONDS)
    alice.send("-attack; disconnect")
    stats = tmp_path / "machine" / "stats.txt"
    server.expect(r"^ClientDisconnect: 0")
    stored = wait_until(lambda: stored_stats(stats, ALICE).get("shots_machinegun") and stored_stats(stats, ALICE),
                        "Alice's stored stats")
    assert stored["shots_machinegun"] > 0 and stored[MAP_GOAL] > 0

    # Other programs of the same account read what was stored: the client for its menus, and a host of the provider
    # that shows the values.
    reader = start_with_steam("zarn", alice_scenario, f"steam_user_stats_test {ALICE}", developer=1)
    reader.expect(rf"^Steam user stats requested for {ALICE}\.")
    reader.expect(rf"Steam user stats publication built for {ALICE}: read 2/88 stats, 1/59 achievements")
    host = start_host(alice_scenario)
    assert host.call(f"requestClientUserStats {ALICE}") == PENDING
    assert host.event(event("STATS_RECEIVED"))["result"] == 0
    assert host.stat(ALICE, "shots_machinegun") == {"result": 0, "value": stored["shots_machinegun"]}
    assert host.achievement(ALICE, MAP_GOAL) == {"result": 0, "achieved": 1, "unlockTime": stored[MAP_GOAL]}


def test_a_client_shows_its_friends_with_their_presence_and_avatars(start_with_steam, start_host, tmp_path):
    machine = ["shared ../machine"]
    scenario = write_scenario(tmp_path / "alice", [*SIGNED_IN, *machine, f"presence {BOB} status Fragging on {MAP}",
                                                   f"presence {BOB} connect +connect 127.0.0.1:27960",
                                                   f"avatar {BOB} 3366ccff"])
    alice = start_with_steam("zarn", scenario, SETTLED)
    settle(alice)

    def friends():
        """What the menus list: each friend with a name, a state, the presence texts and where the picture is."""
        snapshot = alice.run("steam_friends_test")
        return [(friend["id"], friend["name"], friend["stateText"], friend["presence"], friend["connect"],
                 friend["avatar"]) for friend in json.loads(re.search(r"^Steam friends snapshot: (.*)$", snapshot,
                                                                      re.M)[1])]

    assert friends() == [(str(BOB), "Bob", "Online", f"Fragging on {MAP}", "+connect 127.0.0.1:27960",
                          f"asset://steam/avatar/large/{BOB}")]

    # What the scoreboard draws: the friend's large picture as a shader, once Steam has handed it over.
    shader = wait_until(lambda: re.search(rf"^Steam large avatar shader for {BOB}: ([1-9]\d*) *$",
                                          alice.run(f"steam_avatar_test {BOB}"), re.M), "Bob's avatar shader")
    assert int(shader[1]) > 0
    assert "Steam large avatar shader for 76561197960287939: 0 (transfer queued" in alice.run(
        "steam_avatar_test 76561197960287939")

    # Bob, in a program of his own, says what he is doing; Alice's list follows.
    bob = start_host(player_scenario(tmp_path / "bob", BOB, "Bob", f"friend {ALICE} 1 Alice"))
    assert bob.call("setRichPresence status Spectating") == 0
    wait_until(lambda: friends()[0][3] == "Spectating", "Bob's new presence in Alice's list")


PUBLIC_LOBBY = 2
LOBBY_SIZE = 8
#: Steam's member changes: entered, left.
ENTERED, LEFT = 0x1, 0x2


def test_a_lobby_is_created_joined_chatted_in_and_left(start_host, tmp_path):
    alice = start_host(player_scenario(tmp_path / "alice", ALICE, "Alice", f"friend {BOB} 1 Bob"))
    bob = start_host(player_scenario(tmp_path / "bob", BOB, "Bob", f"friend {ALICE} 1 Alice"))
    assert alice.call(f"createLobby {PUBLIC_LOBBY} {LOBBY_SIZE}") == PENDING
    created = alice.event(event("LOBBY_CREATED"))
    lobby = created["id1"]
    assert created["result"] == 0 and alice.event(event("LOBBY_ENTERED"))["id1"] == lobby

    assert bob.call(f"joinLobby {lobby}") == PENDING
    assert (bob.event(event("LOBBY_ENTERED"))["result"], alice.event(event("LOBBY_MEMBER_CHANGED"))["id2"]) == (0, BOB)
    seen = alice.members(lobby)
    assert (seen["owner"], seen["limit"]) == (ALICE, LOBBY_SIZE)
    assert [(member["id"], member["name"]) for member in seen["members"]] == [(ALICE, "Alice"), (BOB, "Bob")]

    assert bob.call(f"chat {lobby} Ready when you are") == 0
    chat = alice.event(event("LOBBY_CHAT"))
    assert (chat["id1"], chat["id2"], chat["text1"]) == (lobby, BOB, "Ready when you are")

    assert bob.call(f"leaveLobby {lobby}") == 0
    assert bob.event(event("LOBBY_LEFT"))["id1"] == lobby
    left = alice.event(event("LOBBY_MEMBER_CHANGED"))
    assert (left["id2"], left["value"]) == (BOB, LEFT)
    assert [member["id"] for member in alice.members(lobby)["members"]] == [ALICE]


def test_players_joining_a_lobby_at_once_all_get_in(start_host, tmp_path):
    alice = start_host(player_scenario(tmp_path / "alice", ALICE, "Alice"))
    alice.call(f"createLobby {PUBLIC_LOBBY} {LOBBY_SIZE}")
    lobby = alice.event(event("LOBBY_CREATED"))["id1"]
    joiners = [start_host(player_scenario(tmp_path / f"player{n}", ALICE + 100 + n, f"Player{n}"))
               for n in range(LOBBY_SIZE - 1)]
    for joiner in joiners:
        assert joiner.started() == 0
    for joiner in joiners:
        joiner.send(f"joinLobby {lobby}")
    for joiner in joiners:
        assert joiner.event(event("LOBBY_ENTERED"))["result"] == 0
    members = {member["id"] for member in alice.members(lobby)["members"]}
    assert members == {ALICE, *(ALICE + 100 + n for n in range(LOBBY_SIZE - 1))}


INTERNET_LIST = 2
#: The application whose servers are asked for; the stand-in lists the same servers for any.
APPLICATION = 7
#: 127.0.0.1 and 127.0.0.2 as Steam writes an address.
LOOPBACK, FAR_SERVER = 0x7F000001, 0x7F000002
QUERY_PING = steam_host.constant("kSteamQueryPing")
QUERY_ALL = QUERY_PING | steam_host.constant("kSteamQueryPlayers") | steam_host.constant("kSteamQueryRules")


def test_the_server_browser_lists_a_logged_on_server_and_queries_servers(start_with_steam, start_host, tmp_path):
    server = start_with_steam("zarn_ded", write_scenario(tmp_path / "server", ["shared ../machine"]),
                              f"map {MAP} ffa", sv_hostname="Proving Grounds", **PUBLIC_SERVER)
    wait_until(lambda: "logged-on" in server.run("sv_steamServerState"), "the server's logon to Steam")
    # Another server that Steam knows of, with players and rules to tell.
    browser = start_host(player_scenario(tmp_path / "alice", ALICE, "Alice", "server 127.0.0.2 27961 1 8 atrium Far",
                                         "player 12 Ann", "rule g_gametype 0"))
    assert browser.call(f"requestServerList {INTERNET_LIST} {APPLICATION}") == PENDING
    assert browser.event(event("SERVER_LIST_STARTED"))["id1"] == INTERNET_LIST
    listed = {}
    for _ in range(2):
        found = browser.event(event("SERVER_RESPONDED"))["server"]
        listed[found["serverName"]] = (found["map"], found["gamePort"], found["maxPlayers"])
    assert browser.event(event("SERVER_LIST_COMPLETE"))["result"] == 0
    assert listed == {"Proving Grounds": (MAP, server.port, 8), "Far": ("atrium", 27961, 8)}

    assert browser.call(f"queryServer {LOOPBACK} {server.port}") == PENDING
    assert browser.event(event("SERVER_PING"))["server"]["serverName"] == "Proving Grounds"
    assert browser.event(event("SERVER_QUERY_COMPLETE"))["value"] & QUERY_PING

    assert browser.call(f"queryServer {FAR_SERVER} 27961") == PENDING
    player, rule = browser.event(event("SERVER_PLAYER")), browser.event(event("SERVER_RULE"))
    assert (player["text1"], player["id2"], rule["text1"], rule["text2"]) == ("Ann", 12, "g_gametype", "0")
    done = browser.event(event("SERVER_QUERY_COMPLETE"))
    assert (done["result"], done["value"], done["id2"]) == (0, QUERY_ALL, 0)
