#version 450
#extension GL_GOOGLE_include_directive : require
// The map's global fog, laid over the scene by the eye distance that the depth buffer gives.

#include "interface.glsl"

layout(location = VARY_POST_TEX_COORD) in vec2 frag_tex_coord;
layout(set = SET_POST_INPUT0, binding = 0) uniform sampler2D depth_texture;

// fog_color: rgb and the fog's strength; fog_params: start, end, density, mode (0 exp, 1 exp2, 2 linear);
// depth_params: near, far, 1 when the sky is fogged too, 1 when the depth is reversed.
layout(push_constant) uniform GlobalFogPushConstants {
    vec4 fog_color;
    vec4 fog_params;
    vec4 depth_params;
};

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

const float FLAG_SET = 0.5;
const float MODE_EXP_BELOW = 0.5;
const float MODE_EXP2_BELOW = 1.5;
const float MIN_SPAN = 0.0001;
// Depths this close to the cleared value are sky.
const float CLEAR_EPSILON = 0.00001;

bool ReversedDepth() { return depth_params.w > FLAG_SET; }

bool IsClearDepth(float depth) { return ReversedDepth() ? depth <= CLEAR_EPSILON : depth >= 1.0 - CLEAR_EPSILON; }

float EyeDistance(float depth) {
    float near = max(depth_params.x, MIN_SPAN);
    float far = max(depth_params.y, near + MIN_SPAN);
    float denominator = ReversedDepth() ? near + depth * (far - near) : far - depth * (far - near);
    return near * far / max(denominator, MIN_SPAN);
}

float FogAmount(float d) {
    float density = fog_params.z;
    float mode = fog_params.w;
    if (mode < MODE_EXP_BELOW) return 1.0 - exp(-density * d);
    if (mode < MODE_EXP2_BELOW) return 1.0 - exp(-(density * d) * (density * d));
    return clamp(d / max(fog_params.y - fog_params.x, MIN_SPAN), 0.0, 1.0);
}

void main() {
    out_color = vec4(0.0);
    if (fog_color.a <= 0.0 || fog_params.z <= 0.0) return;
    float depth = texture(depth_texture, frag_tex_coord).r;
    bool fogSky = depth_params.z >= FLAG_SET;
    if (!fogSky && IsClearDepth(depth)) return;
    float d = max(EyeDistance(depth) - fog_params.x, 0.0);
    out_color = vec4(fog_color.rgb, clamp(FogAmount(d) * fog_color.a, 0.0, 1.0));
}
