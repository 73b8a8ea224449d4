#pragma once

#include "base/math/vec3.h"

// The lines and polygons that the bot library asks to have drawn. They are numbered from 1; 0 is none.

/// Forgets them all, and makes room for that many, number 0 included.
void SV_ResetDebugPolygons(int capacity);
int SV_CreateDebugPolygon(int color, int pointCount, const Vec3* points);
void SV_DeleteDebugPolygon(int number);
/// Makes a polygon a thin strip between two points.
void SV_ShowDebugLine(int number, const Vec3& start, const Vec3& end, int color);
