/*
 * Tests each submitted product against the tier held in one file-wide record, and counts what it
 * accepts or refuses there. GLX_IrReset sets the tier and empties the record, after which one
 * schedule may be installed and products submitted. The submit functions share one pattern: a test
 * without side effects, then either a refusal that adds to the reject count and returns false, or
 * an acceptance that adds to the totals and to the tier's own tally. GLX_IrSubmitDynamicDraw is
 * the one entry that also issues a GL call.
 */
#include "renderer/glx/ir/executor.h"

#include <algorithm>

#include "base/bytes/hash.h"
#include "base/text/format.h"
#include "renderer/glx/core/report_text.h"

namespace {

// The initial values matter, as both GLX_IrReset and GLX_IrClear assign a fresh Executor: counters
// at zero, no schedule built, and the fixed-function tier unless another is given.
struct Executor {
    GLxTier tier = GLxTier::kGL12;
    GLxPassSchedule schedule;
    GLxIrCounters counters;
} ir;

// A schedule is valid only if it matches this table entry by entry, so a change here changes both
// what is built and what is accepted.
constexpr GLxPassKind kStandardOrder[kGLxSchedulePasses] = {
    GLxPassKind::kFrameSetup,        GLxPassKind::kSkyOpaqueWorld, GLxPassKind::kOpaqueEntities,
    GLxPassKind::kDynamicLights,     GLxPassKind::kDynamicScene,   GLxPassKind::kTransparentLayers,
    GLxPassKind::kFirstPersonWeapon, GLxPassKind::kHud2d,          GLxPassKind::kPostprocess,
    GLxPassKind::kOutputExport,
};

// These strings go into the schedule's text, and the hash is taken from that text, so renaming a
// pass changes the hash.
constexpr const char* kPassNames[] = {
    "frame-setup",        "sky-opaque-world",    "opaque-entities", "dynamic-scene", "dynamic-lights",
    "transparent-layers", "first-person-weapon", "hud-2d",          "postprocess",   "output-export",
};
static_assert(std::size(kPassNames) == kGLxSchedulePasses);

GLxIrCounters& Counted() { return ir.counters; }

bool Is(GLxTier tier) { return ir.tier == tier; }
// A tier value outside the enumeration is treated as the lowest tier, so an unknown context gets
// the strictest tests.
bool FixedFunction() { return Is(GLxTier::kGL12) || ir.tier >= GLxTier::kCount; }
/// The tiers that take every upload but a persistent one.
bool RefusesPersistent() { return Is(GLxTier::kGL2X) || Is(GLxTier::kGL3X) || Is(GLxTier::kGL41); }

/// The tally of a tier that owns buffers, or null.
GLxUploadTally* BufferTally() {
    // The GL46 tally derives from GLxUploadTally, so this pointer reaches its shared part only;
    // its extra fields need ir.counters.gl46. The fixed-function tier and GL2X get null, which
    // callers must test.
    switch (ir.tier) {
        case GLxTier::kGL3X: return &ir.counters.gl3x;
        case GLxTier::kGL41: return &ir.counters.gl41;
        case GLxTier::kGL46: return &ir.counters.gl46;
        default: return nullptr;
    }
}

// Returns false so that a caller can count and leave in one statement. It must run once for each
// refusal, so a caller whose helper has already refused returns plain false.
bool Refuse() {
    GLX_Add(Counted().rejects, 1);
    return false;
}

// Changes no counter, which lets GLX_IrAcceptsUpload ask in advance. A tier that is neither
// fixed-function nor in RefusesPersistent takes any valid upload.
bool UploadFits(const GLxUploadRecord& upload) {
    if (!upload.Valid()) return false;
    if (FixedFunction()) return !upload.DynamicBuffer();
    return !RefusesPersistent() || !upload.Persistent();
}

// Records the reason beside the general reject count, which the caller raises through Refuse. An
// upload that the tier could have taken adds nothing here, for instance when a draw was turned
// down for its count.
void CountUploadRefusal(const GLxUploadRecord& upload) {
    auto& unsupported = Counted().unsupported;
    if (FixedFunction() && upload.DynamicBuffer()) GLX_Add(unsupported.streamUploads, 1);
    if (!upload.Persistent()) return;
    if (Is(GLxTier::kGL2X)) GLX_Add(unsupported.advancedUploads, 1);
    if (Is(GLxTier::kGL3X) || Is(GLxTier::kGL41)) GLX_Add(unsupported.persistentUploads, 1);
}

// The kinds are not exclusive, so one upload can raise several counters. On GL46 a static buffer
// adds one each to staticBuffers, mdiProducts and aggressiveStatic, and to more if its other tests
// hold.
void CountUploadKinds(const GLxUploadRecord& upload) {
    GLxUploadTally* tally = BufferTally();
    if (!tally) return;
    if (upload.Synchronised()) GLX_Add(tally->syncUploads, 1);
    if (upload.StaticBuffer()) GLX_Add(tally->staticBuffers, 1);
    if (upload.DynamicBuffer()) GLX_Add(tally->dynamicBuffers, 1);
    if (!Is(GLxTier::kGL46)) return;
    auto& gl46 = Counted().gl46;
    if (upload.Persistent()) GLX_Add(gl46.persistentUploads, 1);
    if (upload.InGLxBuffer()) GLX_Add(gl46.dsaProducts, 1);
    if (upload.StaticBuffer()) {
        GLX_Add(gl46.mdiProducts, 1);
        GLX_Add(gl46.aggressiveStatic, 1);
    }
}

// The total rises on every tier; the fixed-function tier has no tally of its own for plans.
void CountMaterialPlan() {
    GLX_Add(Counted().materials, 1);
    if (Is(GLxTier::kGL2X)) GLX_Add(Counted().gl2x.materialPlans, 1);
    if (GLxUploadTally* tally = BufferTally()) GLX_Add(tally->materialPlans, 1);
}

bool DrawPassesBaseTest(const GLxDrawRecord& draw) {
    if (draw.mode == GL_POINTS || draw.count <= 0) return false;
    if (draw.kind == GLxDrawKind::kElements && !draw.indexType) return false;
    // The role and pass must be in range before CountDraw uses them to index perRole and perPass.
    return GLxPer<GLxDrawRole>::Has(draw.role) && GLxPer<GLxPassKind>::Has(draw.pass) && draw.lights.Valid() &&
           draw.plan.Valid() && draw.upload.Valid();
}

// The reject is counted here, so callers return false without calling Refuse again.
bool AcceptDraw(const GLxDrawRecord& draw) {
    if (DrawPassesBaseTest(draw) && UploadFits(draw.upload)) return true;
    CountUploadRefusal(draw.upload);
    return Refuse();
}

void Tally(GLxDrawTally& tally, const GLxDrawRecord& draw) {
    GLX_Add(tally.draws, 1);
    // The conditional picks the field itself, not a copy, so the addition lands in the tally. An
    // element draw of 36 adds 1 to draws and 36 to indexes, and leaves vertices alone.
    GLX_Add(draw.kind == GLxDrawKind::kElements ? tally.indexes : tally.vertices, draw.count);
}

// Call it only for a draw that was accepted and made. The same draw is entered under its role, its
// pass, its tier and the overall totals, so these views overlap and must not be summed. The
// general uploads counter is left as it is, though the upload's kinds are counted on tiers with
// buffers.
void CountDraw(const GLxDrawRecord& draw) {
    GLxIrCounters& counters = Counted();
    GLX_Add(counters.dynamicDraws, 1);
    if (draw.lights.count > 0) {
        GLX_Add(counters.projectedDynamicDraws, 1);
        GLX_Add(counters.projectedDynamicLights, draw.lights.count);
    }
    Tally(counters.perRole[draw.role], draw);
    Tally(counters.perPass[draw.pass], draw);
    if (FixedFunction()) {
        GLX_Add(counters.gl12.draws, 1);
        if (!draw.upload.InGLxBuffer()) GLX_Add(counters.gl12.clientMemory, 1);
    } else if (Is(GLxTier::kGL2X)) {
        GLX_Add(counters.gl2x.draws, 1);
        if (draw.upload.source == GLxUploadSource::kStreamSlice) GLX_Add(counters.gl2x.streamUploadDraws, 1);
    } else if (GLxUploadTally* tally = BufferTally()) {
        GLX_Add(tally->draws, 1);
        CountUploadKinds(draw.upload);
    }
    GLX_Add(draw.kind == GLxDrawKind::kElements ? counters.elementIndexes : counters.arrayVertices, draw.count);
}

/// Makes the GL call. False when it could not be made.
bool Draw(const GLxDrawRecord& draw) {
    if (draw.count <= 0) return false;
    if (draw.kind == GLxDrawKind::kElements) {
        // The entry point can be null, in which case the caller turns the false into a reject.
        if (!gl.DrawElements) return false;
        gl.DrawElements(draw.mode, draw.count, draw.indexType, draw.indexes);
        return true;
    }
    if (!gl.DrawArrays) return false;
    gl.DrawArrays(draw.mode, draw.first, draw.count);
    return true;
}

bool PacketPassesTest(const GLxWorldPacketRecord& packet) {
    return packet.surfaces >= 0 && packet.vertices >= 0 && packet.indexes >= 0 && packet.vertexRange >= 0 &&
           packet.lights.Valid() && packet.plan.Valid() && packet.upload.Valid();
}

/// The kinds that a tier without framebuffers can still run.
bool KindWithoutFramebuffers(GLxPostNodeKind kind) {
    using enum GLxPostNodeKind;
    return kind == kNone || kind == kCopy || kind == kGammaDirect || kind == kGammaBlit || kind == kResolve ||
           kind == kExport;
}

bool KindNeedsSceneLinear(GLxPostNodeKind kind) {
    return kind == GLxPostNodeKind::kToneMap || kind == GLxPostNodeKind::kColorGrade;
}

bool DisplayReady(const GLxOutputRecord& output) {
    return output.valid && output.displayReferred && output.srgbTransfer;
}

/// The tiers whose output is a standard display only.
bool StandardOutputOnly() { return FixedFunction() || Is(GLxTier::kGL2X); }

// Fixed-function needs a display-ready output and a kind that runs without framebuffers; GL2X
// needs the same output but refuses only the scene-linear kinds; the other tiers ask just for a
// valid output.
bool PostNodeFits(const GLxPostNodeRecord& node) {
    if (node.input < 0) return false;
    if (FixedFunction()) return DisplayReady(node.output) && KindWithoutFramebuffers(node.kind);
    if (Is(GLxTier::kGL2X)) return DisplayReady(node.output) && !KindNeedsSceneLinear(node.kind);
    return node.output.valid;
}

// On GL2X one node can raise both counters: a tone map whose output lacks the sRGB transfer adds 1
// to postNodes and 1 to outputs, yet just one reject.
void CountPostNodeRefusal(const GLxPostNodeRecord& node) {
    auto& unsupported = Counted().unsupported;
    if (FixedFunction() && !KindWithoutFramebuffers(node.kind)) GLX_Add(unsupported.postNodes, 1);
    if (!Is(GLxTier::kGL2X)) return;
    if (KindNeedsSceneLinear(node.kind)) GLX_Add(unsupported.postNodes, 1);
    if (!node.output.srgbTransfer) GLX_Add(unsupported.outputs, 1);
}

void WriteScheduleText(std::span<const GLxPassScheduleEntry> entries) {
    GLxPassSchedule& schedule = ir.schedule;
    // Appending starts at the terminator, so the text must be emptied first. The ten standard
    // names take 136 characters and nine separators, 145 in all, which fits the 192 of the buffer.
    schedule.text[0] = '\0';
    const char* separator = "";
    for (const GLxPassScheduleEntry& entry : entries) {
        B_AppendFormat(schedule.text, "%s%s", separator, GLX_PassKindName(entry.kind));
        separator = ">";
    }
}

// Needs exactly ten entries, each with an order equal to its index. Nine entries fail, and so do
// ten with two kinds swapped.
bool FollowsStandardOrder(std::span<const GLxPassScheduleEntry> entries) {
    if (entries.size() != std::size(kStandardOrder)) return false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].order != static_cast<int>(i) || entries[i].kind != kStandardOrder[i]) return false;
    }
    return true;
}

}  // namespace

