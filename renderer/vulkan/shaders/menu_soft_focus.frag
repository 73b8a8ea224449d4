#version 450
#extension GL_GOOGLE_include_directive : require
// The soft focus behind menus: halves the scene, blurs the levels and lays the result over the scene.

#include "interface.glsl"
#include "blur.glsl"

layout(location = VARY_POST_TEX_COORD) in vec2 frag_tex_coord;
layout(set = SET_POST_INPUT0, binding = 0) uniform sampler2D texture0;

// params: xy the blur step in texture coordinates, z the alpha written.
layout(push_constant) uniform Push { vec4 params; };

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

void main() { out_color = vec4(ThreeTapBlur(texture0, frag_tex_coord, params.xy), params.z); }
