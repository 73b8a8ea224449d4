/*
 * Turns a post plan and a GLSL dialect into vertex and fragment shader text, written into buffers
 * the caller supplies. A plan's feature bits do not select different code: they become 0 or 1
 * macros placed ahead of one fixed fragment body, whose preprocessor branches then drop the stages
 * not wanted. The dialect is either parsed from a word or picked from the context's tier and
 * version, and changes only the short preamble around that body. The returned description carries
 * a hash of the plan, dialect and finished text. The tables here are constant, so builds share no
 * state through them.
 */
#include "renderer/glx/post/shader_source.h"

#include "base/text/format.h"
#include "base/text/text.h"
#include "renderer/glx/core/glsl.h"

namespace {

constexpr uint32_t kSourceHashSeed = 0x0D0C69B7;
constexpr uint32_t kSourceHashPrime = 16777619;
// From GLSL 3.30 on, an output location can be written in the shader without an extension.
// Dialects 130 and 150 lie below this and get a plain out declaration.
constexpr int kFirstLayoutVersion = 330;
constexpr int kFirstModernPostVersion = 40;  ///< 4.0: the 410 dialect needs more.

// Pairs a plan bit with the tail of its macro name; WriteDefines puts GLX_POST_ in front, so the
// shader macro is spelled like the C++ flag.
struct FeatureDefine {
    uint32_t bit;
    const char* name;
};

// Order is part of the generated text and so of its hash: moving an entry changes the hash of
// every plan. Where features overlap, the body's #elif chains decide: Reinhard wins over ACES, and
// the legacy gamma branch is reached only when SCENE_LINEAR is 0.
constexpr FeatureDefine kFirstDefines[] = {
    {GLX_POST_LEGACY_GAMMA, "LEGACY_GAMMA"},
    {GLX_POST_SCENE_LINEAR, "SCENE_LINEAR"},
    {GLX_POST_LIFT_GAMMA_GAIN, "LIFT_GAMMA_GAIN"},
    {GLX_POST_WHITE_POINT, "WHITE_POINT"},
    {GLX_POST_LUT_3D, "LUT_3D"},
    {GLX_POST_TONEMAP_REINHARD_SIMPLE, "TONEMAP_REINHARD_SIMPLE"},
    {GLX_POST_TONEMAP_ACES_FITTED, "TONEMAP_ACES_FITTED"},
};
// The body tests only these short names for tone mapping. With the Reinhard bit set,
// GLX_POST_TONEMAP_REINHARD expands to GLX_POST_TONEMAP_REINHARD_SIMPLE and then to 1.
constexpr const char* kToneMapAliases = "#define GLX_POST_TONEMAP_REINHARD GLX_POST_TONEMAP_REINHARD_SIMPLE\n"
                                        "#define GLX_POST_TONEMAP_ACES GLX_POST_TONEMAP_ACES_FITTED\n";
// BT.2020 wins over Display P3, gamut compress over clip, and PQ over sRGB when both bits of a
// pair are set. CRT is costly: glxCrt calls glxResolve seven times on top of the call in main, so
// the enabled colour stages run eight times per pixel.
constexpr FeatureDefine kLaterDefines[] = {
    {GLX_POST_ENCODE_SRGB, "ENCODE_SRGB"},
    {GLX_POST_ENCODE_HDR10_PQ, "ENCODE_HDR10_PQ"},
    {GLX_POST_LINEAR_OUTPUT, "LINEAR_OUTPUT"},
    {GLX_POST_BT2020_OUTPUT, "BT2020_OUTPUT"},
    {GLX_POST_GAMUT_COMPRESS, "GAMUT_COMPRESS"},
    {GLX_POST_GAMUT_CLIP, "GAMUT_CLIP"},
    {GLX_POST_OUTPUT_TRANSFORM, "OUTPUT_TRANSFORM"},
    {GLX_POST_BLOOM_COMBINE, "BLOOM_COMBINE"},
    {GLX_POST_GREYSCALE, "GREYSCALE"},
    {GLX_POST_DISPLAY_P3_OUTPUT, "DISPLAY_P3_OUTPUT"},
    {GLX_POST_HDR_HEADROOM_OUTPUT, "HDR_HEADROOM_OUTPUT"},
    {GLX_POST_CRT, "CRT"},
};

// Reads the fixed-function vertex, texture coordinate and matrix built-ins, so whoever draws must
// feed those. This is also why dialects from 150 up ask for the compatibility profile: core has
// none of these names.
constexpr const char* kVertexBody = "void main() {\n\tv_TexCoord = gl_MultiTexCoord0.st;\n\tgl_Position = "
                                    "gl_ModelViewProjectionMatrix * gl_Vertex;\n}\n";

// Declared for every plan, even when no branch reads them. The grading LUT is a 2D atlas of n
// slices side by side, n * n wide and n high. With u_LutParams.y at 15, n is 16 and the atlas is
// 256 by 16; a scaled blue of 0.5 lands at 7.5, so slices 7 and 8 are sampled and mixed half and
// half.
constexpr const char* kSamplers =
    "uniform sampler2D u_Scene;\nuniform sampler2D u_Bloom;\nuniform sampler2D u_ColorGradeLut;\n";

/// The same for every plan; the defines choose its branches. Every value read is made finite and brought into its
/// range, and every colour is kept finite and not negative.
constexpr const char* kFragmentBody = R"(uniform vec4 u_PostParams0;
uniform vec4 u_OutputParams1;
uniform vec4 u_LegacyParams;
uniform vec4 u_BloomParams;
uniform vec4 u_CrtParams0;
uniform vec4 u_CrtParams1;
uniform vec4 u_Lift;
uniform vec4 u_InvGamma;
uniform vec4 u_Gain;
uniform vec4 u_WhitePoint0;
uniform vec4 u_WhitePoint1;
uniform vec4 u_WhitePoint2;
uniform vec4 u_LutParams;
#define GLX_POST_SAFE_MAX 65504.0
bool glxIsBad(float v) { return !(v == v) || abs(v) > GLX_POST_SAFE_MAX; }
float glxParam(float v, float fallback, float lo, float hi) { return glxIsBad(v) ? fallback : clamp(v, lo, hi); }
vec3 glxSafe(vec3 c) {
	return vec3(glxIsBad(c.r) ? 0.0 : max(c.r, 0.0), glxIsBad(c.g) ? 0.0 : max(c.g, 0.0), glxIsBad(c.b) ? 0.0 : max(c.b, 0.0));
}
float glxExposure() { return glxParam(u_PostParams0.x, 1.0, 0.0, 64.0); }
float glxPaperWhite() { return glxParam(u_PostParams0.y, 203.0, 1.0, 10000.0); }
float glxMaxOutput() { float pw = glxPaperWhite(); return max(glxParam(u_PostParams0.z, pw, pw, 10000.0), pw); }
float glxHeadroom() {
	float fallback = max(glxMaxOutput() / max(glxPaperWhite(), 0.001), 1.0);
	return max(glxParam(u_OutputParams1.x, fallback, 1.0, 64.0), 1.0);
}
float glxGreyscale() { return glxParam(u_PostParams0.w, 0.0, 0.0, 1.0); }
vec3 glxLinearToSrgb(vec3 c) {
	vec3 lo = c * 12.92;
	vec3 hi = 1.055 * pow(max(c, vec3(0.0)), vec3(1.0 / 2.4)) - 0.055;
	return vec3(c.r < 0.0031308 ? lo.r : hi.r, c.g < 0.0031308 ? lo.g : hi.g, c.b < 0.0031308 ? lo.b : hi.b);
}
vec3 glxLiftGammaGain(vec3 c) {
	vec3 lift = vec3(glxParam(u_Lift.x, 0.0, -1.0, 1.0), glxParam(u_Lift.y, 0.0, -1.0, 1.0), glxParam(u_Lift.z, 0.0, -1.0, 1.0));
	vec3 invGamma = vec3(glxParam(u_InvGamma.x, 1.0, 0.0001, 10000.0), glxParam(u_InvGamma.y, 1.0, 0.0001, 10000.0),
		glxParam(u_InvGamma.z, 1.0, 0.0001, 10000.0));
	vec3 gain = vec3(glxParam(u_Gain.x, 1.0, 0.0, 64.0), glxParam(u_Gain.y, 1.0, 0.0, 64.0), glxParam(u_Gain.z, 1.0, 0.0, 64.0));
	return glxSafe(pow(max(c + lift, vec3(0.0)), invGamma) * gain);
}
vec3 glxRow(vec4 row, vec3 identity) {
	return vec3(glxIsBad(row.x) ? identity.x : row.x, glxIsBad(row.y) ? identity.y : row.y, glxIsBad(row.z) ? identity.z : row.z);
}
vec3 glxWhitePoint(vec3 c) {
	vec3 r0 = glxRow(u_WhitePoint0, vec3(1.0, 0.0, 0.0));
	vec3 r1 = glxRow(u_WhitePoint1, vec3(0.0, 1.0, 0.0));
	vec3 r2 = glxRow(u_WhitePoint2, vec3(0.0, 0.0, 1.0));
	return glxSafe(vec3(dot(r0, c), dot(r1, c), dot(r2, c)));
}
vec3 glxLut(vec3 c) {
	float scale = glxParam(u_LutParams.x, 4.0, 0.001, 64.0);
	float last = floor(glxParam(u_LutParams.y, 1.0, 1.0, 63.0) + 0.5);
	float inverseScale = glxParam(u_LutParams.w, 1.0 / scale, 0.000015258789, 1000.0);
	float n = last + 1.0;
	vec3 p = clamp(c * inverseScale, 0.0, 1.0) * last;
	float slice = floor(p.b);
	float next = min(slice + 1.0, last);
	vec2 atlas = vec2(n * n, n);
	vec3 a = GLX_POST_SAMPLE2D(u_ColorGradeLut, (vec2(p.r + slice * n, p.g) + 0.5) / atlas).rgb;
	vec3 b = GLX_POST_SAMPLE2D(u_ColorGradeLut, (vec2(p.r + next * n, p.g) + 0.5) / atlas).rgb;
	return glxSafe(mix(a, b, fract(p.b)) * scale);
}
vec3 glxReinhard(vec3 c) { return c / (c + 1.0); }
vec3 glxAces(vec3 c) { return clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0); }
vec3 glxToBt2020(vec3 c) {
	return mat3(vec3(0.6274, 0.0691, 0.0164), vec3(0.3293, 0.9195, 0.0880), vec3(0.0433, 0.0114, 0.8956)) * c;
}
vec3 glxToDisplayP3(vec3 c) {
	return mat3(vec3(0.8225, 0.0332, 0.0171), vec3(0.1775, 0.9668, 0.0724), vec3(0.0, 0.0, 0.9105)) * c;
}
vec3 glxEncodePq(vec3 c) {
	vec3 nits = clamp(c * glxPaperWhite(), 0.0, glxMaxOutput()) / 10000.0;
	vec3 p = pow(nits, vec3(0.1593017578125));
	return pow((0.8359375 + 18.8515625 * p) / (1.0 + 18.6875 * p), vec3(78.84375));
}
vec3 glxFinalOutput(vec3 c) {
#if GLX_POST_GREYSCALE
	float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
	c = mix(c, vec3(luma), glxGreyscale());
#endif
#if !GLX_POST_OUTPUT_TRANSFORM
	return glxSafe(c);
#elif GLX_POST_HDR_HEADROOM_OUTPUT
	return clamp(glxSafe(c), 0.0, glxHeadroom());
#else
	return clamp(glxSafe(c), 0.0, 1.0);
#endif
}
vec3 glxResolve(vec2 uv) {
	vec3 c = glxSafe(GLX_POST_SAMPLE2D(u_Scene, uv).rgb);
#if GLX_POST_BLOOM_COMBINE
	c += glxSafe(GLX_POST_SAMPLE2D(u_Bloom, uv).rgb) * glxParam(u_BloomParams.x, 0.0, 0.0, 64.0);
#endif
#if GLX_POST_OUTPUT_TRANSFORM && GLX_POST_SCENE_LINEAR
	c = glxSafe(c * glxExposure() * glxParam(u_LegacyParams.y, 1.0, 0.0, 64.0));
#if GLX_POST_LIFT_GAMMA_GAIN
	c = glxLiftGammaGain(c);
#endif
#if GLX_POST_WHITE_POINT
	c = glxWhitePoint(c);
#endif
#if GLX_POST_LUT_3D
	c = glxLut(c);
#endif
#if GLX_POST_TONEMAP_REINHARD
	c = glxReinhard(c);
#elif GLX_POST_TONEMAP_ACES
	c = glxAces(c);
#endif
#if GLX_POST_BT2020_OUTPUT
	c = glxToBt2020(c);
#elif GLX_POST_DISPLAY_P3_OUTPUT
	c = glxToDisplayP3(c);
#endif
#if GLX_POST_GAMUT_COMPRESS
	c = clamp(glxSafe(c), 0.0, glxHeadroom());
#elif GLX_POST_GAMUT_CLIP
	c = clamp(glxSafe(c), 0.0, 1.0);
#endif
#if GLX_POST_ENCODE_HDR10_PQ
	c = glxEncodePq(c);
#elif GLX_POST_ENCODE_SRGB
	c = glxLinearToSrgb(clamp(c, 0.0, 1.0));
#endif
#elif GLX_POST_OUTPUT_TRANSFORM && GLX_POST_LEGACY_GAMMA
	c = pow(c, vec3(glxParam(u_LegacyParams.x, 1.0, 0.01, 16.0))) * glxParam(u_LegacyParams.y, 1.0, 0.0, 64.0);
#endif
	return glxFinalOutput(c);
}
#if GLX_POST_CRT
vec3 glxCrt(vec2 uv, vec3 uncorrected) {
	float amount = glxParam(u_CrtParams0.x, 0.0, 0.0, 1.0);
	float scanline = glxParam(u_CrtParams0.y, 0.55, 0.0, 1.0);
	float maskStrength = glxParam(u_CrtParams0.z, 0.35, 0.0, 1.0);
	float curvature = glxParam(u_CrtParams0.w, 0.01, 0.0, 0.25);
	float chromatic = glxParam(u_CrtParams1.x, 1.35, 0.0, 8.0);
	float time = glxParam(u_CrtParams1.y, 0.0, 0.0, 86400.0);
	vec2 texel = vec2(glxParam(u_CrtParams1.z, 1.0, 0.000001, 1.0), glxParam(u_CrtParams1.w, 1.0, 0.000001, 1.0));
	vec2 centred = uv * 2.0 - 1.0;
	centred *= 1.0 + (centred * centred).yx * curvature * 1.6;
	centred.x *= 1.0 + centred.y * centred.y * curvature * 0.25;
	centred.y *= 1.0 + centred.x * centred.x * curvature * 0.20;
	vec2 warped = centred * 0.5 + 0.5;
	vec2 edges = min(warped, 1.0 - warped);
	float screen = smoothstep(0.0, 0.018, edges.x) * smoothstep(0.0, 0.018, edges.y);
	vec3 beam = glxResolve(warped + vec2(-2.0 * texel.x, 0.0)) * 0.08 + glxResolve(warped + vec2(-texel.x, 0.0)) * 0.22
		+ glxResolve(warped) * 0.40 + glxResolve(warped + vec2(texel.x, 0.0)) * 0.22
		+ glxResolve(warped + vec2(2.0 * texel.x, 0.0)) * 0.08;
	vec2 spread = 1.0 + abs(uv - 0.5) * 2.25;
	vec2 offset = vec2(chromatic * texel.x * spread.x, chromatic * texel.y * 0.35 * spread.y);
	vec3 split = vec3(glxResolve(warped + offset).r, beam.g, glxResolve(warped - offset).b);
	vec3 c = mix(beam, split, clamp(0.35 + chromatic * 0.12, 0.0, 1.0));
	float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
	float phase = gl_FragCoord.y * 3.14159265 + sin(time * 7.0) * 0.35;
	float wave = 0.5 + 0.5 * cos(phase);
	wave *= wave;
	float line = mix(0.22 + luma * 0.35, 1.0, wave);
	c *= mix(1.0, line, scanline);
	float column = mod(floor(gl_FragCoord.x), 3.0);
	vec3 triad = column < 0.5 ? vec3(1.18, 0.80, 0.80) : (column < 1.5 ? vec3(0.80, 1.18, 0.80) : vec3(0.80, 0.80, 1.18));
	if (mod(floor(gl_FragCoord.y), 2.0) > 0.5) triad *= 0.94;
	c *= mix(vec3(1.0), triad, maskStrength);
	float edge = length(uv - 0.5) * 2.0;
	float vignette = clamp(1.0 - edge * 0.22, 0.0, 1.0) * (0.985 + 0.015 * sin(gl_FragCoord.y * 0.35 + time * 11.0));
	c *= mix(1.0, vignette, 0.85);
	c *= screen;
	c = mix(uncorrected, c, amount);
#if GLX_POST_HDR_HEADROOM_OUTPUT
	return clamp(glxSafe(c), 0.0, glxHeadroom());
#else
	return clamp(glxSafe(c), 0.0, 1.0);
#endif
}
#endif
void main() {
	vec3 c = glxResolve(v_TexCoord);
#if GLX_POST_CRT
	c = glxCrt(v_TexCoord, c);
#endif
	glx_FragColor = vec4(c, 1.0);
}
)";

