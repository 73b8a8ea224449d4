#pragma once

// The views through portals and mirrors in a traced frame. They are drawn by raster before the view that holds the
// portal surface, and that view's trace then covers the whole scene, their pixels among it. So a traced view keeps a
// copy of what they drew before it draws anything, and puts it back wherever one of its portal surfaces shows, just
// before that surface's own stages: the mirror shows its view whether the trace ran or fell back to raster.

/// A view begins: a view through a portal is noted for the frame; a traced view after one keeps what it drew.
void rtx_begin_view(bool traced);
/// Before a batch's stages: a portal surface of a traced view that kept a copy puts it back on its pixels.
void rtx_restore_portal_views();
/// Releases the copy and what reads it, with the device's objects; they are made again when a traced view next needs
/// them.
void rtx_destroy_portal_view_copy();
