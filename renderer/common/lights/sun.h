#pragma once

#include "base/math/vec3.h"
#include "base/text/path.h"

struct Shader;

/// The sun of the loaded map: that of the last sky shader that named one, or else a default.
struct SunLight {
    bool fromShader = false;
    char shaderName[kMaxGamePath] = "";
    Vec3 color = Splat(1);
    Vec3 direction = Normalized({0.45f, 0.3f, 0.9f});  ///< Toward the sun.
    Vec3 light = Splat(1);                             ///< The colour times the intensity.
    float intensity = 0;
};
extern SunLight sunLight;

/// Takes the shader's sun, if it has a usable one.
void R_AdoptShaderSun(const Shader& shader);
