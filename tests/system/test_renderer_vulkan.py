"""The Vulkan renderer in a match, under the validation layer, beside the OpenGL renderer's picture of the same view."""

from PIL import Image

from harness.renderer import VALIDATION_MESSAGE, brightness, changed_share

#: Frames drawn before the picture, so that the match has begun and the view has settled.
SETTLE_FRAMES = 300
#: The whole view, sky included.
WHOLE_VIEW = (0, 0, 100, 100)
#: This share of pixels may differ by more than this much in some channel: animated water and lights
#: are a few milliseconds apart in the two runs, and the glow sprites of the items are drawn differently.
PICTURE_TOLERANCE = 32
DIFFERING_SHARE = 0.02


def match_picture(start_engine, environment, renderer, map_name):
    client = start_engine("zarn", f"devmap {map_name} ffa", environment=environment,
                          cvars={"cl_renderer": renderer, "r_fullscreen": 0})
    # The picture is written at the end of the frame after the command.
    client.send(f"wait {SETTLE_FRAMES}; screenshot")
    path = client.expect(r"(?m)^Wrote (\S+) *$")
    with Image.open(client.files / path[1]) as picture:
        picture = picture.convert("RGB")
    assert client.quit() == 0, client.output[-3000:]
    return picture, client.output


def test_a_match_draws_as_with_opengl_and_without_a_validation_message(start_engine, display, vulkan_environment):
    vulkan, output = match_picture(start_engine, vulkan_environment, "vk", "atrium")
    assert "Initializing Vulkan subsystem" in output
    message = VALIDATION_MESSAGE.search(output)
    assert not message, output[message.start():message.start() + 3000]
    # The OpenGL driver, too, is unloaded before the program ends, so what it keeps cannot be told from a leak of ours.
    opengl_environment = {**display.environment, "ASAN_OPTIONS": vulkan_environment["ASAN_OPTIONS"]}
    opengl, _ = match_picture(start_engine, opengl_environment, "glx", "atrium")
    assert brightness(vulkan, WHOLE_VIEW) > 20
    assert changed_share(vulkan, opengl, WHOLE_VIEW, PICTURE_TOLERANCE) < DIFFERING_SHARE
