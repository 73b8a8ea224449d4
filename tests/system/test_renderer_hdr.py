"""How the renderers encode their final picture for the display's HDR outputs.

The window is an 8-bit one: the X server offers no floating-point visual. So each output is read back as the final
pass writes it into that window, and linear light above 1 is cut off there.
"""

import re

import pytest

from harness.renderer import changed_share
from test_renderer_base import FILES, PLAIN

#: The yard of "proving" from a corner.
YARD = ((-640, -640, 300), (20, 45, 0))
#: renderer_host then answers the display query as an HDR monitor whose own output is scRGB.
HDR_DISPLAY = {"host_hdrDisplay": 1}
#: Scene-linear colour, tone-mapped, through the generated final pass that carries the output transforms.
SCENE_LINEAR = {"r_hdr": 1, "r_tonemap": 2, "r_glxPostShaderExecute": 1}
#: r_outputBackend.
AUTO, SDR, SCRGB, HDR10, EDR, LINUX = range(6)
#: The rows that take linear BT.709 light to each output's primaries.
SAME_PRIMARIES = ((1, 0, 0), (0, 1, 0), (0, 0, 1))
TO_DISPLAY_P3 = ((0.8225, 0.1774, 0), (0.0332, 0.9669, 0), (0.0171, 0.0724, 0.9108))
TO_BT2020 = ((0.6274, 0.3293, 0.0433), (0.0691, 0.9195, 0.0114), (0.0164, 0.0880, 0.8956))
DEFAULT_PAPER_WHITE = 203
PQ_PEAK_NITS = 10000
PQ_M1, PQ_M2, PQ_C1, PQ_C2, PQ_C3 = 0.1593017578125, 78.84375, 0.8359375, 18.8515625, 18.6875


def srgb_to_linear(level):
    value = level / 255
    return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4


def pq(nits):
    """The SMPTE ST 2084 signal for an absolute luminance, 0..1."""
    power = (max(nits, 0) / PQ_PEAK_NITS) ** PQ_M1
    return ((PQ_C1 + PQ_C2 * power) / (1 + PQ_C3 * power)) ** PQ_M2


def convert(rows, light):
    return [sum(weight * value for weight, value in zip(row, light)) for row in rows]


def linear_output(rows):
    return lambda light: [255 * value for value in convert(rows, light)]


def pq_output(rows, paper_white):
    return lambda light: [255 * pq(paper_white * value) for value in convert(rows, light)]


def error_from_sdr(sdr, output, encode):
    """How far, on average and in 0..255 levels, each pixel of the output lies from what encoding the light of the
    same pixel of the SDR picture gives."""
    lookup = [srgb_to_linear(level) for level in range(256)]
    total = 0
    for plain, encoded in zip(sdr.getdata(), output.getdata()):
        expected = encode([lookup[level] for level in plain])
        total += max(abs(a - b) for a, b in zip(expected, encoded))
    return total / (sdr.width * sdr.height)


def yard_starter(start_renderer, module):
    def started(**cvars):
        renderer = start_renderer("proving", cvars={**PLAIN, **cvars}, files=FILES, module=module)
        renderer.view(*YARD)
        return renderer

    return started


@pytest.fixture
def start(start_renderer, renderer_module):
    return yard_starter(start_renderer, renderer_module)


@pytest.fixture
def start_opengl(start_renderer):
    """The Vulkan module presents HDR only through a surface format of the display's own, which the software driver
    does not offer: there it gives the SDR picture, as the last test shows."""
    return yard_starter(start_renderer, "glx")


def shot_with(renderer, **cvars):
    renderer.set(**cvars)
    return renderer.shot()


#: What each display and colour setting must leave in SDR, whichever HDR output is asked for.
SDR_ONLY = {
    "display-without-hdr": ({}, SCENE_LINEAR, [AUTO, SCRGB, HDR10, EDR, LINUX]),
    "display-referred-colour": (HDR_DISPLAY, {"r_glxPostShaderExecute": 1}, [AUTO, SCRGB, HDR10, EDR]),
    "linux-path-not-allowed": (HDR_DISPLAY, SCENE_LINEAR, [LINUX]),
}


@pytest.mark.parametrize("case", SDR_ONLY)
def test_an_hdr_output_that_cannot_be_served_falls_back_to_sdr(start, case):
    display, colour, backends = SDR_ONLY[case]
    renderer = start(**display, **colour, r_outputAllowExperimentalLinuxHDR=int(case != "linux-path-not-allowed"))
    sdr = shot_with(renderer, r_outputBackend=SDR)
    for backend in backends:
        assert changed_share(sdr, shot_with(renderer, r_outputBackend=backend), tolerance=0) == 0, backend


