"""Talking to a server over UDP: single packets, and the headless client of tests/support/net_client."""

import json
import socket

from harness.program import TIMEOUT, Program, wait_until
from harness.targets import NATIVE

MARKER = b"\xff\xff\xff\xff"


class Stranger:
    """A socket that sends packets outside any connection."""

    def __init__(self, port, source="127.0.0.1"):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.socket.bind((source, 0))
        self.socket.connect(("127.0.0.1", port))

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.socket.close()

    def send(self, text):
        self.socket.send(MARKER + (text if isinstance(text, bytes) else text.encode("latin-1")))

    def receive(self, timeout=TIMEOUT):
        """The next answer's text, or None."""
        self.socket.settimeout(timeout)
        try:
            return self.socket.recv(65536)[len(MARKER):].decode("latin-1")
        except (TimeoutError, ConnectionRefusedError):
            return None

    def ask(self, text, timeout=TIMEOUT):
        self.send(text)
        return self.receive(timeout)


def parse_info(text):
    words = text.split("\\")[1:]
    return dict(zip(words[::2], words[1::2]))


class NetClient(Program):
    def __init__(self, address, target=NATIVE, **options):
        super().__init__(target, "net_client", [address, *(f"{name}={value}" for name, value in options.items())])

    def state(self):
        """What its newest snapshot holds."""
        self.send("state")
        return json.loads(self.expect(r"^state (.*)\n")[1])

    def wait_for(self, condition, what):
        return wait_until(lambda: condition(state := self.state()) and state, what)

    def close(self):
        if self.process.poll() is None:
            self.send("quit")
            self.wait()
        super().close()
        assert "failure: " not in self.output, self.output[-1000:]
