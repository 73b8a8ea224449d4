/*
 * Describes each back-end draw as a record and passes it to the render IR executor, refusing those
 * that the settings forbid. Delegation is checked first, so a refused draw touches neither lights
 * nor executor. Element draws in the dynamic-light role then get a light list, which is bound and
 * possibly uploaded, and may go out as one indirect command instead of through the executor.
 * Lights are unbound after the draw, and owner statistics count only draws that succeeded. The
 * settings registered here steer these gates.
 */
#include <algorithm>

#include "base/text/text.h"
#include "renderer/common/settings/cvar_row.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/cvar_flags.h"
#include "renderer/glx/draws/draws.h"
#include "renderer/glx/draws/projected_lights.h"
#include "renderer/glx/ir/executor.h"
#include "renderer/glx/lights/component.h"
#include "renderer/glx/lights/dlight_programs.h"
#include "renderer/glx/lights/projected_mdi.h"
#include "renderer/glx/stream/buffer_bindings.h"
#include "renderer/glx/timing/gpu_timing.h"

namespace {

using namespace cvar_row;

// These stay null until the two register functions have run, and every reader treats null as off.
CvarRecord *r_glxRequireOwnership, *r_glxDlightProgram, *r_glxDlightProjectedProgram;
CvarRecord *r_glxDlightScissor, *r_glxDlightProjectedMdi;

constexpr CvarRow kOwnershipCvars[] = {
    {ZARN_CVAR(r_glxRequireOwnership), "0", kSaved, kSwitch, 0,
     "Reject GLx legacy-delegation draw submissions so ownership-proof runs cannot pass through compatibility draw "
     "paths."},
};

// The scissor row is not a switch like its neighbours, because it also takes the word "auto".
constexpr CvarRow kDlightCvars[] = {
    {ZARN_CVAR(r_glxDlightProgram), "1", kSaved, kSwitch, 0,
     "Use a GLx-native GLSL dynamic-light program for r_dlightMode 1/2, falling back to the ARB path when "
     "unsupported."},
    DeveloperCvar(ZARN_CVAR(r_glxDlightScissor), "0",
                  "Restrict legacy projected dynamic-light overlay draws to computed screen-space scissor rectangles; "
                  "auto enables this in GLx RC/stress profiles."),
    DeveloperSwitch(ZARN_CVAR(r_glxDlightProjectedProgram), "0",
                    "Evaluate compact projected-light records in the GLx GLSL dlight program as an opt-in guarded "
                    "replacement; unsupported or invalid binds fall back to legacy projected lights."),
    DeveloperSwitch(ZARN_CVAR(r_glxDlightProjectedMdi), "0",
                    "Prepare GLx projected dynamic-light indirect submission plans from staged persistent command "
                    "records; experimental and off by default until projected-light shader parity is authoritative."),
};

/// The stage flags and draw classes that decide a draw's role, the first match winning.
struct PlaceRule {
    // One shared bit in either field is enough for a match. A field of 0 can never match, so such
    // a rule rests on the other field alone.
    uint32_t stageFlags;
    uint32_t drawClass;
    GLxDrawPlace place;
};

// The order sets the priority: a draw flagged both as dlight and as shadow takes the dlight role
// and pass.
constexpr PlaceRule kPlaceRules[] = {
    {kGLxStageDlight, kGLxClassDlight, {GLxDrawRole::kDlight, GLxPassKind::kDynamicLights}},
    {kGLxStageShadow, 0, {GLxDrawRole::kShadow, GLxPassKind::kDynamicScene}},
    {kGLxStageBeam, kGLxClassSpecial, {GLxDrawRole::kBeam, GLxPassKind::kDynamicScene}},
    {kGLxStagePostProcess, 0, {GLxDrawRole::kPost, GLxPassKind::kPostprocess}},
};
constexpr GLxDrawPlace kGenericPlace = {GLxDrawRole::kGeneric, GLxPassKind::kDynamicScene};

bool Set(const CvarRecord* cvar) { return cvar && cvar->integer; }

bool Delegated(GLxDelegation delegation) { return delegation != GLxDelegation::kNone; }

GLxMaterialPlan DefaultPlan(GLxOwner owner) { return {.state = owner == GLxOwner::kDebug ? kGLxStageDetail : 0u}; }

// Handed-over draws are marked as using a legacy buffer and carry no sizes. GLx's own draws
// describe a stream slice sized by the draw's count: 36 gives a capacity and use of 36, and a
// negative count gives 0.
GLxUploadRecord DefaultUpload(GLxDelegation delegation, int count) {
    if (Delegated(delegation)) return {.source = GLxUploadSource::kLegacyBuffer};
    const int64_t size = std::max(count, 0);
    return {.source = GLxUploadSource::kStreamSlice,
            .capacity = size,
            .used = size,
            .alignment = kGLxUploadAlignment,
            .sync = GLxSyncMode::kFenced};
}

// Fills in what both kinds of draw share. The callers add the first vertex, or the index type,
// index pointer and lights.
GLxDrawRecord RecordOf(GLxDrawKind kind, GLenum mode, int count, GLxDelegation delegation, GLxOwner owner,
                       uint32_t stageFlags, uint32_t drawClass) {
    const GLxDrawPlace place = GLX_ClassifyDraw(stageFlags, drawClass);
    return {.kind = kind,
            .role = place.role,
            .pass = place.pass,
            .mode = mode,
            .count = count,
            .delegation = delegation,
            .owner = owner,
            .plan = DefaultPlan(owner),
            .upload = DefaultUpload(delegation, count)};
}

/// False when the draw may not go on: ownership runs refuse every handed-over draw.
bool CountDelegation(const GLxDrawRecord& draw) {
    if (!Delegated(draw.delegation)) return true;
    // Counted before the setting is consulted, so refused draws show up in the statistics too.
    GLX_StatsCountDelegation(static_cast<int>(draw.delegation), draw.count);
    return !Set(r_glxRequireOwnership);
}

// Called only after a draw has succeeded, and draws without an owner are not counted.
void CountOwner(const GLxDrawRecord& draw) {
    if (draw.owner != GLxOwner::kNone) GLX_StatsCountDraw(draw.count, static_cast<int>(draw.owner));
}

// An invalid range yields an empty span, so the size comparison catches it. One bad record rejects
// the whole list.
bool LightsUploadable(std::span<const GLXProjectedDlightRecord> records, size_t wanted) {
    return records.size() == wanted && std::ranges::all_of(records, &GLXProjectedDlightRecord::Valid);
}

/// Binds and hands over the draw's lights where the programs can take them. False when the draw must be refused.
bool PrepareLights(const GLxDrawRecord& draw, GLxLightUpload& upload) {
    // Kind and packet keep their defaults, which mark this as a dynamic draw.
    const GLxLightBinding binding = {.pass = draw.pass,
                                     .role = draw.role,
                                     .lights = draw.lights,
                                     .programUsable = GLX_DlightProgramUsable(glxCaps.productTier)};
    // With the projected program on and a valid binding, the draw may go on only if all its lights
    // reach the program. In any other case incomplete lights do not stop it.
    const bool guarded = Set(r_glxDlightProjectedProgram) && binding.Valid();
    if (binding.programUsable && binding.Valid() && GLX_IrAcceptsUpload(draw.upload)) {
        if (Set(r_glxDlightProjectedProgram)) {
            const auto records = GLX_ProjectedLightRecords(draw.lights);
            // Bad records become a failed upload without the uploader being called, and the
            // release below then treats both failures alike.
            upload = LightsUploadable(records, draw.lights.count) ? GLX_DlightUploadProjected(binding)
                                                                  : GLxLightUpload{.failed = true};
            if (upload.failed) GLX_DlightReleaseProjected();
        }
    } else {
        GLX_DlightReleaseProjected();
    }
    // Counted before the verdict, so a binding is included even when its draw is refused.
    GLX_CountProjectedBinding(binding);
    // A guarded draw is also refused when no upload was tried. If the program is unusable, upload
    // keeps its default of incomplete and the function returns false.
    if (!guarded || upload.complete) return true;
    GLX_DlightReleaseProjected();
    return false;
}

/// Bytes of one index, 0 for a type that is none of the three.
int IndexSize(GLenum indexType) {
    switch (indexType) {
        case GL_UNSIGNED_INT: return 4;
        case GL_UNSIGNED_SHORT: return 2;
        case GL_UNSIGNED_BYTE: return 1;
        default: return 0;
    }
}

/// A lit draw of GLx's own from the stream, whose lights went into a storage buffer, that one indirect command can
/// stand for.
bool IndirectCandidate(const GLxDrawRecord& draw, const GLxLightUpload& upload, GLxDlightCandidate& candidate) {
    // Only lights in a storage buffer qualify, so a draw whose lights went into uniforms takes the
    // ordinary path.
    if (!upload.storage || draw.role != GLxDrawRole::kDlight || draw.pass != GLxPassKind::kDynamicLights) return false;
    if (Delegated(draw.delegation) || draw.count <= 0 || draw.lights.count <= 0) return false;
    const int indexSize = IndexSize(draw.indexType);
    // The index pointer is taken as a byte offset into the bound element buffer, as OpenGL does
    // while one is bound.
    const auto offset = reinterpret_cast<uintptr_t>(draw.indexes);
    // The command counts in whole indexes, so the offset must divide evenly: byte 120 with 2-byte
    // indexes gives first index 60, while byte 121 is turned down. Testing indexSize before the
    // remainder avoids a division by zero for an unknown type.
    if (draw.upload.source != GLxUploadSource::kStreamSlice || !indexSize || offset % indexSize) return false;
    candidate = {.command = {.count = static_cast<uint32_t>(draw.count),
                             .instanceCount = 1,
                             .firstIndex = static_cast<uint32_t>(offset / indexSize)},
                 .mode = draw.mode,
                 .indexType = draw.indexType,
                 .elementBuffer = GLX_BufferBinding(GL_ELEMENT_ARRAY_BUFFER),
                 .firstLight = draw.lights.first,
                 .lightCount = draw.lights.count};
    return true;
}

/// True when the draw went out as an indirect command, so that the executor only has to record it.
bool DrawnIndirectly(const GLxDrawRecord& draw, const GLxLightUpload& upload) {
    // Filled only when the test below succeeds, so it must not be read before then.
    GLxDlightCandidate candidate;
    if (!IndirectCandidate(draw, upload, candidate)) return false;
    // Counted before submission, so the figure includes candidates that GLX_DlightSubmitCandidate
    // turns down. Those return false and are drawn by the executor instead.
    GLX_IrCountMdiCandidate({.valid = true,
                             .eligible = glxCaps.multiDrawIndirect,
                             .draws = 1,
                             .lightRecords = static_cast<uint32_t>(draw.lights.count),
                             .indexes = candidate.command.count,
                             .upload = draw.upload});
    return GLX_DlightSubmitCandidate(candidate);
}

/// A draw made indirectly is on the screen whatever the executor records of it, and must not be drawn again.
bool DrawElements(const GLxDrawRecord& draw, const GLxLightUpload& upload) {
    // The executor draws only what did not go out indirectly. Submitting in both cases would draw
    // the same geometry twice.
    if (!DrawnIndirectly(draw, upload)) return GLX_IrSubmitDynamicDraw(draw);
    GLX_IrRecordDynamicDraw(draw);
    return true;
}

}  // namespace