// Writes a line for clear bits too, with value 0. GLSL, unlike C, does not read an undefined name
// in #if as 0, so a feature the body tests must have an entry in one of the tables.
void WriteDefines(GlslText& text, std::span<const FeatureDefine> defines, uint32_t features) {
    for (const FeatureDefine& define : defines) text.Define("GLX_POST_", define.name, features & define.bit ? 1 : 0);
}

// Xor first, then multiply, with unsigned wraparound. The result depends on the order of the
// words, so SourceHash must keep its sequence fixed for hashes to stay comparable.
uint32_t Mix(uint32_t hash, uint32_t word) { return (hash ^ word) * kSourceHashPrime; }

// Covers the plan's own hash and feature bits as well as the text, so two plans that generate
// identical source but differ in plan.hash are still mixed from different input.
uint32_t SourceHash(const GLxPostPlan& plan, GLxPostTarget target, int version, std::string_view vertex,
                    std::string_view fragment) {
    // The same step as Mix, with the seed as the starting hash and the target as the first word.
    uint32_t hash = (kSourceHashSeed ^ static_cast<uint32_t>(target)) * kSourceHashPrime;
    hash = Mix(hash, static_cast<uint32_t>(version));
    hash = Mix(hash, plan.hash);
    hash = Mix(hash, plan.features);
    // Vertex bytes run straight into fragment bytes with no separator or length between them.
    for (const std::string_view text : {vertex, fragment}) {
        // The cast to uint8_t matters where char is signed: a byte of 0x80 or more would otherwise
        // widen to 0xFFFFFF80 and up, and the hash would differ between platforms.
        for (const char byte : text) hash = Mix(hash, static_cast<uint8_t>(byte));
    }
    // Zero is never returned, which leaves it free to mean that there is no hash.
    return hash ? hash : 1;
}

