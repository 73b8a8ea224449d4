#pragma once

#include "base/math/vec2.h"
#include "renderer/common/math/motion_camera.h"

/// The blur of the view the back end is drawing, `width` x `height` pixels, at the set strength and this moment;
/// remembers the view in `camera` for the next frame.
Vec2 R_UpdateViewMotionBlur(MotionBlurCamera& camera, int width, int height);