void GLX_DrawRegisterOwnershipCvar() { R_RegisterCvars(kOwnershipCvars); }
void GLX_DrawRegisterDlightCvars() { R_RegisterCvars(kDlightCvars); }
bool GLX_DlightProgramWanted() { return Set(r_glxDlightProgram); }
bool GLX_DlightProjectedMdiWanted() { return Set(r_glxDlightProjectedMdi); }

GLxDrawPlace GLX_ClassifyDraw(uint32_t stageFlags, uint32_t drawClass) {
    for (const PlaceRule& rule : kPlaceRules) {
        if ((stageFlags & rule.stageFlags) || (drawClass & rule.drawClass)) return rule.place;
    }
    // Draws without any listed flag or class land here.
    return kGenericPlace;
}

bool GLX_SubmitArraysDraw(GLenum mode, int first, int count, GLxDelegation delegation, GLxOwner owner,
                          uint32_t stageFlags, uint32_t drawClass) {
    GLxDrawRecord draw = RecordOf(GLxDrawKind::kArrays, mode, count, delegation, owner, stageFlags, drawClass);
    draw.first = first;
    if (!CountDelegation(draw)) return false;
    // An arrays draw carries no light list, so projected lights are released before it is
    // submitted.
    GLX_DlightReleaseProjected();
    if (!GLX_IrSubmitDynamicDraw(draw)) return false;
    CountOwner(draw);
    return true;
}

