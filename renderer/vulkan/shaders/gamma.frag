#version 450
#extension GL_GOOGLE_include_directive : require
// The final pass from the scene image to the swapchain or a capture: greyscale, gamma and overbright, or in
// scene-linear mode exposure, grading and tone mapping; then HDR10 encoding, the CRT look and dithering. The
// ray-traced module's build (RAY_TRACED_MODULE) has no cubemap crop, and ends scene-linear colour in sRGB or
// encodes it for HDR10 as it is.

#include "interface.glsl"
#include "color.glsl"

#define SET_SCENE SET_POST_INPUT0
#define SET_GRADE_LUT SET_POST_INPUT1

#define OUTPUT_SDR 0
#define OUTPUT_HDR10 1

#define DITHER_ORDERED 1

// Lift, gamma, gain and white point; the lookup table; or both.
#define GRADE_BALANCE 1
#define GRADE_LUT 2
#define GRADE_BALANCE_AND_LUT 3

layout(constant_id = 0) const float gamma = 1.0;
layout(constant_id = 1) const float obScale = 1.0;
layout(constant_id = 2) const float greyscale = 0.0;
layout(constant_id = 7) const int ditherMode = 0;
layout(constant_id = 8) const int depth_r = 255;
layout(constant_id = 9) const int depth_g = 255;
layout(constant_id = 10) const int depth_b = 255;
layout(constant_id = 11) const int outputColorSpace = OUTPUT_SDR;
layout(constant_id = 12) const float hdrPaperWhiteNits = 200.0;
layout(constant_id = 13) const float hdrMaxNits = 1000.0;
layout(constant_id = 14) const int toneMapMode = TONE_MAP_NONE;
layout(constant_id = 15) const float toneMapExposure = 1.0;
layout(constant_id = 16) const float softKnee = 0.0;
layout(constant_id = 17) const int sceneLinearMode = 0;
layout(constant_id = 18) const int colorGradeMode = 0;
layout(constant_id = 19) const float gradeLiftR = 0.0;
layout(constant_id = 20) const float gradeLiftG = 0.0;
layout(constant_id = 21) const float gradeLiftB = 0.0;
layout(constant_id = 22) const float gradeGammaR = 1.0;
layout(constant_id = 23) const float gradeGammaG = 1.0;
layout(constant_id = 24) const float gradeGammaB = 1.0;
layout(constant_id = 25) const float gradeGainR = 1.0;
layout(constant_id = 26) const float gradeGainG = 1.0;
layout(constant_id = 27) const float gradeGainB = 1.0;
layout(constant_id = 28) const float whitePoint00 = 1.0;
layout(constant_id = 29) const float whitePoint01 = 0.0;
layout(constant_id = 30) const float whitePoint02 = 0.0;
layout(constant_id = 31) const float whitePoint10 = 0.0;
layout(constant_id = 32) const float whitePoint11 = 1.0;
layout(constant_id = 33) const float whitePoint12 = 0.0;
layout(constant_id = 34) const float whitePoint20 = 0.0;
layout(constant_id = 35) const float whitePoint21 = 0.0;
layout(constant_id = 36) const float whitePoint22 = 1.0;
layout(constant_id = 37) const int colorGradeLutSize = 0;
layout(constant_id = 38) const float colorGradeLutScale = 4.0;
layout(constant_id = 39) const int crtMode = 0;
layout(constant_id = 40) const float crtAmount = 1.0;
layout(constant_id = 41) const float crtScanlineStrength = 0.55;
layout(constant_id = 42) const float crtMaskStrength = 0.35;
layout(constant_id = 43) const float crtCurvature = 0.01;
layout(constant_id = 44) const float crtChromatic = 1.35;
#ifndef RAY_TRACED_MODULE
layout(constant_id = 45) const int cubemapCaptureMode = 0;
#endif

layout(location = VARY_POST_TEX_COORD) in vec2 frag_tex_coord;
layout(set = SET_SCENE, binding = 0) uniform sampler2D texture0;
layout(set = SET_GRADE_LUT, binding = 0) uniform sampler2D colorGradeLut;

