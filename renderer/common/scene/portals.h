#pragma once

#include "renderer/common/scene/draw_surface.h"

/// Renders the views behind the portals and mirrors among the current view's sorted surfaces, which is current again
/// afterwards. True when there was one.
bool R_RenderPortalViews(std::span<const DrawSurface> surfaces);
