#pragma once

#include "base/math/vec3.h"

void CG_ResetAngleFilter();
/// Averages pitch and yaw over the last cg_filter_angles frames.
void CG_FilterAngles(Vec3& angles);