// Replaces the whole record, including the schedule's built mark, so a schedule can be installed
// again afterwards.
void GLX_IrReset(GLxTier tier) { ir = {.tier = tier}; }
void GLX_IrClear() { ir = {}; }
GLxTier GLX_IrTier() { return ir.tier; }
const GLxIrCounters& GLX_IrCounters() { return ir.counters; }
const GLxPassSchedule& GLX_IrSchedule() { return ir.schedule; }

bool GLX_IrBuildStandardSchedule(std::span<GLxPassScheduleEntry> entries) {
    // A longer span is accepted and its tail left untouched, but installing needs exactly ten
    // entries, so pass on only the first ten.
    if (entries.size() < std::size(kStandardOrder)) return false;
    for (int i = 0; i < kGLxSchedulePasses; ++i) entries[i] = {.kind = kStandardOrder[i], .order = i};
    return true;
}

bool GLX_IrInstallSchedule(std::span<const GLxPassScheduleEntry> entries) {
    GLxPassSchedule& schedule = ir.schedule;
    if (schedule.built) return Refuse();
    // Set before the tests, so a schedule that fails still uses up the single attempt until the
    // next reset or clear.
    schedule.built = true;
    const size_t kept = std::min(entries.size(), schedule.entries.size());
    schedule.count = static_cast<int>(entries.size());
    // Written before the order is tested, so that the text of a refused schedule can still be
    // read.
    WriteScheduleText(entries);
    if (!FollowsStandardOrder(entries)) {
        schedule.valid = false;
        schedule.hash = 0;
        return Refuse();
    }
    schedule.valid = true;
    schedule.hash = B_Fnv32(AsBytes(std::string_view(schedule.text.data())));
    for (size_t i = 0; i < kept; ++i) {
        if (ir.tier >= GLxTier::kCount || entries[i].order < 0) {
            schedule.valid = false;
            return Refuse();
        }
        schedule.entries[i] = entries[i];
        GLX_Add(ir.counters.passes, 1);
    }
    return true;
}

