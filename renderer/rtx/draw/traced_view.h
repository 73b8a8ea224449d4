#pragma once

struct DrawSurface;

// The traced view in the draw path: which of its surfaces the trace shades, and the trace between the two halves of
// its surface list.

/// The tracer traces the view being drawn.
bool rtx_view_is_traced();
/// A world surface without fog whose shader's colour the trace can give.
bool rtx_surface_is_traced(const DrawSurface& surface);
/// Traces the view; when the trace fails and rtx_rt_require is 1 the raster fallback is refused with a fatal error.
void rtx_trace_view();
