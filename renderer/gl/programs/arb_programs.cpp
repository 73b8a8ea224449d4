/*
 * Builds the set of ARB assembly programs from texts and cvars, switches them on and off, and
 * feeds the blur programs their samples. RB_BuildARBPrograms generates the names and BuildSet
 * compiles group by group: a rejected required program deletes the whole set, while a rejected
 * optional group only leaves its flag in the status false. Binding passes through SetTarget or
 * RB_CompileARBProgram, which both keep a mirror of the driver's state, so a bind made elsewhere
 * would go unnoticed and later ones could be skipped wrongly. RB_SetBlurKernel writes to whatever
 * fragment program is bound, so bind first.
 */
#include "renderer/gl/programs/arb_programs.h"

#include <algorithm>
#include <cstring>

#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/post/chain.h"
#include "renderer/gl/post/chain_state.h"
#include "renderer/gl/post/effects.h"
#include "renderer/gl/programs/program_text.h"

/// The chain of framebuffers grades through its look-up image.

namespace {

/// Of the smallest blur that the glow and the screen copies use.
constexpr int kScreenBlurTaps = 6;
constexpr int kMotionBlurTaps = 7;
// Limits the bloom filter cvar, the arrays of BlurKernel and the local parameters that
// RB_SetBlurKernel writes.
constexpr int kMaxBlurTaps = 20;

struct ProgramSet {
    // Generated and deleted together, so a nonzero names[0] stands for the whole set being
    // present.
    std::array<GLuint, kArbProgramCount> names{};
    ArbProgramStatus status{};
};
ProgramSet set;

/// What the driver has bound on each target, and whether the target is on.
struct TargetState {
    // Stays set while the target is off, so switching the same program on again needs no new bind.
    GLuint bound = 0;
    bool enabled = false;
};
struct Targets {
    TargetState vertex, fragment;
} targets;

// Kept outside the set because deletion resets that, and build numbers must go on rising.
unsigned buildCount;

GLenum TargetOf(ArbProgramKind kind) {
    return kind == ArbProgramKind::kFragment ? GL_FRAGMENT_PROGRAM_ARB : GL_VERTEX_PROGRAM_ARB;
}

TargetState& StateOf(ArbProgramKind kind) {
    return kind == ArbProgramKind::kFragment ? targets.fragment : targets.vertex;
}

// Name 0 only disables the target and leaves the driver's binding alone. Calls that would change
// nothing are skipped by comparing with the mirror. The enabled flag is raised here but not
// lowered, since the other target may still be on; the callers settle that.
void SetTarget(ArbProgramKind kind, GLuint name) {
    TargetState& state = StateOf(kind);
    const GLenum target = TargetOf(kind);
    if (name == 0) {
        if (state.enabled) gl.Disable(target);
        state.enabled = false;
        return;
    }
    if (state.bound != name) gl.BindProgramARB(target, name);
    state.bound = name;
    if (!state.enabled) gl.Enable(target);
    state.enabled = true;
    set.status.arbProgramsEnabled = true;
}

void RB_UnbindARBPrograms() {
    SetTarget(ArbProgramKind::kVertex, 0);
    SetTarget(ArbProgramKind::kFragment, 0);
    set.status.arbProgramsEnabled = false;
}

bool Compile(ArbProgram slot, ArbProgramKind kind, const char* text) {
    return RB_CompileARBProgram(kind, text, set.names[slot]);
}

bool Compile(ArbProgram slot, ArbProgramKind kind, const ProgramText& text) {
    return Compile(slot, kind, text.c_str());
}

bool ShadowedLightsWanted() {
    // The shadowed light text samples texture[2] besides units 0 and 1, hence at least three
    // units.
    return (r_dlightShadows->integer || r_shadowCorrectness->integer) && display.config.textureUnitCount > 2;
}

OutputTextSettings ReadOutputSettings() {
    return {.sceneLinear = R_SceneLinear(),
            .lutActive = R_ColorGradeLutActive(),
            .colorGrade = r_colorGrade->integer,
            .toneMap = r_tonemap->integer,
            .greyscale = r_greyscale->value};
}

// Keeps passes at 1 or more and blendBase within 0..passes - 1, so that at least one level is left
// to sum. With 5 passes and a base of 7, the base becomes 4 and one level is summed; with 0
// passes, they become 1 and 0.
BloomTextSettings ReadBloomSettings() {
    const int passes = std::max(r_bloom_passes->integer, 1);
    return {.thresholdMode = r_bloom_threshold_mode->integer,
            .softKnee = r_bloom_soft_knee->value,
            .modulate = r_bloom_modulate->integer,
            .passes = passes,
            .blendBase = std::clamp(r_bloom_blend_base->integer, 0, passes - 1)};
}

bool BuildLightPrograms(ProgramText& text) {
    for (const auto& [slot, eye] : {std::pair{ARBP_DLIGHT_VP, FogEye::kNone},
                                    {ARBP_DLIGHT_FOG_IN_VP, FogEye::kInside},
                                    {ARBP_DLIGHT_FOG_OUT_VP, FogEye::kOutside}}) {
        RB_DlightVertexProgramText(text, eye);
        if (!Compile(slot, ArbProgramKind::kVertex, text)) return false;
    }
    // Values 0..7 cover each mix of fog, two-sided and line without shadow. Fog with line is 1 + 4
    // = 5, which lands in slot ARBP_DLIGHT_FP + 5.
    for (uint32_t bits = 0; bits < kLightProgramShadow; ++bits) {
        RB_DlightProgramText(text, bits, false);
        if (!Compile(R_LightFragmentProgram(bits), ArbProgramKind::kFragment, text)) return false;
    }
    return true;
}

/// Optional: without them lights cast no shadows.
void BuildShadowedLightPrograms(ProgramText& text) {
    if (!ShadowedLightsWanted()) return;
    for (uint32_t bits = kLightProgramShadow; bits < kLightProgramCount; ++bits) {
        RB_DlightProgramText(text, bits, true);
        // The first rejection ends the group with its flag still false. Slots 8..15 have names all
        // the same, so the flag, not the name, tells whether they can be used.
        if (!Compile(R_LightFragmentProgram(bits), ArbProgramKind::kFragment, text)) {
            return R_Warn("^3WARNING: ARB dynamic light shadow programs failed; disabling r_dlightShadows on GLx.\n");
        }
    }
    set.status.dlightShadowProgramsReady = true;
}

void BuildSunReceiverPrograms() {
    if (display.config.textureUnitCount <= 1) return;
    set.status.sunShadowProgramsReady =
        Compile(ARBP_SUN_RECEIVER_VP, ArbProgramKind::kVertex, kSunReceiverVertexText) &&
        Compile(ARBP_SUN_RECEIVER_FP, ArbProgramKind::kFragment, kSunReceiverFragmentText);
    // The flag covers the pair, as neither half is used alone. The warning appears only to those
    // who asked for these shadows.
    if (!set.status.sunShadowProgramsReady && r_csmShadows->integer) {
        R_Warn("^3WARNING: ARB sky-sun shadow programs failed; disabling r_csmShadows on GLx for this session.\n");
    }
}

void BuildLiquidPrograms(ProgramText& text) {
    bool ready = Compile(ARBP_LIQUID_VP, ArbProgramKind::kVertex, kLiquidVertexText);
    RB_LiquidRefractionText(text);
    // Once one program is rejected, the && skips the remaining compiles. The build itself goes on.
    ready = ready && Compile(ARBP_LIQUID_REFRACT_FP, ArbProgramKind::kFragment, text);
    RB_LiquidReflectionText(text);
    ready = ready && Compile(ARBP_LIQUID_REFLECT_FP, ArbProgramKind::kFragment, text);
    set.status.liquidProgramsReady = ready;
    if (!ready) R_Warn("...per-fragment liquid programs unavailable; enhanced liquids use the projective fallback\n");
}

/// A program that only a setting asks for. Without it the setting does nothing until the renderer starts again.
struct OptionalProgram {
    // The address of the cvar pointer, not its value, so that the table reads the pointer when
    // programs are built rather than when the table is initialised.
    CvarRecord* const* wanted;
    ArbProgram slot;
    const char* const* text;
    bool ArbProgramStatus::*ready;
    const char* warning;
};

const OptionalProgram kOptionalPrograms[] = {
    {&r_globalFog, ARBP_GLOBAL_FOG_FP, &kGlobalFogFragmentText, &ArbProgramStatus::globalFogProgramReady,
     "WARNING: optional global fog program unavailable; r_globalFog is disabled for this renderer session\n"},
    {&r_underwater, ARBP_UNDERWATER_FP, &kUnderwaterFragmentText, &ArbProgramStatus::underwaterProgramReady,
     "WARNING: optional underwater view program unavailable; r_underwater is disabled for this renderer session\n"},
};

void BuildComposites() {
    for (const OptionalProgram& program : kOptionalPrograms) {
        // An unwanted program keeps its generated name but gets no text, and its flag stays false.
        if (!(*program.wanted)->integer) continue;
        bool& ready = set.status.*program.ready;
        ready = Compile(program.slot, ArbProgramKind::kFragment, *program.text);
        if (!ready) R_Warn("%s", program.warning);
    }
}

bool BuildPostPrograms(ProgramText& text) {
    const OutputTextSettings output = ReadOutputSettings();
    const BloomTextSettings bloom = ReadBloomSettings();
    set.status.bloomTaps = std::clamp(r_bloom_filter_size->integer, 1, kMaxBlurTaps);
    set.status.bloomBlendBase = bloom.blendBase;
    // With 5 passes and a base of 2, levels 2, 3 and 4 are summed, which makes 3.
    set.status.bloomSumLevels = bloom.passes - bloom.blendBase;

    // One buffer serves all these texts in turn, so each must be compiled before the next is
    // written.
    RB_BlurProgramText(text, kMotionBlurTaps, {.saturate = false, .clamp = true});
    if (!Compile(ARBP_BLUR7_CLAMPED_FP, ArbProgramKind::kFragment, text)) return false;
    RB_OutputProgramText(text, output);
    if (!Compile(ARBP_OUTPUT_FP, ArbProgramKind::kFragment, text)) return false;
    RB_BloomExtractText(text, bloom);
    if (!Compile(ARBP_BLOOM_EXTRACT_FP, ArbProgramKind::kFragment, text)) return false;
    RB_BlurProgramText(text, set.status.bloomTaps, {.saturate = true, .clamp = false});
    if (!Compile(ARBP_BLOOM_BLUR_FP, ArbProgramKind::kFragment, text)) return false;
    RB_BlurProgramText(text, kScreenBlurTaps, {.saturate = true, .clamp = false});
    if (!Compile(ARBP_BLUR6_FP, ArbProgramKind::kFragment, text)) return false;
    RB_BloomSumText(text, set.status.bloomSumLevels);
    if (!Compile(ARBP_BLOOM_SUM_FP, ArbProgramKind::kFragment, text)) return false;
    // The combine step is compiled twice, without the output settings and then with the same ones
    // that ARBP_OUTPUT_FP was written from.
    RB_BloomCombineText(text, nullptr);
    if (!Compile(ARBP_BLOOM_COMBINE_FP, ArbProgramKind::kFragment, text)) return false;
    RB_BloomCombineText(text, &output);
    return Compile(ARBP_BLOOM_COMBINE_OUTPUT_FP, ArbProgramKind::kFragment, text);
}

/// Everything but the optional groups must compile.
bool BuildSet(ProgramText& text) {
    if (!BuildLightPrograms(text)) return false;
    BuildShadowedLightPrograms(text);
    BuildSunReceiverPrograms();
    // A rejection here is recorded but does not stop the build.
    set.status.casterOffsetProgramReady =
        Compile(ARBP_CASTER_OFFSET_VP, ArbProgramKind::kVertex, kCasterOffsetVertexText);
    if (!Compile(ARBP_PASSTHROUGH_VP, ArbProgramKind::kVertex, kPassthroughVertexText) ||
        !Compile(ARBP_ALPHA_DEPTH_FP, ArbProgramKind::kFragment, kAlphaDepthFragmentText) ||
        !Compile(ARBP_DEPTH_FADE_FP, ArbProgramKind::kFragment, kDepthFadeFragmentText)) {
        return false;
    }
    BuildLiquidPrograms(text);
    if (!Compile(ARBP_OUTLINE_FP, ArbProgramKind::kFragment, kOutlineFragmentText)) return false;
    BuildComposites();
    return BuildPostPrograms(text);
}

// Binomial weights, which a blur of any width shares; that of 3 taps is wider and flatter.
struct BlurKernel {
    // 0 means that no kernel has been made yet.
    int taps = 0;
    std::array<float, kMaxBlurTaps> weights{};
    std::array<float, kMaxBlurTaps> offsets{};
};
BlurKernel loadedKernel;

// Needs at least 1 tap, or the shift below would be by a negative count. Six taps give the weights
// 1, 5, 10, 10, 5, 1 over 32 at offsets -2.5 to 2.5, in texels from the centre.
BlurKernel MakeKernel(int taps) {
    constexpr int kWideTaps = 3;
    constexpr std::array<float, kWideTaps> kWideWeights = {5.0f / 16, 6.0f / 16, 5.0f / 16};
    constexpr std::array<float, kWideTaps> kWideOffsets = {-1.2f, 0, 1.2f};
    BlurKernel kernel = {.taps = taps};
    if (taps == kWideTaps) {
        std::copy(kWideWeights.begin(), kWideWeights.end(), kernel.weights.begin());
        std::copy(kWideOffsets.begin(), kWideOffsets.end(), kernel.offsets.begin());
        return kernel;
    }
    double coefficient = 1;
    // The binomial coefficients of a row add up to 2^(taps - 1), so this makes the weights sum to
    // 1 and the blur keeps its brightness.
    const double scale = 1.0 / static_cast<double>(1u << (taps - 1));
    for (int k = 0; k < taps; ++k) {
        kernel.weights[k] = static_cast<float>(coefficient * scale);
        kernel.offsets[k] = static_cast<float>(k) - static_cast<float>(taps - 1) / 2;
        // Steps from one coefficient of the row to the next: for 6 taps, 1 * 5 / 1 = 5, then 5 * 4
        // / 2 = 10. Multiplying before dividing keeps each value whole.
        coefficient = coefficient * (taps - 1 - k) / (k + 1);
    }
    return kernel;
}

}  // namespace

