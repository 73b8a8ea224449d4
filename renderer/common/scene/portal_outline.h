#pragma once

#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/scene/view.h"

/// How the current view sees a portal's surface.
struct PortalOutline {
    bool visible;  ///< It is on the screen, and some of it faces the viewer.
    bool inRange;  ///< It is no farther than its shader's portal range.
    PixelRect area;
};

/// `orientation` is that of the surface's entity.
PortalOutline R_TracePortalOutline(const DrawSurface& entry, const ViewOrientation& orientation);
