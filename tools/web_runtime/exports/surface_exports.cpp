// The pixels of a view.

#include "tools/web_runtime/exports/export.h"
#include "tools/web_runtime/runtime/objects.h"

using namespace zarn::webrt;

// Gives the engine the size, the dirty mark and the pixels of a view's surface, each call passing
// to the pixel store behind it. A null surface reads as 0 by 0 and clean. Copying does not clear
// the dirty mark; the engine does that through SetSurfaceDirty.
WEB_RUNTIME_EXPORT(surfaceWidth, SurfaceWidth, "_Awe_BitmapSurface_width$4");
WEB_RUNTIME_EXPORT(surfaceHeight, SurfaceHeight, "_Awe_BitmapSurface_height$4");
WEB_RUNTIME_EXPORT(surfaceIsDirty, SurfaceIsDirty, "_Awe_BitmapSurface_is_dirty$4");
WEB_RUNTIME_EXPORT(setSurfaceDirty, SetSurfaceDirty, "_Awe_BitmapSurface_set_is_dirty$8");
WEB_RUNTIME_EXPORT(copySurfaceTo, CopySurfaceTo, "_Awe_BitmapSurface_CopyTo$24");

int32_t SurfaceWidth(AweBitmapSurface* surface) { return surface ? surface->pixels->Width() : 0; }
int32_t SurfaceHeight(AweBitmapSurface* surface) { return surface ? surface->pixels->Height() : 0; }
bool SurfaceIsDirty(AweBitmapSurface* surface) { return surface && surface->pixels->IsDirty(); }
void SetSurfaceDirty(AweBitmapSurface* surface, bool dirty) {
    if (surface) surface->pixels->SetDirty(dirty);
}

void CopySurfaceTo(AweBitmapSurface* surface, uint8_t* destination, int32_t rowSpan, int32_t depth, bool convertToRgba,
                   bool flipVertically) {
    // Only the one pixel depth is served; any other leaves the destination untouched. The caller
    // must provide room for as many rows of `rowSpan` bytes as the surface is high, since the
    // buffer's size is not passed.
    if (!surface || !destination || depth != kAweSurfaceDepth) return;
    // Rows must not overlap: a narrower span than the surface's rows would write past each row.
    if (rowSpan < 0 || static_cast<int64_t>(rowSpan) < static_cast<int64_t>(surface->pixels->Width()) * depth) return;
    surface->pixels->CopyTo(destination, rowSpan, convertToRgba, flipVertically);
}
