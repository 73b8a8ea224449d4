// The per-stage uniform block (std140, 23 vectors). A program sets UBO_LAST to the last member it reads and
// declares the block only that far; UBO_ENTITY_COLORS names the members at 16, 32 and 48 for the entity colours.
#ifndef ZARN_UNIFORMS_GLSL
#define ZARN_UNIFORMS_GLSL

#include "interface.glsl"

#define UBO_EYE_POS 0
#define UBO_LIGHT_POS 1
#define UBO_LIGHT_COLOR 2
#define UBO_LIGHT_VECTOR 3
#define UBO_FOG_DISTANCE_VECTOR 4
#define UBO_FOG_DEPTH_VECTOR 5
#define UBO_FOG_EYE_T 6
#define UBO_FOG_COLOR 7
#define UBO_TEX_FACTORS 8
#define UBO_DEPTH_FADE_INFO 9
#define UBO_DEPTH_FADE_SCALE 10
#define UBO_DEPTH_FADE_BIAS 11
#define UBO_DLIGHT_FACTORS 12
#define UBO_CSM_VIEW 22

#ifndef UBO_LAST
#error "UBO_LAST must name the last member the program reads"
#endif

layout(set = SET_UNIFORMS, binding = 0) uniform UBO {
    vec4 eyePos;
#if UBO_LAST >= UBO_LIGHT_POS
#ifdef UBO_ENTITY_COLORS
    vec4 ent_color0;
#else
    vec4 lightPos;
#endif
#endif
#if UBO_LAST >= UBO_LIGHT_COLOR
#ifdef UBO_ENTITY_COLORS
    vec4 ent_color1;
#else
    vec4 lightColor;
#endif
#endif
#if UBO_LAST >= UBO_LIGHT_VECTOR
#ifdef UBO_ENTITY_COLORS
    vec4 ent_color2;
#else
    vec4 lightVector;
#endif
#endif
#if UBO_LAST >= UBO_FOG_DISTANCE_VECTOR
    vec4 fogDistanceVector;
#endif
#if UBO_LAST >= UBO_FOG_DEPTH_VECTOR
    vec4 fogDepthVector;
#endif
#if UBO_LAST >= UBO_FOG_EYE_T
    vec4 fogEyeT;
#endif
#if UBO_LAST >= UBO_FOG_COLOR
    vec4 fogColor;
#endif
#if UBO_LAST >= UBO_TEX_FACTORS
    vec4 texFactors;
#endif
#if UBO_LAST >= UBO_DEPTH_FADE_INFO
    vec4 depthFadeInfo;
#endif
#if UBO_LAST >= UBO_DEPTH_FADE_SCALE
    vec4 depthFadeScale;
#endif
#if UBO_LAST >= UBO_DEPTH_FADE_BIAS
    vec4 depthFadeBias;
#endif
#if UBO_LAST >= UBO_DLIGHT_FACTORS
    vec4 dlightFactors;
#endif
#if UBO_LAST >= UBO_CSM_VIEW
    vec4 csmModelX;
    vec4 csmModelY;
    vec4 csmModelZ;
    vec4 csmAxisX;
    vec4 csmAxisY;
    vec4 csmAxisZ;
    vec4 csmInvExtents;
    vec4 csmSplitAtlas;
    vec4 csmShadowColor;
    vec4 csmView;
#endif
};

#endif
