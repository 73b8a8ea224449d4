#version 450
#extension GL_GOOGLE_include_directive : require
// The per-pixel light pass, added over the lit surfaces: diffuse and specular light of one point or linear light,
// with a smooth falloff and the shadow of the cube or spotlight atlas. Variants: LINEAR (the light is a segment),
// FOG (the light is dimmed by the fog in front of the surface).

#include "interface.glsl"

#define UBO_LAST UBO_DLIGHT_FACTORS
#include "uniforms.glsl"
#include "alpha_test.glsl"
#include "shadow_filter.glsl"
#ifdef FOG
#include "fog_amount.glsl"
#endif

// The light pass reads its fog image where the stage programs read their second texture, and its shadow atlas where
// they read the third.
#define SET_LIGHT_FOG SET_TEXTURE1
#define SET_LIGHT_SHADOW SET_TEXTURE2

#define VARY_LIGHT_TEX_COORD 0
#define VARY_LIGHT_NORMAL 1
#define VARY_TO_LIGHT 2
#define VARY_TO_EYE 3

layout(constant_id = 5) const int abs_light = 0;
layout(constant_id = 11) const int dlight_shadow = 0;

layout(location = VARY_LIGHT_TEX_COORD) in vec2 frag_tex_coord;
layout(location = VARY_LIGHT_NORMAL) in vec3 N;
layout(location = VARY_TO_LIGHT) in vec3 L;
layout(location = VARY_TO_EYE) in vec3 V;
layout(set = SET_TEXTURE0, binding = 0) uniform sampler2D texture0;
layout(set = SET_LIGHT_SHADOW, binding = 0) uniform sampler2D dlight_shadow_texture;
#ifdef FOG
layout(location = VARY_FOG_TEX_COORD) in vec2 fog_tex_coord;
layout(set = SET_LIGHT_FOG, binding = 0) uniform sampler2D fogtexture;
#endif

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

// The shadow parameters ride in the depth-fade members:
//   depthFadeInfo   near distance, far distance, depth bias, tangent of the spotlight's half field of view
//   depthFadeScale  cube: face size, first face tile, tiles across, enabled; spotlight: tile x, y, size, enabled
//   depthFadeBias   x the atlas stores reversed depth, y the light is a spotlight
//   dlightFactors   x falloff smoothing, y shadow strength, z and w inner and outer filter taps in texels
const float FLAG_SET = 0.5;
const float MIN_SPOT_TANGENT = 0.0001;
const float MIN_CUBE_EXTENT = 0.0001;
const float MIN_SHADOW_RANGE = 1.0;
// The depth bias grows from this share of its setting on surfaces facing the light ...
const float FACING_BIAS_SHARE = 0.125;
// ... by this share at grazing angles.
const float GRAZING_BIAS_SHARE = 0.375;
// The bias never goes below this, nor beyond two texels' worth of distance.
const float MIN_TEXEL_BIAS = 0.125;
const float TEXEL_BIAS_SPAN = 2.0;

// Where a fragment falls in the atlas, and what one texel spans there.
struct ShadowLookup {
    vec2 atlasUV;
    float distance;
    // The atlas tile's size in texels, and the width of its view per unit of distance.
    float tileSize;
    float spread;
};

vec2 ClampToTile(vec2 uv, float tileSize) { return clamp(uv, vec2(1.0 / tileSize), vec2(1.0 - 1.0 / tileSize)); }

// The side axis that the spotlight's tile was drawn with: the world axis least aligned with the spot's, made
// perpendicular to it. The tile's columns run opposite to it and its rows run down from the tile's up axis.
vec3 SpotTileLeft(vec3 axis) {
    vec3 a = abs(axis);
    vec3 left = vec3(1.0, 0.0, 0.0);
    float smallest = 1.0;
    for (int i = 0; i < 3; ++i) {
        if (a[i] < smallest) {
            smallest = a[i];
            left = vec3(0.0);
            left[i] = 1.0;
        }
    }
    return normalize(left - axis * dot(left, axis));
}

// The spot is looked up from its origin, not from the nearest point of its segment, which lies across the axis.
bool SpotShadowLookup(vec3 toOrigin, out ShadowLookup lookup) {
    vec3 fromLight = -toOrigin;
    vec3 axis = normalize(lightVector.xyz);
    float dist = dot(fromLight, axis);
    if (dist < depthFadeInfo.x || dist > depthFadeInfo.y) return false;
    vec3 left = SpotTileLeft(axis);
    vec3 up = cross(axis, left);
    float tangent = max(depthFadeInfo.w, MIN_SPOT_TANGENT);
    vec2 p = vec2(-dot(fromLight, left), -dot(fromLight, up)) / (dist * tangent);
    if (dot(p, p) > 1.0) return false;
    vec2 local = 0.5 + 0.5 * p;
    if (any(lessThan(local, vec2(0.0))) || any(greaterThan(local, vec2(1.0)))) return false;
    float tileSize = depthFadeScale.z;
    local = ClampToTile(local, tileSize);
    lookup.atlasUV = (depthFadeScale.xy + local * tileSize) / vec2(textureSize(dlight_shadow_texture, 0));
    lookup.distance = dist;
    lookup.tileSize = tileSize;
    lookup.spread = depthFadeInfo.w;
    return true;
}

