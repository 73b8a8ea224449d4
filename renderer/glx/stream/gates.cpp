/*
 * Decides which draws may go through the dynamic stream and counts what became of them. A stage's
 * key is checked against gates, each opened by a cvar or waived by the key mode, and all of them
 * depend on the stream being ready for their cvar to count. After a draw is tried, its record is
 * sorted into categories, one role and a set of features, and the tallies in the shared stream
 * state grow. The hooks at the end are thin entries to the same functions, except that recording a
 * draw also submits its upload to the executor.
 */
#include "renderer/glx/stream/gates.h"

#include <algorithm>
#include <bit>

#include "base/text/text.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/ir/executor.h"

namespace {

GLxStream& stream = glxStream;
const GLxStreamCvars& cvars = glxStreamCvars;

struct TriStateWord {
    const char* word;
    GLxTriState value;
};

constexpr TriStateWord kTriStateWords[] = {
    {"auto", GLxTriState::kAuto},    {"on", GLxTriState::kOn},      {"yes", GLxTriState::kOn},
    {"true", GLxTriState::kOn},      {"enabled", GLxTriState::kOn}, {"1", GLxTriState::kOn},
    {"off", GLxTriState::kOff},      {"no", GLxTriState::kOff},     {"false", GLxTriState::kOff},
    {"disabled", GLxTriState::kOff}, {"0", GLxTriState::kOff},
};

constexpr const char* kKeyModeNames[] = {"plain", "computed", "broad-single-texture"};

/// The stage flag of each key gate, and the key mode from which on the gate is not needed.
struct KeyGate {
    uint32_t stageFlag;
    // A pointer to member lets the table be constant although the cvars themselves are filled in
    // at run time.
    CvarRecord* GLxStreamCvars::*cvar;
    GLxStreamKeyMode waivedFrom;
};

// Lies above every mode that GLX_StreamKeyMode can return, so the comparison with the mode never
// succeeds.
constexpr GLxStreamKeyMode kNeverWaived = GLxStreamKeyMode::kCount;

// Rows are indexed by GLxStreamGate and must keep its order. The computed mode waives only the
// texture modifiers; the broad mode waives everything except multitexture and depth fragment. The
// dlight row has no cvar because its setting has three states and goes through DlightGate.
constexpr GLxPer<GLxStreamGate, KeyGate> kKeyGates = {{{
    {kGLxStageMultitexture, &GLxStreamCvars::multitexture, kNeverWaived},
    {kGLxStageDepthFragment, &GLxStreamCvars::depthFragment, kNeverWaived},
    {kGLxStageTexMods, &GLxStreamCvars::texMods, GLxStreamKeyMode::kComputed},
    {kGLxStageEnvironment, &GLxStreamCvars::environment, GLxStreamKeyMode::kBroadSingleTexture},
    {kGLxStageDlight, nullptr, GLxStreamKeyMode::kBroadSingleTexture},
    {kGLxStageScreenMap, &GLxStreamCvars::screenMaps, GLxStreamKeyMode::kBroadSingleTexture},
    {kGLxStageVideo, &GLxStreamCvars::videoMaps, GLxStreamKeyMode::kBroadSingleTexture},
}}};

/// The features that a drawn stage is counted by, from its flags.
struct FlagFeature {
    uint32_t stageFlag;
    GLxStreamFeature feature;
};

// Multitexture, fog and depth fragment are missing here because CountDrawn takes them from the
// draw's own fields, and dlight because it has further totals.
constexpr FlagFeature kFlagFeatures[] = {
    {kGLxStageTexMods, GLxStreamFeature::kTexMods},     {kGLxStageEnvironment, GLxStreamFeature::kEnvironment},
    {kGLxStageScreenMap, GLxStreamFeature::kScreenMap}, {kGLxStageVideo, GLxStreamFeature::kVideoMap},
    {kGLxStageShadow, GLxStreamFeature::kShadow},       {kGLxStageBeam, GLxStreamFeature::kBeam},
    {kGLxStagePostProcess, GLxStreamFeature::kPost},
};

bool Gate(const CvarRecord* cvar) { return GLX_StreamDrawGate() && GLX_StreamCvarSet(cvar); }

// On opens the gate at any tier, while auto needs at least kGL3X. A text such as "2" is no listed
// word and counts as on through its integer.
bool DlightGate() {
    if (!GLX_StreamDrawGate() || !cvars.dynamicLights) return false;
    switch (GLX_ParseTriState(cvars.dynamicLights->text, cvars.dynamicLights->integer)) {
        case GLxTriState::kOn: return true;
        case GLxTriState::kAuto: return stream.tier >= GLxTier::kGL3X;
        default: return false;
    }
}

// Modifier counts on either texture need the gate even when the stage flag is not set.
bool NeedsTexMods(const GLxStreamKeyRequest& request) {
    return (request.stageFlags & kGLxStageTexMods) || request.texMods[0] > 0 || request.texMods[1] > 0;
}

// A draw can fall into several categories but never into none: what fits nowhere becomes
// kGLxClassSpecial, so each draw shows up in the category tallies.
uint32_t CategoriesOf(const GLxStreamDraw& draw) {
    uint32_t categories = draw.drawClass & kGLxStreamCategoryMask;
    if (draw.stageFlags & kGLxStageBeam) categories |= kGLxStreamCategoryBeam;
    if (draw.stageFlags & kGLxStageDlight) categories |= kGLxClassDlight;
    if (draw.stageFlags & (kGLxStageShadow | kGLxStagePostProcess)) categories |= kGLxClassSpecial;
    return categories ? categories : kGLxClassSpecial;
}

// A draw has exactly one role, so the order of the tests decides. A beam that is also a dlight
// stage counts as kDlight, though it is in both categories.
GLxDrawRole RoleOf(const GLxStreamDraw& draw, uint32_t categories) {
    if ((draw.stageFlags & kGLxStageDlight) || (categories & kGLxClassDlight)) return GLxDrawRole::kDlight;
    if (draw.stageFlags & kGLxStageShadow) return GLxDrawRole::kShadow;
    if ((draw.stageFlags & kGLxStageBeam) || (categories & kGLxStreamCategoryBeam)) return GLxDrawRole::kBeam;
    if (draw.stageFlags & kGLxStagePostProcess) return GLxDrawRole::kPost;
    return GLxDrawRole::kGeneric;
}

// A negative size cast to unsigned would add a huge number to the total, so only positive sizes
// count.
void AddBytes(uint64_t& total, int bytes) {
    if (bytes > 0) total += static_cast<uint64_t>(bytes);
}

// Called only for draws that were really made. One draw may raise several features, so the feature
// counts can add up to more than the draws.
void CountDrawn(const GLxStreamDraw& draw, bool dlight) {
    GLxStreamDrawStatistics& counted = stream.draws;
    GLX_Add(counted.total.draws, 1);
    GLX_Add(counted.vertices, draw.vertices);
    GLX_Add(counted.indexes, draw.indexes);
    AddBytes(counted.vertexBytes, draw.bytes);
    AddBytes(counted.indexBytes, draw.indexBytes);
    AddBytes(counted.secondCoordBytes, draw.secondCoordBytes);
    if (draw.multitexture) GLX_Add(counted.features[GLxStreamFeature::kMultitexture], 1);
    if (draw.fog) GLX_Add(counted.features[GLxStreamFeature::kFog], 1);
    if (draw.depthFragment) GLX_Add(counted.features[GLxStreamFeature::kDepthFragment], 1);
    for (const auto& [flag, feature] : kFlagFeatures) {
        if (draw.stageFlags & flag) GLX_Add(counted.features[feature], 1);
    }
    if (!dlight) return;
    GLX_Add(counted.features[GLxStreamFeature::kDlight], 1);
    GLX_Add(counted.dlight.draws, 1);
    AddBytes(counted.dlightDrawBytes, draw.bytes);
    AddBytes(counted.dlightIndexBytes, draw.indexBytes);
    AddBytes(counted.dlightSecondCoordBytes, draw.secondCoordBytes);
}

}  // namespace

