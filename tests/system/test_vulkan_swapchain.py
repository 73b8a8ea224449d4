"""The Vulkan back end's device, swapchain, frame loop and pipeline cache on the software driver, under the validation
layer."""

import pathlib
import re
import subprocess
import time

import pytest

from harness.program import Program, wait_until
from harness.targets import NATIVE, OPTIMISED
from harness.vulkan import VALIDATION_MESSAGE
from test_crossplay import readable_picture, shows_a_world

RESIZES = 100
#: What the client prints each time it has loaded a level, and each time the renderer has started.
LEVEL_LOADED = r"^CL_InitCGame: "
RENDERER_STARTED = r"^----- finished R_Init -----"
TITLE = "zarn swapchain life"
#: A full vid_restart this soon after a level has loaded is ignored.
RESTART_QUIET_SECONDS = 0.6
#: The window's sizes in turn, each with a side the one before lacks.
WINDOW_SIZES = [(640, 360), (800, 450), (512, 384), (720, 540)]
#: The resident size is read after each batch of this many resizes.
RESIDENT_BATCH = 10
#: The first batches fill the allocators' free lists and the driver's caches. Each resize starts the renderer and its
#: driver again, and from then on two things outside the engine still grow a little at each start: the software
#: driver maps a new 10 MB block for its generated code and keeps the old ones, of which some 30 KB stay resident,
#: and the validation layer's own records some 60 KB in the heap, less as they settle. In a run of two hundred resizes
#: the growth over sixty of them came to 146 KB a resize at most, and to 34 KB over the last sixty; keeping one render
#: target of the smallest window would be 900 KB.
SETTLING_BATCHES = 4
MOST_GROWTH_KB_PER_RESIZE = 256
#: The resident size is the optimised build's. The sanitizer build's climbs by some 4 MB a restart, more than half of it
#: the call stacks that it keeps of every block: the renderer and its driver come back at other addresses at each
#: start, so their stacks are new ones.
MEASURED = OPTIMISED
#: No window manager runs on the test's screen: a minimised window is what SDL reads from the window's own state.
HIDDEN_STATE = ["-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"]


def test_swapchain_survives_restarts_with_no_validation_message(vulkan_environment):
    probe = Program(NATIVE, "vulkan_probe", [], vulkan_environment)
    code = probe.wait()
    output = probe.output
    probe.close()
    assert code == 0, output[-3000:]
    assert "probe run 2 done" in output
    assert not VALIDATION_MESSAGE.search(output), output[-3000:]
    assert "...selected presentation mode: FIFO_RELAXED" in output
    # Once in each run, a frame was given up to grow the geometry buffers.
    assert output.count("...geometry buffer resized to") == 2
    assert output.count("probe(): restarting swapchain...") == 2 * RESIZES
    # r_speeds 7 reads each frame's GPU timestamps back.
    assert "main render pass begin -> main render pass end" in output


def resident_kb(process):
    status = pathlib.Path(f"/proc/{process.pid}/status").read_text()
    return int(re.search(r"^VmRSS:\s+(\d+) kB", status, re.M)[1])


def find_window(display):
    try:
        return display.xdotool("search", "--onlyvisible", "--name", TITLE).split()[0]
    except subprocess.CalledProcessError:
        return None


def xprop(display, window, *words):
    subprocess.run(["xprop", "-id", window, *words], env={"DISPLAY": display.name}, check=True, timeout=60)


def resize_many_times(client, display, window):
    """Gives the resident size after each batch of resizes."""
    resident = []
    for number in range(RESIZES):
        width, height = WINDOW_SIZES[(number + 1) % len(WINDOW_SIZES)]
        display.xdotool("windowsize", window, width, height)
        # Once the size has settled the client starts the renderer again in the same window, at the new size.
        client.expect(rf"^MODE: -1, {width} x {height} windowed")
        client.expect(LEVEL_LOADED)
        client.run("wait 2")
        if number % RESIDENT_BATCH == RESIDENT_BATCH - 1:
            resident.append(resident_kb(client.process))
            print(f"resident after {number + 1} resizes: {resident[-1]} KB", flush=True)
    return resident


def minimise_and_restore(client, display, window):
    xprop(display, window, *HIDDEN_STATE)
    display.xdotool("windowunmap", window)
    client.run("wait 10")
    xprop(display, window, "-remove", "_NET_WM_STATE")
    display.xdotool("windowmap", window)
    client.run("wait 10")


def restart_renderer(client, loaded_at, *commands):
    """Waits out the quiet time after the level was loaded at that time, and gives when it is loaded again."""
    time.sleep(max(0, loaded_at + RESTART_QUIET_SECONDS - time.monotonic()))
    client.send("; ".join([*commands, "vid_restart"]))
    client.expect(RENDERER_STARTED)
    client.expect(LEVEL_LOADED)
    return time.monotonic()


