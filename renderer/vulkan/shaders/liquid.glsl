// The uniform block of the liquid programs (std140, 304 bytes), in the place of the stage block.
#ifndef ZARN_LIQUID_GLSL
#define ZARN_LIQUID_GLSL

#include "interface.glsl"

#define LIQUID_MAX_IMPULSES 8

layout(set = SET_UNIFORMS, binding = 0) uniform LiquidUniforms {
    // The view origin in model space.
    vec4 eye_pos;
    // x time in seconds, y warp strength in pixels, z pass strength, w 1 / render width.
    vec4 liquid_params;
    // x the liquid's strength, y impulse count, z 1 / render height, w 1 in the refraction pass.
    vec4 liquid_info;
    // Model-space impact positions, w the ring's radius.
    vec4 liquid_impulse[LIQUID_MAX_IMPULSES];
    // The impulses' amplitudes, four to a vector.
    vec4 liquid_amplitude[LIQUID_MAX_IMPULSES / 4];
    // The tint of the liquid, w the weight of the reflected scene.
    vec4 liquid_reflect;
    // x 1 when the scene depth can be read.
    vec4 liquid_depth;
    mat4 liquid_mvp;
};

#define VARY_LIQUID_SCREEN 0
#define VARY_LIQUID_POSITION 1
#define VARY_LIQUID_NORMAL 2
#define VARY_LIQUID_VIEW 3

#endif
