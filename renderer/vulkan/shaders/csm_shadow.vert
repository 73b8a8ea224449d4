#version 450
#extension GL_GOOGLE_include_directive : require
// The sun shadow receiver: places the vertex in the world, and measures how far ahead of the eye it lies.

#include "interface.glsl"

#define UBO_LAST UBO_CSM_VIEW
#include "uniforms.glsl"

#define VARY_WORLD_POS 0
#define VARY_VIEW_DIST 1

DECLARE_TRANSFORM

layout(location = LOC_POSITION) in vec3 in_position;
layout(location = VARY_WORLD_POS) out vec3 world_pos;
layout(location = VARY_VIEW_DIST) out float view_dist;

void main() {
    vec4 position = vec4(in_position, 1.0);
    world_pos = vec3(dot(csmModelX, position), dot(csmModelY, position), dot(csmModelZ, position));
    view_dist = dot(csmView.xyz, world_pos) + csmView.w;
    gl_Position = mvp * position;
}
