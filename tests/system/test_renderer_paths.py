"""The renderer's paths that must draw the same picture, shown by their own counters to have drawn it, and the
capability tiers that the driver's version decides."""

import re

import pytest

from harness.renderer import brightness, changed_share

#: Each map's eye, and the pitch and yaw towards what it looks at.
VIEWS = {
    "atrium": ((-520, 330, 110), (4.48, -35.97, 0)),
    "bastion": ((-400, -400, 80), (5, 90, 0)),
    "proving": ((600, 600, 300), (25, 225, 0)),
}
#: Effects that would move from frame to frame, or blur what is compared.
STEADY = {"r_bloom": 0, "r_csmShadows": 0, "r_staticLights": 0, "r_surfaceLightProxies": 0,
          "r_ext_texture_filter_anisotropic": 0}
#: Channels may differ by this much where two paths round differently.
TOLERANCE = 6
#: A share of the picture that may differ by more, along edges that two paths rasterise differently.
MOST_CHANGED = 0.002

STATIC_DRAW = {"r_vbo": 1, "r_glxStaticWorldDraw": 1, "r_glxStaticWorldDrawPolicy": "all"}
STREAM = {"r_glxStreamDraw": 1, "r_glxStreamDrawMultitexture": 1, "r_glxStreamDrawFog": 1,
          "r_glxStreamDrawDepthFragment": 1, "r_glxStreamDrawKeyMode": 2}


def figures(report, line):
    """The numbers of the report's line that begins with these words."""
    found = re.search(rf"^  {re.escape(line)}(.*)$", report, re.MULTILINE)
    assert found, f"no line '{line}' in:\n{report}"
    return [int(number) for number in re.findall(r"(?<![\w.])(\d+)(?![\w.])", found[1])]


def world_buffer_draws(report):
    """Draws of the world from its buffers, of index ranges and of index lists."""
    return sum(figures(report, f"draw calls {kind}:")[0] for kind in ("vbo-device", "vbo-soft"))


def static_draws(report):
    return figures(report, "static world GLx draw:")[0]


def multidraw_calls(report):
    return figures(report, "static world GLx multidraw:")[0]


def stream_draws(report):
    return figures(report, "dynamic stream draws:")[0]


def final_pass_binds(report):
    """Frames whose last pass was the generated program."""
    return int(re.search(r"^  post shader direct-final: .*\bbinds (\d+)", report, re.MULTILINE)[1])


#: Each pair: the settings without the path, those with it, and what the renderer counts of the path's work.
PAIRS = {
    "world-buffers": ({"r_vbo": 0}, {"r_vbo": 1}, world_buffer_draws),
    "glx-world": ({"r_vbo": 1}, {"r_vbo": 1, "r_glxWorldRenderer": 1}, static_draws),
    "multi-draw": ({**STATIC_DRAW, "r_glxStaticWorldMultiDraw": 0}, {**STATIC_DRAW, "r_glxStaticWorldMultiDraw": 1},
                   multidraw_calls),
    "stream": ({"r_glxStreamDraw": 0}, STREAM, stream_draws),
    "final-pass": ({"r_glxPostShaderExecute": 0}, {"r_glxPostShaderExecute": 1}, final_pass_binds),
}


def picture_and_report(start_renderer, map, cvars):
    renderer = start_renderer(map, cvars={**STEADY, **cvars})
    renderer.view(*VIEWS[map])
    renderer.run("frames 2")
    return renderer.shot(), renderer.run("glxinfo")


@pytest.mark.parametrize("map", VIEWS)
@pytest.mark.parametrize("pair", PAIRS)
def test_paths_that_must_agree_draw_the_same_picture(start_renderer, pair, map):
    without, with_path, counted = PAIRS[pair]
    plain, plain_report = picture_and_report(start_renderer, map, without)
    drawn, drawn_report = picture_and_report(start_renderer, map, with_path)
    assert brightness(plain) > 20
    assert counted(plain_report) == 0
    assert counted(drawn_report) > 0
    assert changed_share(plain, drawn, tolerance=TOLERANCE) <= MOST_CHANGED


