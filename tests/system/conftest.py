import contextlib
import itertools
import os
import subprocess

import pytest

from harness import lockstep, vulkan
from harness.display import Display
from harness.ports import free_port
from harness.program import Engine
from harness.renderer import Renderer
from harness.targets import NATIVE, Target

#: The renderer that renderer_host loads from the stage folder.
RENDERER_MODULE = "zarn_glx_x86.so"


@pytest.fixture(scope="session")
def wine(tmp_path_factory):
    """The win64 build, with a Wine prefix, a screen and a silent sound device of its own."""
    folder = tmp_path_factory.mktemp("wine")
    (folder / "asound.conf").write_text("pcm.!default { type null }\n")
    with contextlib.closing(Display()) as screen:
        target = Target("win64", {
            **screen.environment,
            "WINEPREFIX": str(folder / "prefix"),
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "mscoree,mshtml,winemenubuilder.exe,winedbg.exe=",
            "ALSA_CONFIG_PATH": f"/usr/share/alsa/alsa.conf:{folder / 'asound.conf'}",
        }, screen)
        environment = {**os.environ, **target.environment}
        quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        subprocess.run(["wine", "wineboot", "--init"], env=environment, check=True, timeout=300, **quiet)
        yield target
        subprocess.run(["wineserver", "--kill"], env=environment, **quiet)


@pytest.fixture(params=["native", "wine"])
def each_target(request):
    """Runs a test once on Linux and once under Wine."""
    return NATIVE if request.param == "native" else request.getfixturevalue("wine")


@pytest.fixture
def display():
    with contextlib.closing(Display()) as screen:
        yield screen


@pytest.fixture
def start_engine(tmp_path):
    """Starts programs that are ended, and checked for sanitizer reports, after the test."""
    numbers = itertools.count()
    with contextlib.ExitStack() as running:

        def start(name, *commands, target=NATIVE, home=None, cvars=None, environment=None, port=None):
            home = home or tmp_path / f"{name}-{next(numbers)}"
            engine = Engine(target, name, home, port or free_port(), commands, cvars, environment)
            return running.enter_context(contextlib.closing(engine))

        yield start


@pytest.fixture
def run_lockstep(start_engine, tmp_path):
    """harness.lockstep.run, with a new home folder for each run."""
    homes = (tmp_path / f"lockstep-{number}" for number in itertools.count())
    return lambda *arguments, **options: lockstep.run(start_engine, next(homes), *arguments, **options)


@pytest.fixture
def start_renderer(tmp_path, display):
    """Starts renderer_host. The test fails on any error of the renderer or of OpenGL."""
    if not (NATIVE.stage / RENDERER_MODULE).exists():
        pytest.skip(f"{RENDERER_MODULE} is not linked in this build")
    numbers = itertools.count()
    with contextlib.ExitStack() as running:

        def start(map=None, **options):
            renderer = Renderer(tmp_path / f"renderer-{next(numbers)}", display, map, **options)
            return running.enter_context(contextlib.closing(renderer))

        yield start


@pytest.fixture
def vulkan_environment(tmp_path, display):
    if not vulkan.SOFTWARE_DRIVER.exists():
        pytest.skip("the software Vulkan driver is not installed")
    return vulkan.environment(tmp_path, display)
