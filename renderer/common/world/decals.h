#pragma once

#include "abi/renderer/scene.h"

int RE_ClipDecalFragments(int pointCount, const Vec3* points, Vec3 projection, int maxPoints, Vec3* pointBuffer,
                          int maxFragments, DecalFragment* fragments);