// One accepted spelling of a dialect; several spellings may lead to the same target.
struct TargetName {
    const char* text;
    GLxPostTarget target;
};

// Whole words only, with no prefix matching. The compat spellings start at 150, matching the
// dialects whose #version line names the compatibility profile. A new dialect needs its spellings
// here before it can be chosen by name.
constexpr TargetName kTargetNames[] = {
    {"120", GLxPostTarget::kGlsl120},
    {"glsl120", GLxPostTarget::kGlsl120},
    {"glsl-120", GLxPostTarget::kGlsl120},
    {"130", GLxPostTarget::kGlsl130},
    {"glsl130", GLxPostTarget::kGlsl130},
    {"glsl-130", GLxPostTarget::kGlsl130},
    {"150", GLxPostTarget::kGlsl150},
    {"glsl150", GLxPostTarget::kGlsl150},
    {"glsl150-compat", GLxPostTarget::kGlsl150},
    {"glsl-150-compat", GLxPostTarget::kGlsl150},
    {"330", GLxPostTarget::kGlsl330},
    {"glsl330", GLxPostTarget::kGlsl330},
    {"glsl330-compat", GLxPostTarget::kGlsl330},
    {"glsl-330-compat", GLxPostTarget::kGlsl330},
    {"410", GLxPostTarget::kGlsl410},
    {"glsl410", GLxPostTarget::kGlsl410},
    {"glsl410-compat", GLxPostTarget::kGlsl410},
    {"glsl-410-compat", GLxPostTarget::kGlsl410},
};

}  // namespace