const ArbProgramStatus& RB_ARBStatus() { return set.status; }
bool RB_ARBShadersAvailable() { return set.status.arbProgramsReady; }
// Gives 0 when there is no set, which RB_BindARBPrograms takes as the fixed functions. An optional
// program has a name even if it was rejected, so check its flag first.
GLuint RB_ARBProgram(ArbProgram program) { return set.names[program]; }

bool RB_CompileARBProgram(ArbProgramKind kind, const char* source, GLuint name) {
    // Separate from the buffer of RB_BuildARBPrograms, which source may point into.
    static ProgramText lengthened;
    const char* text = source;
    if (kind == ArbProgramKind::kFragment) {
        RB_LengthenFragmentText(lengthened, source);
        text = lengthened.c_str();
    }
    const GLenum target = TargetOf(kind);
    gl.BindProgramARB(target, name);
    // The bind above bypasses SetTarget; without this record a later SetTarget could take the old
    // program for bound and skip its bind.
    StateOf(kind).bound = name;
    gl.ProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(std::strlen(text)), text);
    // The driver reports -1 when it accepts the text, otherwise the place where parsing stopped.
    GLint position = -1;
    gl.GetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
    const GLenum error = gl.GetError();
    // The chain of framebuffers may leave this error behind with no program to blame.
    const bool refused = error == GL_INVALID_OPERATION && !RE_FramebufferChainActive();
    if (position == -1 && !refused) return true;

    const auto* complaint = reinterpret_cast<const char*>(gl.GetString(GL_PROGRAM_ERROR_STRING_ARB));
    services.Print(kPrintPlain, "^3%s Compile Error(%i,%i): %s\n^5%s\n",
                   kind == ArbProgramKind::kFragment ? "FP" : "VP", static_cast<int>(error), position,
                   complaint ? complaint : "", text);
    gl.BindProgramARB(target, 0);
    StateOf(kind).bound = 0;
    return false;
}

