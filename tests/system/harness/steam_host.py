"""A host of the Steam provider module in a process of its own, for what only the HTML menus ask of it (lobbies, the
server browser): it starts the provider against a library, pumps it, runs the slots that a test names and prints
every event. The records and the slots are read from the provider's headers, so that no copy of them is kept here.

    python3 -m harness.steam_host PROVIDER LIBRARY   then lines such as "createLobby 1 4" on standard input
"""

import ctypes
import dataclasses
import functools
import itertools
import json
import re
import select
import subprocess
import sys
import time
from pathlib import Path

from harness.program import Program

ROOT = Path(__file__).resolve().parents[3]
HEADERS = ROOT / "abi" / "steam"

_SCALARS = {"int32_t": ctypes.c_int32, "uint32_t": ctypes.c_uint32, "uint16_t": ctypes.c_uint16,
            "uint64_t": ctypes.c_uint64, "char": ctypes.c_char, "float": ctypes.c_float, "void": None}


def _text(name):
    return re.sub(r"//.*", "", (HEADERS / name).read_text())


@functools.cache
def record(name):
    """A record of records.h that holds no pointers, as a ctypes structure."""
    body = re.search(rf"struct {name} \{{([^}}]*)\}}", _text("records.h"))[1]
    fields = []
    for kind, field, count in re.findall(r"(\w+) (\w+)(?:\[(\d+)\])?;", body):
        base = _SCALARS[kind] if kind in _SCALARS else record(kind)
        fields.append((field, base * int(count) if count else base))
    return type(name, (ctypes.Structure,), {"_fields_": fields})


@functools.cache
def constant(name):
    """A number that the headers name."""
    text = _text("codes.h") + _text("records.h") + _text("provider.h")
    return int(re.search(rf"\b{name}\b\s*=\s*(0x[0-9a-fA-F]+|\d+)", text)[1], 0)


def _argument_type(declaration):
    declaration = declaration.strip().replace("const ", "")
    if declaration.startswith("char*"):
        return ctypes.c_char_p
    if "*" in declaration:
        return ctypes.c_void_p
    return _SCALARS[declaration.split()[0]]


@functools.cache
def slots():
    """The table's slots in order: name, result type and argument types."""
    body = re.search(r"struct ZarnSteamProvider \{(.*?)\n\};", _text("provider.h"), re.S)[1]
    found = []
    for result, name, arguments in re.findall(r"(\w+) \(\*(\w+)\)\(([^)]*)\);", " ".join(body.split())):
        types = [_argument_type(argument) for argument in arguments.split(",") if argument.strip()]
        found.append((name, _SCALARS[result], types))
    return found


class ZarnSteamHost(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint32), ("abi", ctypes.c_uint32), ("context", ctypes.c_void_p),
                ("log", ctypes.c_void_p), ("event", ctypes.c_void_p), ("milliseconds", ctypes.c_void_p)]


LOG = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_int32, ctypes.c_char_p)
EVENT = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p)
CLOCK = ctypes.CFUNCTYPE(ctypes.c_uint64, ctypes.c_void_p)

#: How often the provider is pumped, as the engine does once a frame.
PUMP_SECONDS = 0.01


def _plain(structure):
    """A record as JSON-ready data: texts decoded, nested records as objects."""
    values = {}
    for field, kind in structure._fields_:
        value = getattr(structure, field)
        if isinstance(value, bytes):
            value = value.decode("utf-8", "replace")
        elif isinstance(value, ctypes.Structure):
            value = _plain(value)
        values[field] = value
    return values


def _say(*words):
    print(*words, flush=True)


class Provider:
    def __init__(self, path):
        module = ctypes.CDLL(str(path))
        module.ZarnSteam_GetProvider.restype = ctypes.c_void_p
        module.ZarnSteam_GetProvider.argtypes = [ctypes.c_uint32]
        table = module.ZarnSteam_GetProvider(constant("ZARN_STEAM_ABI"))
        first = constant("kSteamFirstSlotOffset")
        pointer = ctypes.sizeof(ctypes.c_void_p)
        self.slots = {}
        for number, (name, result, arguments) in enumerate(slots()):
            address = ctypes.c_void_p.from_address(table + first + number * pointer).value
            if address:
                self.slots[name] = (ctypes.CFUNCTYPE(result, *arguments)(address), arguments)
        self._callbacks = (LOG(lambda _, level, text: _say("log", level, text.decode("utf-8", "replace"))),
                           EVENT(self._event), CLOCK(lambda _: int(time.monotonic() * 1000)))

    @staticmethod
    def _event(_, address):
        _say("event", json.dumps(_plain(record("ZarnSteamEvent").from_address(address))))

    def start(self, library, mode_bits, app_id):
        host = ZarnSteamHost(ctypes.sizeof(ZarnSteamHost), constant("ZARN_STEAM_ABI"), None,
                             *(ctypes.cast(callback, ctypes.c_void_p) for callback in self._callbacks))
        startup = record("ZarnSteamStartup")(size=ctypes.sizeof(record("ZarnSteamStartup")),
                                             abi=constant("ZARN_STEAM_ABI"), appId=app_id, modeBits=mode_bits,
                                             steamApiPath=str(library).encode())
        return self.call("start", ctypes.byref(host), ctypes.byref(startup))

    def call(self, name, *arguments):
        function, _ = self.slots[name]
        return function(*arguments)

    def run(self, line):
        """One line of the test: a slot and its words, or one of the commands below. Returns the word and the text of
        the answer."""
        name, *words = line.split(" ", 1)
        words = words[0] if words else ""
        if name in COMMANDS:
            return COMMANDS[name](self, words)
        _, types = self.slots[name]
        arguments = [word.encode() if kind is ctypes.c_char_p else int(word, 0)
                     for kind, word in zip(types, words.split())]
        return "result", self.call(name, *arguments)


