#version 450
#extension GL_GOOGLE_include_directive : require
// A static world caster drawn into a light's shadow map straight from the world buffer: each vertex moves a little
// off its surface along its normal, the more the more the light grazes it, so that the surface does not shadow itself.
// lightPos holds the light's origin in the world and, in w, the caster normal bias in world units.

#include "interface.glsl"

#define UBO_LAST UBO_LIGHT_POS
#include "uniforms.glsl"

DECLARE_TRANSFORM

layout(location = LOC_POSITION) in vec3 in_position;
layout(location = LOC_NORMAL) in vec3 in_normal;

// Of the bias, what every vertex moves, and what is added for a vertex that the light meets edge on.
const float kShareFacingLight = 0.25;
const float kShareAddedEdgeOn = 0.5;

void main() {
    vec3 position = in_position;
    const vec3 light = in_position - lightPos.xyz;
    const float normal_length = length(in_normal);
    const float light_length = length(light);
    if (normal_length > 0.0 && light_length > 0.0) {
        const vec3 normal = in_normal / normal_length;
        const float along = dot(light / light_length, normal);
        const float edge_on = 1.0 - min(abs(along), 1.0);
        const float shift = (kShareFacingLight + edge_on * kShareAddedEdgeOn) * lightPos.w;
        position += normal * (along < 0.0 ? -shift : shift);
    }
    gl_Position = mvp * vec4(position, 1.0);
}
