/*
 * Builds the liquid's GLSL program on the first bind that finds the material renderer ready, then
 * makes it current and uploads the caller's parameters on each bind that succeeds. The sign of the
 * opacity parameter picks the refracting or the mirroring path in the fragment shader. A build
 * that failed is remembered, so later binds return false without compiling again. The program, its
 * uniform locations and its flags live in `glxMaterial.liquid`, while `glxMaterial.current` tells
 * the rest of the renderer which program is bound.
 */
#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/core/debug.h"
#include "renderer/glx/core/glsl.h"
#include "renderer/glx/materials/material_state.h"

// The enhanced liquid: a surface that bends the scene behind it, or a sheen that mirrors it. Unit 0 holds a copy of
// the scene's colours and unit 1 its depth.

namespace {

// ftransform gives the same position as fixed-function drawing, so depths agree with passes drawn
// that way. The clip position is handed on undivided, because a quotient taken per vertex would
// not interpolate correctly in perspective; the fragment shader divides by w itself.
constexpr const char* kVertexSource = R"(#version 120
varying vec4 v_ScreenPosition;
varying vec3 v_Position;
varying vec3 v_Normal;

void main()
{
    vec4 clip = ftransform();
    gl_Position = clip;
    v_ScreenPosition = clip;
    v_Position = gl_Vertex.xyz;
    v_Normal = gl_Normal;
}
)";

// Refract turns a shift in pixels into texture units with the inverse target size. If the scene at
// the shifted place is nearer than the liquid, it samples the unshifted place, or objects in front
// would smear into the surface. Sheen projects a point on the mirrored ray back to the screen;
// where that falls outside, or its clip w is below 16, the weight is 0 and the sheen's own colour
// remains. Its opacity before scaling runs from 0.04 face-on to 0.60 edge-on. Impulse 5 takes its
// amplitude from group 1, lane 1: u_Amplitude[1].y.
constexpr const char* kFragmentSource = R"(#version 120
uniform sampler2D u_Texture0;
uniform sampler2D u_Texture1;
// Seconds, the waves' shift in pixels, the sheen's strength, and the opacity (negative for a refracting liquid).
uniform vec4 u_Params;
// The eye in the surface's space, and the number of impulses.
uniform vec4 u_EyeAndCount;
// One over the target's size; z is 1 when unit 1 holds the scene's depth.
uniform vec4 u_TargetInverse;
// The sheen's own colour, and how much of the scene it mirrors.
uniform vec4 u_Reflect;
// The centre of each ring and its radius.
uniform vec4 u_Impulse[8];
// Four rings' amplitudes to a vector.
uniform vec4 u_Amplitude[2];
varying vec4 v_ScreenPosition;
varying vec3 v_Position;
varying vec3 v_Normal;

const float kPi = 3.14159265;
const float kTiny = 0.000001;
const float kUvLow = 0.002;
const float kUvHigh = 0.998;

vec3 NormalizedOr(vec3 v, vec3 fallback)
{
    float len = length(v);
    return len > kTiny ? v / len : fallback;
}

vec2 WaveTerm(vec3 position, float time, vec2 direction, float amplitude, vec3 frequency, float speed)
{
    return direction * (amplitude * cos(dot(position, frequency) + time * speed));
}

vec2 WaveGradient(vec3 position, float time)
{
    return WaveTerm(position, time, vec2(0.66, 0.75), 0.42, vec3(0.0096, 0.0109, 0.0051), 0.85)
         + WaveTerm(position, time, vec2(-0.81, 0.59), 0.33, vec3(-0.0269, 0.0196, 0.0116), 1.40)
         + WaveTerm(position, time, vec2(0.42, -0.91), 0.25, vec3(0.0320, -0.0693, 0.0266), 2.30);
}

float EdgeFade(vec2 uv, float width)
{
    vec2 low = smoothstep(vec2(0.0), vec2(width), uv);
    vec2 high = smoothstep(vec2(0.0), vec2(width), vec2(1.0) - uv);
    return min(min(low.x, low.y), min(high.x, high.y));
}

float ImpulseAmplitude(int index)
{
    int group = index / 4;
    int lane = index - group * 4;
    vec4 amplitudes = group == 0 ? u_Amplitude[0] : u_Amplitude[1];
    vec4 pick = vec4(float(lane == 0), float(lane == 1), float(lane == 2), float(lane == 3));
    return dot(amplitudes, pick);
}

