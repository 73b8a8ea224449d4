#version 450
#extension GL_GOOGLE_include_directive : require
// Liquid surfaces: passes the screen position, the surface and the way to the eye to the fragment program.

#include "liquid.glsl"

DECLARE_TRANSFORM

layout(location = LOC_POSITION) in vec3 in_position;
layout(location = LOC_NORMAL) in vec3 in_normal;

layout(location = VARY_LIQUID_SCREEN) out vec4 frag_screen;
layout(location = VARY_LIQUID_POSITION) out vec3 frag_position;
layout(location = VARY_LIQUID_NORMAL) out vec3 frag_normal;
layout(location = VARY_LIQUID_VIEW) out vec3 frag_view;

void main() {
    vec4 clip = mvp * vec4(in_position, 1.0);
    gl_Position = clip;
    // Screen coordinates 0..1 once divided by w.
    frag_screen = vec4(clip.xy * 0.5 + clip.w * 0.5, 0.0, clip.w);
    frag_position = in_position;
    frag_normal = in_normal;
    frag_view = eye_pos.xyz - in_position;
}