def test_a_match_keeps_drawing_through_resizes_minimising_mode_changes_and_restarts(start_engine, display,
                                                                                   vulkan_environment):
    width, height = WINDOW_SIZES[0]
    client = start_engine("zarn", "devmap atrium ffa", target=MEASURED, environment=vulkan_environment,
                          cvars={"cl_renderer": "vk", "r_fullscreen": 0, "r_mode": -1, "r_customWidth": width,
                                 "r_customHeight": height, "cl_title": TITLE})
    client.expect(LEVEL_LOADED)
    window = wait_until(lambda: find_window(display), "the window")

    resident = resize_many_times(client, display, window)
    loaded_at = time.monotonic()
    minimise_and_restore(client, display, window)
    loaded_at = restart_renderer(client, loaded_at, "r_fullscreen 1")
    loaded_at = restart_renderer(client, loaded_at, "r_fullscreen 0")
    restart_renderer(client, loaded_at)
    client.send("wait 20; screenshot")
    path = client.expect(r"(?m)^Wrote (\S+) *$")[1]
    assert (client.files / path).stat().st_size > 0
    assert client.quit() == 0, client.output[-3000:]

    message = VALIDATION_MESSAGE.search(client.output)
    assert not message, client.output[message.start():message.start() + 3000]
    settled = resident[SETTLING_BATCHES - 1:]
    resizes = (len(settled) - 1) * RESIDENT_BATCH
    assert max(settled) - settled[0] <= MOST_GROWTH_KB_PER_RESIZE * resizes, resident


#: The developer lines of the pipeline cache and of the warm-up at the renderer's start, in the developer colour.
CACHE_SAVED = r"^(?:\^5)?Vulkan: saved pipeline cache (cache/vkpc_[0-9a-f_]+\.bin) \((\d+) KB\)"
CACHE_LOADED = r"^(?:\^5)?Vulkan: loaded pipeline cache (cache/vkpc_[0-9a-f_]+\.bin) \((\d+) KB\)"
CACHE_STALE = r"^(?:\^5)?Vulkan: ignoring stale pipeline cache (cache/vkpc_[0-9a-f_]+\.bin)"
WARMED = re.compile(r"^(?:\^5)?Vulkan: warmed (\d+) pipeline handles in (\d+) msec", re.M)
#: The header's second word is its version, which only ever is 1.
HEADER_VERSION_OFFSET = 4
FOREIGN_VERSION = (2).to_bytes(4, "little")


def start_and_quit(start_engine, home, environment):
    """The client in its menu, which builds the standard pipelines; it quits at once. Gives its output."""
    client = start_engine("zarn", home=home, environment=environment,
                          cvars={"cl_renderer": "vk", "r_fullscreen": 0, "developer": 1})
    client.expect(RENDERER_STARTED)
    client.run("wait 5")
    assert client.quit() == 0, client.output[-3000:]
    message = VALIDATION_MESSAGE.search(client.output)
    assert not message, client.output[message.start():message.start() + 3000]
    return client


def warm_up_msec(output):
    """Milliseconds that the first warm-up of a start took, and the pipelines it built."""
    built, msec = WARMED.search(output).groups()
    return int(msec), int(built)


