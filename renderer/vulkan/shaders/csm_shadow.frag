#version 450
#extension GL_GOOGLE_include_directive : require
// The sun shadow receiver, drawn once per cascade: darkens what the cascade's atlas tile sees in shadow. Fragments
// outside the cascade's split are left to the neighbouring cascade.

#include "interface.glsl"

#define UBO_LAST UBO_CSM_VIEW
#include "uniforms.glsl"
#include "shadow_filter.glsl"

#define VARY_WORLD_POS 0
#define VARY_VIEW_DIST 1
#define SET_CASCADE_ATLAS SET_TEXTURE0

// csmShadowColor.w holds this when the atlas stores reversed depth.
const float FLAG_SET = 0.5;

layout(location = VARY_WORLD_POS) in vec3 world_pos;
layout(location = VARY_VIEW_DIST) in float view_dist;
layout(set = SET_CASCADE_ATLAS, binding = 0) uniform sampler2D csm_shadow_texture;

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

// Light-space coordinates of the fragment: x the depth along the sun, y and z across the cascade, each in 0..1.
vec3 LightCoordinates() {
    return vec3(dot(world_pos, csmAxisX.xyz) - csmAxisX.w, dot(world_pos, csmAxisY.xyz) - csmAxisY.w,
                dot(world_pos, csmAxisZ.xyz) - csmAxisZ.w) *
           csmInvExtents.xyz;
}

void main() {
    if (view_dist < csmSplitAtlas.x || view_dist > csmSplitAtlas.y) discard;
    vec3 q = LightCoordinates();
    if (any(lessThan(q, vec3(0.0))) || any(greaterThan(q, vec3(1.0)))) discard;

    bool reversedDepth = csmShadowColor.w > FLAG_SET;
    float bias = csmInvExtents.w;
    float receiverDepth = reversedDepth ? clamp(1.0 - q.x + bias, 0.0, 1.0) : clamp(q.x - bias, 0.0, 1.0);

    // The cascades sit side by side across the atlas; keep the taps inside this cascade's tile.
    vec2 texel = 1.0 / vec2(textureSize(csm_shadow_texture, 0));
    float tileStart = csmSplitAtlas.z;
    float tileEnd = csmSplitAtlas.z + csmSplitAtlas.w;
    vec2 uv = vec2(clamp(tileStart + q.y * csmSplitAtlas.w, tileStart + texel.x, tileEnd - texel.x),
                   clamp(1.0 - q.z, texel.y, 1.0 - texel.y));

    float occlusion = ShadowOcclusion(csm_shadow_texture, uv, receiverDepth, reversedDepth, texFactors.z, texFactors.w);
    out_color = vec4(1.0 - csmShadowColor.rgb * occlusion, 1.0);
}