// crtRuntime = (time in seconds, 1 / video width, 1 / video height, 0); for a cubemap face, the crop of the
// scene image as (x, y, width, height) in texture coordinates.
layout(push_constant) uniform PostPushConstants { vec4 crtRuntime; };

layout(location = FRAGMENT_OUTPUT) out vec4 out_color;

float Time() { return crtRuntime.x; }
vec2 PixelSize() { return crtRuntime.yz; }

vec3 applyToneMap(vec3 x) {
    x = max(x, 0.0);
    if (toneMapMode == TONE_MAP_REINHARD) return x / (1.0 + x);
    if (toneMapMode == TONE_MAP_ACES) return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
    return x;
}

const float MIN_GRADE_GAMMA = 0.0001;

vec3 applyBalance(vec3 x) {
    vec3 lift = vec3(gradeLiftR, gradeLiftG, gradeLiftB);
    vec3 gradeGamma = vec3(gradeGammaR, gradeGammaG, gradeGammaB);
    vec3 gain = vec3(gradeGainR, gradeGainG, gradeGainB);
    // Written column by column: row i, column j of the white point is whitePointij.
    mat3 whitePoint = mat3(whitePoint00, whitePoint10, whitePoint20, whitePoint01, whitePoint11, whitePoint21,
                           whitePoint02, whitePoint12, whitePoint22);
    x = max(x + lift, 0.0);
    x = pow(x, 1.0 / max(gradeGamma, MIN_GRADE_GAMMA)) * gain;
    return max(whitePoint * x, 0.0);
}

// The table holds N slices of N x N side by side, blue choosing the slice; two slices are read and mixed.
vec3 applyLut(vec3 x) {
    if (colorGradeLutSize < 2) return x;
    float n = float(colorGradeLutSize);
    float scale = max(colorGradeLutScale, 1.0);
    vec3 p = clamp(x / scale, 0.0, 1.0) * (n - 1.0);
    float z0 = floor(p.b);
    float z1 = min(z0 + 1.0, n - 1.0);
    float f = p.b - z0;
    vec2 uv0 = vec2((z0 * n + p.r + 0.5) / (n * n), (p.g + 0.5) / n);
    vec2 uv1 = vec2((z1 * n + p.r + 0.5) / (n * n), (p.g + 0.5) / n);
    return mix(texture(colorGradeLut, uv0).rgb, texture(colorGradeLut, uv1).rgb, f) * scale;
}

vec3 applyColorGrade(vec3 x) {
    if (colorGradeMode == GRADE_BALANCE || colorGradeMode == GRADE_BALANCE_AND_LUT) x = applyBalance(x);
    if (colorGradeMode == GRADE_LUT || colorGradeMode == GRADE_BALANCE_AND_LUT) x = applyLut(x);
    return x;
}

vec3 SrgbToLinear(vec3 v) {
    vec3 low = v / 12.92;
    vec3 high = pow((v + 0.055) / 1.055, vec3(2.4));
    return mix(high, low, lessThan(v, vec3(0.04045)));
}

// Linear BT.709 to BT.2020 primaries, written column by column.
const mat3 BT709_TO_BT2020 = mat3(0.627404, 0.069097, 0.0163916, 0.329282, 0.91954, 0.0880132, 0.0433136, 0.0113612,
                                  0.895595);
// The perceptual quantiser of SMPTE ST 2084, over 0..10000 nits.
const float PQ_M1 = 2610.0 / 16384.0;
const float PQ_M2 = 2523.0 / 4096.0 * 128.0;
const float PQ_C1 = 3424.0 / 4096.0;
const float PQ_C2 = 2413.0 / 4096.0 * 32.0;
const float PQ_C3 = 2392.0 / 4096.0 * 32.0;
const float PQ_PEAK_NITS = 10000.0;

