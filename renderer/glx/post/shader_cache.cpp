/*
 * Keeps compiled GLSL programs for the full-screen post and output passes, and can bind one to
 * draw a frame's final pass. A plan is turned into shader text for a chosen GLSL dialect, looked
 * up by plan and source hash, and compiled and linked on a miss. GLX_PostShaderEnsure stops there,
 * while GLX_PostShaderExecuteFinal first checks the pass against the reject rules, then binds the
 * program and sets its uniforms. All of this shares the one static cache record, which also holds
 * the counters and last results that the print functions report. Cvars must be registered before
 * GLX_PostShaderInit, and a pass that was bound must be followed by GLX_PostShaderUnbind.
 */
#include "renderer/glx/post/shader_cache.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvar_row.h"
#include "renderer/glx/core/cvar_flags.h"
#include "renderer/glx/core/debug.h"
#include "renderer/glx/core/glsl.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/post/component.h"
#include "renderer/glx/post/shader_source.h"

namespace {

using namespace cvar_row;

// DebugOn and GLX_PostShaderCacheActive test their pointers before reading them. The other
// readers, such as ChooseTarget and RejectBits, do not, so GLX_PostShaderRegisterCvars has to run
// before them.
CvarRecord *r_glxPostShaderCache, *r_glxPostShaderPrecache, *r_glxPostShaderExecute, *r_glxPostShaderTarget,
    *r_glxPostShaderDebug;

// With these defaults programs are compiled at startup and kept, yet ordinary final passes are
// still refused because execute is 0. A final pass with the CRT effect ignores both the cache and
// the execute cvar; see RejectBits.
constexpr CvarRow kCvars[] = {
    DeveloperCvar(
        ZARN_CVAR(r_glxPostShaderCache), "1",
        "Compile and cache generated GLx post/output GLSL programs without enabling the owned final-pass executor."),
    DeveloperCvar(ZARN_CVAR(r_glxPostShaderPrecache), "1",
                  "Compile representative GLx post/output shader shapes during OpenGL startup."),
    DeveloperCvar(ZARN_CVAR(r_glxPostShaderExecute), "0",
                  "Experimentally bind the generated GLx GLSL shader for eligible display-referred SDR gamma and "
                  "scene-linear post/output passes, including bloom composite, greyscale, blit/capture, and hardware "
                  "HDR output. Falls back to the legacy ARB path when disabled or unsupported."),
    DeveloperCvar(ZARN_CVAR(r_glxPostShaderTarget), "0",
                  "Generated GLx post shader GLSL target: 0 auto, 120 compatibility fallback, 130, 150 compatibility, "
                  "330 compatibility, or 410 compatibility."),
    DeveloperCvar(ZARN_CVAR(r_glxPostShaderDebug), "0",
                  "Print GLx post shader cache diagnostics. Set to 2 to also dump failed GLSL source."),
};

// Upper bound on live programs. Once all are in use, TakeSlot evicts the one that was looked up
// longest ago.
constexpr int kSlots = 32;

// Indexes both kUniformNames and GLxPostProgram::locations, so a new entry needs its name at the
// same position in that table, before kUniformCount.
enum Uniform {
    kUniformScene,
    kUniformBloom,
    kUniformLut,
    kUniformPostParams0,
    kUniformOutputParams1,
    kUniformLegacyParams,
    kUniformBloomParams,
    kUniformCrtParams0,
    kUniformCrtParams1,
    kUniformLift,
    kUniformInvGamma,
    kUniformGain,
    kUniformWhitePoint0,
    kUniformWhitePoint1,
    kUniformWhitePoint2,
    kUniformLutParams,
    kUniformCount,
};
constexpr const char* kUniformNames[kUniformCount] = {
    "u_Scene",       "u_Bloom",       "u_ColorGradeLut", "u_PostParams0", "u_OutputParams1", "u_LegacyParams",
    "u_BloomParams", "u_CrtParams0",  "u_CrtParams1",    "u_Lift",        "u_InvGamma",      "u_Gain",
    "u_WhitePoint0", "u_WhitePoint1", "u_WhitePoint2",   "u_LutParams"};

// One cache entry. The plan is stored by value because SetUniforms later reads the features the
// program was built with from here.
struct GLxPostProgram {
    GLxPostPlan plan{};
    GLxPostSourceDescription source{};
    GLuint program = 0;
    // A negative location means the linked program has no such active uniform. Zero is a valid
    // location, so the zeroed default says nothing until CreateProgram has filled the array.
    std::array<GLint, kUniformCount> locations{};
    uint32_t uses = 0;
    // Value of the running counter at the last lookup; the lowest one marks the eviction victim.
    uint32_t stamp = 0;
    // False marks a hole that TakeSlot may reuse; FindSlot skips it and shutdown has nothing to
    // delete for it.
    bool valid = false;
};

/// Why the direct final pass was not taken.
enum RejectBit : uint32_t {
    // Each reason is a separate bit, so several can be reported at once: 0x3 means that both
    // execute and cache were off. GLX_PostShaderExecuteFinal also compares the whole mask with
    // this bit alone.
    kRejectExecuteOff = 0x1,
    kRejectCacheOff = 0x2,
    kRejectInvalid = 0x4,
    kRejectColorSpace = 0x8,
    kRejectTransfer = 0x20,
    kRejectColorimetry = 0x40,
    kRejectNoProgram = 0x100,
    kRejectUniform = 0x200,
};

struct Counters {
    uint32_t plansValid, plansInvalid, hits, misses, compileAttempts, compileFailures, linkFailures, sourceFailures,
        precacheRuns, precacheFailures, labels, contextlessDeletes, evictions, targetFallbacks, capabilityFallbacks;
    uint32_t candidates, eligible, attempts, binds, fallbacks, rejects, programMisses, uniformFailures;
};

// The single state record. Counters, last error and fallback flags outlive GLX_PostShaderShutdown,
// so a status print after it still shows them; GLX_PostShaderInit clears the counters and flags.
struct GLxPostShaderState {
    GLxTier tier = GLxTier::kGL12;
    GLxVersion version;
    bool ready = false;
    std::array<GLxPostProgram, kSlots> slots;
    // Slots from here up have not been used since the last shutdown. Eviction leaves the count
    // alone, so entries below it can be invalid and must be checked.
    int slotCount = 0;
    // Index of the slot whose program this code made current, or -1. ReleaseSlot and TakeSlot rely
    // on it to keep from dropping a program that is in use.
    int bound = -1;
    uint32_t stampCounter = 1;
    GLxPostTarget preferred = GLxPostTarget::kGlsl120, requested = GLxPostTarget::kGlsl120,
                  active = GLxPostTarget::kGlsl120, lastCompiled = GLxPostTarget::kGlsl120,
                  fallbackFrom = GLxPostTarget::kGlsl120, fallbackTo = GLxPostTarget::kGlsl120;
    bool requestedExplicitly = false;
    // modernSuppressed is set after a newer dialect fails to build and holds until the next
    // GLX_PostShaderInit, so the failing compile is not repeated every frame.
    bool fallbackUsed = false, targetUnsupported = false, modernSuppressed = false;
    bool lastPlanValid = false;
    uint32_t lastFeatures = 0, lastPlanHash = 0;
    GLxPostSourceDescription lastSource{};
    GLuint lastProgram = 0;
    uint32_t evictedHash = 0, evictedFeatures = 0, evictedUses = 0;
    GLxPostTarget evictedTarget = GLxPostTarget::kGlsl120;
    uint32_t lastReject = 0;
    bool lastEligible = false;
    char reason[128] = "not initialized";
    // Emptied by a successful compile or a successful bind, so text here means that neither has
    // happened since the failure.
    char error[256] = "";
    Counters counts{};
} cache;

/// The CRT's clock runs at this many frames a second.
constexpr float kFramesPerSecond = 60;
// Advanced by GLX_PostShaderCountFrame and not reset by init or shutdown, so the CRT animation
// carries on over a restart. At 60 a second, a count of 90 gives 1.5 seconds.
uint32_t framesCounted = 0;

float GLX_PostShaderSeconds() { return static_cast<float>(framesCounted) / kFramesPerSecond; }

// One shared pair of buffers, overwritten for each new plan and dialect. CreateProgram compiles
// whatever they hold, so SourceFor must have been called last for the same plan and target.
std::array<char, kGLxPostVertexTextSize> vertexText;
std::array<char, kGLxPostFragmentTextSize> fragmentText;

/// What the texts above were generated from: the same plan and dialect give the same texts again.
struct SourceKey {
    GLxPostTarget target;
    bool valid;
    uint32_t features, hash;

