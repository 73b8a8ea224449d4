"""Writes lockstep scripts, runs zarn_ded on them and reads the recordings. See docs/lockstep.md.

    def test_jumping(run_lockstep):
        script = Script("alice").client_command(1, "alice", "team f").at(20, "alice", up=127)
        recording = run_lockstep(script, frames=40, map="atrium ffa").recording
        assert any(frame.players["alice"].velocity[2] > 0 for frame in recording.frames)
"""

import collections
import ctypes
import dataclasses
import struct

from harness import abi
from harness.program import write_game_files
from harness.targets import NATIVE

#: In place of a slot.
EVERYONE = -1

TimelineEvent = collections.namedtuple("TimelineEvent", "kind slot text")
ServerCommand = collections.namedtuple("ServerCommand", "slot text")
SteamCall = collections.namedtuple("SteamCall", "kind slot index change answer")


class Script:
    """A scenario. Each method adds a line and returns the script."""

    def __init__(self, *clients):
        self.lines = ["zarn-lockstep 1"]
        for client in clients:
            self.client(client)

    def __str__(self):
        return "\n".join(self.lines) + "\n"

    def line(self, *words):
        self.lines.append(" ".join(map(str, words)))
        return self

    def client(self, client, *, ping=None, address=None, **userinfo):
        self.line("client", client, *(f'{key} "{value}"' for key, value in userinfo.items()))
        for directive, value in ("ping", ping), ("address", address):
            if value is not None:
                self.line(directive, client, value)
        return self

    def at(self, frame, client, **fields):
        """Sets input that holds from this frame on, such as forward=127, yaw=90 or buttons="attack"."""
        return self.line("at", frame, client, *(f"{field}={value}" for field, value in fields.items()))

    def command(self, frame, text):
        return self.line("cmd", frame, text)

    def client_command(self, frame, client, text):
        """A client enters the game during frame 0, so it can give commands from frame 1 on."""
        return self.line("clientcmd", frame, client, text)

    def userinfo(self, frame, client, key, value):
        return self.line("userinfo", frame, client, key, f'"{value}"')


@dataclasses.dataclass
class Queries:
    """What the game answered. Clients are slots, and a pair is (who asks, who is asked about)."""

    scores: dict
    admins: set
    visible: set
    audible: set
    enemies: set
    objectives: set
    #: Pairs of a slot and an entity number.
    hidden: set


@dataclasses.dataclass
class Frame:
    index: int
    time: int
    msec: int

    # The whole state after the frame.
    #: entityState by number.
    entities: dict
    #: serverFlags by entity number.
    send_flags: dict
    #: The texts by index; one that was never set is empty.
    configstrings: dict
    queries: Queries
    #: playerState and usercmd, by the scripted client's name.
    players: dict = dataclasses.field(default_factory=dict)
    usercmds: dict = dataclasses.field(default_factory=dict)

    # What happened in the frame.
    #: The tags of its chunks, in order.
    tags: str = "F"
    timeline: list = dataclasses.field(default_factory=list)
    server_commands: list = dataclasses.field(default_factory=list)
    dropped_server_commands: int = 0
    steam_calls: list = dataclasses.field(default_factory=list)


class _Bytes:
    def __init__(self, data):
        self.data = data
        self.position = 0

    def take(self, count):
        taken = self.data[self.position:self.position + count]
        assert len(taken) == count, "the recording is cut short"
        self.position += count
        return taken

    def byte(self):
        return self.take(1)[0]

    def words(self, count):
        return struct.unpack(f"<{count}i", self.take(4 * count))

    def word(self):
        return self.words(1)[0]

    def text(self):
        return self.take(self.word()).decode("latin-1")

    def record(self, kind):
        return kind.from_buffer_copy(self.take(ctypes.sizeof(kind)))


def _read_queries(table):
    slots = table.words(table.word())
    rows = {slot: (table.byte(), table.word()) for slot in slots}
    pairs = {(a, b): table.byte() for a in slots for b in slots}
    entities = [(table.word(), table.byte(), table.take(len(slots))) for _ in range(table.word())]
    return Queries(
        {slot: score for slot, (_, score) in rows.items()},
        {slot for slot, (admin, _) in rows.items() if admin},
        *({pair for pair, bits in pairs.items() if bits & bit} for bit in (1, 2, 4)),
        {number for number, objective, _ in entities if objective},
        {(slot, number) for number, _, hidden in entities for slot, flag in zip(slots, hidden) if flag},
    )