bool GLX_StreamDrawGate() { return stream.ready && GLX_StreamCvarSet(cvars.draw); }

bool GLX_StreamGateOpen(GLxStreamGate gate) {
    // Has to come before the table lookup, since the dlight row holds a null member pointer.
    if (gate == GLxStreamGate::kDlight) return DlightGate();
    return GLxPer<GLxStreamGate>::Has(gate) && Gate(cvars.*kKeyGates[gate].cvar);
}

bool GLX_StreamFogGate() { return Gate(cvars.fog); }
bool GLX_StreamShadowGate() { return Gate(cvars.shadows); }
bool GLX_StreamBeamsGate() { return Gate(cvars.beams); }
bool GLX_StreamPostProcessGate() { return Gate(cvars.postProcess); }

// A word in the list wins over the integer. Null or unlisted text falls back to the integer, where
// anything but 0 means on.
GLxTriState GLX_ParseTriState(const char* text, int integer) {
    for (const auto& [word, value] : kTriStateWords) {
        if (text && B_SameTextNoCase(text, word)) return value;
    }
    return integer ? GLxTriState::kOn : GLxTriState::kOff;
}

GLxStreamKeyMode GLX_StreamKeyMode() {
    const int mode = R_CvarIntegerOr(cvars.keyMode, 0);
    // A negative setting becomes mode 0 and one beyond the last mode becomes the last, so the
    // result can index kKeyModeNames.
    return static_cast<GLxStreamKeyMode>(std::clamp(mode, 0, static_cast<int>(GLxStreamKeyMode::kCount) - 1));
}

