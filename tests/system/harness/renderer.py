"""Pictures from the renderer module, drawn by renderer_host, and measures of how they differ."""

import contextlib
import itertools

from PIL import Image, ImageChops, ImageStat

from .program import Engine, Program, write_game_files
from .targets import NATIVE
from .vulkan import VALIDATION_MESSAGE


#: The renderer modules that renderer_host can load, by their cl_renderer names.
MODULES = ("glx", "vk")


def module_file(module):
    return f"zarn_{module}_x86.so"


def _word(value):
    if isinstance(value, (tuple, list)):
        return ",".join(map(_word, value))
    return str(int(value) if isinstance(value, bool) else value)


class Renderer(Program):
    """The scene's commands and their keys are listed in tests/support/renderer_host/scene.cpp."""

    def __init__(self, home, display, map=None, cvars=None, files=None, size=(320, 240), environment=None, target=NATIVE,
                 module="glx"):
        self.files = write_game_files(home, files or {})
        (home / Engine.GAME_FOLDER).mkdir(parents=True, exist_ok=True)
        self._numbers = itertools.count()
        self.module = module
        settings = {"cl_renderer": module, "host_width": size[0], "host_height": size[1], **(cvars or {})}
        lines = [f'force {name} "{value}"' for name, value in settings.items()]
        super().__init__(target, "renderer_host", [home, *lines], {**display.environment, **(environment or {})})
        #: What the renderer printed while it started and loaded the map.
        self.start_output = self.run(f"start {map or ''}")

    def run(self, line):
        """Runs a console line and returns what was printed meanwhile."""
        mark = f"mark-{next(self._numbers)}"
        self.send(f"echo {mark}-begin; {line}; echo {mark}-end")
        return self.expect(rf"(?s)^{mark}-begin *\n(.*?){mark}-end *$")[1]

    def add(self, command, **keys):
        """For example add("light", origin=(0, 0, 64), radius=300). It stays until run("empty") or a new start."""
        return self.run(" ".join([command, *(f'"{key}={_word(value)}"' for key, value in keys.items())]))

    def view(self, origin, angles=(0, 0, 0), **keys):
        return self.add("view", origin=origin, angles=angles, **keys)

    def set(self, **cvars):
        """Sets cvars whatever their flags, and draws the frame at whose end the renderer takes them up."""
        return self.run("; ".join([*(f'force {name} "{value}"' for name, value in cvars.items()), "frames 1 0"]))

    def shot(self):
        """Draws a frame without moving the clock, and gives what the window shows."""
        name = f"shot-{next(self._numbers)}"
        self.run(f"shot {name}")
        with Image.open(self.files / f"{name}.ppm") as picture:
            return picture.convert("RGB")

    def close(self):
        with contextlib.suppress(BrokenPipeError):
            self.process.stdin.close()
        code = self.wait()
        super().close()
        assert code == 0, self.output[-3000:]
        message = VALIDATION_MESSAGE.search(self.output)
        assert not message, self.output[message.start():message.start() + 3000]


def crop(picture, area):
    """`area` is left, top, right and bottom in percent."""
    return picture.crop([round(value * picture.size[i % 2] / 100) for i, value in enumerate(area)])


def mean(picture, area=(0, 0, 100, 100)):
    """Red, green and blue."""
    return ImageStat.Stat(crop(picture, area)).mean


def brightness(picture, area=(0, 0, 100, 100)):
    return sum(mean(picture, area)) / 3


def changes(a, b, tolerance=2):
    """A mask of the pixels in which some channel differs by more than the tolerance."""
    red, green, blue = ImageChops.difference(a, b).split()
    return ImageChops.lighter(ImageChops.lighter(red, green), blue).point(lambda value: 255 * (value > tolerance))


def changed_share(a, b, area=(0, 0, 100, 100), tolerance=2):
    """0..1."""
    return mean(changes(a, b, tolerance), area)[0] / 255