def test_the_pipeline_cache_is_written_at_quit_read_at_the_next_start_and_refused_when_stale(
        start_engine, tmp_path, vulkan_environment):
    home = tmp_path / "home"
    first = start_and_quit(start_engine, home, vulkan_environment)
    name, kilobytes = re.search(CACHE_SAVED, first.output, re.M).groups()
    cache = first.files / name
    assert cache.stat().st_size > 0 and int(kilobytes) == -(-cache.stat().st_size // 1024)
    assert not re.search(CACHE_LOADED, first.output, re.M)

    second = start_and_quit(start_engine, home, vulkan_environment)
    assert re.search(CACHE_LOADED, second.output, re.M)[1] == name
    print("warm-up without a cache and with it, msec and pipelines:", warm_up_msec(first.output),
          warm_up_msec(second.output))

    data = bytearray(cache.read_bytes())
    data[HEADER_VERSION_OFFSET:HEADER_VERSION_OFFSET + len(FOREIGN_VERSION)] = FOREIGN_VERSION
    cache.write_bytes(data)
    third = start_and_quit(start_engine, home, vulkan_environment)
    assert re.search(CACHE_STALE, third.output, re.M)[1] == name
    assert not re.search(CACHE_LOADED, third.output, re.M)
    # The refused file is replaced by the driver's own data at quit.
    assert re.search(CACHE_SAVED, third.output, re.M)[1] == name
    assert cache.read_bytes()[HEADER_VERSION_OFFSET:HEADER_VERSION_OFFSET + 4] != FOREIGN_VERSION


#: The world loader's count of the surfaces it read.
WORLD_LOADED = re.compile(r"^\.\.\.loaded \d+ faces, \d+ meshes", re.M)


def test_a_world_load_builds_the_pipelines_its_shaders_registered(start_engine, vulkan_environment):
    client = start_engine("zarn", "devmap atrium ffa", environment=vulkan_environment,
                          cvars={"cl_renderer": "vk", "r_fullscreen": 0, "developer": 1})
    client.expect(LEVEL_LOADED)
    assert client.quit() == 0, client.output[-3000:]
    load = WORLD_LOADED.search(client.output)
    assert load, client.output[-3000:]
    # The map's shaders build only the pipeline they first draw with; the rest are built before the game starts.
    game = re.search(LEVEL_LOADED, client.output[load.end():], re.M)
    warmed = WARMED.search(client.output, load.end(), load.end() + game.start())
    assert warmed and int(warmed[1]) > 0, client.output[load.start():load.start() + 3000]
    message = VALIDATION_MESSAGE.search(client.output)
    assert not message, client.output[message.start():message.start() + 3000]


#: The Windows client's settings: a picture of the match once the view has settled, and its console in a file.
WINDOWS_SHOT = "vulkan-under-wine"
SETTLING_FRAMES = 60
WINDOWS_CLIENT = {"cl_renderer": "vk", "r_fullscreen": 0, "logfile": 2,
                  "activeAction": f"wait {SETTLING_FRAMES}; screenshotJPEG {WINDOWS_SHOT}"}
#: What the layer and the device are, for Wine's own loader, which hands them on to the system's.
WINE_VULKAN_SETTINGS = ("VK_ICD_FILENAMES", "VK_INSTANCE_LAYERS", "VK_LAYER_SETTINGS_PATH", "MESA_SHADER_CACHE_DIR")


def test_the_windows_client_draws_a_match_with_vulkan_under_wine(start_engine, wine, tmp_path, vulkan_environment):
    if not (wine.stage / "zarn_vk_x86.dll").exists():
        pytest.skip("the win64 build has no Vulkan module")
    home = tmp_path / "windows-client"
    environment = {**wine.screen.environment, **{name: vulkan_environment[name] for name in WINE_VULKAN_SETTINGS}}
    client = start_engine("zarn", "devmap atrium ffa", target=wine, home=home, cvars=WINDOWS_CLIENT,
                          environment=environment)
    shot = home / "baseb3" / "screenshots" / f"{WINDOWS_SHOT}.jpg"
    picture = wait_until(lambda: readable_picture(shot), "the Windows client's screenshot")
    assert shows_a_world(picture)
    log = (home / "baseb3" / "bconsole.log").read_text(errors="replace")
    assert "Initializing Vulkan subsystem" in log, log[-3000:]
    message = VALIDATION_MESSAGE.search(client.output)
    assert not message, client.output[message.start():message.start() + 3000]


#: r_speeds 1's line at the end of each frame, and r_speeds 7's report of the GPU's passes, read back a frame later.
FRAME_COUNTS = r"^\d+/\d+ shaders/surfs \d+ leafs \d+ verts \d+/\d+ tris"
GPU_TIMINGS = r"^Vulkan GPU timings:\n  frame begin -> "


def test_each_frame_ends_with_the_statistics_that_r_speeds_asks_for(start_engine, vulkan_environment):
    client = start_engine("zarn", "devmap atrium ffa", environment=vulkan_environment,
                          cvars={"cl_renderer": "vk", "r_fullscreen": 0})
    client.expect(LEVEL_LOADED)
    assert re.search(FRAME_COUNTS, client.run("r_speeds 1; wait 3; r_speeds 0"), re.M)
    assert re.search(GPU_TIMINGS, client.run("r_speeds 7; wait 3; r_speeds 0"), re.M)
    assert client.quit() == 0, client.output[-3000:]
    message = VALIDATION_MESSAGE.search(client.output)
    assert not message, client.output[message.start():message.start() + 3000]


def test_a_minimised_window_is_captured_without_the_offscreen_chain_where_the_driver_allows_it(
        start_engine, display, vulkan_environment):
    # Every vendor's driver but one draws for a minimised window; this one's vendor is not that one.
    client = start_engine("zarn", "devmap atrium ffa", environment=vulkan_environment,
                          cvars={"cl_renderer": "vk", "r_fullscreen": 0, "r_fbo": 0, "cl_title": TITLE})
    client.expect(LEVEL_LOADED)
    window = wait_until(lambda: find_window(display), "the window")
    xprop(display, window, *HIDDEN_STATE)
    display.xdotool("windowunmap", window)
    client.run("wait 10")
    client.send("screenshot")
    path = client.expect(r"(?m)^Wrote (\S+) *$")[1]
    assert (client.files / path).stat().st_size > 0
    assert client.quit() == 0, client.output[-3000:]
