"""Loopback ports that no other test uses."""

import random
import socket

#: Below the range from which the system picks ports for outgoing traffic.
CANDIDATES = range(10000, 27000, 4)

#: The ports that a client asks when it looks for servers on the local network.
LAN_PORTS = range(27960, 27964)

_claims = []


def _claim(port, address="127.0.0.1"):
    """True when the port is free for UDP and TCP on the address, and now stays ours until this process ends."""
    claim = socket.socket(socket.AF_UNIX)
    try:
        claim.bind(f"\0zarn-test-port-{port}")
        for kind in socket.SOCK_DGRAM, socket.SOCK_STREAM:
            with socket.socket(socket.AF_INET, kind) as probe:
                probe.bind((address, port))
    except OSError:
        claim.close()
        return False
    _claims.append(claim)
    return True


def free_port():
    """The first of four ports, for UDP and TCP, that stay ours until this process ends."""
    while True:
        port = random.SystemRandom().choice(CANDIDATES)
        if _claim(port):
            return port


def lan_port():
    """One of the few ports that a client scans for servers on the local network, or None while all are taken."""
    return next((port for port in LAN_PORTS if _claim(port, "0.0.0.0")), None)
