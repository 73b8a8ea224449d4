"""The server core over real UDP, with tests/system/puppet_game as the game."""

import contextlib
import io
import json
import pathlib
import random
import re
import struct
import time
import zipfile
import zlib

import pytest

from harness.net import NetClient, Stranger, parse_info
from harness.program import wait_until, write_game_files
from harness.targets import NATIVE

#: Places in the map. The store is behind a door with an area portal.
YARD, STORE, DOORWAY = "64 0 40", "0 1200 40", "0 784 64"
NO_ENTITY, WORLD = 1023, 1022
SOLID, BODY, CORPSE, HEAD = 0x1, 0x2000000, 0x4000000, 0x400


@pytest.fixture
def start_server(start_engine, tmp_path):
    def start(files=None, target=NATIVE, game="puppet_game", command="devmap", **cvars):
        ending = ".dll" if target.is_windows else ".so"
        module = {f"zarn_bagamex86{ending}": (target.testbin / f"{game}{ending}").read_bytes()}
        write_game_files(tmp_path / "home", {**module, **(files or {})})
        server = start_engine("zarn_ded", f"{command} proving ffa", target=target, home=tmp_path / "home", cvars=cvars)
        server.expect("Listening on")
        with Stranger(server.port) as stranger:
            wait_until(lambda: stranger.ask("getinfo", timeout=0.2), "the map to start")
        return server

    return start


@pytest.fixture
def connect():
    with contextlib.ExitStack() as running:

        def start(server, host="127.0.0.1", until="^active", **options):
            client = running.enter_context(contextlib.closing(NetClient(f"{host}:{server.port}", **options)))
            client.expect(until)
            return client

        yield start


def place(number, origin, flags=0, single=0, second="0 0 0", size=8, contents=0, owner=NO_ENTITY):
    return f"entity {number} {flags} {single} {origin} {second} {size} {contents} {owner}"


def expect_entities(client, numbers):
    client.wait_for(lambda state: state["entities"] == numbers, f"the entities {numbers}")


@pytest.mark.parametrize("protocol, host", [(91, "127.0.0.1"), (91, "[::1]"), (71, "127.0.0.1"), (71, "[::1]"),
                                            (68, "127.0.0.1"), (68, "[::1]")])
def test_a_client_stays_in_step_through_loss_and_duplication(start_server, connect, protocol, host):
    server = start_server(sv_floodProtect=0)
    server.run("text 100 7000")
    client = connect(server, host, protocol=protocol, loss=25, duplicate=25)

    client.send("move 127 0 0 0 0")
    state = client.wait_for(lambda state: state["origin"][0] > 100, "the player to move")
    assert state["deltas"] > 0 and abs(state["time"] - state["command_time"]) < 2000

    for number in range(150):
        client.send(f"cmd word{number}")
    server.run("burst 600; text 101 5000")
    client.expect(r"^command bcs2 101 ")
    wait_until(lambda: "heard word149" in client.output, "the last answer")
    assert re.findall(r"^command burst (\d+)", client.output, re.M) == [str(number) for number in range(600)]
    assert re.findall(r"^command heard word(\d+)", client.output, re.M) == [str(number) for number in range(150)]
    for index, length in [(100, 7000), (101, 5000)]:
        client.send(f"cs {index}")
        assert client.expect(r"^configstring (x*)\n")[1] == "x" * length


def test_the_windows_server_serves_a_linux_client(start_server, connect, wine):
    server = start_server(target=wine, dedicated=1, rconPassword="secret")
    clients = [connect(server, host) for host in ("127.0.0.1", "[::1]")]
    with Stranger(server.port) as operator:
        operator.send("rcon secret " + place(100, YARD))
        for client in clients:
            expect_entities(client, [100])
        operator.send("rcon secret quit")
    clients[0].expect("^command disconnect")
    assert server.wait() == 0


def test_clients_and_bots_outlast_restarts_and_map_changes(start_server, connect):
    server = start_server()
    client = connect(server, loss=10)
    server.run("addbot")
    flags = client.state()["flags"]

    assert re.search(r"(?s)init 1 .*connect 0 0 .*begin 0.*connect 1 0 .*begin 1", server.run("map_restart 0"))
    client.expect("^command map_restart")
    client.wait_for(lambda state: state["flags"] == flags ^ 4, "the restart's flag")

    server.run("set sv_maxclients 12; map_restart")
    client.expect("(?s)^gamestate proving slot 0.*^active")
    server.send('now "map atrium"')
    client.expect("(?s)^gamestate atrium slot 0.*^active")
    assert re.search(r"(?m)^ +1 .* bot ", server.run("status"))

    server.run("killserver")
    client.expect('^command disconnect "killserver"')
    assert "not running" in server.run("status")
    server.run("map proving")
    server.send("now quit")
    assert server.wait() == 0