    bool operator==(const SourceKey&) const = default;
};
struct GeneratedSource {
    // Needed beside the key because an invalid plan with zero hash and features could equal the
    // zeroed key before any text has been generated.
    bool filled = false;
    SourceKey key{};
    GLxPostSourceDescription description{};
} generated;

/// Fills the texts for the plan and dialect, unless they hold them already; the plan is looked up every frame.
GLxPostSourceDescription SourceFor(const GLxPostPlan& plan, GLxPostTarget target) {
    const SourceKey key = {target, plan.descriptionValid, plan.features, plan.hash};
    // The texts depend on nothing but the plan and dialect, so this stays right across a restart
    // of the cache. Asking for another dialect overwrites the buffers, and going back to the first
    // generates them again.
    if (!generated.filled || !(generated.key == key)) {
        generated = {true, key, GLX_BuildPostSource(plan, target, vertexText, fragmentText)};
    }
    return generated.description;
}

void SetReason(const char* text) { B_Format(cache.reason, "%s", text); }
void SetError(const char* text) { B_Format(cache.error, "%s", text); }

// Skips 0 when the counter wraps, so a used slot never carries the stamp of an empty one.
uint32_t NextStamp() {
    if (++cache.stampCounter == 0) cache.stampCounter = 1;
    return cache.stampCounter;
}

bool DebugOn(int level = 1) { return r_glxPostShaderDebug && r_glxPostShaderDebug->integer >= level; }

// Picks the dialect in rising order of priority: the automatic choice, the cvar, suppression after
// a failed build, and last what the context offers. It runs at each lookup, so a changed cvar
// takes effect at the next one. For example, a request for 410 on a context without that dialect
// counts a capability fallback and yields 1.20.
GLxPostTarget ChooseTarget() {
    GLxPostTarget target = GLX_AutomaticPostTarget(cache.tier, cache.version);
    GLxPostTarget requested;
    cache.requestedExplicitly = GLX_ParsePostShaderTarget(r_glxPostShaderTarget->text, requested);
    if (cache.requestedExplicitly) {
        cache.requested = requested;
        target = requested;
    }
    // Comes after the cvar on purpose: even an explicit request does not bring back a dialect that
    // has failed to build.
    if (cache.modernSuppressed) target = GLxPostTarget::kGlsl120;
    if (!GLX_GlslDialectAvailable(target, cache.version)) {
        ++cache.counts.capabilityFallbacks;
        cache.targetUnsupported = true;
        target = GLxPostTarget::kGlsl120;
    }
    return target;
}

// The argument must be an element of cache.slots, since its address is compared with that of the
// bound slot.
void ReleaseSlot(GLxPostProgram& slot) {
    // OpenGL only flags a program for deletion while it is current, so it is unbound first.
    // Clearing bound also stops the index from pointing at a slot that is about to be emptied or
    // reused.
    if (cache.bound >= 0 && &cache.slots[static_cast<size_t>(cache.bound)] == &slot) {
        GLX_UseProgram(0);
        cache.bound = -1;
    }
    GLX_DeleteProgram(slot.program);
    slot = {};
}

// Hash, features, dialect and source hash must all match. The same plan built for 1.20 and for
// 3.30 therefore takes two slots.
int FindSlot(const GLxPostPlan& plan, GLxPostTarget target, uint32_t sourceHash) {
    for (int index = 0; index < cache.slotCount; ++index) {
        const GLxPostProgram& slot = cache.slots[static_cast<size_t>(index)];
        if (slot.valid && slot.plan.hash == plan.hash && slot.plan.features == plan.features &&
            slot.source.target == target && slot.source.sourceHash == sourceHash) {
            return index;
        }
    }
    return -1;
}

// Prefers a hole, then a fresh slot at the end, then eviction. The fresh slot is not counted here;
// CreateProgram raises slotCount once the build has succeeded, so a failed build leaves the count
// as it was.
int TakeSlot() {
    for (int index = 0; index < cache.slotCount; ++index) {
        if (!cache.slots[static_cast<size_t>(index)].valid) return index;
    }
    if (cache.slotCount < kSlots) return cache.slotCount;
    int oldest = -1;
    for (int index = 0; index < kSlots; ++index) {
        // The bound program may still be wanted for drawing. At most one slot is skipped, so with
        // 32 slots a victim is always found.
        if (index == cache.bound) continue;
        if (oldest < 0 ||
            cache.slots[static_cast<size_t>(index)].stamp < cache.slots[static_cast<size_t>(oldest)].stamp) {
            oldest = index;
        }
    }
    GLxPostProgram& victim = cache.slots[static_cast<size_t>(oldest)];
    if (DebugOn()) {
        R_Print("GLx post shader evicting %s source 0x%08x features 0x%08x uses %u.\n",
                GLX_GlslDialectName(victim.source.target), victim.source.sourceHash, victim.plan.features, victim.uses);
    }
    // Copied before ReleaseSlot wipes the entry, so that the status print can still describe it.
    cache.evictedHash = victim.source.sourceHash;
    cache.evictedFeatures = victim.plan.features;
    cache.evictedUses = victim.uses;
    cache.evictedTarget = victim.source.target;
    ReleaseSlot(victim);
    ++cache.counts.evictions;
    return oldest;
}

/// -1 when it could not be made.
int CreateProgram(const GLxPostPlan& plan, const GLxPostSourceDescription& source) {
    // Checked before a slot is taken, so a bad plan or an overlong source evicts nothing and does
    // not count as a compile attempt.
    if (!plan.descriptionValid || !source.valid) {
        ++cache.counts.sourceFailures;
        SetError(!plan.descriptionValid ? "post shader source plan is invalid"
                                        : "post shader source exceeded generator buffer");
        return -1;
    }
    // With a full cache this has already deleted the victim before the build starts. If the build
    // then fails, the slot stays empty and the next call reuses it.
    const int index = TakeSlot();
    ++cache.counts.compileAttempts;
    GlslBuild build = GLX_BuildProgram(vertexText.data(), fragmentText.data());
    const char* target = GLX_GlslDialectName(source.target);
    // The two link-stage failures are let through to the next block; every other failure counts as
    // a compile failure.
    if (build.failure != GlslFailure::kNone && build.failure != GlslFailure::kLink &&
        build.failure != GlslFailure::kNoProgramObject) {
        ++cache.counts.compileFailures;
        if (build.failure == GlslFailure::kNoShaderObject) {
            SetError("glCreateShader returned 0");
        } else {
            SetError(B_FormatTemp("%s %s shader compile failed for features 0x%08x", target, build.StageName(),
                                  plan.features));
            R_Warn("GLx post %s %s shader compile failed for features 0x%08x:\n", target, build.StageName(),
                   plan.features);
            GLX_PrintShaderLog(build, DebugOn(2));
        }
        return -1;
    }
    if (build.failure != GlslFailure::kNone) {
        ++cache.counts.linkFailures;
        if (build.failure == GlslFailure::kNoProgramObject) {
            SetError("glCreateProgram returned 0");
        } else {
            SetError(B_FormatTemp("%s program link failed for source 0x%08x features 0x%08x", target, source.sourceHash,
                                  plan.features));
            R_Warn("GLx post shader %s program link failed for source 0x%08x features 0x%08x:\n", target,
                   source.sourceHash, plan.features);
            GLX_PrintShaderLog(build, false);
        }
        return -1;
    }

    GLxPostProgram& slot = cache.slots[static_cast<size_t>(index)];
    slot = {.plan = plan, .source = source, .program = build.program};
    // Looked up once here so that no frame has to query names. All entries are filled before valid
    // is set.
    for (int uniform = 0; uniform < kUniformCount; ++uniform) {
        slot.locations[static_cast<size_t>(uniform)] = GLX_UniformLocation(slot.program, kUniformNames[uniform]);
    }
    GLX_AssignSamplers(slot.program, {"u_Scene", "u_Bloom", "u_ColorGradeLut"});
    slot.valid = true;
    slot.stamp = NextStamp();
    if (GLX_DebugLabelObject(
            GL_PROGRAM, slot.program,
            B_FormatTemp("GLx post shader %s 0x%08x features 0x%08x", target, source.sourceHash, plan.features))) {
        ++cache.counts.labels;
    }
    // True only when TakeSlot handed out a fresh slot at the end; a reused hole or evicted slot is
    // already within the count.
    if (index == cache.slotCount) ++cache.slotCount;
    cache.lastProgram = slot.program;
    cache.lastCompiled = source.target;
    cache.error[0] = '\0';
    if (DebugOn()) {
        R_Print("GLx post shader compiled %s source 0x%08x features 0x%08x program %u.\n", target, source.sourceHash,
                plan.features, slot.program);
    }
    return index;
}

/// Finds or makes the program, falling back to GLSL 1.20 for good when a newer dialect fails.
int Obtain(const GLxPostPlan& plan, bool countLookup) {
    for (;;) {
        // Chosen anew on each call, so programs built in a newer dialect before suppression are no
        // longer found; they keep their slots until eviction or shutdown.
        const GLxPostTarget target = ChooseTarget();
        cache.active = target;
        const GLxPostSourceDescription source = SourceFor(plan, target);
        cache.lastSource = source;
        const int found = FindSlot(plan, target, source.sourceHash);
        if (found >= 0) {
            if (countLookup) ++cache.counts.hits;
            cache.slots[static_cast<size_t>(found)].stamp = NextStamp();
            return found;
        }
        // countLookup separates the two callers: GLX_PostShaderEnsure feeds the hit and miss
        // counters, while the final pass counts only its misses, as programMisses.
        if (countLookup) {
            ++cache.counts.misses;
        } else {
            ++cache.counts.programMisses;
        }
        const int created = CreateProgram(plan, source);
        // Only a failed build in a newer dialect is worth another try. There is nothing below 1.20
        // to fall back to, and an invalid source was never compiled at all.
        if (created >= 0 || target == GLxPostTarget::kGlsl120 || !source.valid) return created;
        ++cache.counts.targetFallbacks;
        cache.fallbackUsed = true;
        cache.fallbackFrom = target;
        cache.fallbackTo = GLxPostTarget::kGlsl120;
        cache.modernSuppressed = true;
        // Looks before it builds, as the 1.20 program may already exist from an earlier target
        // setting. SourceFor also refills the shared texts, which still hold the newer dialect
        // that failed.
        const int retried = [&] {
            cache.active = GLxPostTarget::kGlsl120;
            const GLxPostSourceDescription legacy = SourceFor(plan, GLxPostTarget::kGlsl120);
            cache.lastSource = legacy;
            const int again = FindSlot(plan, GLxPostTarget::kGlsl120, legacy.sourceHash);
            return again >= 0 ? again : CreateProgram(plan, legacy);
        }();
        if (retried >= 0) SetReason("GLSL 1.20 fallback after modern post shader compile/link failure");
        return retried;
    }
}

// Passes its four values through unchanged; whatever clamping is needed has been done by Limit on
// each argument.
Vec4 Limited(float x, float y, float z, float w) { return {x, y, z, w}; }
// Infinity and NaN give the fallback, not the nearest bound. With fallback 203 and range 1 to
// 10000, 20000 becomes 10000 but infinity becomes 203. The fallback itself is not clamped, and
// minimum must not exceed maximum.
float Limit(float value, float fallback, float minimum, float maximum) {
    return std::isfinite(value) ? std::clamp(value, minimum, maximum) : fallback;
}

/// Sets the uniforms of the bound program; the error is recorded on a failure.
bool SetUniforms(const GLxPostProgram& slot, const GLxOutputDescription& d, float intensity) {
    const uint32_t features = slot.plan.features;
    const auto& at = slot.locations;
    const auto location = [&](Uniform uniform) { return at[static_cast<size_t>(uniform)]; };
    // A missing uniform is an error only when a feature of the plan depends on it. Otherwise the
    // driver may have dropped it as unused, and the steps below skip it.
    const auto require = [&](bool needed, std::initializer_list<Uniform> uniforms, const char* error) {
        if (!needed) return true;
        for (const Uniform uniform : uniforms) {
            if (location(uniform) < 0) {
                SetError(error);
                return false;
            }
        }
        return true;
    };
    const float paperWhite = Limit(d.paperWhite, 203, 1, 10000);
    // Paper white is the lower bound, so the output peak never falls below it: 203 with a
    // requested peak of 100 gives 203, and a headroom of 1.
    const float maxOutput = Limit(d.maxOutput, paperWhite, paperWhite, 10000);
    const bool needsPost = ((features & GLX_POST_OUTPUT_TRANSFORM) && (features & GLX_POST_SCENE_LINEAR)) ||
                           (features & (GLX_POST_GREYSCALE | GLX_POST_HDR_HEADROOM_OUTPUT));
    if (!require(needsPost, {kUniformPostParams0}, "post shader final missing u_PostParams0")) return false;
    if (location(kUniformPostParams0) >= 0) {
        GLX_SetUniform(location(kUniformPostParams0),
                       Limited(Limit(d.exposure, 1, 0, 64), paperWhite, maxOutput, Limit(d.greyscale, 0, 0, 1)));
    }
    const bool needsOutput = features & (GLX_POST_GAMUT_COMPRESS | GLX_POST_HDR_HEADROOM_OUTPUT);
    if (!require(needsOutput, {kUniformOutputParams1}, "post shader final missing u_OutputParams1")) return false;
    if (location(kUniformOutputParams1) >= 0) {
        // How far the peak lies above paper white: 1000 over 203 is about 4.93. For HDR output the
        // display's own headroom caps it, so a display reporting 2 brings it down to 2.
        float headroom = maxOutput / std::max(paperWhite, 0.001f);
        if (d.hdrOutput) headroom = std::min(headroom, Limit(d.displayHeadroom, 1, 1, 64));
        const float sdrWhite = Limit(d.displaySdrWhite, paperWhite, 1, 10000);
        GLX_SetUniform(location(kUniformOutputParams1),
                       Limited(headroom, sdrWhite, Limit(d.displayMax, maxOutput, sdrWhite, 10000), 0));
    }
    if (!require(slot.plan.lut, {kUniformLut}, "post shader final missing u_ColorGradeLut")) return false;
    if (!require(features & GLX_POST_BLOOM_COMBINE, {kUniformBloomParams}, "post shader final missing bloom uniform")) {
        return false;
    }
    if (location(kUniformBloomParams) >= 0)
        GLX_SetUniform(location(kUniformBloomParams), Limited(Limit(intensity, 0, 0, 64), 0, 0, 0));
    if (!require(features & GLX_POST_LEGACY_GAMMA, {kUniformLegacyParams},
                 "post shader final missing legacy gamma uniform")) {
        return false;
    }
    if (location(kUniformLegacyParams) >= 0) {
        GLX_SetUniform(location(kUniformLegacyParams),
                       Limited(Limit(d.legacyGamma, 1, 0.01f, 16), Limit(d.overbright, 1, 0, 64), 0, 0));
    }
    if (!require(features & GLX_POST_CRT, {kUniformCrtParams0, kUniformCrtParams1},
                 "post shader final missing CRT uniform")) {
        return false;
    }
    // The require above has already proved both locations, so they are used without another test.
    // The second vector carries the animation clock, which is why it changes from frame to frame.
    if (features & GLX_POST_CRT) {
        GLX_SetUniform(location(kUniformCrtParams0),
                       Limited(Limit(d.crtAmount, 0, 0, 1), Limit(d.crtScanline, 0.55f, 0, 1),
                               Limit(d.crtMask, 0.35f, 0, 1), Limit(d.crtCurvature, 0.01f, 0, 0.25f)));
        GLX_SetUniform(location(kUniformCrtParams1),
                       Limited(Limit(d.crtChromatic, 1.35f, 0, 8), GLX_PostShaderSeconds(),
                               Limit(d.inverseWidth, 1, 0.000001f, 1), Limit(d.inverseHeight, 1, 0.000001f, 1)));
    }
    if (!require(features & GLX_POST_LIFT_GAMMA_GAIN, {kUniformLift, kUniformInvGamma, kUniformGain},
                 "post shader final missing grade uniform")) {
        return false;
    }
    if (features & GLX_POST_LIFT_GAMMA_GAIN) {
        const auto channel = [](float value, float fallback, float minimum, float maximum) {
            return Limit(value, fallback, minimum, maximum);
        };
        GLX_SetUniform(location(kUniformLift), Limited(channel(d.lift[0], 0, -1, 1), channel(d.lift[1], 0, -1, 1),
                                                       channel(d.lift[2], 0, -1, 1), 0));
        // Sent as reciprocals, so a gamma of 2 arrives as 0.5. The lower bound of 0.0001 keeps the
        // division finite when a channel is set to 0.
        GLX_SetUniform(location(kUniformInvGamma),
                       Limited(1 / channel(d.gamma[0], 1, 0.0001f, 10000), 1 / channel(d.gamma[1], 1, 0.0001f, 10000),
                               1 / channel(d.gamma[2], 1, 0.0001f, 10000), 1));
        GLX_SetUniform(location(kUniformGain), Limited(channel(d.gain[0], 1, 0, 64), channel(d.gain[1], 1, 0, 64),
                                                       channel(d.gain[2], 1, 0, 64), 1));
    }
    if (!require(features & GLX_POST_WHITE_POINT, {kUniformWhitePoint0, kUniformWhitePoint1, kUniformWhitePoint2},
                 "post shader final missing grade uniform")) {
        return false;
    }
    if (features & GLX_POST_WHITE_POINT) {
        // The program was built with the matrix in it, so its rows must be set even when no
        // balancing applies. Equal white points or another grade mode get the identity, which
        // leaves colours as they are.
        const bool balanced =
            (d.grade == GLxGradeMode::kLiftGammaGain || d.grade == GLxGradeMode::kLiftGammaGainLut3d) &&
            d.sourceWhite != d.targetWhite;
        const Matrix3 rows = balanced ? GLX_WhitePointMatrix(d.sourceWhite, d.targetWhite) : kIdentityMatrix3;
        const Uniform rowUniforms[] = {kUniformWhitePoint0, kUniformWhitePoint1, kUniformWhitePoint2};
        for (int row = 0; row < 3; ++row) {
            GLX_SetUniform(location(rowUniforms[row]),
                           Limited(rows[static_cast<size_t>(row)].x, rows[static_cast<size_t>(row)].y,
                                   rows[static_cast<size_t>(row)].z, 0));
        }
    }
    if (slot.plan.lut) {
        if (location(kUniformLutParams) < 0) {
            SetError("post shader final missing u_LutParams");
            return false;
        }
        // A non-finite size becomes 0 and is refused below, while one above 64 is clamped to 64.
        // Interpolating needs at least two entries along an edge.
        const int size = static_cast<int>(std::lround(Limit(d.lutSize, 0, 0, 64)));
        if (size < 2 || size > 64) {
            SetError("post shader final LUT size is invalid");
            return false;
        }
        const float scale = Limit(d.lutScale, 4, 0.001f, 64);
        // Example: size 33 and scale 4 give 4, 32, 0.5 and 0.25. The lower bound on the scale
        // keeps its reciprocal finite.
        GLX_SetUniform(location(kUniformLutParams), Limited(scale, static_cast<float>(size - 1), 0.5f, 1 / scale));
    }
    return true;
}

// Collects every reason against the pass without stopping at the first, so the report shows them
// all. It makes no OpenGL calls and changes no state.
uint32_t RejectBits(const GLxPostPlan& plan, const GLxOutputDescription& d, bool bloom, bool outputTransform) {
    uint32_t bits = 0;
    const bool final = outputTransform;
    const bool crt = plan.crt;
    // Plan and description arrive separately, so a plan built for another kind of pass is caught
    // here, before its program could be bound with values that do not belong to it.
    if (!plan.descriptionValid || !GLX_OutputDescriptionValid(d) || plan.bloom != bloom ||
        plan.outputTransform != outputTransform) {
        bits |= kRejectInvalid;
    }
    const bool srgbTransfer = d.transfer == GLxTransfer::kSdrSrgb || d.transfer == GLxTransfer::kScreenshotSrgb;
    // A plan that is not scene-linear needs a display-referred description, the legacy gamma
    // feature and an sRGB transfer; a scene-linear one needs the scene-linear path to be running.
    // Example: a display-referred plan with a PQ transfer gets this bit and the transfer bit, 0x28
    // together. The CRT pass skips this test but not the transfer and primaries tests below.
    if (final && !crt) {
        if (!plan.sceneLinear &&
            (d.space != GLxColorSpace::kDisplayReferred || !(plan.features & GLX_POST_LEGACY_GAMMA) || !srgbTransfer)) {
            bits |= kRejectColorSpace;
        }
        if (plan.sceneLinear && !d.sceneLinearRunning) bits |= kRejectColorSpace;
    }
    if (final) {
        if (d.transfer != plan.transfer || static_cast<int>(d.transfer) > 5 || (!plan.sceneLinear && !srgbTransfer)) {
            bits |= kRejectTransfer;
        }
        if (d.primaries != plan.primaries || d.gamutMap != plan.gamutMap || static_cast<int>(d.primaries) > 4) {
            bits |= kRejectColorimetry;
        }
    }
    const bool crtFinal = final && crt;
    // A CRT final pass gets by with both cvars off, but not without a ready cache, since it still
    // needs a compiled program.
    if (!cache.ready || (!crtFinal && !r_glxPostShaderCache->integer)) bits |= kRejectCacheOff;
    if (!r_glxPostShaderExecute->integer && !crtFinal) bits |= kRejectExecuteOff;
    return bits;
}

// Builds five sample plans: plain SDR, scene-linear with and without bloom, PQ, and EDR with
// bloom. Since each description starts as a copy of an earlier one, changing linear or pq also
// changes those derived from it.
bool Precache() {
    ++cache.counts.precacheRuns;
    GLxOutputDescription sdr;
    GLxOutputDescription linear = sdr;
    linear.space = GLxColorSpace::kSceneLinear;
    linear.sceneLinearRunning = 1;
    linear.precisionResolved = kGLxPrecision16;
    linear.toneMapper = GLxToneMapper::kAcesFitted;
    GLxOutputDescription pq = linear;
    pq.transfer = GLxTransfer::kHdr10Pq;
    pq.primaries = GLxPrimaries::kBt2020;
    pq.gamutMap = GLxGamutMap::kCompress;
    pq.maxOutput = 1000;
    GLxOutputDescription edr = pq;
    edr.transfer = GLxTransfer::kMacEdr;
    edr.primaries = GLxPrimaries::kDisplayP3;
    const GLxPostPlan plans[] = {GLX_BuildPostPlan(sdr, false, true), GLX_BuildPostPlan(linear, false, true),
                                 GLX_BuildPostPlan(linear, true, true), GLX_BuildPostPlan(pq, false, true),
                                 GLX_BuildPostPlan(edr, true, true)};
    bool all = true;
    // Goes on after a failure so that each plan's errors are logged. A plan counts as failed only
    // after the 1.20 retry has failed as well.
    for (const GLxPostPlan& plan : plans) {
        if (!GLX_PostShaderEnsure(plan)) all = false;
    }
    if (!all) ++cache.counts.precacheFailures;
    return all;
}

}  // namespace

