#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "renderer/common/math/rectangle.h"

// The parts of the back end's view that a light can change.

struct DynamicLight;

/// Empty for a light that is off the screen, and the view's own scissor for one that reaches behind the eye.
PixelRect RB_LightScissor(const DynamicLight& light);
/// Around some triangles of the batch. There is none when they reach behind the eye or lie off the screen.
std::optional<PixelRect> RB_DlightScissorRect(std::span<const uint32_t> indexes);
