/*
 * Replaces the one global sun as a whole with that of a shader, provided its intensity is positive
 * and its direction is not zero.
 */
#include "renderer/common/lights/sun.h"

#include "base/text/text.h"
#include "renderer/common/shaders/shader.h"

SunLight sunLight;

void R_AdoptShaderSun(const Shader& shader) {
    const ShaderSun& sun = shader.sun;
    if (!sun.present || !(sun.intensity > 0) || sun.direction == kVecZero) return;
    sunLight = {.fromShader = true,
                .color = sun.color,
                .direction = Normalized(sun.direction),
                .light = sun.light,
                .intensity = sun.intensity};
    // Must follow the assignment, which resets the name to empty.
    B_strncpyz(sunLight.shaderName, shader.name);
}
