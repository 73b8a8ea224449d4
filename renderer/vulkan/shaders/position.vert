#version 450
#extension GL_GOOGLE_include_directive : require
// Places the vertex and nothing more: the single-colour draws.

#include "interface.glsl"

DECLARE_TRANSFORM

layout(location = LOC_POSITION) in vec3 in_position;

void main() { gl_Position = mvp * vec4(in_position, 1.0); }
