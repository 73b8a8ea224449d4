"""The ray-traced renderer's frame graph over the views a player meets in a match: the death view, the
scoreboard, the menu over the game and a cinematic, on the driver that cannot trace, so that the module draws by
raster. The checks run at the level that also prints each frame's passes, and any report fails the test."""

import re

from harness import vulkan
from harness.program import write_game_files
from test_client import square_wave_cinematic

#: Frames drawn before the first view, so that the match has begun.
SETTLE_FRAMES = 200
#: Frames each view stays on the screen.
VIEW_FRAMES = 100
CINEMATIC = "square.roq"
#: The passes of a frame that draws the world with the HUD over it, and of one that draws only 2D.
WORLD_FRAME = "RTX frame graph: draw_buffer -> draw_surfs -> ui_2d -> swap_buffers"
FLAT_FRAME = "RTX frame graph: draw_buffer -> ui_2d -> swap_buffers"
CHECKS = {"developer": 1, "rtx_debug_framegraph": 2, "rtx_debug_resource_lifetime": 1}
#: The passes of a frame do not depend on the window's size, and the software driver draws a small window several
#: times faster.
SMALL_WINDOW = {"r_mode": -1, "r_customWidth": 320, "r_customHeight": 240}


def frames_since(client, mark, trail):
    return client.output[client.output.rindex(mark):].count(trail)


def test_the_views_of_a_match_keep_the_frame_graph_in_order(start_engine, vulkan_environment, tmp_path):
    home = tmp_path / "home"
    write_game_files(home, {f"video/{CINEMATIC}": square_wave_cinematic()})
    # Ray tracing is asked for and falls back, as on a player's machine without it.
    client = start_engine("zarn", "devmap atrium ffa", home=home, environment=vulkan_environment,
                          cvars={"cl_renderer": "rtx", "r_fullscreen": 0, "rtx_rt_mode": 2, **SMALL_WINDOW, **CHECKS})

    client.send(f"wait {SETTLE_FRAMES}; team f; wait {VIEW_FRAMES}; kill")
    client.expect("killed himself", timeout=vulkan.FIRST_PICTURE_TIMEOUT)
    client.run(f"wait {VIEW_FRAMES}")
    assert frames_since(client, "killed himself", WORLD_FRAME) >= VIEW_FRAMES / 2

    views = (f"+scores; wait {VIEW_FRAMES}; -scores; togglemenu; wait {VIEW_FRAMES}; togglemenu; "
             f"wait {VIEW_FRAMES}; echo views drawn")
    client.send(views)
    client.expect("^views drawn")

    client.send(f"cinematic {CINEMATIC}")
    client.expect("finished cinematic")
    assert frames_since(client, "playing video/", FLAT_FRAME)
    assert client.quit() == 0, client.output[-3000:]
    # Every report of the frame graph fails the test as the engine ends; this names the first one here too.
    report = vulkan.SPINE_REPORT.search(client.output)
    assert not report, client.output[report.start():report.start() + 2000]