void GLX_PostShaderRegisterCvars() { R_RegisterCvars(kCvars); }

// Can be called again for a restart. The old programs are released first, while their names are
// still in the slots, and the counters are cleared after that so they cover the new run only.
void GLX_PostShaderInit() {
    GLX_PostShaderShutdown(true);
    cache.counts = {};
    cache.fallbackUsed = cache.targetUnsupported = cache.modernSuppressed = false;
    cache.tier = glxCaps.productTier;
    cache.version = glxCaps.version;
    cache.preferred = GLX_AutomaticPostTarget(cache.tier, cache.version);
    // Needs the tier and version set above and the suppression flag cleared. It also follows the
    // counter reset, because it may itself count a capability fallback.
    cache.active = ChooseTarget();
    SetReason("not initialized");
    if (cache.tier == GLxTier::kGL12) return SetReason("GL12 fixed-function tier has no GLSL post shader cache");
    if (!glx.HasGlsl()) return SetReason("required GLSL program functions are unavailable");
    cache.ready = true;
    // Set before precaching, so that a 1.20 fallback reported from inside Precache replaces this
    // text and stays visible.
    SetReason("GLSL post shader cache ready");
    // A single sample plan that cannot be built turns the whole cache off, and every final pass is
    // then refused until the next init. Programs that did compile stay in their slots until
    // shutdown.
    if (r_glxPostShaderPrecache->integer && !Precache()) {
        cache.ready = false;
        SetReason("GLSL post shader precache failed");
    }
}

