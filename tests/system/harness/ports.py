"""Loopback ports that no other test uses."""

import random
import socket

#: Below the range from which the system picks ports for outgoing traffic.
CANDIDATES = range(10000, 27000, 4)

_claims = []


def free_port():
    """The first of four ports, for UDP and TCP, that stay ours until this process ends."""
    while True:
        port = random.SystemRandom().choice(CANDIDATES)
        claim = socket.socket(socket.AF_UNIX)
        try:
            claim.bind(f"\0zarn-test-port-{port}")
            for kind in socket.SOCK_DGRAM, socket.SOCK_STREAM:
                with socket.socket(socket.AF_INET, kind) as probe:
                    probe.bind(("127.0.0.1", port))
        except OSError:
            claim.close()
            continue
        _claims.append(claim)
        return port
