#pragma once

#include "base/math/vec3.h"

// Lines and polygons in the host's debug view. A colour is a small number that the host interprets.

/// It stays until AAS_DeleteShownLines.
void AAS_ShowDebugLine(Vec3 start, Vec3 end, int color);
/// The library does not keep it, so it stays for good.
void AAS_ShowOneShotLine(Vec3 start, Vec3 end, int color);
void AAS_ShowCross(Vec3 origin, float size, int color);
void AAS_ShowArrow(Vec3 start, Vec3 end, int lineColor, int headColor);
void AAS_ShowFaceOutline(int face, int color, bool flip);
void AAS_ShowAreaOutlines(int area, int color, bool groundFacesOnly);
void AAS_DeleteShownLines();
void AAS_DeleteShownPolygons();

/// Shows the floors and links of one area, or for 0 of those around the point. Returns the area given.
int BotLib_DebugProbe(const Vec3& point, int show, int area);
