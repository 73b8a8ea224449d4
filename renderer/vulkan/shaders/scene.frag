#version 450
#extension GL_GOOGLE_include_directive : require
// The stage fragment program: textures combined, alpha-tested, fogged and faded at scene intersections.
// Built once per variant:
//   TEXTURE_COUNT  1, 2 or 3 texture bundles
//   COLOR_SOURCE   what bundle 0 is multiplied by: COLOR_VERTEX, COLOR_IDENTITY (nothing), COLOR_FIXED (the
//                  pipeline's identity colour) or COLOR_ENTITY (the entity colour of the uniform block)
//   CL             the later bundles are multiplied by vertex colours of their own
//   FOG            fog is blended in

#include "interface.glsl"

#define COLOR_VERTEX 0
#define COLOR_IDENTITY 1
#define COLOR_FIXED 2
#define COLOR_ENTITY 3

// Only single-texture stages fade at intersections; they read the scene depth where a second texture would be.
#if TEXTURE_COUNT == 1
#define DEPTH_FADE
#define UBO_LAST UBO_DEPTH_FADE_BIAS
#else
#define UBO_LAST UBO_TEX_FACTORS
#endif
#if COLOR_SOURCE == COLOR_ENTITY
#define UBO_ENTITY_COLORS
#endif
#include "uniforms.glsl"
#include "alpha_test.glsl"
#ifdef FOG
#include "fog_amount.glsl"
#endif

// How the bundles after the first are combined with what came before.
#define TEX_MODULATE 0
#define TEX_ADD 1
// Adds the later bundle after multiplying it by the vertex colour of bundle 0, in the plain modules.
#define TEX_ADD_VERTEX_LIT 2
#define TEX_ADD_ALPHA_WEIGHTED 3
#define TEX_ADD_INVERSE_ALPHA_WEIGHTED 4
#define TEX_BLEND_BY_LATER_ALPHA 5
#define TEX_BLEND_BY_LATER_ALPHA_REVERSED 6
#define TEX_ADD_LATER_ALPHA_MODULATE 7

// Discards that stand in for a blend that would change nothing.
#define DISCARD_NONE 0
#define DISCARD_TRANSPARENT 1
#define DISCARD_BLACK 2

// How fog adjusts the colour: mixed toward the fog colour, or scaled down in some channels.
#define FOG_ADJUST_MIX 0
#define FOG_ADJUST_RGB 1
#define FOG_ADJUST_RGBA 2
#define FOG_ADJUST_ALPHA 3

layout(constant_id = 6) const int tex_mode = TEX_MODULATE;
layout(constant_id = 7) const int discard_mode = DISCARD_NONE;
#if COLOR_SOURCE == COLOR_FIXED
layout(constant_id = 8) const float identity_color = 1.0;
layout(constant_id = 9) const float identity_alpha = 1.0;
#endif
#ifdef FOG
layout(constant_id = 10) const int acff = FOG_ADJUST_MIX;
#endif
#ifdef DEPTH_FADE
layout(constant_id = 11) const int depth_fade = 0;
#endif

#if COLOR_SOURCE == COLOR_VERTEX
layout(location = VARY_COLOR0) in vec4 frag_color0;
#endif
layout(location = VARY_TEX_COORD0) in vec2 frag_tex_coord0;
layout(set = SET_TEXTURE0, binding = 0) uniform sampler2D texture0;
#if TEXTURE_COUNT >= 2
layout(location = VARY_TEX_COORD1) in vec2 frag_tex_coord1;
layout(set = SET_TEXTURE1, binding = 0) uniform sampler2D texture1;
#else
layout(set = SET_TEXTURE1, binding = 0) uniform sampler2D depth_texture;
#endif
#if TEXTURE_COUNT >= 3
layout(location = VARY_TEX_COORD2) in vec2 frag_tex_coord2;
layout(set = SET_TEXTURE2, binding = 0) uniform sampler2D texture2;
#endif
#if defined(CL) && TEXTURE_COUNT >= 2
layout(location = VARY_COLOR1) in vec4 frag_color1;
#endif
#if defined(CL) && TEXTURE_COUNT >= 3
layout(location = VARY_COLOR2) in vec4 frag_color2;
#endif
#ifdef FOG
layout(location = VARY_FOG_TEX_COORD) in vec2 fog_tex_coord;
layout(set = SET_FOG, binding = 0) uniform sampler2D fog_texture;
#endif

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

