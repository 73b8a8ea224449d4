#pragma once

#include <array>

#include "base/math/vec2.h"
#include "base/math/vec4.h"
#include "renderer/common/math/matrix4.h"

// What the three ways of drawing a liquid share: its waves, and the record that the assembly programs take.

/// cos(vector . position + speed * seconds) moves the surface's picture along `direction`, by up to `amplitude`.
struct LiquidWave {
    Vec3 vector;
    float speed;
    Vec2 direction;
    float amplitude;
};
extern const std::array<LiquidWave, 3> kLiquidWaves;

struct LiquidStageRecord {
    Matrix4 modelViewProjection;
    Vec3 eye;  ///< In the batch's space.
    float time;
    float warpPixels;
    float alpha;
    float reflectionStrength;  ///< How much of the scene the sheen mirrors; 0 without a snapshot of it.
    bool depthGuard;           ///< What lies in front of the liquid is not seen in it.
    Vec3 sheen;
};

bool RB_LiquidProgramAvailable();
/// Binds the refracting or the reflecting program, and loads its locals.
void RB_SetLiquidParams(const LiquidStageRecord* record, bool refraction);

/// Into the space of the texture that holds the screen: x / w and y / w are 0..1.
Vec4 RB_ProjectLiquidPoint(Vec3 point);
/// Takes the colour of unit 0's texture or of the vertices, and the vertices' alpha; else modulates.
void RB_SetLiquidTexEnv(bool enable, bool prePass);
