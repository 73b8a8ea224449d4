#version 450
#extension GL_GOOGLE_include_directive : require
// The screen-covering quad of every full-screen pass, drawn as a four-vertex strip without vertex data.

#include "interface.glsl"

const vec2 QUAD_POSITIONS[4] = vec2[](vec2(-1.0, 1.0), vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(1.0, -1.0));
const vec2 QUAD_TEX_COORDS[4] = vec2[](vec2(0.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(1.0, 0.0));

layout(location = VARY_POST_TEX_COORD) out vec2 frag_tex_coord;

void main() {
    gl_Position = vec4(QUAD_POSITIONS[gl_VertexIndex], 0.0, 1.0);
    frag_tex_coord = QUAD_TEX_COORDS[gl_VertexIndex];
}