vec4 BaseColor() {
    vec4 color = texture(texture0, frag_tex_coord0);
#if COLOR_SOURCE == COLOR_VERTEX
    color *= frag_color0;
#elif COLOR_SOURCE == COLOR_FIXED
    color *= vec4(vec3(identity_color), identity_alpha);
#elif COLOR_SOURCE == COLOR_ENTITY
    color *= ent_color0;
#endif
    color.rgb *= texFactors.x;
    return color;
}

#if TEXTURE_COUNT >= 2
vec4 AddColors(vec4 earlier, vec4 later) { return vec4(earlier.rgb + later.rgb, earlier.a * later.a); }

vec4 Combine(vec4 earlier, vec4 later) {
    switch (tex_mode) {
        case TEX_ADD: return AddColors(earlier, later);
        case TEX_ADD_VERTEX_LIT:
#if COLOR_SOURCE == COLOR_VERTEX && !defined(CL)
            return AddColors(earlier, later * frag_color0);
#else
            return AddColors(earlier, later);
#endif
        case TEX_ADD_ALPHA_WEIGHTED:
            return AddColors(vec4(earlier.rgb * earlier.a, earlier.a), vec4(later.rgb * later.a, later.a));
        case TEX_ADD_INVERSE_ALPHA_WEIGHTED:
            return AddColors(vec4(earlier.rgb * (1.0 - earlier.a), earlier.a),
                             vec4(later.rgb * (1.0 - later.a), later.a));
        case TEX_BLEND_BY_LATER_ALPHA: return mix(earlier, later, later.a);
        case TEX_BLEND_BY_LATER_ALPHA_REVERSED: return mix(later, earlier, later.a);
        case TEX_ADD_LATER_ALPHA_MODULATE: return (later + later.a) * earlier;
        default: return earlier * later;
    }
}
#endif

vec4 CombinedColor() {
    vec4 color = BaseColor();
#if TEXTURE_COUNT >= 2
    vec4 second = texture(texture1, frag_tex_coord1);
#ifdef CL
    second *= frag_color1;
#endif
    color = Combine(color, second);
#endif
#if TEXTURE_COUNT >= 3
    vec4 third = texture(texture2, frag_tex_coord2);
#ifdef CL
    third *= frag_color2;
#endif
    color = Combine(color, third);
#endif
    return color;
}

void DiscardUnblended(vec4 color) {
    if (discard_mode == DISCARD_TRANSPARENT && color.a == 0.0) discard;
    if (discard_mode == DISCARD_BLACK && color.rgb == vec3(0.0)) discard;
}

#ifdef FOG
vec4 ApplyFog(vec4 color) {
    vec4 fog = FogSample(fog_texture, fog_tex_coord);
    float clear = 1.0 - fog.a;
    switch (acff) {
        case FOG_ADJUST_RGB: return vec4(color.rgb * clear, color.a);
        case FOG_ADJUST_RGBA: return color * clear;
        case FOG_ADJUST_ALPHA: return vec4(color.rgb, color.a * clear);
        default: return mix(color, fog * fogColor, fog.a);
    }
}
#endif

#ifdef DEPTH_FADE
// Eye distance of a stored depth; the depth is reversed, so 1 is the near plane.
// depthFadeInfo = (far / near, far, 1 / fade distance, fade bias).
float LinearDepth(float depth) { return depthFadeInfo.y / mix(1.0, depthFadeInfo.x, depth); }

// Near where the surface meets the scene behind it, the colour moves to colour * scale + bias.
vec4 ApplyDepthFade(vec4 color) {
    if (depth_fade == 0 || depthFadeInfo.z <= 0.0) return color;
    vec2 pixel = gl_FragCoord.xy / vec2(textureSize(depth_texture, 0));
    float scene = texture(depth_texture, pixel).r;
    float gap = LinearDepth(scene) - LinearDepth(gl_FragCoord.z);
    float fade = clamp((gap + depthFadeInfo.w) * depthFadeInfo.z, 0.0, 1.0);
    fade = fade * fade * (3.0 - 2.0 * fade);
    return mix(color * depthFadeScale + depthFadeBias, color, fade);
}
#endif

void main() {
    vec4 color = CombinedColor();
    color.a = AlphaTest(color.a, frag_tex_coord0, vec2(textureSize(texture0, 0)));
    DiscardUnblended(color);
#ifdef FOG
    color = ApplyFog(color);
#endif
#ifdef DEPTH_FADE
    color = ApplyDepthFade(color);
#endif
    out_color = color;
}
