import contextlib
import itertools
import os
import pathlib
import subprocess

import pytest

from harness import lockstep, vulkan
from harness.display import Display
from harness.ports import free_port
from harness.program import Engine
from harness.renderer import MODULES, Renderer, module_file
from harness.targets import NATIVE, Target

pytest_plugins = ["harness.schedule"]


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
            checked = vulkan.VALIDATION_LAYER in (environment or {}).get("VK_INSTANCE_LAYERS", "")
            if checked:
                cvars = {**vulkan.SPINE_CHECKS, **(cvars or {})}
            engine = Engine(target, name, home, port or free_port(), commands, cvars, environment)
            if checked:
                # Checked once the program has ended and all it printed is in.
                running.callback(assert_no_validation_message, engine)
            return running.enter_context(contextlib.closing(engine))

        yield start


@pytest.fixture
def run_lockstep(start_engine, tmp_path):
    """harness.lockstep.run, with a new home folder for each run."""
    homes = (tmp_path / f"lockstep-{number}" for number in itertools.count())
    return lambda *arguments, **options: lockstep.run(start_engine, next(homes), *arguments, **options)


@pytest.fixture
def start_renderer(request, tmp_path, display):
    """Starts renderer_host with the OpenGL module, or with module="vk" the Vulkan one under the validation layer. The
    test fails on any error of the renderer, of OpenGL, or of the layer at warning level or above."""
    numbers = itertools.count()
    with contextlib.ExitStack() as running:

        def start(map=None, module="glx", environment=None, **options):
            if not (NATIVE.stage / module_file(module)).exists():
                pytest.skip(f"{module_file(module)} is not linked in this build")
            if module == "vk":
                environment = {**request.getfixturevalue("vulkan_environment"), **(environment or {})}
            renderer = Renderer(tmp_path / f"renderer-{next(numbers)}", display, map, environment=environment,
                                module=module, **options)
            return running.enter_context(contextlib.closing(renderer))

        yield start


@pytest.fixture(params=MODULES)
def renderer_module(request):
    """Runs a picture test once with each renderer module. A test marked vulkan_open(reason) is expected to fail on the
    Vulkan module for that reason, which is still to be mended there."""
    still_open = request.node.get_closest_marker("vulkan_open")
    if request.param == "vk" and still_open:
        request.node.add_marker(pytest.mark.xfail(reason=still_open.args[0], strict=False))
    return request.param


def assert_no_validation_message(program):
    """Nor any report of the ray-traced renderer's frame graph or object ledger."""
    for pattern in (vulkan.VALIDATION_MESSAGE, vulkan.SPINE_REPORT):
        found = pattern.search(program.output)
        assert not found, f"{program.name}:\n{program.output[max(0, found.start() - 500):][:4000]}"


@pytest.fixture
def vulkan_environment(tmp_path, display):
    if not vulkan.SOFTWARE_DRIVER.exists():
        pytest.skip("the software Vulkan driver is not installed")
    return vulkan.environment(tmp_path, display)


#: The test layer that hides a chosen device entry point (ZARN_VK_HIDE) or fails a chosen call (ZARN_VK_FAIL ...).
FAULT_LAYER = "VK_LAYER_ZARN_fault"
SYSTEM_LAYERS = pathlib.Path("/usr/share/vulkan/explicit_layer.d")


@pytest.fixture
def with_fault_layer():
    """Puts the fault layer between a Vulkan environment's program and the validation layer, whose checks stay on."""
    manifests = NATIVE.testbin / "vulkan_layers"
    if not (manifests / "fault_layer.json").exists():
        pytest.skip("the fault layer is not built")
    return lambda environment, **settings: {
        **environment, **{name: str(value) for name, value in settings.items()},
        "VK_LAYER_PATH": f"{manifests}:{SYSTEM_LAYERS}",
        "VK_INSTANCE_LAYERS": f"{FAULT_LAYER}:{vulkan.VALIDATION_LAYER}",
    }
