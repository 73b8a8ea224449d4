#version 450
#extension GL_GOOGLE_include_directive : require
// Camera motion blur: seven taps along the motion vector, binomially weighted, kept inside the view.

#include "interface.glsl"

layout(location = VARY_POST_TEX_COORD) in vec2 frag_tex_coord;
layout(set = SET_POST_INPUT0, binding = 0) uniform sampler2D current_scene;

// motion: the blur's reach in texture coordinates; view_bounds: the view's first and last texel centres.
layout(push_constant) uniform PostPushConstants {
    vec4 motion;
    vec4 view_bounds;
};

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

const int TAP_COUNT = 7;
// Binomial weights of six, out of 64.
const float TAP_WEIGHTS[TAP_COUNT] = float[](1.0, 6.0, 15.0, 20.0, 15.0, 6.0, 1.0);
const float TAP_WEIGHT_SUM = 64.0;

void main() {
    vec2 uv = frag_tex_coord;
    vec2 low = view_bounds.xy;
    vec2 high = view_bounds.zw;
    if (any(lessThan(uv, low)) || any(greaterThan(uv, high))) {
        out_color = texture(current_scene, uv);
        return;
    }
    vec3 sum = vec3(0.0);
    for (int i = 0; i < TAP_COUNT; ++i) {
        float along = float(i - TAP_COUNT / 2) / float(TAP_COUNT / 2);
        sum += texture(current_scene, clamp(uv + motion.xy * along, low, high)).rgb * TAP_WEIGHTS[i];
    }
    out_color = vec4(sum / TAP_WEIGHT_SUM, 1.0);
}