// Pass false when the OpenGL context is already gone: the names are then forgotten and counted as
// contextless deletes, with no OpenGL call made. Calling it twice, or before any init, does
// nothing harmful as slotCount is 0.
void GLX_PostShaderShutdown(bool deleteObjects) {
    for (int index = 0; index < cache.slotCount; ++index) {
        GLxPostProgram& slot = cache.slots[static_cast<size_t>(index)];
        if (!slot.valid) continue;
        if (deleteObjects && glx.DeleteProgram) {
            ReleaseSlot(slot);
        } else {
            ++cache.counts.contextlessDeletes;
            slot = {};
        }
    }
    cache.slotCount = 0;
    cache.bound = -1;
    cache.ready = false;
    cache.lastPlanValid = false;
    cache.lastFeatures = cache.lastPlanHash = 0;
    cache.lastSource = {};
    SetReason("not initialized");
}

// Makes sure a program exists but does not bind it. The cache cvar is not looked at here;
// GLX_PostShaderNotePlan does that, while precaching goes ahead regardless.
bool GLX_PostShaderEnsure(const GLxPostPlan& plan) {
    cache.lastPlanValid = plan.descriptionValid;
    cache.lastFeatures = plan.features;
    cache.lastPlanHash = plan.hash;
    if (!plan.descriptionValid) {
        ++cache.counts.plansInvalid;
        return false;
    }
    ++cache.counts.plansValid;
    const int slot = Obtain(plan, true);
    if (slot < 0) {
        // Replaces the error text only when the source was at fault; after a compile or link
        // failure the more exact message from CreateProgram is kept.
        if (cache.lastSource.truncated) {
            SetError("post shader source was truncated");
        } else if (!cache.lastSource.valid) {
            SetError("post shader source invalid");
        }
        return false;
    }
    ++cache.slots[static_cast<size_t>(slot)].uses;
    cache.lastProgram = cache.slots[static_cast<size_t>(slot)].program;
    return true;
}