// Linear BT.709 light, with 1 at paper white, on the PQ curve.
vec3 EncodePq(vec3 linear) {
    vec3 wide = max(BT709_TO_BT2020 * linear, 0.0);
    vec3 nits = clamp(wide * hdrPaperWhiteNits, 0.0, hdrMaxNits);
    vec3 y = pow(nits / PQ_PEAK_NITS, vec3(PQ_M1));
    return pow((PQ_C1 + PQ_C2 * y) / (1.0 + PQ_C3 * y), vec3(PQ_M2));
}

vec3 encodeHdr10(vec3 x) { return EncodePq(SrgbToLinear(max(x, 0.0))); }

#ifdef RAY_TRACED_MODULE
vec3 LinearToSrgb(vec3 v) {
    v = max(v, 0.0);
    vec3 low = 12.92 * v;
    vec3 high = 1.055 * pow(v, vec3(1.0 / 2.4)) - 0.055;
    return mix(high, low, lessThan(v, vec3(0.0031308)));
}

// Scene-linear colour, graded and tone-mapped, for the display.
vec3 EncodeSceneLinear(vec3 color) {
    if (outputColorSpace == OUTPUT_HDR10) return EncodePq(color);
    color = LinearToSrgb(color);
    return gamma != 1.0 ? pow(color, vec3(gamma)) : color;
}
#endif

vec3 resolvePostColor(vec2 uv) {
    vec3 base = texture(texture0, uv).rgb;
    if (greyscale == 1.0) {
        base = vec3(luma(base));
    } else if (greyscale != 0.0) {
        base = mix(base, vec3(luma(base)), greyscale);
    }
    vec3 color;
    if (sceneLinearMode != 0) {
        color = max(base * obScale * max(toneMapExposure, 0.0), 0.0);
        color = applyToneMap(applyColorGrade(color));
#ifdef RAY_TRACED_MODULE
        return EncodeSceneLinear(color);
#endif
    } else if (gamma != 1.0) {
        color = pow(max(base, 0.0), vec3(gamma)) * obScale;
    } else {
        color = base * obScale;
    }
    if (outputColorSpace == OUTPUT_HDR10) color = encodeHdr10(color);
    return color;
}

// The 8 x 8 Bayer matrix, built from its recursive definition: each bit pair of (x, y) picks 0, 2, 3 or 1, and the
// lowest pair weighs most.
float BayerThreshold(ivec2 pixel) {
    int index = 0;
    for (int bit = 0; bit < 3; ++bit) {
        int x = (pixel.x >> bit) & 1;
        int y = (pixel.y >> bit) & 1;
        index += (2 * (x ^ y) + y) << (2 * (2 - bit));
    }
    return (float(index) + 0.5) / 64.0;
}

vec3 dither(vec3 x) {
    float threshold = BayerThreshold(ivec2(gl_FragCoord.xy) & 7);
    vec3 levels = vec3(depth_r, depth_g, depth_b);
    vec3 v = x * levels;
    vec3 up = step(vec3(threshold), fract(v));
    return (floor(v) + up) / levels;
}

// The CRT look: a curved screen with a soft edge, a horizontal beam with colour fringes, scanlines and a
// phosphor triad mask.
const float CRT_MAX_CURVATURE = 0.25;
const float CRT_MAX_CHROMATIC = 8.0;
const float CRT_EDGE = 0.018;
const float CRT_VIGNETTE = 0.22;
const float CRT_VIGNETTE_WEIGHT = 0.85;
const float CRT_ODD_ROW = 0.94;

vec2 crtWarpUV(vec2 uv) {
    vec2 p = uv * 2.0 - 1.0;
    vec2 q = p * p;
    float k = clamp(crtCurvature, 0.0, CRT_MAX_CURVATURE);
    p *= 1.0 + vec2(q.y, q.x) * k * 1.6;
    p.x *= 1.0 + q.y * k * 0.25;
    p.y *= 1.0 + q.x * k * 0.2;
    return p * 0.5 + 0.5;
}

