#version 450
#extension GL_GOOGLE_include_directive : require
// The fog colour, as strong as the fog image says; the pipeline blends it over the surface by its alpha.

#include "interface.glsl"

#define UBO_LAST UBO_FOG_COLOR
#include "uniforms.glsl"
#include "fog_amount.glsl"

#define SET_FOG_ONLY SET_TEXTURE1

layout(location = VARY_FOG_TEX_COORD) in vec2 fog_tex_coord;
layout(set = SET_FOG_ONLY, binding = 0) uniform sampler2D fog_texture;

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

void main() { out_color = FogSample(fog_texture, fog_tex_coord) * fogColor; }