// Rings that spread on the surface from where something touched it, in pixels.
vec2 Ripples(vec3 normal)
{
    vec2 sum = vec2(0.0);
    for (int i = 0; i < 8; ++i) {
        if (float(i) >= u_EyeAndCount.w) break;
        vec4 impulse = u_Impulse[i];
        vec3 offset = v_Position - impulse.xyz;
        float height = dot(offset, normal);
        float spread = length(offset - normal * height);
        float width = 20.0 + impulse.w * 0.12;
        float s = clamp((spread - impulse.w) / width, -1.0, 1.0);
        float ring = (1.0 - abs(s)) * sin(s * kPi);
        float fade = 1.0 - clamp(abs(height) / max(48.0, width * 3.0), 0.0, 1.0);
        vec2 gradient = vec2(dFdx(spread), dFdy(spread));
        float slope = length(gradient);
        vec2 direction = slope > 0.0001 ? gradient / slope : vec2(0.0);
        sum += direction * ring * fade * ImpulseAmplitude(i);
    }
    return sum;
}

vec4 Refract(vec3 normal, vec3 view, vec2 waves, float typeScale)
{
    vec2 uv = v_ScreenPosition.xy / v_ScreenPosition.w * 0.5 + 0.5;
    float attenuation = clamp(320.0 / max(v_ScreenPosition.w, 1.0), 0.30, 1.0)
                      * clamp(abs(dot(normal, view)) * 4.0, 0.0, 1.0);
    vec2 shift = waves * u_Params.y * attenuation + Ripples(normal);
    vec2 sampled = clamp(uv + shift * u_TargetInverse.xy * EdgeFade(uv, 0.06), kUvLow, kUvHigh);
    if (u_TargetInverse.z > 0.5 && texture2D(u_Texture1, sampled).r < gl_FragCoord.z - 0.00003) {
        sampled = uv;
    }
    return vec4(texture2D(u_Texture0, sampled).rgb, typeScale);
}

vec4 Sheen(vec3 normal, vec3 view, vec2 waves, float typeScale)
{
    vec3 reference = abs(normal.z) >= 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(0.0, 0.0, 1.0);
    vec3 tangent = normalize(cross(reference, normal));
    vec3 bitangent = cross(normal, tangent);
    vec3 waveNormal = normalize(normal + (tangent * waves.x + bitangent * waves.y) * 0.12);
    float fresnel = pow(1.0 - abs(dot(waveNormal, view)), 5.0);
    vec3 reflected = reflect(-view, waveNormal);
    float viewDistance = length(u_EyeAndCount.xyz - v_Position);
    vec4 clip = gl_ModelViewProjectionMatrix * vec4(v_Position + reflected * (384.0 + 0.75 * viewDistance), 1.0);
    vec2 uv = clip.xy / max(abs(clip.w), kTiny) * 0.5 + 0.5;
    float weight = step(16.0, clip.w) * EdgeFade(uv, 0.08) * u_Reflect.w;
    vec3 mirrored = texture2D(u_Texture0, clamp(uv, kUvLow, kUvHigh)).rgb;
    float alpha = typeScale * clamp(u_Params.z, 0.0, 1.0) * clamp(0.04 + fresnel * 0.56, 0.0, 0.60);
    return vec4(mix(u_Reflect.rgb, mirrored, weight), alpha);
}

void main()
{
    vec3 normal = NormalizedOr(v_Normal, vec3(0.0, 0.0, 1.0));
    vec3 view = NormalizedOr(u_EyeAndCount.xyz - v_Position, normal);
    float typeScale = abs(u_Params.w);
    vec2 waves = WaveGradient(v_Position, u_Params.x);
    gl_FragColor = u_Params.w < 0.0 ? Refract(normal, view, waves, typeScale) : Sheen(normal, view, waves, typeScale);
}
)";

constexpr const char* kLabel = "GLx enhanced liquid";

// Gives the shared failure report the liquid's own wording.
constexpr GLxBuildFailureTexts kFailureTexts = {
    .subject = "liquid",
    .noProgramError = "glCreateProgram returned 0 for liquid shader",
    .linkError = "liquid program link failed",
    .linkDetail = "",
};