const char* GLX_StreamKeyModeName(GLxStreamKeyMode mode) { return GLX_NameIn(kKeyModeNames, mode); }

// Accepts a stage when its key was built and every gate it needs is open or waived. The loop goes
// on after a refusal, so a stage that needs two closed gates is counted as rejected at both.
bool GLX_StreamEvaluateDrawKey(const GLxStreamKeyRequest& request) {
    GLxStreamDrawStatistics& counted = stream.draws;
    const GLxStreamKeyMode mode = GLX_StreamKeyMode();
    bool refused = false;
    bool multitextureAllowed = false;
    for (size_t i = 0; i < kKeyGates.values.size(); ++i) {
        const auto gate = static_cast<GLxStreamGate>(i);
        const KeyGate& rule = kKeyGates[gate];
        const bool allowed = GLX_StreamGateOpen(gate) || mode >= rule.waivedFrom;
        // Kept even for a stage without the multitexture flag, because the test of the second
        // coordinates below needs it.
        if (gate == GLxStreamGate::kMultitexture) multitextureAllowed = allowed;
        const bool met =
            gate == GLxStreamGate::kTexMods ? NeedsTexMods(request) : (request.stageFlags & rule.stageFlag);
        if (!met) continue;
        GLX_Add(allowed ? counted.gates[gate].accepted : counted.gates[gate].rejected, 1);
        refused = refused || !allowed;
    }
    // The second texture's coordinates are drawn only by a multitexture stage that may stream.
    const bool multitextureStage = (request.stageFlags & kGLxStageMultitexture) && multitextureAllowed;
    // A stage with second coordinates but no multitexture flag is refused here without a gate
    // counting it; it appears only among the rejected keys.
    if ((request.stageFlags & kGLxStageCoords1) && !multitextureStage) refused = true;

    const bool accepted = request.keyBuilt && !refused;
    GLX_Add(accepted ? counted.keys.accepted : counted.keys.rejected, 1);
    // Counted whether or not a gate also refused. The reasons kept are those of the latest stage
    // whose key could not be built.
    if (!request.keyBuilt) {
        GLX_Add(counted.compilerRejections, 1);
        counted.lastUnsupported = request.reasons;
    }
    return accepted;
}