bool RB_CompileARBProgramOrReset(ArbProgramKind kind, const char* text, GLuint name) {
    if (RB_CompileARBProgram(kind, text, name)) return true;
    // Only the set's names are deleted; the given name remains the caller's.
    RB_DeleteARBPrograms();
    return false;
}

bool RB_BuildARBPrograms() {
    if (!glCaps.programs || !gl.GenProgramsARB) return false;
    if (set.names[0]) {
        RB_UnbindARBPrograms();
        RB_DeleteARBPrograms();
    }
    gl.GenProgramsARB(kArbProgramCount, set.names.data());
    // Rises with each attempt, even one that then fails.
    set.status.build = ++buildCount;

    static ProgramText text;
    if (!BuildSet(text)) {
        RB_DeleteARBPrograms();
        return false;
    }
    set.status.arbProgramsReady = true;
    return true;
}

void RB_DeleteARBPrograms() {
    // The state below is reset even when there is nothing to delete, so calling this twice does no
    // harm.
    if (set.names[0] && gl.DeleteProgramsARB) {
        RB_UnbindARBPrograms();
        gl.DeleteProgramsARB(kArbProgramCount, set.names.data());
    }
    // The number survives the reset, so a deleted set still reports the build it came from.
    const unsigned build = set.status.build;
    set = {};
    set.status.build = build;
    // Forgetting the bindings forces the next SetTarget to bind. Otherwise a new program that got
    // a reused name could be mistaken for one still bound.
    targets = {};
    loadedKernel = {};
}