float crtScreenMask(vec2 uv) {
    vec2 e = min(uv, 1.0 - uv);
    return smoothstep(0.0, CRT_EDGE, e.x) * smoothstep(0.0, CRT_EDGE, e.y);
}

vec3 resolveClamped(vec2 uv) { return resolvePostColor(clamp(uv, 0.0, 1.0)); }

const float BEAM_WEIGHTS[5] = float[](0.08, 0.22, 0.4, 0.22, 0.08);

vec3 crtSampleHorizontalBeam(vec2 uv) {
    vec2 t = vec2(PixelSize().x, 0.0);
    vec3 beam = vec3(0.0);
    for (int i = 0; i < 5; ++i) beam += resolveClamped(uv + t * float(i - 2)) * BEAM_WEIGHTS[i];
    return beam;
}

vec3 crtSampleColor(vec2 uv) {
    vec3 beam = crtSampleHorizontalBeam(uv);
    vec2 spread = 1.0 + abs(uv - 0.5) * 2.25;
    float k = clamp(crtChromatic, 0.0, CRT_MAX_CHROMATIC);
    vec2 o = vec2(k * PixelSize().x * spread.x, k * PixelSize().y * 0.35 * spread.y);
    vec3 shifted = vec3(resolveClamped(uv + o).r, beam.g, resolveClamped(uv - o).b);
    return mix(beam, shifted, clamp(0.35 + 0.12 * k, 0.0, 1.0));
}

const float PI = 3.14159265358979;

vec3 crtScanlineFactor(vec3 x) {
    float l = clamp(luma(x), 0.0, 1.0);
    float phase = gl_FragCoord.y * PI + sin(Time() * 7.0) * 0.35;
    float wave = 0.5 + 0.5 * cos(phase);
    wave *= wave;
    float line = mix(0.22 + 0.35 * l, 1.0, wave);
    return vec3(mix(1.0, line, clamp(crtScanlineStrength, 0.0, 1.0)));
}

const vec3 PHOSPHOR_TRIADS[3] = vec3[](vec3(1.18, 0.8, 0.8), vec3(0.8, 1.18, 0.8), vec3(0.8, 0.8, 1.18));

vec3 crtPhosphorMask() {
    vec3 triad = PHOSPHOR_TRIADS[int(mod(floor(gl_FragCoord.x), 3.0))];
    bool oddRow = (int(floor(gl_FragCoord.y)) & 1) != 0;
    triad *= oddRow ? CRT_ODD_ROW : 1.0;
    return mix(vec3(1.0), triad, clamp(crtMaskStrength, 0.0, 1.0));
}

vec3 applyCRT(vec2 uv, vec3 x0) {
    float a = clamp(crtAmount, 0.0, 1.0);
    vec2 w = crtWarpUV(uv);
    vec3 crt = crtSampleColor(w);
    crt *= crtScanlineFactor(crt) * crtPhosphorMask();
    vec2 edge = abs(w * 2.0 - 1.0);
    float e = dot(edge, edge);
    float vignette = clamp(1.0 - CRT_VIGNETTE * e, 0.0, 1.0);
    float shimmer = 0.985 + 0.015 * sin(gl_FragCoord.y * 0.35 + Time() * 11.0);
    crt *= mix(1.0, vignette * shimmer, CRT_VIGNETTE_WEIGHT) * crtScreenMask(w);
    vec3 result = max(mix(x0, crt, a), 0.0);
    return outputColorSpace == OUTPUT_HDR10 ? clamp(result, 0.0, 1.0) : result;
}

void main() {
    vec2 uv = frag_tex_coord;
#ifndef RAY_TRACED_MODULE
    if (cubemapCaptureMode != 0) uv = crtRuntime.xy + uv * crtRuntime.zw;
#endif
    vec3 color = resolvePostColor(uv);
    if (crtMode != 0) color = applyCRT(uv, color);
    if (outputColorSpace != OUTPUT_HDR10 && ditherMode == DITHER_ORDERED) color = dither(color);
    out_color = vec4(color, 1.0);
}
