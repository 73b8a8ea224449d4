"""The client fetches what a server's level needs, from the server or from a web server, and keeps nothing that is
damaged or hostile."""

import contextlib
import http.server
import io
import os
import signal
import threading
import time
import zipfile

import pytest

from harness.program import wait_until
from harness.targets import NATIVE

#: A small window, since the software renderer under the sanitizers draws a few frames a second.
CLIENT = {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": 320, "r_customHeight": 240, "s_driver": "null"}
#: OpenAL Soft's silent output.
SILENT_SOUND = {"ALSOFT_DRIVERS": "null"}
#: cl_allowDownload: downloads on, and both ways open.
ALLOW_DOWNLOADS = 1
#: sv_allowDownload: downloads offered; with the second bit, only in-band.
OFFERS_DOWNLOADS = 1
REFUSES_REDIRECT = 2
#: The level that only the server has, made of the sample data's smallest map.
LEVEL = "extra"
SOURCE_MAP = "proving"
PAK = f"{LEVEL}.pk3"
#: A native client-game module, which a downloaded pak may carry but never gets to run.
FOREIGN_MODULE = "zarn_zedire86.so"


def sample_member(name):
    with zipfile.ZipFile(NATIVE.stage / "baseb3" / "pak00.pk3") as pak:
        return pak.read(name)


def level_pak(**extra_members):
    """A pak holding a level of its own, which a server that runs it must make its clients download."""
    members = {
        f"maps/{LEVEL}.bsp": sample_member(f"maps/{SOURCE_MAP}.bsp"),
        f"maps/{LEVEL}.aas": sample_member(f"maps/{SOURCE_MAP}.aas"),
        f"scripts/{LEVEL}.arena": f'{{\n map "{LEVEL}"\n type "ffa"\n}}\n',
        **extra_members,
    }
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as pak:
        for name, contents in members.items():
            pak.writestr(name, contents)
    return data.getvalue()


def damaged(pak):
    """The same pak with one byte of its first member's data changed: its size and signature hold, its checksum not."""
    index = len(pak) // 3
    return pak[:index] + bytes([pak[index] ^ 1]) + pak[index + 1:]


class WebServer:
    """Answers each path with its (status, headers, body) on the loopback, and records the paths asked for."""

    def __init__(self, answers):
        self.requests = []
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                owner.requests.append(self.path)
                status, headers, body = answers.get(self.path.partition("?")[0], (404, {}, b"not here"))
                self.send_response(status)
                for name, value in {"Content-Length": str(len(body)), **headers}.items():
                    self.send_header(name, value)
                self.end_headers()
                self.wfile.write(body[:int(headers.get("X-Cut-At", len(body)))])

            def log_message(self, *_):
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self._server.server_port}"
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def close(self):
        self._server.shutdown()
        self._server.server_close()


@pytest.fixture
def web_server():
    with contextlib.ExitStack() as running:
        yield lambda answers: running.enter_context(contextlib.closing(WebServer(answers)))


@pytest.fixture
def start_client(start_engine, display, tmp_path):
    def start(*commands, **cvars):
        return start_engine("zarn", *commands, home=tmp_path / "client", cvars={**CLIENT, **cvars},
                            environment={**display.environment, **SILENT_SOUND})

    return start


def start_server(start_engine, tmp_path, pak, pak_name=PAK, **cvars):
    home = tmp_path / "server"
    (home / "baseb3").mkdir(parents=True)
    (home / "baseb3" / pak_name).write_bytes(pak)
    server = start_engine("zarn_ded", f"map {LEVEL} ffa", home=home, cvars=cvars)
    server.expect(r"^------- BotLib Initialization")
    return server


def leftovers(client):
    """The files of the level, or unfinished downloads, that the client's home holds."""
    return sorted(str(path.relative_to(client.home)) for path in client.home.rglob("*")
                  if LEVEL in path.name or path.name.endswith(".tmp"))