// Returns false before anything is stored in the liquid's record, so a failed build leaves no
// half-filled locations behind.
bool CreateLiquid() {
    GLxLiquidProgram& liquid = glxMaterial.liquid;
    const GlslBuild build = GLX_BuildProgram(kVertexSource, kFragmentSource);
    if (build.failure != GlslFailure::kNone) {
        GLX_MaterialReportBuildFailure(build, kFailureTexts);
        return false;
    }
    // Stored before the lookups, since the lambda below reads the program from the record.
    liquid.program = build.program;
    const auto at = [&](const char* name) { return GLX_UniformLocation(liquid.program, name); };
    liquid.texture0 = at("u_Texture0");
    liquid.texture1 = at("u_Texture1");
    liquid.params = at("u_Params");
    liquid.eyeAndCount = at("u_EyeAndCount");
    liquid.targetInverse = at("u_TargetInverse");
    liquid.reflect = at("u_Reflect");
    // An array's bare name finds its first element, from which the whole array can be set in one
    // call.
    liquid.impulses = at("u_Impulse");
    liquid.amplitudes = at("u_Amplitude");
    // Sampler units are part of the program's own state, so setting them once after linking is
    // enough and binds need not repeat it.
    GLX_AssignSamplers(liquid.program, {"u_Texture0", "u_Texture1"});
    if (GLX_DebugLabelObject(GL_PROGRAM, liquid.program, kLabel)) GLX_Add(glxMaterial.counts.labels, 1);
    // Set last: until then a bind refuses to use the program.
    liquid.ready = true;
    return true;
}

// Uniforms set the classic way go to the program in use, so the bind switches to the liquid first.
// All six are sent each time, with no comparison against the values of the last bind.
void SetUniforms(const GLxLiquidProgram& liquid, const GLxLiquidParams& params) {
    GLX_SetUniform(liquid.params, params.params);
    GLX_SetUniform(liquid.eyeAndCount, params.eyeAndCount);
    GLX_SetUniform(liquid.targetInverse, params.targetInverse);
    GLX_SetUniform(liquid.reflect, params.reflect);
    GLX_SetUniform(liquid.impulses, params.impulses);
    GLX_SetUniform(liquid.amplitudes, params.amplitudes);
}

}  // namespace

// True means that the program is current and its uniforms are set; on false the caller has to draw
// the surface some other way. Each call counts as one attempt and ends in exactly one of notReady,
// bindFailures or binds.
bool GLX_MaterialBindLiquid(const GLxLiquidParams& params) {
    GLxMaterialState& state = glxMaterial;
    GLxLiquidProgram& liquid = state.liquid;
    GLX_Add(state.counts.attempts, 1);
    // Tested before `attempted`, so that a call made too early does not use up the one try at
    // building.
    if (!state.ready) {
        GLX_Add(state.counts.notReady, 1);
        return false;
    }
    if (!liquid.attempted) {
        // Set before the build and kept by the release below, so a shader that fails is compiled,
        // and warned about, just once.
        liquid.attempted = true;
        if (!CreateLiquid()) {
            GLX_MaterialReleaseLiquid(true);
            R_Warn("GLx enhanced liquid shader unavailable; using the fixed-function fallback\n");
        }
    }
    // Catches a build that failed just now as well as one that failed on an earlier bind.
    if (!liquid.ready) {
        GLX_Add(state.counts.bindFailures, 1);
        return false;
    }
    if (GLX_UseProgram(liquid.program)) GLX_Add(state.counts.switches, 1);
    // Recorded whether or not a switch was counted, as the release compares against it.
    state.current = liquid.program;
    SetUniforms(liquid, params);
    GLX_Add(liquid.binds, 1);
    GLX_Add(state.counts.liquidBinds, 1);
    GLX_Add(state.counts.binds, 1);
    // A successful bind clears the stored error text, so an old failure is not taken for the
    // present state.
    state.lastError[0] = '\0';
    return true;
}

// With `deleteObjects` false the program's name is forgotten without being deleted.
void GLX_MaterialReleaseLiquid(bool deleteObjects) {
    GLxLiquidProgram& liquid = glxMaterial.liquid;
    // Has to come before the record is cleared, while the program's name is still known. GL may
    // give a deleted name out again, and a stale `current` could then match a different program.
    if (liquid.program && liquid.program == glxMaterial.current) glxMaterial.current = 0;
    if (deleteObjects) GLX_DeleteProgram(liquid.program);
    // Carried across the reset, so that releasing the liquid does not by itself make the next bind
    // build it again.
    const bool attempted = liquid.attempted;
    liquid = {};
    liquid.attempted = attempted;
}