// With the cache inactive it still records the plan and generates its source, so the status print
// can show sizes and hashes without any OpenGL object being made.
void GLX_PostShaderNotePlan(const GLxPostPlan& plan) {
    if (GLX_PostShaderCacheActive()) {
        GLX_PostShaderEnsure(plan);
        return;
    }
    ++(plan.descriptionValid ? cache.counts.plansValid : cache.counts.plansInvalid);
    cache.lastPlanValid = plan.descriptionValid;
    cache.lastFeatures = plan.features;
    cache.lastPlanHash = plan.hash;
    cache.lastSource = SourceFor(plan, cache.active);
}

// Tests the cvar pointer too, so it can be asked before registration. GLX_PostShaderExecuteEnabled
// leans on that: its own cvar is read only once this is true.
bool GLX_PostShaderCacheActive() { return cache.ready && r_glxPostShaderCache && r_glxPostShaderCache->integer; }
bool GLX_PostShaderExecuteEnabled() { return GLX_PostShaderCacheActive() && r_glxPostShaderExecute->integer; }
bool GLX_PostShaderReady() { return cache.ready; }

// Counts a pass that does not go through GLX_PostShaderExecuteFinal. That function counts its own
// candidate, so using both for one pass would count it twice.
void GLX_PostShaderCountCandidate() { ++cache.counts.candidates; }
// Drives the CRT clock, which keeps to its nominal rate only if this is called once a frame.
void GLX_PostShaderCountFrame() { ++framesCounted; }