#: MESA_GL_VERSION_OVERRIDE and MESA_GLSL_VERSION_OVERRIDE, and the tier and capability hint that they give.
TIERS = [
    ("1.5", "110", "GL12", "fixed-function"),
    ("2.1", "120", "GL2X", "modern"),
    ("3.3COMPAT", "330", "GL3X", "modern"),
    ("4.1COMPAT", "410", "GL41", "modern"),
    ("4.6COMPAT", "460", "GL46", "high-end"),
]


@pytest.mark.parametrize("version, glsl, tier, hint", TIERS, ids=[row[2] for row in TIERS])
def test_the_driver_version_decides_the_tier(start_renderer, version, glsl, tier, hint):
    renderer = start_renderer(
        "proving", cvars=STEADY,
        environment={"MESA_GL_VERSION_OVERRIDE": version, "MESA_GLSL_VERSION_OVERRIDE": glsl})
    renderer.view(*VIEWS["proving"])
    assert brightness(renderer.shot()) > 20
    report = renderer.run("glxinfo")
    assert f"  product tier: {tier}\n" in report
    assert f"  capability hint: {hint}\n" in report
    assert f"  render IR executor tier: {tier}\n" in report
    stream_ready = "  dynamic stream buffer: no\n" not in report
    assert stream_ready == (tier != "GL12")


def test_the_colour_audit_reports_what_the_driver_offers(start_renderer):
    def audit(**cvars):
        renderer = start_renderer("proving", cvars={**STEADY, **cvars})
        renderer.view(*VIEWS["proving"])
        renderer.run("frames 1")
        return re.search(r"color audit: (.*)", renderer.run("glxpostprocess"))[1]

    assert "framebuffer-srgb no requested yes available yes" in audit()
    assert "framebuffer-srgb no requested no available no" in audit(r_allowExtensions=0, r_framebufferSRGB=0)


def test_the_frame_report_and_the_status_show_what_each_component_did(start_renderer):
    renderer = start_renderer("proving", cvars={**STEADY, "r_bloom": 1})
    renderer.view(*VIEWS["proving"])
    renderer.run("frames 2")
    assert "reason: bloom FBO chain ready\n" in renderer.run("glxpostprocess")
    renderer.set(r_speeds=7)
    report = renderer.run("frames 1 0")
    leads = ["glx: tier ", "glx: output backend request ", "glx: display state queries ", "glx: color grade mode ",
             "glx: color audit ", "glx: capture policy request ", "glx: texture audit srgb ", "glx: stream draws ",
             "glx: stream dlight attempts ", "glx: dlight state legacy "]
    found = [re.search(rf"^{re.escape(lead)}", report, re.MULTILINE) for lead in leads]
    assert all(found), f"missing {[lead for lead, line in zip(leads, found) if not line]} in:\n{report}"
    assert [line.start() for line in found] == sorted(line.start() for line in found)
    assert re.search(r"^glx: capture policy request sdr-srgb selected sdr-srgb ", report, re.MULTILINE)


def test_glxcaps_gives_the_short_account_and_glxinfo_each_full_status_once(start_renderer):
    renderer = start_renderer("proving", cvars=STEADY)
    caps, info = renderer.run("glxcaps"), renderer.run("glxinfo")
    static_lines = [line for line in caps.splitlines() if line.startswith("  static world")]
    assert static_lines and all(line.startswith("  static world GLx ") for line in static_lines)
    assert "  static world GLx packet lookup: " in caps
    assert "  dynamic stream draw enabled: no\n" in caps and "  dynamic stream reservations: " not in caps
    post_leads = ["  post shader cache: ready ", "  postprocess FBO: ", "  post/output ownership: mode ",
                  "  post shader plan: valid ", "  post shader source: valid ", "  post shader direct-final: execute "]
    post_lines = [line for line in caps.splitlines() if line.startswith("  post")]
    assert [line[:len(lead)] for line, lead in zip(post_lines, post_leads)] == post_leads, post_lines
    for line in ("  static world cache: ", "  static world packet lookup: ", "  dynamic stream reservations: ",
                 "  post shader target: "):
        assert info.count(line) == 1, line
