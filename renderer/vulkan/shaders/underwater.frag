#version 450
#extension GL_GOOGLE_include_directive : require
// The view from under a liquid: the scene wavers with a slight colour split, darkens toward the edges and fades
// into the liquid's colour with distance.

#include "interface.glsl"

layout(location = VARY_POST_TEX_COORD) in vec2 frag_tex_coord;
layout(set = SET_POST_INPUT0, binding = 0) uniform sampler2D scene_color;
layout(set = SET_POST_INPUT1, binding = 0) uniform sampler2D scene_depth;

// Three waves: wave_x and wave_y their frequencies across and down, wave_phase their phases; dir_x and dir_y how
// each moves the image, w the red and blue shares of the shift; fog: rgb the tint, w the most it covers;
// depth: density, near * far, near, far - near; tune: xy warp in texture coordinates, z vignette, w fog strength.
layout(push_constant) uniform UnderwaterPushConstants {
    vec4 wave_x;
    vec4 wave_y;
    vec4 wave_phase;
    vec4 dir_x;
    vec4 dir_y;
    vec4 fog;
    vec4 depth;
    vec4 tune;
};

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

const float EDGE_MARGIN = 0.002;
const float VIGNETTE_START = 0.55;
const float VIGNETTE_SPAN = 0.75;
const float MIN_DENOMINATOR = 0.0001;

void main() {
    vec2 uv = frag_tex_coord;
    vec3 wave = sin(wave_x.xyz * uv.x + wave_y.xyz * uv.y + wave_phase.xyz);
    vec2 offset = vec2(dot(dir_x.xyz, wave), dot(dir_y.xyz, wave)) * tune.xy;

    vec2 low = min(uv, vec2(EDGE_MARGIN));
    vec2 high = max(uv, vec2(1.0 - EDGE_MARGIN));
    vec2 greenUV = clamp(uv + offset, low, high);
    vec3 color = vec3(texture(scene_color, clamp(uv + offset * dir_x.w, low, high)).r, texture(scene_color, greenUV).g,
                      texture(scene_color, clamp(uv + offset * dir_y.w, low, high)).b);

    float r = length(uv * 2.0 - 1.0);
    float e = clamp((r - VIGNETTE_START) / VIGNETTE_SPAN, 0.0, 1.0);
    color *= 1.0 - tune.z * e * e * (3.0 - 2.0 * e);

    float stored = texture(scene_depth, greenUV).r;
    float distance = depth.y / max(depth.z + stored * depth.w, MIN_DENOMINATOR);
    float amount = 1.0 - exp(-depth.x * distance);
    float alpha = min(amount * tune.w, fog.w);
    out_color = vec4(mix(color, fog.rgb, alpha), 1.0);
}