// Takes draws that were made and those that fell back, so in the total, role and category tallies
// attempts equal draws plus fallbacks. The separate dlight tally follows the stage flag alone,
// while RoleOf also looks at the categories.
void GLX_StreamRecordDraw(const GLxStreamDraw& draw) {
    GLxStreamDrawStatistics& counted = stream.draws;
    const uint32_t categories = CategoriesOf(draw);
    const GLxDrawRole role = RoleOf(draw, categories);
    const bool dlight = draw.stageFlags & kGLxStageDlight;
    if (dlight) {
        GLX_Add(counted.dlight.attempts, 1);
        // Attempted bytes include draws that fall back; the bytes of finished dlight draws are
        // added in CountDrawn.
        AddBytes(counted.dlightAttemptBytes, draw.bytes);
    }
    GLX_Add(counted.total.attempts, 1);
    // Each round clears the lowest set bit, and that bit's number is the index of the tally.
    // Categories 0b1010 visit index 1, then index 3.
    for (uint32_t left = categories; left; left &= left - 1) {
        GLxStreamTally& category = counted.categories[std::countr_zero(left)];
        GLX_Add(category.attempts, 1);
        GLX_Add(draw.drawn ? category.draws : category.fallbacks, 1);
    }
    GLxStreamTally& roleTally = counted.roles[role];
    GLX_Add(roleTally.attempts, 1);
    if (!draw.drawn) {
        GLX_Add(roleTally.fallbacks, 1);
        GLX_Add(counted.total.fallbacks, 1);
        if (dlight) GLX_Add(counted.dlight.fallbacks, 1);
        return;
    }
    GLX_Add(roleTally.draws, 1);
    CountDrawn(draw, dlight);
}

void GLX_StreamCountSkip(int reason) {
    GLX_Add(stream.draws.skips, 1);
    const auto skip = static_cast<GLxStreamSkip>(reason);
    // A reason out of range still counts as a skip but is given no reason, which keeps the array
    // index valid.
    if (reason >= 0 && GLxPer<GLxStreamSkip>::Has(skip)) GLX_Add(stream.draws.skipReasons[skip], 1);
}

// Adds the stalls carried by this one slice, so passing the same slice twice would count them
// twice.
void GLX_StreamAddDlightTelemetry(const GLxStreamSlice& slice) {
    GLxStreamStalls& stalls = stream.draws.dlightStalls;
    GLX_Add(stalls.wraps, slice.stalls.wraps);
    GLX_Add(stalls.sameFrameRejects, slice.stalls.sameFrameRejects);
    GLX_Add(stalls.waits, slice.stalls.waits);
    GLX_Add(stalls.timeouts, slice.stalls.timeouts);
    GLX_Add(stalls.syncFailures, slice.stalls.syncFailures);
}

// The bridge hooks.

bool GLX_StreamDrawEnabled() { return GLX_StreamDrawGate(); }
bool GLX_StreamDrawMultitextureEnabled() { return GLX_StreamGateOpen(GLxStreamGate::kMultitexture); }
bool GLX_StreamDrawDepthFragmentEnabled() { return GLX_StreamGateOpen(GLxStreamGate::kDepthFragment); }
bool GLX_StreamDrawFogEnabled() { return GLX_StreamFogGate(); }
bool GLX_StreamDrawShadowsEnabled() { return GLX_StreamShadowGate(); }
bool GLX_StreamDrawBeamsEnabled() { return GLX_StreamBeamsGate(); }
bool GLX_StreamDrawPostProcessEnabled() { return GLX_StreamPostProcessGate(); }

void GLX_StreamCountDrawSkip(GLxStreamSkip reason) { GLX_StreamCountSkip(static_cast<int>(reason)); }
void GLX_NoteStreamDlightSlice(const GLxStreamSlice& slice) { GLX_StreamAddDlightTelemetry(slice); }

// The upload is submitted even if the draw fell back, because the record is not tested for it
// here.
void GLX_RecordStreamDraw(const GLxStreamDraw& draw) {
    GLX_StreamRecordDraw(draw);
    // The sum is made in 64 bits, so three large sizes cannot overflow, and negative sizes count
    // as 0: 100, -1 and 20 give 120.
    const int64_t bytes =
        int64_t{std::max(draw.bytes, 0)} + std::max(draw.indexBytes, 0) + std::max(draw.secondCoordBytes, 0);
    // The strategy is cast by number, so GLxStreamStrategy and GLxUploadStrategy have to keep
    // matching values. Capacity equals used because only this draw's bytes are described, not the
    // whole ring.
    GLX_IrSubmitUpload({.source = GLxUploadSource::kStreamSlice,
                        .strategy = static_cast<GLxUploadStrategy>(stream.strategy),
                        .buffer = stream.buffer,
                        .capacity = bytes,
                        .used = bytes,
                        .alignment = kGLxUploadAlignment,
                        .sync = GLxSyncMode::kFenced});
}