void RB_BindARBPrograms(GLuint vertexProgram, GLuint fragmentProgram) {
    if (!glCaps.programs) return;
    SetTarget(ArbProgramKind::kVertex, vertexProgram);
    SetTarget(ArbProgramKind::kFragment, fragmentProgram);
    // Lowers the flag when both names are 0, which SetTarget does not do.
    set.status.arbProgramsEnabled = targets.vertex.enabled || targets.fragment.enabled;
}

void RB_DisableARBPrograms() {
    if (set.status.arbProgramsEnabled) RB_UnbindARBPrograms();
}

// Local parameter i gets the offset in x or y and the weight in w. For 6 horizontal taps, a width
// of 320 and a spread of 1, parameter 0 is {-2.5 / 320, 0, 0, 1 / 32}. The parameters are sent on
// each call, since they belong to the bound program; only the kernel is cached.
void RB_SetBlurKernel(int width, int height, int taps, bool horizontal, float spread) {
    taps = std::clamp(taps, 0, kMaxBlurTaps);
    // A count of 0 or less leaves the program's parameters as they were.
    if (taps == 0) return;
    if (loadedKernel.taps != taps) loadedKernel = MakeKernel(taps);
    // Turns texels into texture coordinates along the blurred axis; a size of 0 counts as 1 to
    // avoid dividing by zero.
    const float step = spread / static_cast<float>(std::max(horizontal ? width : height, 1));
    for (int i = 0; i < taps; ++i) {
        const float offset = loadedKernel.offsets[i] * step;
        RB_SetFragmentLocal(
            i, horizontal ? Vec4{offset, 0, 0, loadedKernel.weights[i]} : Vec4{0, offset, 0, loadedKernel.weights[i]});
    }
}
