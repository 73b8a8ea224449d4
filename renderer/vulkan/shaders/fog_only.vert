#version 450
#extension GL_GOOGLE_include_directive : require
// The fog pass drawn over a surface whose stages could not take the fog in.

#include "interface.glsl"

#define UBO_LAST UBO_FOG_COLOR
#include "uniforms.glsl"
#include "fog.glsl"

DECLARE_TRANSFORM

layout(location = LOC_POSITION) in vec3 in_position;
layout(location = VARY_FOG_TEX_COORD) out vec2 fog_tex_coord;

void main() {
    gl_Position = mvp * vec4(in_position, 1.0);
    fog_tex_coord = FogTexCoord(in_position);
}