// The description holds lengths and not pointers, so the text lives only in the caller's two
// buffers. An invalid plan does not end the build early: text, hash and lengths are still filled
// in, and the caller must look at valid before using them.
GLxPostSourceDescription GLX_BuildPostSource(const GLxPostPlan& plan, GLxPostTarget target, std::span<char> vertexText,
                                             std::span<char> fragmentText) {
    const int version = GLX_GlslDialectVersion(target);
    // GLSL 1.20 is the one dialect here with varying, texture2D and gl_FragColor; every other
    // target takes the in/out form.
    const bool legacy = target == GLxPostTarget::kGlsl120;
    // Profiles begin with GLSL 1.50, where leaving the word out means core and would lose the
    // built-ins the vertex body reads. Target kGlsl150 with version 150 gives "#version 150
    // compatibility", while 130 gets no suffix. The test relies on the enumerators being declared
    // in rising dialect order.
    const char* versionLine =
        B_FormatTemp("#version %i%s\n", version, target >= GLxPostTarget::kGlsl150 ? " compatibility" : "");

    GlslText vertex(vertexText);
    // A #version directive may be preceded only by comments and white space, so it is appended
    // first. A version of 0 writes none, and GLSL then assumes 1.10.
    if (version) vertex.Append(versionLine);
    // The name and type must match the fragment shader's input below, or the two stages will not
    // link.
    vertex.Append(legacy ? "varying vec2 v_TexCoord;\n" : "out vec2 v_TexCoord;\n");
    vertex.Append(kVertexBody);

    GlslText fragment(fragmentText);
    if (version) fragment.Append(versionLine);
    // This line is hashed with the rest, so changing its text changes every source hash.
    fragment.Append("// GLx generated post/output shader source v8.\n");
    // All defines go ahead of the body because the preprocessor works from top to bottom and its
    // #if lines need the values by then.
    WriteDefines(fragment, kFirstDefines, plan.features);
    fragment.Append(kToneMapAliases);
    WriteDefines(fragment, kLaterDefines, plan.features);
    // Two names, GLX_POST_SAMPLE2D and glx_FragColor, hide the dialect differences, so the shared
    // body must sample and write its result through them and not through the built-ins.
    if (legacy) {
        fragment.Append(
            "varying vec2 v_TexCoord;\n#define GLX_POST_SAMPLE2D texture2D\n#define glx_FragColor gl_FragColor\n");
    } else {
        fragment.Append("in vec2 v_TexCoord;\n#define GLX_POST_SAMPLE2D texture\n");
        // 130 and 150 give "out vec4", while 330 and 410 pin the output to location 0.
        fragment.Append(version < kFirstLayoutVersion ? "out vec4 glx_FragColor;\n"
                                                      : "layout(location = 0) out vec4 glx_FragColor;\n");
    }
    fragment.Append(kSamplers);
    fragment.Append(kFragmentBody);

    // Either buffer being too small spoils the pair, since both stages are needed for one program.
    const bool fits = vertex.Fits() && fragment.Fits();
    // valid and truncated are never both true, but both are false when the plan's description was
    // invalid, whether or not the text fitted. So truncated means that larger buffers alone would
    // have made the result valid.
    return {.valid = plan.descriptionValid && fits,
            .truncated = plan.descriptionValid && !fits,
            .target = target,
            .version = version,
            .sourceHash = SourceHash(plan, target, version, vertex.View(), fragment.View()),
            .features = plan.features,
            .vertexLength = static_cast<int>(vertex.View().size()),
            .fragmentLength = static_cast<int>(fragment.View().size())};
}

