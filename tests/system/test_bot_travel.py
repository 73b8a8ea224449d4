"""A bot on proving crosses each kind of link that the bot library makes, and opens the store with its button.

Each run replaces the map's entities (through the entity file that a server prefers to the map's own): the only spawn
point stands before the link and the only item lies beyond it, so that the bot's way to the item leads across it."""

import dataclasses
import math
import re
import struct
import zipfile

import pytest

from harness import abi
from harness.lockstep import Script
from harness.targets import NATIVE

FPS = 20
SKILL = 4
BOT = 0
#: The size of an item's box, in which a player touches it.
REACH = 40
#: Ample for the bot library to link every area of the map, a slice in each frame, before the bot comes in.
NAVIGATION_FRAMES = 2000

#: What a bot might go for on its own, and the places it might be sent from.
GOALS = re.compile(r"^(weapon_|ammo_|item_|holdable_|info_camp$|target_give$)")
SPAWNS = {"info_player_deathmatch", "info_player_start"}
LUMP_DIRECTORY = 8


def map_entities(name):
    """The entities of a staged map, as lists of key and value pairs."""
    with zipfile.ZipFile(NATIVE.stage / "baseb3" / "pak00.pk3") as pak:
        bsp = pak.read(f"maps/{name}.bsp")
    offset, length = struct.unpack_from("<ii", bsp, LUMP_DIRECTORY)
    text = bsp[offset:offset + length].decode("latin-1")
    return [re.findall(r'"([^"]*)"\s+"([^"]*)"', body) for body in re.findall(r"\{([^}]*)\}", text)]


def entity_text(entities):
    return "".join("{\n" + "".join(f'"{key}" "{value}"\n' for key, value in entity) + "}\n" for entity in entities)


def classname(entity):
    return dict(entity)["classname"]


def point(vector):
    return " ".join(f"{value:g}" for value in vector)


@dataclasses.dataclass
class Crossing:
    """A bot that starts at one place, facing one way, and wants the last of the prizes."""

    start: tuple
    facing: int
    #: Item classes with their places; the bot has nothing else to go for.
    prizes: list
    #: Entity classes taken out of the map.
    dropped: tuple = ()
    skill: int = SKILL
    #: Something that the bot's places show, besides the arrival, when it went the way meant.
    went_the_way: object = lambda places: True
    #: Of simulated time.
    seconds: int = 30

    @property
    def goal(self):
        return self.prizes[-1][1]

    def entities(self, entities):
        kept = [entity for entity in entities
                if not GOALS.match(classname(entity)) and classname(entity) not in SPAWNS | set(self.dropped)]
        start = [("classname", "info_player_deathmatch"), ("origin", point(self.start)), ("angle", str(self.facing))]
        return kept + [start] + [[("classname", prize), ("origin", point(place))] for prize, place in self.prizes]


def track(recording, number=BOT):
    """Where the entity was at each frame that it was in. A bot comes in once the navigation is ready."""
    return [tuple(frame.entities[number].pos.trBase) for frame in recording.frames if number in frame.entities]


def play(run_lockstep, crossing, cvars=None):
    script = Script().command(1, f"addbot ada {crossing.skill}")
    # The links are made anew from the entities as they are now, not taken from the map's file.
    settings = {"sv_fps": FPS, "fraglimit": 0, "timelimit": 0, "bot_nochat": 1, "bot_forcereachability": 1,
                **(cvars or {})}
    entities = entity_text(crossing.entities(map_entities("proving")))
    return run_lockstep(script, NAVIGATION_FRAMES + crossing.seconds * FPS, "proving ffa", cvars=settings,
                        files={"maps/proving.ent": entities})


def arrival(places, goal):
    """The places up to the first on the item, or None when the bot never got there."""
    first = next((index for index, where in enumerate(places) if math.dist(where, goal) < REACH), None)
    return None if first is None else places[:first + 1]


def stays(test):
    return lambda places: all(test(*where) for where in places)


def leaps(distance):
    """The bot was carried further than it can run in a frame."""
    return lambda places: any(math.dist(a, b) > distance for a, b in zip(places, places[1:]))


#: On foot, a player's origin stands this high above the floor.
STANDING = 24