def test_a_missing_pak_arrives_in_band_and_its_code_never_runs(start_engine, start_client, tmp_path):
    pak = level_pak(**{FOREIGN_MODULE: b"\x7fELF not a module"})
    server = start_server(start_engine, tmp_path, pak, sv_allowDownload=OFFERS_DOWNLOADS | REFUSES_REDIRECT)
    client = start_client(f"connect 127.0.0.1:{server.port}", cl_allowDownload=ALLOW_DOWNLOADS)

    client.expect(rf"^Need paks: @baseb3/{PAK}@baseb3/{PAK}")
    server.expect(rf"is downloading baseb3/{PAK}")
    client.expect(rf"ignoring {FOREIGN_MODULE} in baseb3/{LEVEL}: downloaded code is never run")
    server.expect(r"^ClientBegin: 0")
    assert (client.files / PAK).read_bytes() == pak
    assert leftovers(client) == [f"baseb3/{PAK}", f"baseb3/{PAK}.downloaded"]


def test_a_missing_pak_arrives_from_the_servers_web_server(start_engine, start_client, web_server, tmp_path):
    pak = level_pak()
    web = web_server({f"/baseb3/{PAK}": (200, {}, pak)})
    server = start_server(start_engine, tmp_path, pak, sv_allowDownload=OFFERS_DOWNLOADS, sv_dlURL=web.url)
    client = start_client(f"connect 127.0.0.1:{server.port}", cl_allowDownload=ALLOW_DOWNLOADS)

    client.expect(rf"^URL: {web.url}/baseb3/{PAK}")
    # The client leaves the server while it downloads, and then comes back for the level.
    server.expect(r"^ClientConnect: 0")
    server.expect(r"^ClientBegin: 0")
    assert web.requests == [f"/baseb3/{PAK}"]
    assert (client.files / PAK).read_bytes() == pak
    assert f"is downloading baseb3/{PAK}" not in server.output


@pytest.mark.parametrize("status, headers, body, refusal", [
    (200, {}, "damaged", rf"Incorrect checksum for file: baseb3/{PAK}"),
    (200, {}, b"<html>This is no pak.</html>", rf"invalid pak signature for baseb3/{PAK}"),
    (200, {"X-Cut-At": "50000"}, "whole", r"Download Error: .* Code: 200"),
    (404, {}, "whole", r"Download Error: .* Code: 404"),
], ids=["damaged", "a web page", "cut short", "missing"])
def test_a_bad_download_is_refused_and_leaves_no_file(start_engine, start_client, web_server, tmp_path, status,
                                                      headers, body, refusal):
    pak = level_pak()
    body = {"damaged": damaged(pak), "whole": pak}.get(body, body)
    web = web_server({f"/baseb3/{PAK}": (status, headers, body)})
    server = start_server(start_engine, tmp_path, pak, sv_allowDownload=OFFERS_DOWNLOADS, sv_dlURL=web.url)
    client = start_client(f"connect 127.0.0.1:{server.port}", cl_allowDownload=ALLOW_DOWNLOADS)

    client.expect(rf"^ERROR: .*{refusal}")
    assert web.requests == [f"/baseb3/{PAK}"]
    assert leftovers(client) == []
    assert "ClientBegin" not in server.output


def test_a_pak_with_a_hostile_name_reaches_the_client_under_a_safe_one(start_engine, start_client, tmp_path):
    # The client refuses a listed name with such characters; the server never lists one.
    pak = level_pak()
    server = start_server(start_engine, tmp_path, pak, pak_name=f"{LEVEL};quit.pk3",
                          sv_allowDownload=OFFERS_DOWNLOADS | REFUSES_REDIRECT)
    client = start_client(f"connect 127.0.0.1:{server.port}", cl_allowDownload=ALLOW_DOWNLOADS)

    client.expect(rf"^Need paks: @baseb3/{LEVEL}_quit.pk3@baseb3/{LEVEL}_quit.pk3")
    server.expect(r"^ClientBegin: 0")
    assert (client.files / f"{LEVEL}_quit.pk3").read_bytes() == pak
    assert not any(";" in path.name for path in client.home.rglob("*"))
    assert "Client quit" not in client.run("echo still here")


