"""What the programs do when the device, the surface or the Steam library fails: each failure prints its message and
is survived, or ends the program in an orderly way, and the saved settings and the demo being recorded are whole
afterwards. The fault layer makes the chosen Vulkan call fail; the validation layer stays on beneath it."""

import dataclasses
import re
import struct

import pytest

from harness import vulkan
from harness.program import TIMEOUT, wait_until
from harness.targets import NATIVE, SANITIZER_OPTIONS
from test_renderer_rtx import tracing_environment  # noqa: F401 (a fixture)

VK_ERROR_DEVICE_LOST = -4
VK_ERROR_SURFACE_LOST_KHR = -1000000000
VK_ERROR_OUT_OF_DATE_KHR = -1000001004
VK_NOT_READY = 1
VK_TIMEOUT = 2
VK_SUBOPTIMAL_KHR = 1000001003
#: Uses of the failing call, once the recording has begun, before it fails.
USES_BEFORE = 30
#: Frames drawn after the failure, by a match that goes on.
FRAMES_AFTER = 100
#: A traced frame takes seconds on the software driver under the sanitizers: fewer of them, and more time for each.
TRACED_USES_BEFORE = 3
TRACED_FRAMES_AFTER = 10
#: How a failure is met does not depend on the window's size, and the software driver draws a small window several
#: times faster, a traced one most of all.
SMALL_WINDOW = {"r_mode": -1, "r_customWidth": 320, "r_customHeight": 240}
#: A setting that the player saved before, and one changed in the match.
SAVED_SETTING = ("sensitivity", "7")
CHANGED_SETTING = ("name", "Trusty")
DEMO = "trust"
#: The ray-traced module's mode that traces the scene with a ray-tracing pipeline.
RAY_TRACING_PIPELINE = 2
TRACING_GATE = "RTX capability gate: requested=ray_tracing_pipeline (2), active=ray_tracing_pipeline (2)"
#: The fault layer counts the uses of the failing call once this file exists.
ARMING_FILE = "fail-now"
#: A demo ends with a record whose sequence number and length are both this.
DEMO_END = -1
DEMO_RECORD_HEADER = struct.Struct("<2i")


@dataclasses.dataclass(frozen=True)
class Failure:
    call: str
    result: int
    #: What the renderer prints about it: a text, or a pattern; None where it says nothing.
    message: object
    #: Whether the match goes on; otherwise the program ends with the message as its fatal error.
    survived: bool
    #: Whether the failing call is still made: a wait or a present that fails has then waited or shown the frame.
    reaches: bool = True
    count: int = 1
    #: Whether the message is a developer line.
    developer: bool = False


VULKAN_FAILURES = {
    "device lost in the fence wait": Failure("vkWaitForFences", VK_ERROR_DEVICE_LOST,
                                             "Vulkan: vkWaitForFences returned VK_ERROR_DEVICE_LOST", True),
    "device lost in the present": Failure("vkQueuePresentKHR", VK_ERROR_DEVICE_LOST, "vkQueuePresentKHR: device lost",
                                          True, developer=True),
    # The call is spelt as the source spells it.
    "device lost in the submission": Failure(
        "vkQueueSubmit", VK_ERROR_DEVICE_LOST,
        re.compile(r"Vulkan: vkQueueSubmit\( ?vk\.queue, 1, &submit_info, vk\.cmd->rendering_finished_fence ?\) "
                   r"returned VK_ERROR_DEVICE_LOST"), False, reaches=False),
    "surface lost in the acquisition": Failure("vkAcquireNextImageKHR", VK_ERROR_SURFACE_LOST_KHR,
                                               "vkAcquireNextImageKHR returned VK_ERROR_SURFACE_LOST_KHR", False,
                                               reaches=False),
    "surface lost in the present": Failure("vkQueuePresentKHR", VK_ERROR_SURFACE_LOST_KHR,
                                           "vkQueuePresentKHR returned VK_ERROR_SURFACE_LOST_KHR", False),
    "out of date in the acquisition": Failure("vkAcquireNextImageKHR", VK_ERROR_OUT_OF_DATE_KHR,
                                              "vk_begin_frame(): restarting swapchain...", True, reaches=False),
    "out of date in the present": Failure("vkQueuePresentKHR", VK_ERROR_OUT_OF_DATE_KHR,
                                          "vk_present_frame(): restarting swapchain...", True),
}

