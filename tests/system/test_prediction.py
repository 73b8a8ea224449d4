"""The client's prediction of its own player, against a server a tenth of a second away."""

import re
import time

import pytest

from harness.program import wait_until

CLIENT_TIMEOUT = 300
WINDOW = {"r_fullscreen": 0, "r_mode": -1, "r_customWidth": 640, "r_customHeight": 480, "s_driver": "null"}
#: Each side holds its packets back by half the delay, so that a command's answer comes a whole delay later.
DELAY = 100
MISS = re.compile(r"^Prediction miss: .*$", re.M)
#: With `com_speeds` 1 each frame shows what its parts took, in ms, beginning with the whole.
FRAME = re.compile(r"^all: *(\d+) ", re.M)
#: In ms. The server runs a command no earlier than a second before its own time, and with the delay a command reaches
#: it about a quarter of a second after it was made. When the client stands still for longer than this (a loaded
#: machine can stop it for seconds), the command made just after reaches the server too late and is run as if newer
#: than it is: the server then moves the player otherwise than the client did, and any game would show that miss.
LONGEST_HARMLESS_STALL = 500
#: In ms of frames after a stall: until then its miss may still show, once the server's answer has come back.
STALL_ANSWER = 1000

# Places of atrium, as setviewpos takes them (x y z yaw); each sends the player on at running speed, facing yaw.
EAST_HALL = "1040 -96 40 180"
POOL = "0 0 -50 0"
BEFORE_THE_LIFT = "1048 -250 40 270"
BEFORE_THE_JUMP_PAD = "416 -200 40 270"
#: In seconds, from stepping off the raised lift until it is surely down again, with time to spare under load.
LIFT_WAIT_AND_DESCENT = 2.2
#: In seconds. Once the delay is on, the snapshots come half a delay later than the client's clock expects, and the
#: clock drifts back to them by a few ms a snapshot. Until it has, the client shows times that it has no snapshot of
#: yet: a lift that sets off (50 ms after the server sees the player on it) would already have gone on by then, beyond
#: what the client could know. Measured under load, the clock settles within 2 s.
CLOCK_SETTLING = 3


class Driver:
    def __init__(self, display, client):
        self.display = display
        self.client = client

    def hold(self, keys, seconds):
        self.display.xdotool(*[word for key in keys for word in ("keydown", key)])
        time.sleep(seconds)
        self.display.xdotool(*[word for key in keys for word in ("keyup", key)])

    def place(self, where):
        """Puts the player somewhere, and returns once the client has drawn frames there."""
        # The first frames in a part of the level not seen before can be slow under software rendering.
        self.client.run(f"setviewpos {where}", CLIENT_TIMEOUT)
        self.client.run("echo placed", CLIENT_TIMEOUT)

    def misses(self):
        """The misses that no stall of the client explains, and the ones that one does."""
        unexplained, after_stalls = [], []
        since_stall = None
        for match in re.finditer(f"{FRAME.pattern}|{MISS.pattern}", self.client.output, re.M):
            if match[1] is not None:
                took = int(match[1])
                if took > LONGEST_HARMLESS_STALL:
                    since_stall = 0
                elif since_stall is not None:
                    since_stall += took
            elif since_stall is not None and since_stall <= STALL_ANSWER:
                after_stalls.append(match[0])
            else:
                unexplained.append(match[0])
        return unexplained, after_stalls

    def output_without_frames(self):
        return re.sub(f"{FRAME.pattern}.*\n", "", self.client.output, flags=re.M)


def run_jump_swim_and_take_the_jump_pad(driver):
    driver.place(EAST_HALL)
    driver.hold(["w"], 2)
    for _ in range(4):
        driver.hold(["w", "space"], 0.6)
    driver.place(POOL)
    driver.hold(["w"], 1)
    driver.hold(["space"], 1)
    driver.place(BEFORE_THE_JUMP_PAD)
    driver.hold(["w"], 2)


def ride_the_lift(driver):
    driver.place(BEFORE_THE_LIFT)
    # Up, and a while at the top.
    time.sleep(4)
    # Off onto the balcony beyond, and back over the edge once the lift is down again, to land on it and go up.
    # The lift waits a second after the player has left it and takes 0.6 s to go down: stepping back while it sets
    # off would meet it, in the commands that the server has not run yet, higher than the server will.
    driver.hold(["w"], 0.4)
    time.sleep(LIFT_WAIT_AND_DESCENT)
    driver.hold(["s"], 0.5)
    time.sleep(2)


@pytest.mark.parametrize("route", [run_jump_swim_and_take_the_jump_pad, ride_the_lift],
                         ids=["on foot, in water and off the jump pad", "on the lift"])
def test_the_player_is_predicted_without_a_miss_a_tenth_of_a_second_from_the_server(start_engine, display, route):
    server = start_engine("zarn_ded", "devmap atrium ffa")
    server.expect(r"^AAS initialized\.$")
    client = start_engine("zarn", f"connect 127.0.0.1:{server.port}", environment=display.environment,
                          cvars={**WINDOW, "cg_showmiss": 1, "com_speeds": 1, "activeAction": "team free"})
    server.expect(r"^ClientUserinfoChanged: 0 n\\UnnamedPlayer\\t\\0\\", CLIENT_TIMEOUT)
    # Packet delays are cheats; devmap allows them on both sides.
    server.send(f"sv_packetdelay {DELAY // 2}")
    client.run(f"cl_packetdelay {DELAY // 2}")
    wait_until(lambda: re.search(r"^ +0 +-?\d+ +([1-9]\d\d)", server.run("status"), re.M), "a ping of 100 ms or more")
    time.sleep(CLOCK_SETTLING)
    driver = Driver(display, client)

    route(driver)
    client.run("echo done", CLIENT_TIMEOUT)

    unexplained, after_stalls = driver.misses()
    if after_stalls:
        print("misses after stalls of the client:", after_stalls)
    assert not unexplained, driver.output_without_frames()[-4000:]
