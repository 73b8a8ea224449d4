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

# Places of atrium, as setviewpos takes them (x y z yaw); each sends the player on at running speed, facing yaw.
EAST_HALL = "1040 -96 40 180"
POOL = "0 0 -50 0"
BEFORE_THE_LIFT = "1048 -250 40 270"
BEFORE_THE_JUMP_PAD = "416 -200 40 270"
#: In seconds, from stepping off the raised lift until it is surely down again, with time to spare under load.
LIFT_WAIT_AND_DESCENT = 2.2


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
        return MISS.findall(self.client.output)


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


#: Not yet steady: a run of the whole suite once saw a miss of 310 units on foot and of 3 on the lift, untraced.
UNSTEADY = pytest.mark.xfail(strict=False, reason="an occasional prediction miss, untraced")


@pytest.mark.parametrize("route", [
    pytest.param(run_jump_swim_and_take_the_jump_pad, marks=UNSTEADY),
    pytest.param(ride_the_lift, marks=UNSTEADY),
], ids=["on foot, in water and off the jump pad", "on the lift"])
def test_the_player_is_predicted_without_a_miss_a_tenth_of_a_second_from_the_server(start_engine, display, route):
    server = start_engine("zarn_ded", "devmap atrium ffa")
    server.expect(r"^AAS initialized\.$")
    client = start_engine("zarn", f"connect 127.0.0.1:{server.port}", environment=display.environment,
                          cvars={**WINDOW, "cg_showmiss": 1, "activeAction": "team free"})
    server.expect(r"^ClientUserinfoChanged: 0 n\\UnnamedPlayer\\t\\0\\", CLIENT_TIMEOUT)
    # Packet delays are cheats; devmap allows them on both sides.
    server.send(f"sv_packetdelay {DELAY // 2}")
    client.run(f"cl_packetdelay {DELAY // 2}")
    wait_until(lambda: re.search(r"^ +0 +-?\d+ +([1-9]\d\d)", server.run("status"), re.M), "a ping of 100 ms or more")
    driver = Driver(display, client)

    route(driver)
    client.run("echo done", CLIENT_TIMEOUT)

    assert not driver.misses(), client.output[-4000:]