class Recording:
    def __init__(self, data):
        self.data = data
        self.frames = []
        #: "frame limit" or "server shutdown"; None when the process died first.
        self.end_reason = None
        source = _Bytes(data)
        self._read_header(source)
        while source.position < len(data):
            self._read_chunk(chr(source.byte()), source)

    def server_commands(self, client=None):
        """The texts that the game sent in the whole session, or those that reached one scripted client."""
        return [command.text for frame in self.frames for command in frame.server_commands
                if client is None or command.slot in (EVERYONE, self.slots[client])]

    def _read_header(self, source):
        assert source.take(8) == b"ZARNLSTP"
        self.format = source.word()
        assert source.words(5) == (*map(ctypes.sizeof, (abi.playerState, abi.entityState, abi.usercmd)),
                                   abi.kMaxConfigstrings, abi.kMaxGameEntities)
        self.max_clients, self.fps, self.seed, self.frame_limit = struct.unpack("<iiIi", source.take(16))
        self.map, self.game_provider, self.script_path = source.text(), source.text(), source.text()
        self._names = dict((source.word(), source.text()) for _ in range(source.word()))
        self.slots = {name: slot for slot, name in self._names.items()}

    def _read_chunk(self, tag, source):
        assert self.end_reason is None, "a chunk follows the end"
        if tag == "F":
            last = self.frames[-1] if self.frames else Frame(0, 0, 0, {}, {}, collections.defaultdict(str), None)
            state = last.entities.copy(), last.send_flags.copy(), last.configstrings.copy(), last.queries
            self.frames.append(Frame(*source.words(3), *state))
        elif tag == "Q":
            assert source.word() == len(self.frames)
            self.end_reason = ("frame limit", "server shutdown")[source.word()]
        else:
            self.frames[-1].tags += tag
            self._read_frame_chunk(tag, source, self.frames[-1])

    def _read_frame_chunk(self, tag, source, frame):
        match tag:
            case "K":
                kind = ("cmd", "clientcmd", "userinfo")[source.byte()]
                frame.timeline.append(TimelineEvent(kind, source.word(), source.text()))
            case "U":
                name = self._names[source.word()]
                frame.usercmds[name] = source.record(abi.usercmd)
            case "P":
                name = self._names[source.word()]
                frame.players[name] = source.record(abi.playerState)
            case "E":
                number = source.word()
                frame.send_flags[number] = source.word()
                frame.entities[number] = source.record(abi.entityState)
            case "R":
                number = source.word()
                del frame.entities[number], frame.send_flags[number]
            case "G":
                frame.queries = _read_queries(_Bytes(source.take(source.word())))
            case "C":
                index = source.word()
                frame.configstrings[index] = source.text()
            case "S":
                frame.server_commands.append(ServerCommand(source.word(), source.text()))
            case "O":
                frame.dropped_server_commands = source.word()
            case "T":
                frame.steam_calls.append(SteamCall(*source.words(5)))
            case "X":
                assert source.word() == frame.index
            case _:
                raise AssertionError(f"unknown chunk {tag!r} in frame {frame.index}")


@dataclasses.dataclass
class Run:
    exit_code: int
    #: All that the server printed.
    output: str
    #: None when the session never began one.
    recording: Recording
    #: The server's own game folder, with whatever it wrote there.
    folder: object


def run(start_engine, home, script, frames, map, *, seed=1, cvars=None, files=None, target=NATIVE, devmap=True,
        may_fail=False):
    """Plays a script to its end. `map` is the map command's arguments, and `files` go into the game's folder first."""
    folder = write_game_files(home, {"scenario.txt": str(script), **(files or {})})
    settings = {"sv_lockstep": 1, "sv_lockstepSeed": seed, "sv_lockstepFrames": frames,
                "sv_lockstepScript": "scenario.txt", "sv_lockstepRecord": "session.rec", "sv_floodProtect": 0,
                **(cvars or {})}
    command = f"{'devmap' if devmap else 'map'} {map}"
    server = start_engine("zarn_ded", command, target=target, home=home, cvars=settings)
    if not may_fail:
        # Without its map a server waits for ever, so the end is awaited in a way that shows what it printed.
        server.expect("sv_lockstep: session ended")
    exit_code = server.wait()
    assert may_fail or exit_code == 0, server.output[-3000:]
    recorded = home / "session.rec"
    return Run(exit_code, server.output, Recording(recorded.read_bytes()) if recorded.exists() else None, folder)