// On failure target keeps its earlier value, so a caller can load a default before the call.
bool GLX_ParsePostShaderTarget(std::string_view text, GLxPostTarget& target) {
    for (const TargetName& name : kTargetNames) {
        if (B_SameTextNoCase(text, name.text)) {
            target = name.target;
            return true;
        }
    }
    return false;
}

// Picks the newest dialect that both the tier and the version allow. A GL41 tier on a 4.1 context
// gives 410; the same tier reporting 4.0 falls through to 330.
GLxPostTarget GLX_AutomaticPostTarget(GLxTier tier, GLxVersion version) {
    // Only these two tiers can reach 410; any other gets 330 at most, however high its version.
    if ((tier == GLxTier::kGL41 || tier == GLxTier::kGL46) &&
        version.major * 10 + version.minor > kFirstModernPostVersion) {
        return GLxPostTarget::kGlsl410;
    }
    // The tier caps the choice before the version is looked at: a tier below GL3X gets 120 even on
    // a 4.6 context. This depends on tiers being declared in rising order.
    if (tier < GLxTier::kGL3X) return GLxPostTarget::kGlsl120;
    // Tested from the highest down, because a 3.3 context meets all three conditions. Version 3.1
    // fails the first two and gets 130.
    if (version.AtLeast({3, 3})) return GLxPostTarget::kGlsl330;
    if (version.AtLeast({3, 2})) return GLxPostTarget::kGlsl150;
    if (version.AtLeast({3, 0})) return GLxPostTarget::kGlsl130;
    // Reached when the tier is GL3X or above but the reported version is below 3.0.
    return GLxPostTarget::kGlsl120;
}