def test_the_kill_cvar_ends_the_level_at_the_next_frame(start_server, connect):
    server = start_server()
    client = connect(server)
    server.run("sv_killserver 1")
    client.expect('^command disconnect "Server was killed"')
    assert "not running" in server.run("status")
    assert server.run("sv_killserver").startswith('"sv_killserver" is "0^7"')


def test_a_snapshot_holds_what_is_seen_and_what_the_send_flags_say(start_server, connect):
    server = start_server()
    first, second = connect(server), connect(server)
    server.run("; ".join([
        place(100, YARD),
        place(101, STORE),
        place(102, YARD, flags=0x1),
        place(103, STORE, flags=0x20),
        place(104, YARD, flags=0x100, single=1),
        place(105, STORE, flags=0x820, single=1),
        place(106, DOORWAY, flags=0x80, size=40),
    ]))
    expect_entities(first, [100, 103, 105, 106])
    expect_entities(second, [100, 103, 104, 106])

    for show, hide in [("portal 106 1", "portal 106 0"),
                       (place(100, YARD, flags=0x40, second=STORE), place(100, YARD)),
                       (place(0, YARD, flags=0x20000, second=STORE), place(0, YARD))]:
        server.run(show)
        expect_entities(first, [100, 101, 103, 105, 106])
        server.run(hide)
        expect_entities(first, [100, 103, 105, 106])

    server.run("addbot; burst 1")
    assert "hears burst 0" in server.run("showbot 2")
    wait_until(lambda: "bot sees 0 100 103 105 106 hears" in server.run("showbot 2"), "the bot's snapshot")

    server.run("portal 106 1; map_restart; " + place(101, STORE) + "; crowd 200 400")
    expect_entities(first, list(range(600 - 256, 600)))


def test_sweeps_respect_owners_contents_and_heads(start_server):
    server = start_server()
    server.run(place(100, "50 0 40", contents=BODY, size=16, owner=5) + "; " + place(101, "100 0 40", contents=CORPSE))
    for arguments, result in [
        (f"0 0 40 100 0 40 {NO_ENTITY} {BODY | CORPSE}", f"hit 100 contents {BODY} at end {CORPSE}"),
        (f"0 0 40 100 0 40 100 {BODY | CORPSE}", f"hit 101 contents {CORPSE}"),
        (f"0 0 40 100 0 40 5 {BODY | CORPSE}", "hit 101"),
        (f"0 0 40 100 0 40 {NO_ENTITY} {SOLID}", f"hit {NO_ENTITY}"),
        (f"0 0 40 0 0 -100 {NO_ENTITY} {SOLID}", f"hit {WORLD}"),
        (f"0 0 54 100 0 54 {NO_ENTITY} {BODY} 1", f"hit 100 contents {BODY | HEAD}"),
        (f"0 0 30 100 0 30 {NO_ENTITY} {BODY} 1", f"hit 100 contents {BODY} "),
    ]:
        assert result in server.run(f"sweep {arguments}"), arguments


def test_the_games_queries_and_its_administrators(start_server, connect):
    server = start_server(game="probe_game")
    admin, guest = connect(server), connect(server)
    server.run("probe_link")
    expect_entities(admin, [64])
    assert guest.state()["entities"] == []

    guest.send("cmd rcon killserver")
    guest.expect("Only an administrator")
    admin.send("cmd rcon clientkick 1")
    guest.expect('^command disconnect "was kicked"')
    admin.send("cmd rcon map atrium")
    admin.expect("^gamestate atrium")


def test_only_the_server_says_where_a_client_is(start_server, connect):
    countries = struct.pack(">II2sII2s", 1, 2, b"AA", 0x7F000000, 0x7F0000FF, b"LO")
    server = start_server({"ip4db.dat": countries})
    client = connect(server, userinfo=r"\ip\localhost\IP\localhost\tld\XX")
    client.send(r'cmd userinfo "\name\other\ip\localhost\Ip\localhost\dangling"')
    for event in ["connect 0 1", "userinfo"]:
        userinfo = server.expect(rf"^puppet: {event} (.*)\n")[1]
        assert userinfo.startswith("\\ip\\127.0.0.1\\tld\\LO\\") and "localhost" not in userinfo
        assert "challenge" not in userinfo


