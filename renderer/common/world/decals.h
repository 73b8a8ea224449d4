#pragma once

#include "abi/renderer/scene.h"

/// What was found for earlier decals belongs to the map that was loaded then.
void R_ForgetDecalAnswers();

int RE_ClipDecalFragments(int pointCount, const Vec3* points, Vec3 projection, int maxPoints, Vec3* pointBuffer,
                          int maxFragments, DecalFragment* fragments);
