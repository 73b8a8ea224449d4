"""A soak: bots play every game type on its map, in turn, with map changes and restarts, on a dedicated server in
lockstep under the sanitizers. It watches for sanitizer reports, drop errors and growth of the zone. Then a leg in
real time: bots and a client on each renderer, for the clients' reports, drops and validation messages.

    python3 -m harness.soak [minutes [log]]    from tests/system; scripts/soak builds first
"""

import dataclasses
import itertools
import re
import sys
import tempfile
import time
from pathlib import Path

from PIL import Image

from harness import vulkan
from harness.display import Display
from harness.lockstep import Script
from harness.ports import free_port
from harness.program import SANITIZER_REPORT, Engine, write_game_files
from harness.targets import NATIVE

FPS = 20
SKILL = 3
#: The sample bots of scripts/bots.txt.
BOTS = ["ada", "brick", "cinder", "dart", "ember", "flint", "gale", "hex"]

#: Each game type, on the sample map that serves it, with how many bots play it.
LEGS = [
    ("ffa", "atrium", 8),
    ("duel", "atrium", 4),
    ("race", "bastion", 5),
    ("tdm", "atrium", 8),
    ("ca", "atrium", 6),
    ("ctf", "bastion", 8),
    ("oneflag", "bastion", 6),
    ("overload", "bastion", 8),
    ("har", "bastion", 6),
    ("ft", "atrium", 8),
    ("dom", "bastion", 7),
    ("ad", "bastion", 6),
    ("rr", "atrium", 8),
]
TYPES = [game_type for game_type, _, _ in LEGS]
#: From Team Deathmatch on, players are red or blue.
TEAM_TYPES = TYPES[TYPES.index("tdm"):]

FULL_MINUTES = 120
#: Growth counts only where it repeats, so it takes three readings of a leg to see it.
GROWTH_READINGS = 3
FULL_CYCLES = GROWTH_READINGS
#: Times real time, at the least: the linux-asan build plays eight bots at about forty.
SLOWEST_SPEED = 5

#: The factories end matches; a soak leg plays on until its own map change.
ENDLESS = ["fraglimit 0", "timelimit 0", "capturelimit 0", "roundlimit 0", "scorelimit 0"]
#: The shortest leg: the bots must have time to come in and play.
SHORTEST_LEG_SECONDS = 10
#: Every other leg restarts its map half way.
RESTART_EVERY = 2

#: Errors that drop the game, and lines that say a map did not load.
DROP_ERROR = re.compile(r"Server (?:fatal )?crashed|\^1Error")
#: What a leg prints once its map has loaded: its number, then the engine's and the game's memory reports.
MEMORY_REPORT = re.compile(
    r"^soak-memory (\d+)\s*$.*?^zone: (\d+) KB free\s*\nzone bytes in use:([ \w]*?)\s*$.*?^Game memory status: (\d+) out",
    re.M | re.S)
#: A kill or a pick-up, as the game logs them.
PLAY = re.compile(r"^(?:Kill|Item): ", re.M)
SESSION_END = "sv_lockstep: session ended"


@dataclasses.dataclass(frozen=True)
class Leg:
    cycle: int
    game_type: str
    map: str
    bots: int
    first_frame: int
    frames: int
    restart: bool


@dataclasses.dataclass
class Plan:
    legs: list
    frames: int

    @property
    def cycles(self):
        return self.legs[-1].cycle + 1


def plan(minutes, cycles=2, types=TYPES):
    """Splits the simulated time evenly over the legs: each type once a cycle, in the order of the game types."""
    chosen = [leg for leg in LEGS if leg[0] in types]
    leg_frames = minutes * 60 * FPS // (cycles * len(chosen))
    assert leg_frames >= SHORTEST_LEG_SECONDS * FPS, "too little time for that many legs"
    legs = []
    for cycle in range(cycles):
        for number, (game_type, map, bots) in enumerate(chosen):
            index = cycle * len(chosen) + number
            restart = (index + cycle) % RESTART_EVERY == 1
            legs.append(Leg(cycle, game_type, map, bots, index * leg_frames, leg_frames, restart))
    return Plan(legs, len(legs) * leg_frames)


def team_of(slot):
    """Bots alternate between the teams, so that any count of them is even or one apart."""
    return ("red", "blue")[slot % 2]