def test_refusals(start_server, connect):
    rules = 'name *troll* "No trolls."\nip 10.0.0.0/8\nip example.invalid\n'
    server = start_server({"filter.txt": rules}, sv_maxclients=1)
    assert "cannot read the rule ip example" in server.output
    connect(server, until="^refused Not today", userinfo=r"\unwelcome\1")
    connect(server, until="^refused This server speaks", protocol=70)

    client = connect(server)
    connect(server, until="^refused Server is full")
    client.send(r'cmd userinfo "\name\Big^1Troll"')
    client.expect('^command disconnect "No trolls."')

    client = connect(server)
    (server.files / "filter.txt").write_text("ip 127.0.0.0/24")
    server.run("reload_filter")
    client.expect("^command disconnect .You are banned")
    connect(server, until="^refused You are banned")


def test_floods_are_cut_and_the_silent_time_out(start_server, connect):
    server = start_server(sv_timeout=2)
    client = connect(server)
    client.send("\n".join(["cmd spam"] * 40 + [rf'cmd userinfo "\name\n{number}"' for number in range(20)]))
    server.expect(r"^puppet: userinfo .*\\n19$")
    assert 10 <= client.output.count("heard spam") < 30
    assert server.output.count("puppet: userinfo") < 15

    client.send("quit")
    server.expect("(?s)timed out.*puppet: disconnect 0")


def test_the_rate_and_the_snapshot_interval_hold(start_server, connect):
    server = start_server(sv_lanForceRate=0)
    server.run("crowd 200 250")
    for options, field, most in [({"userinfo": r"\snaps\10"}, "deltas", 12),
                                 ({"userinfo": r"\rate\3000", "loss": 50}, "bytes", 4500)]:
        client = connect(server, **options)
        start = client.state()
        end = client.wait_for(lambda state: state["time"] > start["time"] + 3000, "three seconds")
        assert 0 < (end[field] - start[field]) * 1000 / (end["time"] - start["time"]) <= most


def processor_seconds(program):
    return int(pathlib.Path(f"/proc/{program.process.pid}/schedstat").read_text().split()[0]) / 1e9


