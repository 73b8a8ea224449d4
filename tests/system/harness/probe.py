"""What a server needs in its game folder to run tests/system/probe_game in place of the real game."""

from harness.targets import NATIVE

#: The arguments of the map command.
MAP = "proving probe"


def files(target=NATIVE):
    ending = ".dll" if target.is_windows else ".so"
    return {
        f"zarn_bagamex86{ending}": (target.testbin / f"probe_game{ending}").read_bytes(),
        "scripts/probe.factory": b'{"id": "probe", "title": "Probe", "basegt": "ffa", "cvars": {}}',
    }