CROSSINGS = {
    # The passage is too low to stand in.
    "walk, crouching": Crossing((0, 0, 25), 0, [("weapon_railgun", (-352, 320, STANDING))]),
    "barrier jump": Crossing((0, 0, 25), 0, [("weapon_railgun", (320, 512, 23 + STANDING))]),
    "ladder": Crossing((-672, 300, 25), 90, [("weapon_railgun", (-672, 700, 192 + STANDING))]),
    "jump": Crossing((-700, 640, 217), 0, [("weapon_railgun", (-300, 640, 192 + STANDING))],
                     went_the_way=stays(lambda x, y, z: z > 150)),
    "walk off ledge": Crossing((-300, 640, 217), 0, [("weapon_railgun", (-100, 640, STANDING))],
                               went_the_way=stays(lambda x, y, z: x > -448)),
    "swim": Crossing((-640, -400, 25), 270, [("weapon_railgun", (-640, -660, -128 + STANDING))]),
    "water jump": Crossing((-640, -680, -60), 270, [("weapon_railgun", (-640, -740, STANDING))]),
    "teleport": Crossing((-1024, -400, 25), 270, [("weapon_railgun", (200, 128, STANDING))], went_the_way=leaps(400)),
    "jump pad": Crossing((-1300, 0, 25), 180, [("weapon_railgun", (-1760, 0, 160 + STANDING))]),
    "elevator": Crossing((1400, 300, 25), 90, [("weapon_railgun", (1760, 384, 160 + STANDING))]),
    "bobbing platform": Crossing((1300, 0, 25), 90, [("weapon_railgun", (1172, 384, 144 + STANDING))]),
    # The mega health makes the top of the tower worth a rocket jump to a skilled bot, which beats the ladder.
    "rocket jump": Crossing((-352, 400, 25), 90, [("weapon_rocketlauncher", (-352, 430, STANDING)),
                                                  ("item_health_mega", (-352, 640, 192 + STANDING))],
                            skill=5, went_the_way=stays(lambda x, y, z: x > -576)),
}


@pytest.mark.parametrize("name", CROSSINGS)
def test_a_bot_crosses_each_kind_of_link_to_get_an_item(run_lockstep, name):
    crossing = CROSSINGS[name]
    run = play(run_lockstep, crossing)
    places = arrival(track(run.recording)[:crossing.seconds * FPS], crossing.goal)
    assert places, (track(run.recording)[::FPS], run.output[-3000:])
    assert crossing.went_the_way(places), places[::FPS // 4]


#: On a post beside the first shutter of the machine hall, 128 high, which nothing but a grappling hook reaches.
POST_TOP = (996, -440, 128 + STANDING)


@pytest.mark.parametrize("grapple", [True, False])
def test_a_bot_allowed_the_grappling_hook_pulls_itself_onto_a_post(run_lockstep, grapple):
    """The bot starts on the hook, and the navigation file of the map has the links that the hook makes: only a bot that
    may use it latches on and gets to the top of the post."""
    crossing = Crossing((874, -242, 25), 294, [("weapon_grapplinghook", (874, -242, STANDING)),
                                               ("weapon_railgun", POST_TOP)])
    # The map's own links, which have those of the hook, are kept.
    run = play(run_lockstep, crossing, cvars={"bot_forcereachability": 0, "bot_grapple": int(grapple)})
    places = arrival(track(run.recording)[:crossing.seconds * FPS], crossing.goal)
    assert bool(places) == grapple, (track(run.recording)[::FPS], run.output[-3000:])
    hooks = [entity for frame in run.recording.frames for entity in frame.entities.values()]
    assert any(hook.eType == abi.ET_GRAPPLE for hook in hooks) == grapple


def passes(place, distance):
    return lambda places: any(math.dist(where[:2], place[:2]) < distance for where in places)


#: Where a player stands to press the button of the store's door from the yard.
BUTTON = (128, 745)


@pytest.mark.parametrize("buttons", [True, False])
def test_a_bot_presses_the_button_that_opens_the_door_in_its_way(run_lockstep, buttons):
    """Nothing else opens the door: without the buttons the bot never gets in."""
    crossing = Crossing((0, 400, 25), 90, [("weapon_railgun", (0, 1184, STANDING))],
                        dropped=() if buttons else ("func_button",))
    run = play(run_lockstep, crossing)
    places = arrival(track(run.recording)[:crossing.seconds * FPS], crossing.goal)
    assert bool(places) == buttons, (track(run.recording)[::FPS], run.output[-3000:])
    assert not buttons or passes(BUTTON, 24)(places), places[::FPS // 4]


def test_a_bot_shoots_open_a_door_that_gives_way_to_damage(run_lockstep):
    """The third shutter of the machine hall opens when hurt; nobody else is there for the bot to shoot at."""
    crossing = Crossing((1328, -200, 25), 270, [("weapon_railgun", (1328, -460, STANDING))])
    run = play(run_lockstep, crossing)
    frames = [frame for frame in run.recording.frames if BOT in frame.entities]
    places = arrival([tuple(frame.entities[BOT].pos.trBase) for frame in frames][:crossing.seconds * FPS],
                     crossing.goal)
    assert places, (track(run.recording)[::FPS], run.output[-3000:])
    events = {frame.entities[BOT].event & ~abi.kEventToggleBits for frame in frames[:len(places)]}
    assert abi.EV_FIRE_WEAPON in events, events