def script_for(plan):
    """The map changes, bots, restarts and memory reports of a plan. The server starts on the first leg's map.

    Bots stay through a map change and the count changes by adding the next ones or kicking the last, except on the
    way into the team types: a bot added outside them asks for red, so those are added again with a team each."""
    script, playing, teams = Script(), 0, False
    for number, leg in enumerate(plan.legs):
        start = leg.first_frame
        team_game = leg.game_type in TEAM_TYPES
        if team_game and not teams:
            for slot in reversed(range(playing)):
                script.command(start, f"clientkick {slot}")
            playing = 0
        teams = team_game
        if number:
            script.command(start, f"map {leg.map} {leg.game_type}")
        # Read in the first frame after the load, before the bots that came along have started to find their way
        # and before any are added, so that each cycle reads the same state.
        for command in f"echo soak-memory {number}", "meminfo", "game_memory":
            script.command(start + 1, command)
        for setting in ENDLESS:
            script.command(start + 1, setting)
        for slot in range(playing, leg.bots):
            script.command(start + 1, f"addbot {BOTS[slot]} {SKILL}" + (f" {team_of(slot)}" if team_game else ""))
        for slot in reversed(range(leg.bots, playing)):
            script.command(start + 1, f"clientkick {slot}")
        playing = leg.bots
        if leg.restart:
            script.command(start + leg.frames // 2, "map_restart 0")
    return script


@dataclasses.dataclass(frozen=True)
class Memory:
    zone_free_kb: int
    #: Bytes of the zone in use, by tag.
    zone_tags: dict
    #: Bytes of the game module's pool in use.
    game_bytes: int

    @property
    def zone_bytes(self):
        return sum(self.zone_tags.values())


def tags_in_use(text):
    words = text.split()
    return dict(zip(words[::2], map(int, words[1::2])))


def grows_each_time(series):
    """Whether each of enough readings is above the one before."""
    return len(series) >= GROWTH_READINGS and all(later > earlier for earlier, later in itertools.pairwise(series))


def listed(series):
    return ", ".join(map(str, series))


@dataclasses.dataclass
class Result:
    plan: Plan
    output: str
    exit_code: int
    wall_seconds: float
    #: Memory after each leg's map load, by leg number.
    memory: dict

    def findings(self):
        """What went wrong, as texts; empty when the soak passed."""
        found = []
        if report := SANITIZER_REPORT.search(self.output):
            found.append("sanitizer report:\n" + self.output[max(report.start() - 500, 0):][:6000])
        for error in DROP_ERROR.finditer(self.output):
            line_end = self.output.find("\n", error.start())
            found.append("drop error: " + self.output[max(error.start() - 1500, 0):line_end])
        if SESSION_END not in self.output or self.exit_code != 0:
            found.append(f"the server ended with {self.exit_code} before the session's end:\n{self.output[-3000:]}")
        missing = [number for number in range(len(self.plan.legs)) if number not in self.memory]
        if missing:
            found.append(f"no memory report for legs {missing}")
        found += self.growth()
        return found

    def growth(self):
        """A leg whose map load leaves more in use in each cycle than in the one before.

        The first frames of a map are not quite the same from cycle to cycle, since the play before the map change
        differs (the game's seed moves on with each start): a bot may have chatted just before it, and the bots that
        have not read that line yet still hold it in their queues; or something may be loaded for the first time. Such
        a block comes once, and goes or stays. What a leak leaves adds up from cycle to cycle, and shows in every later
        reading of every leg, since the zone is one: growth counts only where it repeats."""
        per_cycle = len(self.plan.legs) // self.plan.cycles
        grown = []
        for number, leg in enumerate(self.plan.legs[:per_cycle]):
            # The server starts without bots, and each later cycle begins with those of the last leg. The first leg
            # is left a reading too few to judge; a leak shows on the others all the same.
            first_cycle = 1 if number == 0 else 0
            readings = [self.memory.get(number + cycle * per_cycle) for cycle in range(first_cycle, self.plan.cycles)]
            if None in readings:
                continue
            for tag in sorted({tag for reading in readings for tag in reading.zone_tags}):
                series = [reading.zone_tags.get(tag, 0) for reading in readings]
                if grows_each_time(series):
                    grown.append(f"the zone's {tag} blocks grew on {leg.game_type}, cycle by cycle: {listed(series)}"
                                 " bytes")
            series = [reading.game_bytes for reading in readings]
            if grows_each_time(series):
                grown.append(f"the game's pool grew on {leg.game_type}, cycle by cycle: {listed(series)} bytes")
        return grown

    def leg_output(self, number):
        """What the server printed from the leg's memory report to the next one."""
        begin = re.search(rf"^soak-memory {number}\s*$", self.output, re.M)
        end = re.search(rf"^soak-memory {number + 1}\s*$", self.output, re.M)
        return self.output[begin.end():end.start() if end else len(self.output)] if begin else ""

    def played(self, number):
        """How many kills and pick-ups the leg saw."""
        return len(PLAY.findall(self.leg_output(number)))

    def figures(self):
        """A table: simulated time per type, memory after each map load, and the wall time."""
        per_cycle = len(self.plan.legs) // self.plan.cycles
        rows = [f"{'type':9} {'map':8} bots restarts simulated  kills and pick-ups; zone bytes in use after load, by cycle"]
        for number, leg in enumerate(self.plan.legs[:per_cycle]):
            legs = self.plan.legs[number::per_cycle]
            seconds = sum(each.frames for each in legs) // FPS
            restarts = sum(each.restart for each in legs)
            used = [self.memory.get(number + cycle * per_cycle) for cycle in range(len(legs))]
            zone = " ".join(str(memory.zone_bytes) if memory else "-" for memory in used)
            play = " ".join(str(self.played(number + cycle * per_cycle)) for cycle in range(len(legs)))
            rows.append(f"{leg.game_type:9} {leg.map:8} {leg.bots:4} {restarts:8} {seconds // 60:6}m{seconds % 60:02}s"
                        f"  {play}; {zone}")
        simulated = self.plan.frames / FPS
        rows.append(f"simulated {simulated / 60:.1f} min in {self.wall_seconds:.0f} s of wall time"
                    f" ({simulated / max(self.wall_seconds, 1):.0f} times real time)")
        return "\n".join(rows)


def run(start_engine, home, plan, timeout):
    """Plays a plan to its end on a server started by start_engine(name, command, home=, cvars=)."""
    write_game_files(home, {"soak.txt": str(script_for(plan))})
    first = plan.legs[0]
    cvars = {"sv_lockstep": 1, "sv_lockstepFrames": plan.frames, "sv_lockstepScript": "soak.txt", "sv_fps": FPS,
             "sv_floodProtect": 0}
    began = time.monotonic()
    server = start_engine("zarn_ded", f"map {first.map} {first.game_type}", home=home, cvars=cvars)
    try:
        server.expect(SESSION_END, timeout)
    except AssertionError:
        pass  # the findings say what is missing
    exit_code = server.wait(timeout)
    memory = {int(number): Memory(int(free), tags_in_use(tags), int(game))
              for number, free, tags, game in MEMORY_REPORT.findall(server.output)}
    return Result(plan, server.output, exit_code, time.monotonic() - began, memory)


#: The leg with clients attached: the renderers, one client each, in small windows; and what ends a client's game.
CLIENT_RENDERERS = ["glx", "vk", "rtx"]
CLIENT_BOTS = 3
CLIENT_SETTINGS = {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": 480, "r_customHeight": 270, "s_initsound": 0,
                   "activeAction": "team free"}
CLIENT_FAILURE = re.compile(r"ERROR|[Dd]isconnected|crashed|[Tt]imed out|dropped")
#: The clients play this long in a full soak, and a shorter soak shortens their leg in proportion, to a minute at least.
FULL_CLIENT_MINUTES = 10
SHORTEST_CLIENT_SECONDS = 60
#: How often the clients are asked whether they still answer, in seconds.
CLIENT_CHECK_SECONDS = 15
#: A drawn level shows thousands of colours even in a small window; a black or frozen one shows a handful.
WORLD_COLOURS = 2000


@dataclasses.dataclass
class ClientLeg:
    renderers: list
    server_output: str
    #: What each client printed until the first of them left, by renderer.
    client_outputs: dict
    #: Colours in each client's last picture of the match, by renderer.
    colours: dict
    wall_seconds: float

    def findings(self):
        found = []
        for name, output in [("server", self.server_output), *self.client_outputs.items()]:
            for pattern in (SANITIZER_REPORT, DROP_ERROR, vulkan.VALIDATION_MESSAGE):
                if report := pattern.search(output):
                    found.append(f"{name}:\n" + output[max(report.start() - 1500, 0):][:4000])
        for name, output in self.client_outputs.items():
            if failure := CLIENT_FAILURE.search(output):
                found.append(f"the {name} client's game ended:\n{output[max(failure.start() - 1500, 0):][:3000]}")
            if self.colours.get(name, 0) < WORLD_COLOURS:
                found.append(f"the {name} client's picture shows no level: {self.colours.get(name, 0)} colours")
        return found

    def figures(self):
        drawn = ", ".join(f"{name} {self.colours.get(name, 0)}" for name in self.renderers)
        return f"clients attached for {self.wall_seconds:.0f} s; colours in their last pictures: {drawn}"


def built_renderers(target=NATIVE):
    suffix = ".dll" if target.is_windows else ".so"
    return [name for name in CLIENT_RENDERERS if (target.stage / f"zarn_{name}_x86{suffix}").exists()]


#: A client that idles among bots is often dead, and a dead player looks at the scoreboard until a button brings them
#: back, which it may once the least respawn delay (2.1 s) has passed. The button is pressed, and pressed again after
#: that delay; a living player only fires. The pictures are taken once the players have stood up again.
RESPAWN_TAP = "+attack; wait 2; -attack"
RESPAWN_SECONDS = 2.5
STANDING_SECONDS = 0.5


def bring_back(clients):
    """Brings back each of the clients that is dead."""
    for pause in (RESPAWN_SECONDS, STANDING_SECONDS):
        for client in clients:
            client.send(RESPAWN_TAP)
        time.sleep(pause)


def colours_shown(client):
    """How many colours the client's screenshot of this moment shows."""
    client.send("screenshot")
    path = client.expect(r"^Wrote (\S+) *$")
    with Image.open(client.files / path[1]) as picture:
        return len(picture.convert("RGB").getcolors(1 << 24) or ())


def play_with_clients(start_engine, home, environment, seconds, renderers=None):
    """A real-time match of bots, joined by a client on each renderer, for that long; the programs are started by
    start_engine(name, *commands, home=, cvars=, environment=)."""
    renderers = renderers or built_renderers()
    began = time.monotonic()
    bots = [f"addbot {name} {SKILL}" for name in BOTS[:CLIENT_BOTS]]
    server = start_engine("zarn_ded", "map atrium ffa", *bots, home=home / "server", cvars={"g_doWarmup": 0})
    server.expect(rf"^ClientBegin: {CLIENT_BOTS - 1}$")
    clients = {}
    for name in renderers:
        clients[name] = start_engine("zarn", f"connect 127.0.0.1:{server.port}", home=home / f"client-{name}",
                                     cvars={**CLIENT_SETTINGS, "cl_renderer": name}, environment=environment)
        server.expect(rf"^ClientBegin: {CLIENT_BOTS + len(clients) - 1}$")
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and all(client.process.poll() is None for client in clients.values()):
        time.sleep(min(CLIENT_CHECK_SECONDS, max(deadline - time.monotonic(), 0)))
        for client in clients.values():
            if client.process.poll() is None:
                client.run("echo still here")
    running = {name: client for name, client in clients.items() if client.process.poll() is None}
    bring_back(running.values())
    colours = {name: colours_shown(client) for name, client in running.items()}
    # Read before any of them leaves, which the others print.
    played = {name: client.output for name, client in clients.items()}
    for client in clients.values():
        if client.process.poll() is None:
            client.quit()
    server.send("quit")
    server.wait()
    return ClientLeg(renderers, server.output, played, colours, time.monotonic() - began)


def client_seconds(minutes):
    return max(SHORTEST_CLIENT_SECONDS, FULL_CLIENT_MINUTES * 60 * minutes // FULL_MINUTES)


def main(arguments):
    minutes = int(arguments[0]) if arguments else FULL_MINUTES
    log = Path(arguments[1]) if len(arguments) > 1 else Path("soak.log")
    with tempfile.TemporaryDirectory(prefix="zarn-soak-") as folder:

        def start(name, *commands, home, cvars, environment=None):
            return Engine(NATIVE, name, home, free_port(), commands, cvars, environment)

        result = run(start, Path(folder), plan(minutes, FULL_CYCLES), timeout=minutes * 60 / SLOWEST_SPEED + 60)
        screen = Display()
        try:
            attached = play_with_clients(start, Path(folder) / "attached", vulkan.environment(Path(folder), screen),
                                         client_seconds(minutes))
        finally:
            screen.close()
    log.write_text(result.output, encoding="latin-1")
    print(result.figures())
    print(attached.figures())
    print(f"the server's output is in {log}")
    findings = result.findings() + attached.findings()
    for finding in findings:
        print(f"\nSOAK FAILED: {finding}")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
