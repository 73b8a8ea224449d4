#version 450
#extension GL_GOOGLE_include_directive : require
// The bright part of the scene that the bloom spreads: a weight by a brightness metric and a threshold with an
// optional soft knee, and the colour itself, squared or scaled by its luma.

#include "interface.glsl"
#include "color.glsl"

#define METRIC_MEAN 1
#define METRIC_LUMA 2

#define MODULATE_NONE 0
#define MODULATE_SQUARE 1

layout(constant_id = 3) const float threshold = 0.6;
layout(constant_id = 5) const int extract_mode = 0;
layout(constant_id = 6) const int base_modulate = MODULATE_NONE;
layout(constant_id = 14) const int toneMapMode = TONE_MAP_NONE;
layout(constant_id = 15) const float toneMapExposure = 1.0;
layout(constant_id = 16) const float softKnee = 0.0;

const float MIN_KNEE = 0.0001;
/// The largest finite value of a half-float target.
const float HALF_FLOAT_MAX = 65504.0;

layout(location = VARY_POST_TEX_COORD) in vec2 frag_tex_coord;
layout(set = SET_POST_INPUT0, binding = 0) uniform sampler2D texture0;

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

float Brightness(vec3 color) {
    float metric;
    if (extract_mode == METRIC_MEAN) {
        metric = (color.r + color.g + color.b) / 3.0;
    } else if (extract_mode == METRIC_LUMA) {
        metric = luma(color);
    } else {
        metric = max(color.r, max(color.g, color.b));
    }
    if (toneMapMode != TONE_MAP_NONE) metric *= max(toneMapExposure, 0.0);
    return metric;
}

float BloomWeight(float metric) {
    if (softKnee <= 0.0) return metric >= threshold ? 1.0 : 0.0;
    float k = max(threshold * softKnee, MIN_KNEE);
    return smoothstep(threshold - k, threshold + k, metric);
}

vec3 Modulate(vec3 color) {
    if (base_modulate == MODULATE_SQUARE) return color * color;
    if (base_modulate != MODULATE_NONE) return color * luma(color);
    return color;
}

// A floating-point scene keeps what a fixed-point one would clamp: one pixel that is not a number, or infinite,
// would spread through every level of the blur. Such a pixel is read as a fixed-point target would hold it.
vec3 Finite(vec3 color) {
    if (any(isnan(color))) return vec3(0.0);
    return clamp(color, vec3(0.0), vec3(HALF_FLOAT_MAX));
}

void main() {
    vec3 color = Finite(texture(texture0, frag_tex_coord).rgb);
    float weight = BloomWeight(Brightness(color));
    out_color = vec4(Modulate(color) * weight, weight);
}