// The cube faces in atlas order: +x, -x, +y, -y, +z, -z.
bool CubeShadowLookup(vec3 toLight, out ShadowLookup lookup) {
    vec3 s = -toLight;
    vec3 a = abs(s);
    float m = max(a.x, max(a.y, a.z));
    if (m <= MIN_CUBE_EXTENT) return false;
    vec3 q = s / m;
    int face;
    vec2 local;
    if (a.x >= a.y && a.x >= a.z) {
        face = s.x >= 0.0 ? 0 : 1;
        local = vec2(s.x >= 0.0 ? 0.5 - 0.5 * q.y : 0.5 + 0.5 * q.y, 0.5 - 0.5 * q.z);
    } else if (a.y >= a.z) {
        face = s.y >= 0.0 ? 2 : 3;
        local = vec2(s.y >= 0.0 ? 0.5 + 0.5 * q.x : 0.5 - 0.5 * q.x, 0.5 - 0.5 * q.z);
    } else {
        face = s.z >= 0.0 ? 4 : 5;
        local = vec2(0.5 - 0.5 * q.y, s.z >= 0.0 ? 0.5 + 0.5 * q.x : 0.5 - 0.5 * q.x);
    }
    float faceSize = depthFadeScale.x;
    local = ClampToTile(local, faceSize);
    float tile = depthFadeScale.y + float(face);
    float row = floor(tile / depthFadeScale.z);
    float column = tile - row * depthFadeScale.z;
    lookup.atlasUV = (vec2(column, row) * faceSize + local * faceSize) / vec2(textureSize(dlight_shadow_texture, 0));
    lookup.distance = m;
    lookup.tileSize = faceSize;
    lookup.spread = 1.0;
    return true;
}

// The depth the atlas would hold for a caster at distance b, forward or reversed.
float AtlasDepth(float b, float near, float far, bool reversedDepth) {
    float range = max(far - near, MIN_SHADOW_RANGE);
    if (reversedDepth) return far * near / (range * b) - near / range;
    return far / range - far * near / (range * b);
}

float DlightShadowFactor(vec3 normal, vec3 toLight) {
    if (dlight_shadow == 0 || dlightFactors.y <= 0.0 || depthFadeScale.w <= 0.0) return 1.0;
    ShadowLookup lookup;
    bool spotlight = depthFadeBias.y > FLAG_SET;
    bool inside = spotlight ? SpotShadowLookup(L, lookup) : CubeShadowLookup(toLight, lookup);
    if (!inside) return 1.0;
    float near = depthFadeInfo.x;
    float far = depthFadeInfo.y;
    float slope = 1.0 - clamp(abs(dot(normalize(normal), normalize(toLight))), 0.0, 1.0);
    float texelBias = max(TEXEL_BIAS_SPAN * lookup.distance * lookup.spread / lookup.tileSize, MIN_TEXEL_BIAS);
    float bias = min(depthFadeInfo.z * (FACING_BIAS_SHARE + GRAZING_BIAS_SHARE * slope), texelBias);
    float b = max(lookup.distance - bias, near);
    bool reversedDepth = depthFadeBias.x > FLAG_SET;
    float receiverDepth = AtlasDepth(b, near, far, reversedDepth);
    float occlusion = ShadowOcclusion(dlight_shadow_texture, lookup.atlasUV, receiverDepth, reversedDepth,
                                      dlightFactors.z, dlightFactors.w);
    return clamp(1.0 - occlusion * dlightFactors.y, 0.0, 1.0);
}

// The vector to the light's nearest point: the origin, or for a linear light the nearest point of its segment.
vec3 ToLight() {
#ifdef LINEAR
    float t = clamp(dot(-L, lightVector.xyz) * lightVector.w, 0.0, 1.0);
    return L + lightVector.xyz * t;
#else
    return L;
#endif
}

void main() {
    vec4 base = texture(texture0, frag_tex_coord);
    base.rgb *= texFactors.x;
    base.a = AlphaTest(base.a, frag_tex_coord, vec2(textureSize(texture0, 0)));

    vec3 toLight = ToLight();
    float falloff = 1.0 - dot(toLight, toLight) * lightColor.w;
    if (falloff <= 0.0) discard;
    falloff = mix(falloff, falloff * falloff * (3.0 - 2.0 * falloff), clamp(dlightFactors.x, 0.0, 1.0));
    vec3 intensity = lightColor.rgb * falloff * DlightShadowFactor(N, toLight);

#ifdef FOG
    base.rgb *= 1.0 - FogFactor(fogtexture, fog_tex_coord);
#endif

    vec3 n = normalize(N);
    vec3 l = normalize(toLight);
    vec3 v = normalize(V);
    float diffuse = dot(n, l);
    float specular = dot(n, normalize(l + v));
    if (abs_light != 0) {
        // Two-sided surfaces are lit from either side, but not where the light and the eye are on opposite sides.
        if (diffuse * dot(n, v) <= 0.0) discard;
        diffuse = abs(diffuse);
        specular = abs(specular);
    } else {
        diffuse = max(diffuse, 0.0);
        specular = max(specular, 0.0);
    }
    diffuse = min(diffuse, 1.0);
    specular = min(specular, 1.0);

    vec4 spec = pow(specular, max(texFactors.y, 1.0)) * (base * texFactors.z + texFactors.w);
    out_color = (base * diffuse + spec) * vec4(intensity, 1.0);
}
