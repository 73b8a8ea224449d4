#version 450
#extension GL_GOOGLE_include_directive : require
// The visibility probe of a flare: one point, whose fragment marks the storage word when it passes the depth test.

#include "interface.glsl"

#define SET_PROBE 0

DECLARE_TRANSFORM

layout(location = LOC_POSITION) in vec3 in_position;
layout(set = SET_PROBE, binding = 0) buffer SSBO { int sampled; };

const int PROBE_CLEAR = 0;

void main() {
    sampled = PROBE_CLEAR;
    gl_Position = mvp * vec4(in_position, 1.0);
    gl_PointSize = 1.0;
}
