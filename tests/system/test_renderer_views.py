"""What a portal view drawn ahead of the main view leaves for the main view."""

from harness.renderer import brightness, changed_share
from test_renderer_base import PLAIN
from test_renderer_effects import SCREEN_SHADER, SCRIPTS

#: The gallery from its middle, facing the portal in its east wall, which takes only the middle of the view.
GALLERY = ((500, -1056, 88), (0, 0, 0))
PORTAL_MARKER = {"type": "portal", "origin": (748, -1056, 88), "end": (-512, 0, 160)}
#: A panel painted with what the screen shows, hung to the right of the portal.
PANEL = {"shader": "screened", "points": (700, -1160, 60, 700, -1160, 120, 700, -1230, 120, 700, -1230, 60)}
#: Where the panel shows in the picture, in hundredths of its width and height.
PANEL_AREA = (77, 41, 92, 57)


def gallery(start_renderer, tmp_path, name, marker, module="glx", **cvars):
    renderer = start_renderer("proving", cvars={**PLAIN, "r_fbo": 1, **cvars}, files={**SCRIPTS, **SCREEN_SHADER},
                              module=module)
    renderer.view(*GALLERY)
    if marker:
        renderer.add("entity", **marker)
    renderer.add("polygon", **PANEL)
    # The copy is taken at the end of the view and shown in the next frame; the first frame has none to show.
    for _ in range(2):
        renderer.shot()
    picture = renderer.shot()
    picture.save(tmp_path / f"{name}.png")
    return picture


def test_the_screen_map_is_the_main_view_even_when_a_portal_view_comes_first(start_renderer, tmp_path):
    plain = gallery(start_renderer, tmp_path, "plain", None)
    through = gallery(start_renderer, tmp_path, "portal", PORTAL_MARKER)
    # The portal shows its camera's view, and the panel shows the gallery's own view with or without it: only the small
    # picture of the portal within the panel changes, and that only a little, as the portal's own image lies over it.
    assert changed_share(plain, through) > 0.02
    assert brightness(plain, PANEL_AREA) > 20
    assert changed_share(plain, through, PANEL_AREA, tolerance=40) < 0.2


def test_only_the_portal_view_is_drawn_when_asked_even_where_the_screen_is_sampled(start_renderer, renderer_module,
                                                                                 tmp_path):
    """The Vulkan module draws a view that a screen-sampling shader needs into the screen map ahead of the frame's
    views; a view that queues only its portal's view must not leave the whole frame in that pass."""
    whole = gallery(start_renderer, tmp_path, "whole", PORTAL_MARKER, renderer_module)
    alone = gallery(start_renderer, tmp_path, "alone", PORTAL_MARKER, renderer_module, r_portalOnly=1)
    assert brightness(alone) > 40
    # The portal's camera looks at another part of the map: beside the portal the picture is not the gallery's.
    assert changed_share(whole, alone, (0, 0, 25, 100)) > 0.5
