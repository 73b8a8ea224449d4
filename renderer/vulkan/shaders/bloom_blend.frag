#version 450
#extension GL_GOOGLE_include_directive : require
// Adds the four blurred bloom levels over the scene. Black leaves the scene alone, so it is not drawn at all.

#include "interface.glsl"

layout(constant_id = 4) const float factor = 1.0;

layout(location = VARY_POST_TEX_COORD) in vec2 frag_tex_coord;
layout(set = SET_POST_INPUT0, binding = 0) uniform sampler2D texture0;
layout(set = SET_POST_INPUT1, binding = 0) uniform sampler2D texture1;
layout(set = SET_POST_INPUT2, binding = 0) uniform sampler2D texture2;
layout(set = SET_POST_INPUT3, binding = 0) uniform sampler2D texture3;

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

void main() {
    vec3 sum = texture(texture0, frag_tex_coord).rgb + texture(texture1, frag_tex_coord).rgb +
               texture(texture2, frag_tex_coord).rgb + texture(texture3, frag_tex_coord).rgb;
    if (sum == vec3(0.0)) discard;
    out_color = vec4(sum * factor, 0.0);
}
