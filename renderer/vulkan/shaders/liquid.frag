#version 450
#extension GL_GOOGLE_include_directive : require
// Liquid surfaces, in two passes: before the stages the scene behind is drawn refracted by waves and impact
// ripples; after them a Fresnel-weighted reflection of the scene is laid over. The ray-traced module's build
// (RAY_TRACED_MODULE) tilts the wave normal along x and y instead of the surface's own frame, with a broader Fresnel
// lobe, fades the refraction by the pass strength too, and takes the vectors as they come.

#include "liquid.glsl"

#define SET_LIQUID_SCENE 1
#define SET_LIQUID_DEPTH 2

layout(location = VARY_LIQUID_SCREEN) in vec4 frag_screen;
layout(location = VARY_LIQUID_POSITION) in vec3 frag_position;
layout(location = VARY_LIQUID_NORMAL) in vec3 frag_normal;
layout(location = VARY_LIQUID_VIEW) in vec3 frag_view;
layout(set = SET_LIQUID_SCENE, binding = 0) uniform sampler2D scene_color;
layout(set = SET_LIQUID_DEPTH, binding = 0) uniform sampler2D scene_depth;

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

const float FLAG_SET = 0.5;
const float PI = 3.14159265358979;
const float MIN_LENGTH = 1e-6;
// Samples stay this far inside the scene image.
const float EDGE_MARGIN = 0.002;

// The ambient waves: direction, amplitude, wave vector and speed.
struct Wave {
    vec2 direction;
    float amplitude;
    vec3 waveVector;
    float speed;
};
const Wave WAVES[3] = Wave[](Wave(vec2(0.66, 0.75), 0.42, vec3(0.0096, 0.0109, 0.0051), 0.85),
                             Wave(vec2(-0.81, 0.59), 0.33, vec3(-0.0269, 0.0196, 0.0116), 1.4),
                             Wave(vec2(0.42, -0.91), 0.25, vec3(0.032, -0.0693, 0.0266), 2.3));

// Refraction: the distortion fades with distance (w beyond this many units) and at grazing angles.
const float REFRACTION_NEAR = 320.0;
const float MIN_DISTANCE_FADE = 0.3;
const float GRAZING_FADE = 4.0;
// Ripple rings widen with their radius, and fade above and below the surface.
const float RING_BASE_WIDTH = 20.0;
const float RING_WIDTH_PER_RADIUS = 0.12;
const float RING_MIN_REACH = 48.0;
const float RING_REACH_PER_WIDTH = 3.0;
const float MIN_RIPPLE_SLOPE = 0.0001;
const float REFRACTION_EDGE = 0.06;
// A sample whose stored depth lies this much in front of the surface belongs to something in front of it.
const float DEPTH_EPSILON = 0.00003;

// Reflection: the wave normal's tilt, how far the reflected ray is followed, and how it fades.
const float WAVE_TILT = 0.12;
const float REFLECT_BASE_DISTANCE = 384.0;
const float REFLECT_DISTANCE_PER_UNIT = 0.75;
const float MIN_REFLECT_W = 0.001;
const float REFLECT_NEAR_W = 16.0;
const float REFLECT_EDGE = 0.08;
const float FRESNEL_BASE = 0.04;
const float FRESNEL_SCALE = 0.56;
const float MAX_SHEEN_ALPHA = 0.6;

vec2 LiquidWaveGradient(vec3 position, float time) {
    vec2 gradient = vec2(0.0);
    for (int i = 0; i < 3; ++i) {
        Wave wave = WAVES[i];
        gradient += wave.direction * wave.amplitude * cos(dot(position, wave.waveVector) + time * wave.speed);
    }
    return gradient;
}

#ifndef RAY_TRACED_MODULE
vec3 SafeNormalize(vec3 v, vec3 fallback) {
    float len = length(v);
    return len > MIN_LENGTH ? v / len : fallback;
}
#endif

float EdgeFade(vec2 uv, float edge) {
    vec2 fade = smoothstep(0.0, edge, uv) * smoothstep(0.0, edge, 1.0 - uv);
    return min(fade.x, fade.y);
}

float ImpulseAmplitude(int i) { return liquid_amplitude[i / 4][i % 4]; }