def test_a_web_server_may_name_the_pak_but_not_its_folder(start_client, web_server):
    pak = level_pak()
    answers = {f"/{name}": (200, {"Content-Disposition": f'attachment; filename="{file}"'}, pak)
               for name, file in [("climbs", f"../../{PAK}"), ("module", "code.so"), ("named", "other.pk3")]}
    web = web_server(answers)
    client = start_client(cl_dlURL=f"{web.url}/%1?from=test")

    client.send("dlmap climbs")
    client.expect(rf"bad file name '\.\./\.\./{PAK}'")
    client.send("dlmap module")
    client.expect(r"bad file name 'code.so'")
    client.send("dlmap named")
    client.expect(r"baseb3/other.pk3 downloaded")
    assert web.requests == ["/climbs?from=test", "/module?from=test", "/named?from=test"]
    assert leftovers(client) == []
    assert (client.files / "other.pk3").read_bytes() == pak
    assert not (client.home / PAK).exists() and not (client.home.parent / PAK).exists()


#: Levels of the sample data, each with a game type that it serves.
MATCHES = ["bastion ctf", "proving ffa", "atrium ffa", "bastion ctf", "proving ffa"]
REPEATS = 5
#: What the client prints each time it has loaded a level.
LEVEL_LOADED = r"^CL_InitCGame: "
#: A full vid_restart this soon after a level has loaded is ignored, so that a module that asks for one as it loads
#: cannot loop.
RESTART_QUIET_SECONDS = 0.6


def test_restarts_map_changes_drops_and_reconnects_can_each_be_repeated(start_engine, start_client, tmp_path):
    # The server can also run a level that the client lacks and may not download: joining it is a drop error.
    server = start_server(start_engine, tmp_path, level_pak())
    server.send("map atrium ffa")
    client = start_client(f"connect 127.0.0.1:{server.port}", cl_allowDownload=0)
    server.expect(r"^ClientBegin: 0")
    client.expect(LEVEL_LOADED)

    for _ in range(REPEATS):
        time.sleep(RESTART_QUIET_SECONDS)
        client.send("vid_restart")
        client.expect(r"^----- finished R_Init -----")
        client.expect(LEVEL_LOADED)
    for match in MATCHES:
        server.send(f"map {match}")
        client.expect(LEVEL_LOADED)
        server.expect(r"^ClientBegin: 0")
    for _ in range(REPEATS):
        server.send(f"map {LEVEL} ffa")
        client.expect(rf"^ERROR: .*maps/{LEVEL}\.bsp")
        server.send("map atrium ffa")
        server.expect(r"^------- BotLib Initialization")
        client.send("reconnect")
        server.expect(r"^ClientBegin: 0")
    for _ in range(REPEATS):
        client.send("reconnect")
        client.expect(LEVEL_LOADED)
        server.expect(r"^ClientBegin: 0")


#: The shortest time-out that cl_timeout takes, in seconds.
SHORTEST_TIMEOUT = 5
#: The server's last packet may have left a few snapshots before the server was stopped, in seconds.
LAST_PACKET_MARGIN = 0.2


def test_a_server_that_falls_silent_times_the_client_out(start_engine, start_client, tmp_path):
    server = start_engine("zarn_ded", "map atrium ffa", home=tmp_path / "server")
    client = start_client(f"connect 127.0.0.1:{server.port}", cl_timeout=SHORTEST_TIMEOUT)
    # The load is one long frame, which is no time-out as long as the server answers soon after it.
    wait_until(lambda: "state: 8" in client.run("clientinfo"), "the client in the game")

    os.kill(server.process.pid, signal.SIGSTOP)
    try:
        started = time.monotonic()
        client.expect(r"^Server connection timed out\.$", timeout=SHORTEST_TIMEOUT * 6)
        assert time.monotonic() - started >= SHORTEST_TIMEOUT - LAST_PACKET_MARGIN
        assert "state: 1\n" in client.run("clientinfo")
    finally:
        os.kill(server.process.pid, signal.SIGCONT)
