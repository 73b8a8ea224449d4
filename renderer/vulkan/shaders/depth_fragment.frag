#version 450
#extension GL_GOOGLE_include_directive : require
// The depth pass of an alpha-tested stage: only the texels that are nearly opaque write their depth.

#include "interface.glsl"

#define UBO_LAST UBO_TEX_FACTORS
#include "uniforms.glsl"
#include "alpha_test.glsl"

#define DISCARD_NONE 0
#define DISCARD_TRANSPARENT 1
#define DISCARD_BLACK 2

layout(constant_id = 2) const float depth_fragment = 0.85;
layout(constant_id = 7) const int discard_mode = DISCARD_NONE;

layout(location = VARY_TEX_COORD0) in vec2 frag_tex_coord0;
layout(set = SET_TEXTURE0, binding = 0) uniform sampler2D texture0;

void main() {
    vec4 color = texture(texture0, frag_tex_coord0);
    color.rgb *= texFactors.x;
    color.a = AlphaTest(color.a, frag_tex_coord0, vec2(textureSize(texture0, 0)));
    if (discard_mode == DISCARD_TRANSPARENT && color.a == 0.0) discard;
    if (discard_mode == DISCARD_BLACK && color.rgb == vec3(0.0)) discard;
    if (color.a < depth_fragment) discard;
    gl_FragDepth = gl_FragCoord.z;
}
