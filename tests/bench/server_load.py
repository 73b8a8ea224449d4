#!/usr/bin/python3
"""Measures zarn_ded of the "linux" build: its start, its idle cost, and a fight of network clients."""

import argparse
import contextlib
import os
import pathlib
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "system"))

from harness.net import NetClient, Stranger
from harness.ports import free_port
from harness.program import Engine
from harness.targets import OPTIMISED


def processor_share(server, seconds):
    """The per cent of one core that the server uses over the next seconds."""
    def used():
        return int(pathlib.Path(f"/proc/{server.process.pid}/schedstat").read_text().split()[0]) / 1e9

    before = used()
    time.sleep(seconds)
    return (used() - before) / seconds * 100


def resident_megabytes(server):
    pages = int(pathlib.Path(f"/proc/{server.process.pid}/statm").read_text().split()[1])
    return pages * os.sysconf("SC_PAGE_SIZE") / 2**20


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--clients", type=int, default=64)
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--map", default="atrium ffa")
    parser.add_argument("--frequencies", action="store_true", help="print how often the clients decoded each byte")
    options = parser.parse_args()

    with contextlib.ExitStack() as running:
        home = pathlib.Path(running.enter_context(tempfile.TemporaryDirectory()))
        port = free_port()
        stranger = running.enter_context(Stranger(port))
        started = time.monotonic()
        server = running.enter_context(contextlib.closing(Engine(
            OPTIMISED, "zarn_ded", home, port, [f"map {options.map}"], {"sv_maxclients": 64, "sv_fps": 40})))
        while not stranger.ask("getstatus", timeout=0.01):
            assert server.process.poll() is None, server.output
            time.sleep(0.002)
        print(f"first status answer after {time.monotonic() - started:.3f} s")
        print(f"empty: {processor_share(server, 5):.2f} % of a core")

        server.run("set fraglimit 0; set timelimit 0; set teamsize 0")
        clients = running.enter_context(contextlib.closing(
            NetClient(f"127.0.0.1:{port}", OPTIMISED, clients=options.clients, fight=1)))
        clients.expect("^active")
        time.sleep(3)
        server.run("sv_frametimes")
        before = clients.state()
        share = processor_share(server, options.seconds)
        after = clients.state()
        print(f"{options.clients} clients: {server.run('sv_frametimes').strip().splitlines()[-1]}")
        print(f"{share:.1f} % of a core, {resident_megabytes(server):.0f} MB resident, "
              f"{(after['bytes'] - before['bytes']) / options.seconds / 1000:.1f} kB/s to a client "
              f"that sees {len(after['entities'])} entities")
        if options.frequencies:
            clients.send("frequencies")
            print(clients.expect(r"^frequencies (.*)\n")[1].replace(" ", ", "))


if __name__ == "__main__":
    main()
