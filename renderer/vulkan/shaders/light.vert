#version 450
#extension GL_GOOGLE_include_directive : require
// The per-pixel light pass: hands the fragment program the vectors to the light and to the eye. FOG adds the fog
// image's coordinates.

#include "interface.glsl"

#ifdef FOG
#define UBO_LAST UBO_FOG_EYE_T
#else
#define UBO_LAST UBO_LIGHT_POS
#endif
#include "uniforms.glsl"
#ifdef FOG
#include "fog.glsl"
#endif

// The light pass has its own vertex layout: position, the lit bundle's coordinates, the normal.
#define LOC_LIGHT_POSITION 0
#define LOC_LIGHT_TEX_COORD 1
#define LOC_LIGHT_NORMAL 2

#define VARY_LIGHT_TEX_COORD 0
#define VARY_LIGHT_NORMAL 1
#define VARY_TO_LIGHT 2
#define VARY_TO_EYE 3

DECLARE_TRANSFORM

layout(location = LOC_LIGHT_POSITION) in vec3 in_position;
layout(location = LOC_LIGHT_TEX_COORD) in vec2 in_tex_coord;
layout(location = LOC_LIGHT_NORMAL) in vec3 in_normal;

layout(location = VARY_LIGHT_TEX_COORD) out vec2 frag_tex_coord;
layout(location = VARY_LIGHT_NORMAL) out vec3 N;
layout(location = VARY_TO_LIGHT) out vec3 L;
layout(location = VARY_TO_EYE) out vec3 V;
#ifdef FOG
layout(location = VARY_FOG_TEX_COORD) out vec2 fog_tex_coord;
#endif

void main() {
    gl_Position = mvp * vec4(in_position, 1.0);
    frag_tex_coord = in_tex_coord;
    N = in_normal;
    L = lightPos.xyz - in_position;
    V = eyePos.xyz - in_position;
#ifdef FOG
    fog_tex_coord = FogTexCoord(in_position);
#endif
}