#: Results that are not failures: the frame goes on without an image, or the swapchain is made again. A frame that
#: took a result without an image for one would wait on a semaphore that nothing signals.
VULKAN_TRANSIENT_RESULTS = {
    "timeout in the acquisition": Failure("vkAcquireNextImageKHR", VK_TIMEOUT, None, True, reaches=False, count=3),
    "not ready in the acquisition": Failure("vkAcquireNextImageKHR", VK_NOT_READY, None, True, reaches=False, count=3),
    "suboptimal in the present": Failure("vkQueuePresentKHR", VK_SUBOPTIMAL_KHR,
                                         "vk_present_frame(): restarting swapchain...", True),
}

RAY_TRACED_FAILURES = {
    "device lost in the fence wait": VULKAN_FAILURES["device lost in the fence wait"],
    "device lost in the submission": VULKAN_FAILURES["device lost in the submission"],
    # This module makes a lost surface again, and draws off-screen until it has.
    "surface lost in the present": Failure("vkQueuePresentKHR", VK_ERROR_SURFACE_LOST_KHR,
                                           "vk_present_frame(): restarting swapchain...", True),
    "surface lost three times in the acquisition": Failure(
        "vkAcquireNextImageKHR", VK_ERROR_SURFACE_LOST_KHR,
        "Vulkan: swapchain resize deferred in vk_begin_frame (VK_ERROR_SURFACE_LOST_KHR): vkAcquireNextImageKHR "
        "returned transient status", True, reaches=False, count=3),
}


def demo_records(data):
    """The records of a demo file, and whether it ends as a finished one does."""
    records = []
    while len(data) >= DEMO_RECORD_HEADER.size:
        sequence, length = DEMO_RECORD_HEADER.unpack_from(data)
        if (sequence, length) == (DEMO_END, DEMO_END):
            return records, len(data) == DEMO_RECORD_HEADER.size
        assert 0 <= length <= len(data) - DEMO_RECORD_HEADER.size, f"a record of {length} bytes is cut short"
        records.append(data[DEMO_RECORD_HEADER.size:DEMO_RECORD_HEADER.size + length])
        data = data[DEMO_RECORD_HEADER.size + length:]
    assert not data, "the file ends inside a record header"
    return records, False


def saved_setting_line(name, value):
    return f'seta {name} "{value}"'


def saved_settings(home):
    """The player's saved settings in a new home, before the program is started."""
    (home / "baseb3").mkdir(parents=True)
    config = home / "baseb3" / "bzconfig.cfg"
    config.write_text(saved_setting_line(*SAVED_SETTING) + "\n")
    return config


def assert_settings_kept(config):
    text = config.read_text()
    for setting in (SAVED_SETTING, CHANGED_SETTING):
        assert saved_setting_line(*setting) in text, text


def play_through(start_engine, environment, renderer, failure, tmp_path, cvars=None, frames_after=FRAMES_AFTER,
                 timeout=TIMEOUT):
    home = tmp_path / "player"
    config = saved_settings(home)
    client = start_engine("zarn", "devmap atrium ffa", home=home, environment=environment,
                          cvars={"cl_renderer": renderer, "r_fullscreen": 0, **SMALL_WINDOW,
                                 "developer": int(failure.developer), **(cvars or {})})
    wait_until(lambda: f"recording to demos/{DEMO}." in client.run(f"record {DEMO}"), "the recording")
    client.run("seta %s %s" % CHANGED_SETTING)
    (tmp_path / ARMING_FILE).touch()
    if failure.message is not None:
        message = failure.message.pattern if isinstance(failure.message, re.Pattern) else re.escape(failure.message)
        client.expect(message, timeout)
    if failure.survived:
        client.run(f"wait {frames_after}", timeout)
        client.send("stoprecord")
        assert client.quit() == 0, client.output[-3000:]
    else:
        code = client.wait()
        # A fatal error, not a crash: the program ends by itself, with a failure code of its own.
        assert code > 0, client.output[-3000:]
    assert_settings_kept(config)
    (demo,) = (home / "baseb3" / "demos").glob(f"{DEMO}.dm_*")
    records, finished = demo_records(demo.read_bytes())
    assert records and finished, f"{len(records)} records, finished: {finished}"
    return client.output


