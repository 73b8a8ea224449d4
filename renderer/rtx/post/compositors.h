#pragma once

/// The view being drawn is the frame's primary full-size view: a world view, not seen through a portal or a mirror,
/// the first stereo frame, covering exactly the video size from its origin.
bool RB_IsPrimaryFullView();

/// The fog overlay of the ray-traced module: in a pass of its own over the scene colour, reading the scene depth in
/// place, at most once per frame.
void rtx_draw_global_fog();
