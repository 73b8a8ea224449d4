#version 450
#extension GL_GOOGLE_include_directive : require
// Black lines where the world's depth bends sharply: the second difference of the depth across and down.

#include "interface.glsl"

layout(location = VARY_POST_TEX_COORD) in vec2 frag_tex_coord;
layout(set = SET_POST_INPUT0, binding = 0) uniform sampler2D depth_texture;

// outline: xy the line width in texture coordinates, z the edge threshold, w the line's alpha.
layout(push_constant) uniform PostPushConstants { vec4 outline; };

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

float DepthAt(vec2 uv) { return texture(depth_texture, uv).r; }

void main() {
    vec2 uv = frag_tex_coord;
    vec2 across = vec2(outline.x, 0.0);
    vec2 down = vec2(0.0, outline.y);
    float m = DepthAt(uv);
    float l = DepthAt(uv - across);
    float r = DepthAt(uv + across);
    float u = DepthAt(uv + down);
    float d = DepthAt(uv - down);
    float edge = max(abs(l + r - 2.0 * m), abs(u + d - 2.0 * m));
    out_color = vec4(0.0, 0.0, 0.0, (edge >= outline.z ? 1.0 : 0.0) * outline.w);
}