def fail(with_fault_layer, environment, failure, tmp_path, uses_before=USES_BEFORE):
    return with_fault_layer(environment, ZARN_VK_FAIL=failure.call, ZARN_VK_FAIL_RESULT=failure.result,
                            ZARN_VK_FAIL_WHEN=tmp_path / ARMING_FILE, ZARN_VK_FAIL_SKIP=uses_before,
                            ZARN_VK_FAIL_COUNT=failure.count, ZARN_VK_FAIL_REACHES=int(failure.reaches))


@pytest.mark.parametrize("name", VULKAN_FAILURES)
def test_the_vulkan_renderer_survives_a_failure_with_its_message(start_engine, vulkan_environment, with_fault_layer,
                                                                   tmp_path, name):
    failure = VULKAN_FAILURES[name]
    play_through(start_engine, fail(with_fault_layer, vulkan_environment, failure, tmp_path), "vk", failure, tmp_path)


@pytest.mark.parametrize("name", VULKAN_TRANSIENT_RESULTS)
def test_the_vulkan_renderer_draws_on_through_a_transient_result(start_engine, vulkan_environment, with_fault_layer,
                                                                 tmp_path, name):
    failure = VULKAN_TRANSIENT_RESULTS[name]
    output = play_through(start_engine, fail(with_fault_layer, vulkan_environment, failure, tmp_path), "vk", failure,
                          tmp_path)
    message = vulkan.VALIDATION_MESSAGE.search(output)
    assert not message, output[message.start():message.start() + 3000]


@pytest.mark.parametrize("name", RAY_TRACED_FAILURES)
def test_the_ray_traced_renderer_survives_a_failure_with_its_message(start_engine, vulkan_environment,
                                                                       with_fault_layer, tmp_path, name):
    failure = RAY_TRACED_FAILURES[name]
    play_through(start_engine, fail(with_fault_layer, vulkan_environment, failure, tmp_path), "rtx", failure, tmp_path)


@pytest.mark.parametrize("name", ["device lost in the fence wait", "device lost in the submission"])
def test_the_ray_traced_renderer_survives_a_failure_while_it_traces(start_engine, tracing_environment,
                                                                     with_fault_layer, tmp_path, name):
    failure = RAY_TRACED_FAILURES[name]
    environment = fail(with_fault_layer, tracing_environment, failure, tmp_path, TRACED_USES_BEFORE)
    output = play_through(start_engine, environment, "rtx", failure, tmp_path, {"rtx_rt_mode": RAY_TRACING_PIPELINE},
                          TRACED_FRAMES_AFTER, vulkan.FIRST_PICTURE_TIMEOUT)
    assert TRACING_GATE in output


#: What the client says when the Steam library is not there, or cannot start.
STEAM_UNAVAILABLE = "Steam integration unavailable: Steam provider is unavailable for the current runtime session."


@pytest.mark.parametrize("steam_api", ["/nowhere/steam_api.so", str(NATIVE.testbin / "not_a_steam_provider.so")],
                         ids=["absent", "failing"])
def test_a_steam_library_that_fails_keeps_the_saved_settings(start_engine, display, tmp_path, steam_api):
    home = tmp_path / "player"
    config = saved_settings(home)
    # The system's OpenGL keeps memory at a clean exit, which cannot be told from a leak of ours.
    environment = {**display.environment, "ASAN_OPTIONS": SANITIZER_OPTIONS["ASAN_OPTIONS"] + ":detect_leaks=0"}
    client = start_engine("zarn", home=home, environment=environment,
                          cvars={"com_steamApi": steam_api, "r_fullscreen": 0, "s_initsound": 0})
    client.expect(re.escape(STEAM_UNAVAILABLE))
    client.run("seta %s %s" % CHANGED_SETTING)
    assert client.quit() == 0, client.output[-3000:]
    assert_settings_kept(config)