// On true the program is left bound with its uniforms set, ready for the caller to draw. On false
// no program of this cache has been left bound by the call, and the caller has to draw the pass
// another way.
bool GLX_PostShaderExecuteFinal(const GLxPostPlan& plan, const GLxOutputDescription& description, bool bloom,
                                bool outputTransform, float bloomIntensity) {
    ++cache.counts.candidates;
    uint32_t bits = RejectBits(plan, description, bloom, outputTransform);
    // A pass held back only by the execute cvar still counts as eligible, so the counters show how
    // many frames could be taken before the cvar is turned on.
    cache.lastEligible = bits == 0 || bits == kRejectExecuteOff;
    if (cache.lastEligible) ++cache.counts.eligible;
    if (bits == 0) {
        ++cache.counts.attempts;
        const int slot = Obtain(plan, false);
        if (slot < 0) {
            bits |= kRejectNoProgram;
        } else {
            GLxPostProgram& program = cache.slots[static_cast<size_t>(slot)];
            // Must come before SetUniforms, because glUniform calls write to the current program.
            // Recording the slot as bound lets GLX_PostShaderUnbind undo it if a uniform is
            // missing.
            GLX_UseProgram(program.program);
            cache.bound = slot;
            if (SetUniforms(program, description, bloomIntensity)) {
                ++cache.counts.binds;
                ++program.uses;
                cache.error[0] = '\0';
                cache.lastReject = 0;
                return true;
            }
            GLX_PostShaderUnbind();
            ++cache.counts.uniformFailures;
            bits |= kRejectUniform;
        }
    }
    ++cache.counts.rejects;
    ++cache.counts.fallbacks;
    cache.lastReject = bits;
    return false;
}

