"""The remote console and the statistics feed, with the system's libzmq on both sides."""

import glob
import json

import pytest
import zmq
from zmq.utils.monitor import recv_monitor_message

from harness import probe
from harness.ports import free_port
from harness.program import TIMEOUT, wait_until, write_game_files
from harness.targets import NATIVE

LIBRARY = glob.glob("/usr/lib/*/libzmq.so.5")[0]
READY = "Zarn ZMQ RCON ready\n"


@pytest.fixture
def start_server(start_engine, tmp_path):
    def start(target=NATIVE, **cvars):
        write_game_files(tmp_path, probe.files(target))
        library = target.path(target.stage / "libzmq.dll") if target.is_windows else LIBRARY
        port = free_port()
        settings = {"zmq_library": library, "zmq_rcon_enable": 1, "zmq_rcon_ip": "127.0.0.1", "zmq_rcon_port": port,
                    **cvars}
        server = start_engine("zarn_ded", f"map {probe.MAP}", "echo running", target=target, home=tmp_path,
                              cvars=settings)
        server.rcon = f"tcp://127.0.0.1:{port}"
        server.feed = f"tcp://127.0.0.1:{server.port}"
        server.expect("^running")
        return server

    return start


@pytest.fixture
def connect():
    """Makes a tool's socket, and waits for the server's answer to its login. None when that is a refusal."""
    context = zmq.Context()
    sockets = []

    def make(kind, endpoint, user=None, password=None):
        tool = context.socket(kind)
        tool.rcvtimeo, tool.linger, tool.ipv6 = TIMEOUT * 1000, 0, "[" in endpoint
        if user:
            tool.plain_username, tool.plain_password = user.encode(), password.encode()
        if kind == zmq.SUB:
            tool.subscribe("")
        monitor = tool.get_monitor_socket(zmq.EVENT_HANDSHAKE_SUCCEEDED | zmq.EVENT_DISCONNECTED)
        monitor.rcvtimeo = TIMEOUT * 1000
        sockets.extend((tool, monitor))
        tool.connect(endpoint)
        accepted = recv_monitor_message(monitor)["event"] == zmq.EVENT_HANDSHAKE_SUCCEEDED
        tool.disable_monitor()
        if not accepted:
            tool.close()
        return tool if accepted else None

    yield make
    context.destroy(linger=0)


def ask(tool, *frames):
    tool.send_multipart([frame.encode("latin-1") for frame in frames])
    return tool.recv_string()


def registered(tool):
    assert ask(tool, "echo not run") == READY
    return tool


def read_until(tool, text):
    while text not in tool.recv_string():
        pass


def test_commands_are_answered_and_the_console_is_streamed(start_server, connect):
    server = start_server()
    listener = registered(connect(zmq.DEALER, server.rcon))
    tool = registered(connect(zmq.REQ, server.rcon))
    assert ask(tool, "echo hello").strip() == "hello"
    assert ask(tool, "set quiet 1") == "\n"
    assert ask(tool, "echo " + "x" * 1018).strip() == "x" * 1018
    assert ask(tool, "echo \x1b") == "invalid command\n"
    assert ask(tool, "echo", "more") == "invalid multipart framing\n"
    long = ask(tool, "probe_print 7000")
    assert len(long) == 65536 and long.endswith("\n[Zarn ZMQ RCON output truncated]\n")

    server.run("echo typed")
    read_until(listener, "typed")
    assert ask(tool, "echo only replies").strip() == "only replies"
    assert "not run" not in server.output and "hello" not in server.output


def test_only_endless_framing_costs_the_other_tools_their_connection(start_server, connect):
    server = start_server()
    bystander = registered(connect(zmq.REQ, server.rcon))
    tool = registered(connect(zmq.DEALER, server.rcon))
    tool.send_multipart([b"x" * 5000, b"y" * 5000])
    assert ask(tool, "echo", "y" * 5000) == "invalid multipart framing\n"
    assert ask(bystander, "echo still here").strip() == "still here"

    tool.send_multipart([b"x"] * 40)
    server.expect("resetting RCON sockets")
    server.expect("ZMQ RCON listening")
    registered(connect(zmq.REQ, server.rcon))