bool GLX_IrSubmitMaterialPlan(const GLxMaterialPlan& plan) {
    if (!plan.Valid()) return Refuse();
    CountMaterialPlan();
    return true;
}

bool GLX_IrAcceptsUpload(const GLxUploadRecord& upload) { return UploadFits(upload); }

bool GLX_IrSubmitUpload(const GLxUploadRecord& upload) {
    if (!UploadFits(upload)) {
        CountUploadRefusal(upload);
        return Refuse();
    }
    GLX_Add(Counted().uploads, 1);
    CountUploadKinds(upload);
    return true;
}

bool GLX_IrSubmitWorldPacket(const GLxWorldPacketRecord& packet) {
    // Any upload kind passes on GL46 here; its validity is still tested by PacketPassesTest.
    const bool fits = Is(GLxTier::kGL46) || UploadFits(packet.upload);
    if (!PacketPassesTest(packet) || !fits) {
        CountUploadRefusal(packet.upload);
        return Refuse();
    }
    GLxIrCounters& counters = Counted();
    GLX_Add(counters.worldPackets, 1);
    if (packet.lights.count > 0) {
        GLX_Add(counters.projectedWorldPackets, 1);
        GLX_Add(counters.projectedWorldLights, packet.lights.count);
    }
    // An accepted packet also stands for one upload and one material plan, so submitting those
    // separately as well would count them twice.
    GLX_Add(counters.uploads, 1);
    CountMaterialPlan();
    CountUploadKinds(packet.upload);
    return true;
}