def test_typed_lines_run_at_once_on_an_idle_server_until_the_input_ends(start_server):
    server = start_server()
    delays = []
    for pause in (0.1, 0.23, 0.37, 0.41, 0.56):
        time.sleep(pause)  # Lines arrive at any point of the frame's wait.
        typed = time.monotonic()
        server.run("echo typed")
        delays.append(time.monotonic() - typed)
    assert sorted(delays)[len(delays) // 2] < 0.25, delays

    server.send("echo the last line")
    server.process.stdin.close()
    server.expect("the last line")
    # The end of the input may not wake each wait at once, nor stop the server.
    before, started = processor_seconds(server), time.monotonic()
    time.sleep(2)
    assert (processor_seconds(server) - before) / (time.monotonic() - started) < 0.5
    with Stranger(server.port) as stranger:
        assert stranger.ask("getinfo")


def test_queries_and_the_remote_console(start_server, connect):
    server = start_server(sv_hostname="Here")
    connect(server)
    server.run("addbot")
    with Stranger(server.port) as stranger:
        head, info = stranger.ask("getinfo xyz").split("\n")
        assert head == "infoResponse"
        assert parse_info(info).items() >= {"challenge": "xyz", "protocol": "91", "hostname": "Here", "mapname": "proving",
                                            "clients": "2", "g_humanplayers": "1", "sv_maxclients": "8"}.items()
        head, info, player, *_ = stranger.ask("getstatus").split("\n")
        assert parse_info(info)["sv_hostname"] == "Here" and re.fullmatch(r'0 \d+ "tester0"', player)

        assert "is off" in stranger.ask('rcon "" status')
        server.run('set rconPassword "open sesame"')
        assert "Wrong" in stranger.ask("rcon open status")
        assert stranger.ask('rcon "open sesame" echo "a  b"').startswith("print\na  b")
        stranger.send('rcon "open sesame" map atrium')
        wait_until(lambda: "map: atrium" in server.run("status"), "the map change")

    with Stranger(server.port, "127.0.0.9") as guesser:
        for request, most in [("rcon guess status", 20), ("getstatus", 150)]:
            for _ in range(200):
                guesser.send(request)
            assert 0 < len(list(iter(lambda: guesser.receive(2), None))) < most
    assert "sesame" not in server.output and "guess" not in server.output


def test_a_challenge_is_good_only_for_its_address(start_server, connect):
    server = start_server()
    with Stranger(server.port) as one, Stranger(server.port) as other:
        first, second = (asker.ask("getchallenge 7 Brask3Arena").split() for asker in (one, other))
        assert first[2:] == ["7", "71"] and first[1] != second[1]
        ticket = b"getchallenge " + struct.pack("<Q", 76561197960265729) + bytes(range(200))
        assert one.ask(ticket).split()[3] == "91"
        connect(server, until="^refused No or bad challenge for your address", challenge=first[1])


def test_noise_disturbs_nobody(start_server, connect):
    server = start_server()
    client = connect(server)
    chance = random.Random(1)
    with Stranger(server.port) as stranger:
        for number in range(3000):
            noise = chance.randbytes(chance.choice([0, 1, 5, 9, 40, 1400, 9000]))
            stranger.send(chance.choice([b"", b"connect ", b"getchallenge ", b"rcon ", b"getinfo ", b"getstatus "]) + noise)
            stranger.socket.send(struct.pack("<IH", chance.getrandbits(32) if number % 2 else number, 0) + noise)
    client.send("cmd still")
    client.expect("^command heard still")


def test_only_referenced_paks_are_downloaded(start_server, connect):
    def pak(members):
        packed = io.BytesIO()
        with zipfile.ZipFile(packed, "w") as archive:
            for name, contents in members.items():
                archive.writestr(name, contents)
        return packed.getvalue()

    used = pak({"maps/proving.ent": '{ "overridden" "1" }', "filler": random.Random(1).randbytes(60000)})
    server = start_server({"used.pk3": used, "unused.pk3": pak({"secret": "x"}), "server.cfg": "x"})
    # The map answers queries as soon as it runs, which may be before the module's first words have been read.
    wait_until(lambda: "init 0 overridden" in server.output, "the module's start with the pak's entities")

    client = connect(server, download="baseb3/used.pk3", loss=20, duplicate=20)
    assert f"file {len(used)} crc {zlib.crc32(used)}" in client.output
    for name in ["baseb3/unused.pk3", "baseb3/server.cfg", "baseb3/../baseb3/used.pk3"]:
        connect(server, until="^refused .* is not one of the paks", download=name)
    server.run("set sv_allowDownload 0")
    connect(server, until="^refused This server offers no downloads", download="baseb3/used.pk3")


def test_a_pure_server_admits_only_an_honest_report(start_server, connect):
    server = start_server(sv_pure=1)
    silent = connect(server, until="^gamestate")
    honest = connect(server, pure=1)
    connect(server, pure=2, until="^command disconnect .uses paks")
    assert "active" not in silent.output
    # A client that restarts its video withdraws its report; the game never hears of it.
    honest.send("cmd vdr\ncmd after")
    honest.expect("^command heard after")
    assert "heard vdr" not in honest.output


def test_a_server_demo_can_be_played(start_server):
    server = start_server()
    server.run("addbot; sv_record 0 watch; burst 100; " + place(100, YARD))
    demo = server.files / "demos" / "watch.dm_91"
    server.run("wait 20; sv_stoprecord")
    with contextlib.closing(NetClient(demo, demo=1)) as player:
        assert player.wait() == 0
        assert "gamestate proving slot 0" in player.output and "command burst 99" in player.output
        assert '"entities": [100]' in player.output


def test_statistics_are_checked_and_summed_up(start_server):
    server = start_server(sv_statsJournal="stats.jsonl")
    assert "malformed module event name" in server.run("event lower [1]")
    assert "match-report" in server.run("report [1,]")
    server.run("event PLAYER_STATS [0]; event MATCH_STARTED {}; event PLAYER_STATS [1]; event PLAYER_STATS [2]; report {}")
    last = json.loads((server.files / "stats.jsonl").read_text().splitlines()[-1])
    assert last == {"TYPE": "MATCH_SUMMARY", "DATA": {"REPORT": {}, "PLAYERS": [[1], [2]], "PLAYERS_OMITTED": 0}}


def test_steam_accounts_are_confirmed_before_the_game_sees_them(start_server, connect):
    account = 76561197960265729
    server = start_server(game="probe_game", command="map", sv_serverType=2, com_steamApi="/nowhere/api.so",
                          com_steamProvider=NATIVE.testbin / "puppet_steam.so")
    wait_until(lambda: "logon proving" in server.output, "the game server's logon")
    with Stranger(server.port) as stranger:
        assert stranger.ask("a query of its own") == "answer"

    owner = connect(server, account=account, ticket="good")
    owner.send("cs 714")
    owner.expect("^configstring 99")
    server.expect(f"channel 1 bytes 3 {account}")
    assert re.search(rf"(?s)kill_shotgun 107.*AW_TRAINING_1_3 {account}", server.run("probe_achieve"))

    connect(server, account=account, ticket="bad", until="^refused Steam did not")
    connect(server, account=account + 1, ticket="bad", until="^refused Steam did not")
    connect(server, account=account + 2, ticket="brief", until="^command disconnect .is no longer signed in")
    connect(server, account=account + 3, ticket="unheard")
    assert re.findall(r" (7656\d+) ", server.run("status")) == [str(account)]
    assert f"end {account}" not in server.output
    assert f"end {account}" in server.run("clientkick 0")
