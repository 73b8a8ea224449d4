#version 450
#extension GL_GOOGLE_include_directive : require
// Copies the scene into the liquid snapshot, which the liquid surfaces then read.

#include "interface.glsl"

layout(location = VARY_POST_TEX_COORD) in vec2 frag_tex_coord;
layout(set = SET_POST_INPUT0, binding = 0) uniform sampler2D current_scene;

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

void main() { out_color = texture(current_scene, frag_tex_coord); }