bool GLX_SubmitElementsDraw(GLenum mode, int count, GLenum indexType, const void* indexes, GLxDelegation delegation,
                            GLxOwner owner, uint32_t stageFlags, uint32_t drawClass, uint32_t lightMask) {
    GLxDrawRecord draw = RecordOf(GLxDrawKind::kElements, mode, count, delegation, owner, stageFlags, drawClass);
    draw.indexType = indexType;
    draw.indexes = indexes;
    if (!CountDelegation(draw)) return false;
    // The mask counts only for the dynamic-light role. Other draws keep an empty range and skip
    // the preparing and unbinding below. A mask whose lights were all dropped has the same effect,
    // and the draw goes on without projected lights.
    if (lightMask && draw.role == GLxDrawRole::kDlight) draw.lights = GLX_BuildProjectedList(lightMask);
    GLxLightUpload upload;
    if (draw.lights.count > 0 && !PrepareLights(draw, upload)) {
        // A refused draw leaves early, so it has to unbind here what PrepareLights may have bound.
        GLX_DlightUnbindAfterDraw(upload);
        return false;
    }
    const bool drawn = DrawElements(draw, upload);
    // Runs before the result is examined, so that a draw that failed also gets its lights unbound.
    if (draw.lights.count > 0) GLX_DlightUnbindAfterDraw(upload);
    if (!drawn) return false;
    CountOwner(draw);
    return true;
}

bool GLX_DrawArraysState(GLenum mode, int first, int count, GLxDelegation delegation, GLxOwner owner,
                         uint32_t stageFlags, uint32_t drawClass) {
    return GLX_SubmitArraysDraw(mode, first, count, delegation, owner, stageFlags, drawClass);
}

bool GLX_DrawElementsWithLights(GLenum mode, int count, GLenum indexType, const void* indexes, GLxDelegation delegation,
                                GLxOwner owner, uint32_t stageFlags, uint32_t drawClass, uint32_t lightMask) {
    return GLX_SubmitElementsDraw(mode, count, indexType, indexes, delegation, owner, stageFlags, drawClass, lightMask);
}

bool GLX_DlightProjectedProgramEnabled() { return Set(r_glxDlightProjectedProgram); }

bool GLX_DlightScissorRequested() {
    // A nonzero number or the word "auto" in any letter case turns the scissor on. The text is
    // compared separately because the word need not read as a nonzero number.
    return r_glxDlightScissor && (r_glxDlightScissor->integer || B_SameTextNoCase(r_glxDlightScissor->text, "auto"));
}
