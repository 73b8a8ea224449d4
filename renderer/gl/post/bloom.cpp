/*
 * Adds a glow around the bright parts of the scene. RB_Bloom extracts them into level 0, copies
 * and blurs them down a chain of halved levels, sums the levels in level 0's partner, may add
 * mirrored ghosts as a lens reflection, and combines the result with the scene in the window or in
 * level 0. A level has two records of one size, so that a pass can read one while it writes the
 * other. The records are made on the first run and last until the chain stops, and a flag in the
 * frame's state prevents a second run.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "renderer/common/capture/cube_map.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/cel_shading.h"
#include "renderer/gl/api/enums.h"
#include "renderer/gl/post/chain.h"
#include "renderer/gl/post/chain_state.h"
#include "renderer/gl/post/effects.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/shading/stream_stages.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/post/post_hooks.h"

namespace {

/// r_hdrBloomFormat.
enum BloomPolicy : int { kPolicyAuto, kPolicyRgba16f, kPolicyR11g11b10f, kPolicyRg16f, kPolicyCount };
constexpr const char* kPolicyNames[] = {"auto", "rgba16f", "r11g11b10f", "rg16f"};

constexpr GLenum kFloatOnly[] = {GL_RGBA16F};
// R11F_G11F_B10F packs three floats into 32 bits and has no alpha; RGBA16F takes 64 bits.
constexpr GLenum kPackedFirst[] = {GL_R11F_G11F_B10F, GL_RGBA16F};
constexpr GLenum kBytes[] = {GL_RGBA8};

constexpr float kDefaultThreshold = 0.75f;
constexpr float kMaxThreshold = 64;
// Keeps the division in Extract finite: a knee or threshold of 0 gives 1 / (2 * 0.0001) = 5000.
constexpr float kMinKneeWidth = 0.0001f;
/// The smallest level, in either direction.
constexpr int kMinLevelSide = 2;
/// The lens reflection reads and writes this level.
constexpr int kReflectionLevel = 2;

constexpr int kSceneUnit = 0;
constexpr int kBloomUnit = 1;
constexpr int kLutUnit = 2;

constexpr uint32_t kAddState = GLS_DEPTHTEST_DISABLE | GLS_SRCBLEND_ONE | GLS_DSTBLEND_ONE;
// Ghosts add up in proportion to their vertex alpha, which carries the strength.
constexpr uint32_t kGhostState = GLS_DEPTHTEST_DISABLE | GLS_SRCBLEND_SRC_ALPHA | GLS_DSTBLEND_ONE;

// What the last creation produced. levels counts only levels whose two records both exist; the
// format fields follow the record made last.
struct BloomChain {
    int levels = 0;
    int policy = kPolicyAuto;
    GLenum internalFormat = GL_NONE;
    PixelFormat pixels{};
} bloom;

// A setting outside 0 to 3 counts as automatic, so the result is a valid index into kPolicyNames.
int Policy() {
    const int policy = r_hdrBloomFormat->integer;
    return policy >= 0 && policy < kPolicyCount ? policy : kPolicyAuto;
}

FramebufferRecord& Level(int level, bool partner = false) { return PostRecord(BloomSlot(level, partner)); }

void ReportChain(GLxBloomChainResult result) {
    GLX_NoteBloomChain({.result = result,
                        .requestedPasses = r_bloom_passes->integer,
                        .levels = bloom.levels,
                        .textureUnits = display.config.textureUnitCount,
                        .policy = bloom.policy,
                        .internalFormat = bloom.internalFormat,
                        .format = bloom.pixels.format,
                        .type = bloom.pixels.type});
}

// toWindow is what the caller asked for; kind tells what happened.
void ReportPass(GLxBloomPassKind kind, bool toWindow) {
    const ArbProgramStatus& programs = RB_ARBStatus();
    GLX_NoteBloomState({.kind = kind,
                        .toWindow = toWindow,
                        .mode = r_bloom->integer,
                        .requestedPasses = r_bloom_passes->integer,
                        .levels = bloom.levels,
                        .blendBase = programs.bloomBlendBase,
                        .filterSize = programs.bloomTaps,
                        .textureUnits = display.config.textureUnitCount,
                        .thresholdMode = r_bloom_threshold_mode->integer,
                        .modulate = r_bloom_modulate->integer,
                        .threshold = r_bloom_threshold->value,
                        .intensity = r_bloom_intensity->value,
                        .reflection = r_bloom_reflection->value});
}

bool CreateLevelRecord(FramebufferRecord& record, int width, int height, bool withDepth) {
    if (!FBO_CreateWithFormats(record, width, height, withDepth ? postChain.sceneDepth : 0, R_BloomFormats())) {
        return false;
    }
    bloom.internalFormat = record.internalFormat;
    bloom.pixels = GL_PixelFormatForInternalFormat(record.internalFormat);
    return true;
}

bool R_CreateBloomFramebuffers() {
    bloom = {.policy = Policy()};
    if (r_hdr->integer > 0 && bloom.policy == kPolicyRg16f) {
        R_Warn("...r_hdrBloomFormat %s is reserved for positive RG intermediates; RGB bloom will use the conservative "
               "fallback\n",
               kPolicyNames[kPolicyRg16f]);
    }
    // Sum gives each level a texture unit of its own, so more passes than units are refused: 5
    // passes with 4 units fail here, before any record is created.
    const int passes = r_bloom_passes->integer;
    if (display.config.textureUnitCount < passes) {
        R_Warn("...not enough texture units (%i) for %i-pass bloom\n", display.config.textureUnitCount, passes);
        ReportChain(GLxBloomChainResult::kTooFewUnits);
        return false;
    }
    const PixelRect render = R_RenderArea();
    int width = render.width, height = render.height;
    // A 1920x1080 render with 3 passes gives 1920x1080, 960x540 and 480x270. An 8x8 render ends at
    // 2x2 even if more passes are asked for, as the next side would be 1.
    for (int level = 0; level < std::min(passes, kMaxBloomLevels); ++level) {
        // Only the first record of level 0 shares the scene's depth; Combine may make that record
        // the current scene.
        if (!CreateLevelRecord(Level(level), width, height, level == 0) ||
            !CreateLevelRecord(Level(level, true), width, height, false)) {
            // Covers all the slots, so a level of which only one record was made is freed too.
            FBO_DeleteBloomChain();
            ReportChain(GLxBloomChainResult::kRecordFailed);
            return false;
        }
        ++bloom.levels;
        width /= 2;
        height /= 2;
        if (width < kMinLevelSide || height < kMinLevelSide) break;
    }
    R_Print("...%i bloom passes\n", bloom.levels);
    if (bloom.internalFormat) {
        R_Print("...bloom intermediate policy %s, format %s (%s:%s)\n", kPolicyNames[bloom.policy],
                GL_EnumName(bloom.internalFormat), GL_EnumName(bloom.pixels.format), GL_EnumName(bloom.pixels.type));
    }
    ReportChain(GLxBloomChainResult::kCreated);
    return true;
}

/// The first run after a start of the chain makes its records.
bool EnsureChain() {
    // FBO_StopChain clears this flag, so a restarted chain gets new records.
    if (postChain.bloomChainCreated) return true;
    if (!R_CreateBloomFramebuffers()) {
        R_Warn("...error creating framebuffers for bloom\n");
        // With r_bloom at 0, BloomAvailable is false and RB_PostProcessFrame does not try again in
        // later frames.
        services.SetCvarForced(r_bloom->name, "0");
        FBO_DeleteBloomChain();
        return false;
    }
    R_Print("...bloom framebuffers created\n");
    postChain.bloomChainCreated = true;
    return true;
}

void Extract() {
    const ScopedPassTimer timer(GLxPass::kBloomExtract);
    FramebufferRecord& target = Level(0);
    FBO_Bind(target);
    RB_BindRecordColor(kSceneUnit, CurrentSceneRecord());
    GL_Viewport(target.Area());
    RB_BindARBPrograms(RB_ARBProgram(ARBP_PASSTHROUGH_VP), RB_ARBProgram(ARBP_BLOOM_EXTRACT_FP));
    const float threshold = std::clamp(r_bloom_threshold->value, 0.0f, kMaxThreshold);
    const float knee = std::clamp(r_bloom_soft_knee->value, 0.0f, 1.0f);
    // The knee is a share of the threshold. Threshold 0.75 and knee 0.5 give a width of 0.375, so
    // the third vector below holds a start of 0.375 and a scale of 1 / 0.75 = 1.333; (x - start) *
    // scale reaches 1 at 1.125, one width above the threshold.
    const float kneeWidth = std::max(kMinKneeWidth, knee * threshold);
    const float exposure = R_TonemapExposure();
    RB_SetFragmentLocals(0, {{threshold, threshold, threshold, 1},
                             {exposure, exposure, exposure, 1},
                             {threshold - kneeWidth, 1 / (2 * kneeWidth), 0, 1}});
    RB_DrawFullscreenQuad();
}

// Blurs sideways into the partner and then vertically back, so the result ends in the record and
// what the partner held is lost. Both must have the same size, because both passes take viewport
// and kernel from the record.
void BloomBlur(FramebufferRecord& record, FramebufferRecord& partner) {
    const ScopedPassTimer timer(GLxPass::kBloomBlur);
    GL_Viewport(record.Area());
    RB_BindARBPrograms(RB_ARBProgram(ARBP_PASSTHROUGH_VP), RB_ARBProgram(ARBP_BLOOM_BLUR_FP));
    const int taps = RB_ARBStatus().bloomTaps;
    const struct {
        FramebufferRecord &from, &to;
        bool horizontal;
    } passes[] = {{record, partner, true}, {partner, record, false}};
    for (const auto& pass : passes) {
        FBO_Bind(pass.to);
        RB_BindRecordColor(kSceneUnit, pass.from);
        RB_SetBlurKernel(record.width, record.height, taps, pass.horizontal, 1);
        RB_DrawFullscreenQuad();
    }
}

// Level 0 is only read here and stays sharp. Each further level copies the one before it after
// that one's blur, so the blur adds up: level 2 starts from the blurred level 1.
void DownsampleAndBlur() {
    for (int level = 1; level < bloom.levels; ++level) {
        const ScopedPassTimer timer(GLxPass::kBloomDownsample);
        // The blur of the previous level leaves its programs bound, and this copy does without
        // them.
        RB_DisableARBPrograms();
        FramebufferRecord& target = Level(level);
        FBO_Bind(target);
        RB_BindRecordColor(kSceneUnit, Level(level - 1));
        RB_SetCopyState();
        GL_Viewport(target.Area());
        RB_DrawFullscreenQuad();
        BloomBlur(target, Level(level, true));
    }
}

void Sum() {
    const ScopedPassTimer timer(GLxPass::kBloomSum);
    GL_Viewport(R_RenderArea());
    RB_SetCopyState();
    FBO_Bind(Level(0, true));
    RB_BindARBPrograms(RB_ARBProgram(ARBP_PASSTHROUGH_VP), RB_ARBProgram(ARBP_BLOOM_SUM_FP));
    const int base = RB_ARBStatus().bloomBlendBase;
    // Units count from 0 and levels from the base: base 1 with 5 levels puts levels 1 to 4 on
    // units 0 to 3.
    for (int unit = 0; base + unit < bloom.levels; ++unit) GL_BindUnitTexture(unit, Level(base + unit).color);
    GL_SelectTexture(0);
    RB_DrawFullscreenQuad();
}

// Runs after Sum, when level 2 has been read and both its records can be reused. The sum is shrunk
// into the first, the ghosts are drawn from it into the partner and blurred there, and the result
// goes over the sum in level 0's partner.
void Reflect() {
    const ScopedPassTimer timer(GLxPass::kLensReflection);
    RB_DisableARBPrograms();
    FramebufferRecord& copy = Level(kReflectionLevel);
    FramebufferRecord& ghosts = Level(kReflectionLevel, true);
    FBO_Blit(Level(0, true), copy, GL_LINEAR);
    FBO_Bind(ghosts);
    RB_BindRecordColor(kSceneUnit, copy);
    GL_State(kGhostState);
    GL_Viewport(ghosts.Area());
    // The sign only chooses how the ghosts join the sum below, so the strength is taken without
    // it.
    RB_BloomReflection(std::fabs(r_bloom_reflection->value));
    // Turns blending off for the blur. With a negative setting this state also holds for the last
    // draw, so that the ghosts replace the sum.
    RB_SetCopyState();
    // The roles are swapped: the ghosts are the record that keeps the result, and the shrunken sum
    // is overwritten as scratch space.
    BloomBlur(ghosts, copy);
    RB_DisableARBPrograms();

    FBO_Bind(Level(0, true));
    // A negative setting shows the ghosts alone.
    if (r_bloom_reflection->value > 0) GL_State(kAddState);
    GL_Viewport(R_RenderArea());
    RB_BindRecordColor(kSceneUnit, ghosts);
    RB_DrawFullscreenQuad();
    RB_SetCopyState();
}

/// Adds the glow to the scene. False when the picture went into level 0 A and not into the window.
bool Combine(float inverseGamma, float overbrightFactor, bool intoWindow) {
    const ScopedPassTimer timer(GLxPass::kBloomFinal);
    if (intoWindow) {
        FBO_BindWindow();
    } else {
        // Extract's result has been read by now, so its record is free to take the picture.
        FBO_Bind(Level(0));
    }
    GL_BindUnitTexture(kBloomUnit, Level(0, true).color);
    RB_BindRecordColor(kSceneUnit, CurrentSceneRecord());

    const bool cel = RB_CelShadingActive();
    const float intensity = r_bloom_intensity->value;
    if (intoWindow) RB_BindColorGradeForGLx();
    // Cel shading goes through the ARB program, which gets it as a flag in local 1.
    const bool glx = !cel && GLX_ExecuteDirectFinal(true, intoWindow, intensity);
    if (!glx) {
        RB_BindARBPrograms(RB_ARBProgram(ARBP_PASSTHROUGH_VP),
                           RB_ARBProgram(intoWindow ? ARBP_BLOOM_COMBINE_OUTPUT_FP : ARBP_BLOOM_COMBINE_FP));
        if (intoWindow) {
            R_SetOutputProgramParams(inverseGamma, overbrightFactor);
            RB_BindColorGradeLut();
        }
        RB_SetFragmentLocal(1, {intensity, cel ? 1.0f : 0.0f, 0, 0});
    }
    RB_DrawFullscreenQuad();
    if (glx) {
        GLX_PostUnbindProgram();
    } else {
        RB_DisableARBPrograms();
    }
    // Later passes sample the slot named here, so an offscreen result has to point them at the
    // bloomed record.
    postChain.sceneIndex = intoWindow ? kSlotScene : kSlotBloomedScene;
    return intoWindow;
}

constexpr int kGhostCount = 16;
constexpr int kGhostVertices = 6;
// Each ghost reaches 144 units further past the edges than the one before: 144 for the first, 2304
// for the sixteenth.
constexpr float kGhostStep = 144;
constexpr float kGhostAlphaShare = 1.0f / kGhostCount;

constexpr Vec3 kGhostTints[kGhostCount] = {
    {0.78f, 0.23f, 0.34f}, {0.78f, 0.39f, 0.21f}, {0.78f, 0.59f, 0.21f}, {0.71f, 0.75f, 0.21f},
    {0.52f, 0.78f, 0.21f}, {0.32f, 0.78f, 0.21f}, {0.21f, 0.78f, 0.28f}, {0.21f, 0.78f, 0.47f},
    {0.21f, 0.77f, 0.66f}, {0.21f, 0.67f, 0.78f}, {0.21f, 0.47f, 0.78f}, {0.21f, 0.28f, 0.78f},
    {0.35f, 0.21f, 0.78f}, {0.53f, 0.21f, 0.78f}, {0.72f, 0.21f, 0.75f}, {0.78f, 0.21f, 0.59f},
};

/// The corners of a ghost as multiples of its reach beyond the screen, and where each samples: turned half a turn.
struct GhostCorner {
    float x, y, s, t;
};
constexpr GhostCorner kGhostCorners[kGhostVertices] = {{0, 0, 1, 0}, {1, 0, 0, 0}, {1, 1, 0, 1},
                                                       {1, 1, 0, 1}, {0, 1, 1, 1}, {0, 0, 1, 0}};

}  // namespace

// The arrays have static storage, so the spans outlive the call. rg16f has no blue channel and is
// given RGBA16F instead, while auto and r11g11b10f share the list that holds a second choice.
std::span<const GLenum> R_BloomFormats() {
    if (r_hdr->integer <= 0) return kBytes;
    const int policy = Policy();
    return policy == kPolicyRgba16f || policy == kPolicyRg16f ? std::span<const GLenum>(kFloatOnly)
                                                              : std::span<const GLenum>(kPackedFirst);
}

// Passes over every slot, made or not, so FBO_Delete has to accept an empty record. Clearing
// postChain.bloomChainCreated is left to the caller.
void FBO_DeleteBloomChain() {
    for (int level = 0; level < kMaxBloomLevels; ++level) {
        FBO_Delete(Level(level));
        FBO_Delete(Level(level, true));
    }
    bloom.levels = 0;
}

// Builds 16 quads of two triangles each, 96 vertices in render units, all larger than the screen
// and centred on it. Texture, target and blend state are the caller's to set.
void RB_BloomReflection(float strength) {
    constexpr int kVertices = kGhostCount * kGhostVertices;
    std::array<float, kVertices * 3> positions;
    std::array<float, kVertices * 2> texCoords;
    std::array<float, kVertices * 4> colors;
    const PixelRect render = R_RenderArea();
    const auto width = static_cast<float>(render.width);
    const auto height = static_cast<float>(render.height);
    for (int ghost = 0; ghost < kGhostCount; ++ghost) {
        const float reach = kGhostStep * static_cast<float>(ghost + 1);
        for (int corner = 0; corner < kGhostVertices; ++corner) {
            const GhostCorner& c = kGhostCorners[corner];
            const size_t vertex = static_cast<size_t>(ghost * kGhostVertices + corner);
            // On a render 1920 wide, the first ghost runs from 0 * 2208 - 144 = -144 to 1 * 2208 -
            // 144 = 2064.
            positions[vertex * 3 + 0] = c.x * (width + 2 * reach) - reach;
            positions[vertex * 3 + 1] = c.y * (height + 2 * reach) - reach;
            positions[vertex * 3 + 2] = 0;
            texCoords[vertex * 2 + 0] = c.s;
            texCoords[vertex * 2 + 1] = c.t;
            const Vec3& tint = kGhostTints[ghost];
            colors[vertex * 4 + 0] = tint.x;
            colors[vertex * 4 + 1] = tint.y;
            colors[vertex * 4 + 2] = tint.z;
            colors[vertex * 4 + 3] = strength * kGhostAlphaShare;
        }
    }
    constexpr int kPositionStride = 3 * sizeof(float);
    if (GLX_StreamDrawPostProcessEnabled() &&
        RB_StreamDrawColoredArrays(kVertices, positions.data(), kPositionStride, texCoords.data(), 0, colors.data(), 4,
                                   GL_FLOAT, 0, GL_TRIANGLES, kGLxStagePostProcess, kGLxClassSpecial)) {
        return;
    }
    // The client arrays point at locals of this function, so the draw has to come before it
    // returns.
    GL_SetClientArrays(0, kTexCoordArray | kColorArray);
    GL_VertexPointer(3, GL_FLOAT, 0, positions.data());
    GL_TexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
    GL_ColorPointer(4, GL_FLOAT, 0, colors.data());
    GLX_DrawArrays(GL_TRIANGLES, 0, kVertices, GLxDelegation::kArrays, GLxOwner::kNone);
    GL_SetClientArrays(0, kTexCoordArray);
}

// True only when the finished picture is in the window; on false it still awaits an output pass.
bool RB_Bloom(float inverseGamma, float overbrightFactor, bool toWindow) {
    if (cubeMapCapture.active) return false;
    BackEndFrameFlags& frame = backEnd.frame;
    if (frame.bloomApplied || !frame.viewDrawn) {
        ReportPass(GLxBloomPassKind::kSkipped, toWindow);
        return false;
    }
    // Set before the records are made, so a failure is not tried again within the frame, and a run
    // through RB_BloomEarly rules out a second one at its end.
    frame.bloomApplied = true;
    const ScopedPassTimer timer(GLxPass::kBloom);
    if (!EnsureChain()) {
        ReportPass(GLxBloomPassKind::kCreateFailed, toWindow);
        return false;
    }
    // Extract samples the scene record, so multisampled colour has to be resolved into it first;
    // it also reads the exposure that is updated next.
    FBO_ResolvePendingMultisample();
    R_UpdateExposure();
    Extract();
    DownsampleAndBlur();
    Sum();
    // Reflect works in level 2, so it needs at least 3 levels.
    if (r_bloom_reflection->value != 0 && bloom.levels > kReflectionLevel) Reflect();

    const bool intoWindow = toWindow && !R_RenderScaleActive() && !R_CapturePending();
    Combine(inverseGamma, overbrightFactor, intoWindow);
    ReportPass(intoWindow ? GLxBloomPassKind::kWindow : GLxBloomPassKind::kOffscreen, toWindow);
    return intoWindow;
}

// Gamma and overbright are used only for a picture that goes into the window, so zeros do here.
void RB_BloomEarly() { RB_Bloom(0, 0, false); }