def test_a_full_console_evicts_only_tools_that_take_no_stream(start_server, connect):
    server = start_server()
    idle = registered(connect(zmq.REQ, server.rcon))
    for _ in range(64):
        registered(connect(zmq.DEALER, server.rcon))
    assert ask(idle, "status") == "RCON peer limit reached\n"


def test_logins_need_the_current_password_of_the_right_service(start_server, connect, each_target):
    server = start_server(each_target, zmq_rcon_password="first-secret", zmq_stats_enable=1,
                          zmq_stats_password="feed-secret")
    for login in (), ("rcon", "first-secre"), ("rcon", "feed-secret"), ("stats", "first-secret"):
        assert not connect(zmq.REQ, server.rcon, *login), login
    assert not connect(zmq.SUB, server.feed, "rcon", "first-secret")

    old = "first-secret"
    for new in (f"secret-{number}" for number in range(5)):
        with registered(connect(zmq.REQ, server.rcon, "rcon", old)) as tool:
            tool.send_string(f"set zmq_rcon_password {new}")
            server.expect("ZMQ credentials updated")
        assert not connect(zmq.REQ, server.rcon, "rcon", old)
        old = new
    assert connect(zmq.SUB, server.feed, "stats", "feed-secret")
    assert "secret" not in server.output


def test_a_command_may_change_the_map_fail_or_quit(start_server, connect):
    server = start_server()
    tool = registered(connect(zmq.REQ, server.rcon))
    ask(tool, f"map {probe.MAP}")
    assert "the probe gave up" in ask(tool, "probe_error")
    server.expect("the probe gave up")

    server.run(f"map {probe.MAP}")
    tool.send(b"quit")
    server.expect("Server quit")
    assert server.wait() == 0


@pytest.mark.parametrize("host, spelled", [("::1", "[::1]"), ("localhost", "127.0.0.1")])
def test_each_spelling_of_loopback_can_be_bound(start_server, connect, host, spelled):
    registered(connect(zmq.REQ, start_server(zmq_rcon_ip=host).rcon.replace("127.0.0.1", spelled)))


@pytest.mark.parametrize("cvars, printed, status", [
    ({"zmq_rcon_ip": "0.0.0.0"}, "without a password", "disabled: invalid or insecure RCON"),
    ({"zmq_rcon_ip": "0.0.0.0", "zmq_rcon_password": "x"}, "not encrypted", "disabled: invalid or insecure RCON"),
    ({"zmq_library": "libzmq.so.5"}, "libzmq.so.5", "unavailable: zmq_library must be an absolute path"),
    ({"zmq_library": "/etc/passwd"}, "does not end", "unavailable: libzmq not found"),
    ({"zmq_library": "/none/libzmq.so"}, "No such file", "unavailable: libzmq not found"),
    ({"zmq_library": glob.glob("/usr/lib/*/libz.so.1")[0]}, "zmq_strerror", "unavailable: incompatible libzmq"),
])
def test_the_server_runs_on_without_a_console_that_cannot_be_opened(start_server, cvars, printed, status):
    server = start_server(**cvars)
    assert printed in server.output
    assert status in server.run("zmq_status")


def test_the_feed_and_the_journal_get_the_same_envelopes(start_server, connect):
    server = start_server(zmq_stats_enable=1, sv_statsJournal="stats.jsonl", developer=1)
    subscriber = connect(zmq.SUB, server.feed)
    wait_until(lambda: server.run("zmq_selftest") and subscriber.poll(100), "the subscription")
    assert subscriber.recv_json() == {"TYPE": "ZARN_ZMQ_SELFTEST", "DATA": {"ok": True, "protocol": 91}}

    write_game_files(server.home, {"lines.json": '{\r\n"a": "\\n"\n}'})
    server.run("probe_publish LINES lines.json")
    while (envelope := subscriber.recv_json())["TYPE"] == "ZARN_ZMQ_SELFTEST":
        pass
    assert envelope == {"TYPE": "LINES", "DATA": {"a": "\n"}}
    journal = [json.loads(line) for line in (server.files / "stats.jsonl").read_text().splitlines()]
    assert journal[-1] == envelope