// The screen-space push of the impact rings, in pixels.
vec2 Ripples(vec3 n) {
    vec2 ripples = vec2(0.0);
    int count = int(clamp(floor(liquid_info.y + 0.5), 0.0, float(LIQUID_MAX_IMPULSES)));
    for (int i = 0; i < count; ++i) {
        vec3 delta = frag_position - liquid_impulse[i].xyz;
        float h = dot(delta, n);
        float s = length(delta - n * h);
        float radius = liquid_impulse[i].w;
        float width = RING_BASE_WIDTH + RING_WIDTH_PER_RADIUS * radius;
        float q = clamp((s - radius) / width, -1.0, 1.0);
        float ring = (1.0 - abs(q)) * sin(PI * q);
        float heightFade = 1.0 - clamp(abs(h) / max(RING_MIN_REACH, RING_REACH_PER_WIDTH * width), 0.0, 1.0);
        vec2 slope = vec2(dFdx(s), dFdy(s));
        float slopeLength = length(slope);
        vec2 direction = slopeLength > MIN_RIPPLE_SLOPE ? slope / slopeLength : vec2(0.0);
        ripples += direction * ring * heightFade * ImpulseAmplitude(i);
    }
    return ripples;
}

vec4 Refraction(vec3 n, vec3 v, vec2 gradient) {
    vec2 uv = frag_screen.xy / frag_screen.w;
    float attenuation = clamp(REFRACTION_NEAR / max(frag_screen.w, 1.0), MIN_DISTANCE_FADE, 1.0) *
                        clamp(abs(dot(n, v)) * GRAZING_FADE, 0.0, 1.0);
    vec2 ambient = gradient * liquid_params.y * attenuation;
    vec2 pixels = ambient + Ripples(n);
    vec2 texelSize = vec2(liquid_params.w, liquid_info.z);
    vec2 sampleUV = clamp(uv + pixels * texelSize * EdgeFade(uv, REFRACTION_EDGE), EDGE_MARGIN, 1.0 - EDGE_MARGIN);
    if (liquid_depth.x > FLAG_SET && texture(scene_depth, sampleUV).r > gl_FragCoord.z + DEPTH_EPSILON) {
        sampleUV = uv;
    }
#ifdef RAY_TRACED_MODULE
    return vec4(texture(scene_color, sampleUV).rgb, liquid_info.x * clamp(liquid_params.z, 0.0, 1.0));
#else
    return vec4(texture(scene_color, sampleUV).rgb, liquid_info.x);
#endif
}

vec3 WaveNormal(vec3 n, vec2 gradient) {
#ifdef RAY_TRACED_MODULE
    return normalize(n + vec3(WAVE_TILT * gradient, 0.0));
#else
    vec3 reference = abs(n.z) < 0.9 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0);
    vec3 tangent = normalize(cross(reference, n));
    vec3 bitangent = cross(n, tangent);
    return normalize(n + (tangent * gradient.x + bitangent * gradient.y) * WAVE_TILT);
#endif
}

float Fresnel(float f) {
#ifdef RAY_TRACED_MODULE
    return f * f;
#else
    return f * f * f * f * f;
#endif
}

vec4 Reflection(vec3 n, vec3 v, vec2 gradient) {
    vec3 waveNormal = WaveNormal(n, gradient);
    float fresnel = Fresnel(1.0 - abs(dot(waveNormal, v)));
    vec3 reflected = reflect(-v, waveNormal);
    float reach = REFLECT_BASE_DISTANCE + REFLECT_DISTANCE_PER_UNIT * length(frag_view);
    vec4 clip = liquid_mvp * vec4(frag_position + reflected * reach, 1.0);
    vec2 reflectedUV = clip.xy / max(clip.w, MIN_REFLECT_W) * 0.5 + 0.5;
    float inFront = clip.w >= REFLECT_NEAR_W ? 1.0 : 0.0;
    float weight = inFront * EdgeFade(reflectedUV, REFLECT_EDGE) * liquid_reflect.w;
    vec3 reflection = texture(scene_color, clamp(reflectedUV, EDGE_MARGIN, 1.0 - EDGE_MARGIN)).rgb;
    vec3 sheen = mix(liquid_reflect.rgb, reflection, weight);
    float alpha = liquid_info.x * clamp(liquid_params.z, 0.0, 1.0) *
                  clamp(FRESNEL_BASE + FRESNEL_SCALE * fresnel, 0.0, MAX_SHEEN_ALPHA);
    return vec4(sheen, alpha);
}

void main() {
#ifdef RAY_TRACED_MODULE
    vec3 n = normalize(frag_normal);
    vec3 v = normalize(frag_view);
#else
    vec3 n = SafeNormalize(frag_normal, vec3(0.0, 0.0, 1.0));
    vec3 v = SafeNormalize(frag_view, n);
#endif
    vec2 gradient = LiquidWaveGradient(frag_position, liquid_params.x);
    out_color = liquid_info.w > FLAG_SET ? Refraction(n, v, gradient) : Reflection(n, v, gradient);
}
