#!/usr/bin/python3
"""Measures zarn_ded of the "linux" build: its start, its idle cost, and a fight of network clients."""

import argparse
import contextlib
import dataclasses
import os
import pathlib
import re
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


@dataclasses.dataclass
class Figures:
    start_seconds: float
    idle_percent: float
    median_ms: float
    worst_percent_ms: float
    resident_megabytes: float
    bytes_per_second: float
    #: How often the clients decoded each byte, for engine/common/net/byte_frequencies.cpp.
    frequencies: str


def measure(clients, seconds, map):
    with contextlib.ExitStack() as running:
        home = pathlib.Path(running.enter_context(tempfile.TemporaryDirectory()))
        port = free_port()
        stranger = running.enter_context(Stranger(port))
        started = time.monotonic()
        server = running.enter_context(contextlib.closing(Engine(
            OPTIMISED, "zarn_ded", home, port, [f"map {map}"], {"sv_maxclients": 64, "sv_fps": 40})))
        while not stranger.ask("getstatus", timeout=0.01):
            assert server.process.poll() is None, server.output
            time.sleep(0.002)
        start_seconds = time.monotonic() - started
        idle_percent = processor_share(server, 3)

        server.run("set fraglimit 0; set timelimit 0; set teamsize 0")
        crowd = running.enter_context(contextlib.closing(
            NetClient(f"127.0.0.1:{port}", OPTIMISED, clients=clients, fight=1)))
        crowd.expect("^active")
        time.sleep(3)
        server.run("sv_frametimes")
        before = crowd.state()["bytes"]
        time.sleep(seconds)
        received = crowd.state()["bytes"] - before
        median, worst = re.search(r"median (\S+) ms, 99th percentile (\S+) ms", server.run("sv_frametimes")).groups()
        crowd.send("frequencies")
        return Figures(start_seconds, idle_percent, float(median), float(worst), resident_megabytes(server),
                       received / seconds, crowd.expect(r"^frequencies (.*)\n")[1].replace(" ", ", "))


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--clients", type=int, default=64)
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--map", default="atrium ffa")
    for name, value in dataclasses.asdict(measure(**vars(parser.parse_args()))).items():
        print(f"{name}: {value}")
