#version 450
#extension GL_GOOGLE_include_directive : require
// The stage vertex program. Built once per variant:
//   TEXTURE_COUNT  1, 2 or 3 texture bundles
//   VERTEX_COLOR   the colour of bundle 0 comes with the vertex (absent in the identity and fixed-colour families)
//   CL             the later bundles have vertex colours of their own
//   ENV            bundle 0's coordinates come from the environment map of the vertex normal
//   FOG            the fog image's coordinates are computed

#include "interface.glsl"

#if defined(FOG)
#define UBO_LAST UBO_FOG_EYE_T
#elif defined(ENV)
#define UBO_LAST UBO_EYE_POS
#endif
#ifdef UBO_LAST
#include "uniforms.glsl"
#endif
#ifdef FOG
#include "fog.glsl"
#endif

DECLARE_TRANSFORM

layout(location = LOC_POSITION) in vec3 in_position;
#ifdef VERTEX_COLOR
layout(location = LOC_COLOR0) in vec4 in_color0;
layout(location = VARY_COLOR0) out vec4 frag_color0;
#endif
#ifdef ENV
layout(location = LOC_NORMAL) in vec3 in_normal;
#else
layout(location = LOC_TEX_COORD0) in vec2 in_tex_coord0;
#endif
layout(location = VARY_TEX_COORD0) out vec2 frag_tex_coord0;
#if TEXTURE_COUNT >= 2
layout(location = LOC_TEX_COORD1) in vec2 in_tex_coord1;
layout(location = VARY_TEX_COORD1) out vec2 frag_tex_coord1;
#endif
#if TEXTURE_COUNT >= 3
layout(location = LOC_TEX_COORD2) in vec2 in_tex_coord2;
layout(location = VARY_TEX_COORD2) out vec2 frag_tex_coord2;
#endif
#if defined(CL) && TEXTURE_COUNT >= 2
layout(location = LOC_COLOR1) in vec4 in_color1;
layout(location = VARY_COLOR1) out vec4 frag_color1;
#endif
#if defined(CL) && TEXTURE_COUNT >= 3
layout(location = LOC_COLOR2) in vec4 in_color2;
layout(location = VARY_COLOR2) out vec4 frag_color2;
#endif
#ifdef FOG
layout(location = VARY_FOG_TEX_COORD) out vec2 fog_tex_coord;
#endif

#ifdef ENV
// The direction from the eye, mirrored about the normal, seen as a point on the sphere map.
vec2 EnvironmentTexCoord(vec3 position, vec3 normal) {
    vec3 viewer = normalize(eyePos.xyz - position);
    float d = dot(normal, viewer);
    vec2 reflected = 2.0 * d * normal.yz - viewer.yz;
    return vec2(0.5 + 0.5 * reflected.x, 0.5 - 0.5 * reflected.y);
}
#endif

void main() {
    gl_Position = mvp * vec4(in_position, 1.0);
#ifdef VERTEX_COLOR
    frag_color0 = in_color0;
#endif
#ifdef ENV
    frag_tex_coord0 = EnvironmentTexCoord(in_position, in_normal);
#else
    frag_tex_coord0 = in_tex_coord0;
#endif
#if TEXTURE_COUNT >= 2
    frag_tex_coord1 = in_tex_coord1;
#endif
#if TEXTURE_COUNT >= 3
    frag_tex_coord2 = in_tex_coord2;
#endif
#if defined(CL) && TEXTURE_COUNT >= 2
    frag_color1 = in_color1;
#endif
#if defined(CL) && TEXTURE_COUNT >= 3
    frag_color2 = in_color2;
#endif
#ifdef FOG
    fog_tex_coord = FogTexCoord(in_position);
#endif
}
