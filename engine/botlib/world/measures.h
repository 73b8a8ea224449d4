#pragma once

#include "base/math/vec3.h"

float AAS_FaceAreaSize(int face);
/// The mean of the ends of its edges.
Vec3 AAS_FaceMidpoint(int face);
float AAS_AreaVolumeOf(int area);