#: Each output, with what it makes of linear light: scRGB and the Linux path stay linear in the primaries they have,
#: EDR is linear in Display P3, HDR10 puts paper white at its level of the PQ curve in BT.2020.
OUTPUTS = {
    "auto-takes-the-native-scrgb": (AUTO, {}, linear_output(SAME_PRIMARIES)),
    "scrgb": (SCRGB, {}, linear_output(SAME_PRIMARIES)),
    "linux-experimental": (LINUX, {"r_outputAllowExperimentalLinuxHDR": 1}, linear_output(SAME_PRIMARIES)),
    "mac-edr": (EDR, {}, linear_output(TO_DISPLAY_P3)),
    "hdr10-pq": (HDR10, {}, pq_output(TO_BT2020, DEFAULT_PAPER_WHITE)),
    "hdr10-pq-paper-white-400": (HDR10, {"r_hdrDisplayPaperWhite": 400}, pq_output(TO_BT2020, 400)),
    "hdr10-pq-paper-white-at-most-500": (HDR10, {"r_hdrDisplayPaperWhite": 2000}, pq_output(TO_BT2020, 500)),
}


@pytest.mark.parametrize("output", OUTPUTS)
def test_each_hdr_output_encodes_the_light_of_the_sdr_picture(start_opengl, output):
    backend, cvars, encode = OUTPUTS[output]
    renderer = start_opengl(**HDR_DISPLAY, **SCENE_LINEAR, **cvars)
    sdr = shot_with(renderer, r_outputBackend=SDR)
    encoded = shot_with(renderer, r_outputBackend=backend)
    assert changed_share(sdr, encoded) > 0.5
    assert error_from_sdr(sdr, encoded, encode) < 1.5


#: The legacy tone mapper at a high exposure leaves much of the yard above paper white. Then the HDR10 output stops at
#: the lower of r_hdrDisplayMaxLuminance and the display's peak, in nits; None where neither is reached.
PEAKS = {
    "display-peak-300": ({"host_displayPeakNits": 300}, 300),
    "max-luminance-250": ({"r_hdrDisplayMaxLuminance": 250}, 250),
    "peak-1000-not-reached": ({}, None),
}


@pytest.mark.parametrize("case", PEAKS)
def test_hdr10_output_stops_at_the_display_s_peak(start_opengl, case):
    cvars, limit = PEAKS[case]
    legacy_tone_mapping = {"r_tonemap": 0, "r_tonemapExposure": 4}
    renderer = start_opengl(**HDR_DISPLAY, **{**SCENE_LINEAR, **legacy_tone_mapping}, r_outputBackend=HDR10, **cvars)
    picture = renderer.shot()
    brightest = max(high for _, high in picture.getextrema())
    if limit is None:
        assert brightest > 255 * pq(300) + 10
    else:
        assert brightest == pytest.approx(255 * pq(limit), abs=1.5)
        # The light that would have gone above it is held there: a wide patch of the picture sits at the limit.
        at_limit = sum(1 for pixel in picture.getdata() if max(pixel) >= brightest - 1)
        assert at_limit > 0.02 * picture.width * picture.height


def test_the_framebuffers_that_outlive_a_change_of_level_are_ready_at_once(start_renderer):
    """Auto exposure samples the scene only while the framebuffers count as ready, from the new level's first frame."""
    renderer = start_renderer("proving", cvars={**SCENE_LINEAR, "r_glxAutoExposure": 1}, files=FILES)
    renderer.run("start proving")
    report = renderer.run("glxpostprocess")
    assert re.search(r"FBO: requested yes, ready yes, programs yes, framebuffer funcs yes, reason: FBO ready", report)
    # The new level's report counts as one more set-up, while the framebuffers were never shut down.
    assert "FBO lifecycle: 2 init attempts, 2 ready, 0 failed, 0 disabled, 0 shutdowns" in report


@pytest.mark.parametrize("bloom", [0, 1])
def test_auto_exposure_adapts_one_step_a_frame_with_or_without_bloom(start_renderer, bloom):
    """Bloom and the last pass share the frame's exposure: it is measured once a frame, however many passes ask."""
    renderer = start_renderer("proving", cvars={**PLAIN, **SCENE_LINEAR, "r_glxAutoExposure": 1, "r_bloom": bloom},
                              files=FILES)
    renderer.view(*YARD)

    def measured():
        found = re.search(r"frames (\d+) histogram/(\d+) simple", renderer.run("glxpostprocess"))
        return int(found[1]) + int(found[2])

    before = measured()
    renderer.run("frames 10 0")
    assert measured() - before == 10


def test_vulkan_presents_sdr_through_a_surface_without_hdr_formats(start_renderer):
    renderer = start_renderer("proving", cvars={**PLAIN, **HDR_DISPLAY, **SCENE_LINEAR, "r_outputBackend": HDR10},
                              files=FILES, module="vk")
    assert "using SDR presentation" in renderer.start_output
    assert "output backend: request hdr10-pq, selected sdr-srgb" in renderer.start_output
    renderer.view(*YARD)
    hdr10 = renderer.shot()
    assert changed_share(hdr10, shot_with(renderer, r_outputBackend=SDR), tolerance=0) == 0
