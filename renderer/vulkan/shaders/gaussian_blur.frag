#version 450
#extension GL_GOOGLE_include_directive : require
// One direction of a bloom level's blur; the pipeline sets the step.

#include "interface.glsl"
#include "blur.glsl"

layout(constant_id = 0) const float texoffset_x = 0.0;
layout(constant_id = 1) const float texoffset_y = 0.0;

layout(location = VARY_POST_TEX_COORD) in vec2 frag_tex_coord;
layout(set = SET_POST_INPUT0, binding = 0) uniform sampler2D texture0;

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

void main() { out_color = vec4(ThreeTapBlur(texture0, frag_tex_coord, vec2(texoffset_x, texoffset_y)), 1.0); }