bool GLX_IrSubmitDynamicDraw(const GLxDrawRecord& draw) {
    if (!AcceptDraw(draw)) return false;
    // Counting waits until the GL call was made, so a draw that could not be issued appears among
    // the rejects and not among the draws.
    if (!Draw(draw)) return Refuse();
    CountDraw(draw);
    return true;
}

// Makes no GL call, since the caller has drawn already. A refusal here affects the counters only
// and cannot undo that draw.
bool GLX_IrRecordDynamicDraw(const GLxDrawRecord& draw) {
    if (!AcceptDraw(draw)) return false;
    CountDraw(draw);
    return true;
}

bool GLX_IrSubmitPostNode(const GLxPostNodeRecord& node) {
    if (!PostNodeFits(node)) {
        CountPostNodeRefusal(node);
        return Refuse();
    }
    GLxIrCounters& counters = Counted();
    GLX_Add(counters.postNodes, 1);
    counters.lastPostNodeHash = node.hash;
    if (Is(GLxTier::kGL2X)) GLX_Add(counters.gl2x.postLiteNodes, 1);
    if (GLxUploadTally* tally = BufferTally()) GLX_Add(tally->postNodes, 1);
    return true;
}

bool GLX_IrSubmitOutput(const GLxOutputRecord& output) {
    const bool fits = StandardOutputOnly() ? DisplayReady(output) : output.valid;
    if (!fits) {
        // Only a missing sRGB transfer is listed as unsupported; an output that fails for another
        // reason shows up in the rejects alone.
        if (StandardOutputOnly() && !output.srgbTransfer) GLX_Add(Counted().unsupported.outputs, 1);
        return Refuse();
    }
    GLX_Add(Counted().outputs, 1);
    Counted().lastOutputHash = output.hash;
    return true;
}

// Counts draws that could have been batched and issues nothing. Any tier but GL46 adds a reject,
// so callers should ask only there if they want the reject count to stay meaningful.
bool GLX_IrCountMdiCandidate(const GLxMdiCandidate& candidate) {
    const bool fits = Is(GLxTier::kGL46) && candidate.valid && candidate.eligible && candidate.upload.Valid();
    if (!fits) return Refuse();
    auto& gl46 = Counted().gl46;
    GLX_Add(gl46.mdiCandidateDraws, candidate.draws);
    GLX_Add(gl46.mdiCandidateRecords, candidate.lightRecords);
    GLX_Add(gl46.mdiCandidateIndexes, candidate.indexes);
    return true;
}

const char* GLX_IrTierName() { return GLX_TierShortName(ir.tier); }
const char* GLX_IrProductName() { return GLX_TierDescription(ir.tier).productName; }
const char* GLX_PassKindName(GLxPassKind kind) { return GLX_NameIn(kPassNames, kind); }