def _chat(provider, words):
    lobby, text = words.split(" ", 1)
    # As the engine sends it: with the text's ending.
    data = text.encode() + b"\0"
    return "result", provider.call("sendLobbyChatMessage", int(lobby), data, len(data))


def _members(provider, words):
    Member = record("ZarnSteamLobbyMember")
    count, owner, limit = ctypes.c_uint32(), ctypes.c_uint64(), ctypes.c_int32()
    outs = (ctypes.byref(count), ctypes.byref(owner), ctypes.byref(limit))
    provider.call("getLobbyMembers", int(words), None, 0, *outs)
    members = (Member * max(count.value, 1))()
    result = provider.call("getLobbyMembers", int(words), members, count.value, *outs)
    listed = [{"id": member.steamId, "name": member.name.decode()} for member in members[:count.value]]
    return "members", json.dumps({"result": result, "owner": owner.value, "limit": limit.value, "members": listed})


def _stat(provider, words):
    account, name = words.split()
    value = ctypes.c_int32()
    result = provider.call("getUserStatInt", int(account), name.encode(), ctypes.byref(value))
    return "stat", json.dumps({"result": result, "value": value.value})


def _achievement(provider, words):
    account, name = words.split()
    achieved, unlocked = ctypes.c_uint32(), ctypes.c_uint32()
    result = provider.call("getUserAchievement", int(account), name.encode(), ctypes.byref(achieved),
                           ctypes.byref(unlocked))
    return "achievement", json.dumps({"result": result, "achieved": achieved.value, "unlockTime": unlocked.value})


COMMANDS = {"chat": _chat, "members": _members, "stat": _stat, "achievement": _achievement}


def main(provider_path, library, mode_bits="1", app_id="0"):
    provider = Provider(provider_path)
    # Answers carry the number of the line that they answer; the start is line 0.
    _say("result 0", provider.start(library, int(mode_bits), int(app_id)))
    for number in itertools.count(1):
        while not select.select([sys.stdin], [], [], PUMP_SECONDS)[0]:
            provider.call("pump")
        line = sys.stdin.readline()
        if not line:
            break
        word, answer = provider.run(line.strip())
        _say(word, number, answer)
        provider.call("pump")
        provider.call("pump")
    provider.call("stop")


@functools.cache
def _sanitizer_libraries():
    """What a sanitized module needs loaded ahead of it in a program that was not built with the sanitizers."""
    return " ".join(subprocess.run(["gcc", f"-print-file-name={name}"], capture_output=True, text=True,
                                   check=True).stdout.strip() for name in ("libasan.so", "libubsan.so"))


@dataclasses.dataclass(frozen=True)
class _Python:
    """Runs this file as a program, in the shape that harness.program expects of a target."""
    environment: dict
    stage: Path = Path(__file__).resolve().parents[1]

    def command(self, _):
        return [sys.executable, "-m", "harness.steam_host"]


class HostedProvider(Program):
    """A process that hosts a build's provider against its stand-in library, playing the scenario that the
    environment names."""

    def __init__(self, target, environment, mode_bits=1, app_id=0):
        variables = dict(target.environment)
        if "ASAN_OPTIONS" in variables:
            # The interpreter is not built with the sanitizers, and keeps memory to the end.
            variables["LD_PRELOAD"] = _sanitizer_libraries()
            variables["ASAN_OPTIONS"] += ":detect_leaks=0"
        arguments = [target.stage / "zarn_steam.so", target.testbin / "steam_api.so", mode_bits, app_id]
        self._lines_sent = 0
        self._events_read = {}
        super().__init__(_Python({**variables, **environment}), "steam_host", arguments)

    def call(self, line):
        """Runs a slot, or a command of this host, and returns its result."""
        return int(self._answer(line, "result"))

    def members(self, lobby):
        return json.loads(self._answer(f"members {lobby}", "members"))

    def stat(self, account, name):
        return json.loads(self._answer(f"stat {account} {name}", "stat"))

    def achievement(self, account, name):
        return json.loads(self._answer(f"achievement {account} {name}", "achievement"))

    def started(self):
        return int(self._after(0, rf"^result 0 (-?\d+)\n")[1])

    def event(self, kind):
        """The next event of a type, with its fields by name. Each type is followed on its own, since a slot may send
        events before it answers, and Steam's callbacks come in their own order."""
        match = self._after(self._events_read.get(kind, 0), rf'^event (\{{"size": \d+, "type": {kind},.*)\n')
        self._events_read[kind] = match.end()
        return json.loads(match[1])

    def _answer(self, line, word):
        self._lines_sent += 1
        self.send(line)
        return self._after(0, rf"^{word} {self._lines_sent} (.*)\n")[1]

    # Output arrives in pieces: a line is taken only once its end is there.
    def _after(self, position, pattern):
        kept, self._seen = self._seen, position
        try:
            return self.expect(pattern)
        finally:
            self._seen = kept


if __name__ == "__main__":
    main(*sys.argv[1:])
