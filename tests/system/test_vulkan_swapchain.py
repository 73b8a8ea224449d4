"""The Vulkan back end's device, swapchain and frame loop on the software driver, under the validation layer."""

import re

from harness.program import Program
from harness.targets import NATIVE

RESIZES = 100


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
