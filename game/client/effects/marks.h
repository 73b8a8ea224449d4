#pragma once

#include "abi/renderer/handles.h"
#include "base/math/color.h"

// Decals on the world.

enum class MarkLife {
    kFadesColour,  ///< Stays for cg_impactMarkTime, and ends by going black.
    kFadesAlpha,
    kOneFrame,  ///< Drawn even while marks are switched off.
};

struct ImpactMark {
    ShaderHandle shader;
    Vec3 origin;
    Vec3 direction;     ///< Out of the surface.
    float orientation;  ///< In degrees about the direction.
    Color colour = kColorWhite;
    float radius;
    MarkLife life;
};

void CG_ResetMarkPool();
void CG_ImpactMark(const ImpactMark& mark);
void CG_DrawMarkPolys();
