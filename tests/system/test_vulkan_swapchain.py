"""The Vulkan back end's device, swapchain and frame loop on the software driver, under the validation layer."""

import pathlib
import re

import pytest

from harness.program import Program
from harness.targets import NATIVE, SANITIZER_OPTIONS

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
RESIZES = 100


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


def test_swapchain_survives_restarts_with_no_validation_message(vulkan_environment):
    probe = Program(NATIVE, "vulkan_probe", [], vulkan_environment)
    code = probe.wait()
    output = probe.output
    probe.close()
    assert code == 0, output[-3000:]
    assert "probe run 2 done" in output
    assert not re.search(r"Validation (Error|Warning|Performance Warning)", output), output[-3000:]
    assert "...selected presentation mode: FIFO_RELAXED" in output
    assert output.count("probe(): restarting swapchain...") == 2 * RESIZES
    # r_speeds 7 reads each frame's GPU timestamps back.
    assert "main render pass begin -> main render pass end" in output
