#pragma once

/// The fog overlay of the ray-traced module: in a pass of its own over the scene colour, reading the scene depth in
/// place, at most once per frame.
void rtx_draw_global_fog();
