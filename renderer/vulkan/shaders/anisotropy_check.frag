#version 450
#extension GL_GOOGLE_include_directive : require
// Reads the middle of a white texture at one texture coordinate for every pixel, as a triangle whose corners share
// one coordinate is read, through the sampler under test. A sound anisotropic filter gives the texel.

#include "interface.glsl"

layout(set = 0, binding = 0) uniform sampler2D probe;

// The full-screen quad's coordinate, which the check leaves unused.
layout(location = VARY_POST_TEX_COORD) in vec2 frag_tex_coord;
layout(location = FRAGMENT_OUTPUT) out vec4 color;

void main() { color = texture(probe, vec2(0.5)); }