// Does nothing when no slot is bound, so a program that other code has made current is left alone.
void GLX_PostShaderUnbind() {
    if (cache.bound < 0) return;
    GLX_UseProgram(0);
    cache.bound = -1;
}

void GLX_PostShaderPrintStatus() {
    const Counters& c = cache.counts;
    R_Print(
        "  post shader cache: ready %s, programs %i/%i, plans %u valid/%u invalid, cache %u hits/%u misses, compile "
        "%u attempts/%u failures, link failures %u, source failures %u, precache %u/%u failures, labels %u, "
        "contextless deletes %u, evictions %u\n",
        GLX_YesNo(cache.ready), cache.slotCount, kSlots, c.plansValid, c.plansInvalid, c.hits, c.misses,
        c.compileAttempts, c.compileFailures, c.linkFailures, c.sourceFailures, c.precacheRuns, c.precacheFailures,
        c.labels, c.contextlessDeletes, c.evictions);
    // Until a fallback has happened both ends of the arrow read as 1.20, so they mean something
    // only when fallback used says yes.
    R_Print("  post shader target: active %s, preferred %s, requested %s, last compile %s, fallback used %s %s->%s, "
            "target fallbacks %u, capability fallbacks %u, unsupported %s, modern suppressed %s\n",
            GLX_GlslDialectName(cache.active), GLX_GlslDialectName(cache.preferred),
            cache.requestedExplicitly ? GLX_GlslDialectName(cache.requested) : "auto",
            GLX_GlslDialectName(cache.lastCompiled), GLX_YesNo(cache.fallbackUsed),
            GLX_GlslDialectName(cache.fallbackFrom), GLX_GlslDialectName(cache.fallbackTo), c.targetFallbacks,
            c.capabilityFallbacks, GLX_YesNo(cache.targetUnsupported), GLX_YesNo(cache.modernSuppressed));
    const GLxPostSourceDescription& s = cache.lastSource;
    R_Print(
        "  post shader source: plan valid %s, target %s v%i, features 0x%08x, plan hash 0x%08x, source hash 0x%08x, "
        "source valid %s, truncated %s, vertex bytes %i, fragment bytes %i, last program %u, evicted 0x%08x "
        "features 0x%08x uses %u target %s, reason: %s\n",
        GLX_YesNo(cache.lastPlanValid), GLX_GlslDialectName(s.target), s.version, cache.lastFeatures,
        cache.lastPlanHash, s.sourceHash, GLX_YesNo(s.valid), GLX_YesNo(s.truncated), s.vertexLength, s.fragmentLength,
        cache.lastProgram, cache.evictedHash, cache.evictedFeatures, cache.evictedUses,
        GLX_GlslDialectName(cache.evictedTarget), GLX_TextOr(cache.reason, "none"));
    GLX_PostShaderPrintDirectFinal();
    if (cache.error[0]) R_Print("  post shader last error: %s\n", cache.error);
}

