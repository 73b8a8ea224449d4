import contextlib
import itertools
import os
import pathlib
import subprocess

import pytest

from harness import lockstep
from harness.display import Display
from harness.ports import free_port
from harness.program import Engine
from harness.renderer import MODULES, Renderer, module_file
from harness.targets import NATIVE, SANITIZER_OPTIONS, Target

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


#: The software driver's description for the loader.
SOFTWARE_DRIVER = pathlib.Path("/usr/share/vulkan/icd.d/lvp_icd.x86_64.json")
VALIDATION_LAYER = "VK_LAYER_KHRONOS_validation"
#: Every report of the layer at warning level or above goes to standard output, with synchronization checks on.
LAYER_SETTINGS = """\
khronos_validation.report_flags = error,warn,perf
khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG
khronos_validation.log_filename = stdout
khronos_validation.enables = VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT
"""


@pytest.fixture
def vulkan_environment(tmp_path, display):
    if not SOFTWARE_DRIVER.exists():
        pytest.skip("the software Vulkan driver is not installed")
    (tmp_path / "vk_layer_settings.txt").write_text(LAYER_SETTINGS)
    return {
        # The driver and the layer are unloaded before the program ends, so what they keep until then cannot be told
        # from a leak of ours; the layer itself reports every Vulkan object left undestroyed.
        "ASAN_OPTIONS": SANITIZER_OPTIONS["ASAN_OPTIONS"] + ":detect_leaks=0",
        **display.environment,
        "VK_ICD_FILENAMES": str(SOFTWARE_DRIVER),
        "VK_INSTANCE_LAYERS": VALIDATION_LAYER,
        "VK_LAYER_SETTINGS_PATH": str(tmp_path),
        "MESA_SHADER_CACHE_DIR": str(tmp_path / "mesa"),
    }