// Separate from the full status so that it can be printed alone. Rejects and fallbacks rise
// together in GLX_PostShaderExecuteFinal, and the reject mask is that of the latest pass, 0 after
// a successful bind.
void GLX_PostShaderPrintDirectFinal() {
    const Counters& c = cache.counts;
    R_Print("  post shader direct-final: execute %s, eligible %s, bound %s, reject 0x%08x, candidates %u, eligible "
            "frames %u, attempts %u, binds %u, fallbacks %u, rejects %u, program misses %u, uniform failures %u\n",
            GLX_YesNo(GLX_PostShaderExecuteEnabled()), GLX_YesNo(cache.lastEligible), GLX_YesNo(cache.bound >= 0),
            cache.lastReject, c.candidates, c.eligible, c.attempts, c.binds, c.fallbacks, c.rejects, c.programMisses,
            c.uniformFailures);
}

// The target shown is the one chosen by the latest lookup, which need not be the dialect of every
// program held.
void GLX_PostShaderPrintCacheSummary() {
    const Counters& c = cache.counts;
    R_Print("  post shader cache: ready %s, programs %i/%i, compile %u attempts/%u failures, link failures %u, source "
            "hash 0x%08x, target %s, evictions %u\n",
            GLX_YesNo(cache.ready), cache.slotCount, kSlots, c.compileAttempts, c.compileFailures, c.linkFailures,
            cache.lastSource.sourceHash, GLX_GlslDialectName(cache.active), c.evictions);
}

// Describes the source generated last, whether or not it was compiled, since
// GLX_PostShaderNotePlan also records it with the cache off.
void GLX_PostShaderPrintSourceSummary() {
    const GLxPostSourceDescription& s = cache.lastSource;
    R_Print("  post shader source: valid %s, truncated %s, target %s v%i, hash 0x%08x, vertex bytes %i, fragment bytes "
            "%i, reason: %s\n",
            GLX_YesNo(s.valid), GLX_YesNo(s.truncated), GLX_GlslDialectName(s.target), s.version, s.sourceHash,
            s.vertexLength, s.fragmentLength, GLX_TextOr(cache.reason, "none"));
}
