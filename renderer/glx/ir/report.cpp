/*
 * Prints what the render-IR executor can do on the tier in use and what it has counted. Constant
 * tables pair a label with the part of the tier descriptor that offers it, and PrintFeatures turns
 * them into yes or no when a line is printed. The full report picks one printer by tier, then adds
 * the pass schedule, the product totals and the draws split by role and by pass. The frame summary
 * prints the totals and the same splits under another prefix. Counters are read here but not
 * changed.
 */
#include <algorithm>
#include <span>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/ir/executor.h"

namespace {

/// Which part of a tier's descriptor offers a feature.
enum class Offer { kAlways, kProgrammable, kModern, kHighEnd, kMacCeiling };

// Holds the condition and not the answer, which depends on the tier in use when the line is
// printed.
struct Feature {
    const char* label;
    Offer offer;
};

/// A line of "label yes|no" pairs.
struct FeatureLine {
    // Printed as it stands before the first pair, so it brings its own indentation and closing
    // space.
    const char* lead;
    // A view of one of the constant tables below, whose static storage outlives the line.
    std::span<const Feature> features;
};

using enum Offer;

// A row names the descriptor flag to ask, so "stream uploads" reads yes here just when the tier's
// descriptor is programmable.
constexpr Feature kGL12Executor[] = {{"client-memory draws", kAlways},
                                     {"stream uploads", kProgrammable},
                                     {"material compiler", kProgrammable},
                                     {"modern post chain", kModern}};
// Every row is kAlways, so the descriptor has no say in this line. "If available" is part of the
// label: no stencil buffer is looked up.
constexpr Feature kGL12Support[] = {{"lightmaps", kAlways},
                                    {"multitexture", kAlways},
                                    {"fog", kAlways},
                                    {"sprites", kAlways},
                                    {"beams", kAlways},
                                    {"dynamic lights", kAlways},
                                    {"stencil shadows if available", kAlways},
                                    {"screenshots", kAlways},
                                    {"demos", kAlways}};
// Three offers are mixed: a descriptor that is programmable but not modern gives yes for the first
// four pairs and no for the last two.
constexpr Feature kGL2XExecutor[] = {{"client-memory fallback", kAlways},  {"stream uploads", kProgrammable},
                                     {"material compiler", kProgrammable}, {"postprocess-lite", kProgrammable},
                                     {"modern post chain", kModern},       {"scene-linear output", kModern}};
constexpr Feature kGL2XSupport[] = {{"common materials", kProgrammable},
                                    {"dynamic entities", kProgrammable},
                                    {"lightmaps", kAlways},
                                    {"multitexture", kAlways},
                                    {"fog", kAlways},
                                    {"sprites", kAlways},
                                    {"beams", kAlways},
                                    {"screenshots", kAlways},
                                    {"demos", kAlways}};
// With modern set and highEnd clear, the first six pairs read yes and the last three no.
constexpr Feature kGL3XExecutor[] = {
    {"FBO postprocess", kModern},     {"UBO frame/object constants", kModern}, {"timer queries", kModern},
    {"sync-aware uploads", kModern},  {"static buffer ownership", kModern},    {"dynamic buffer ownership", kModern},
    {"persistent uploads", kHighEnd}, {"indirect submission", kHighEnd},       {"direct state access", kHighEnd}};
constexpr Feature kGL3XSupport[] = {{"material compiler", kProgrammable},
                                    {"common materials", kProgrammable},
                                    {"dynamic entities", kProgrammable},
                                    {"modern post chain", kModern},
                                    {"scene-linear output", kModern},
                                    {"screenshots", kAlways},
                                    {"demos", kAlways}};
// The last row asks for macCeiling, a flag that no other table here uses.
constexpr Feature kGL41Executor[] = {{"FBO postprocess", kModern},         {"UBO frame/object constants", kModern},
                                     {"timer queries", kModern},           {"sync-aware uploads", kModern},
                                     {"static buffer ownership", kModern}, {"dynamic buffer ownership", kModern},
                                     {"macOS 4.1 ceiling", kMacCeiling}};
constexpr Feature kGL41Support[] = {{"material compiler", kProgrammable},
                                    {"common materials", kProgrammable},
                                    {"dynamic entities", kProgrammable},
                                    {"modern post chain", kModern},
                                    {"scene-linear output", kModern},
                                    {"high-quality SDR", kModern},
                                    {"optional hardware HDR", kModern},
                                    {"screenshots", kAlways},
                                    {"demos", kAlways}};
// Printed with the GL41 block although it asks about highEnd: with that flag clear, all five pairs
// read no.
constexpr Feature kGL41Requirements[] = {{"debug output", kHighEnd},
                                         {"buffer storage", kHighEnd},
                                         {"direct state access", kHighEnd},
                                         {"multi-draw indirect", kHighEnd},
                                         {"persistent uploads", kHighEnd}};
// One flag answers for the whole line, so its pairs are all yes or all no. Single capabilities are
// not asked.
constexpr Feature kGL46Executor[] = {
    {"persistent uploads", kHighEnd},   {"buffer storage uploads", kHighEnd},
    {"sync-heavy streaming", kHighEnd}, {"direct state access", kHighEnd},
    {"multi-draw indirect", kHighEnd},  {"aggressive static-world submission", kHighEnd},
    {"detailed GPU counters", kHighEnd}};
constexpr Feature kGL46Support[] = {{"material compiler", kProgrammable},
                                    {"common materials", kProgrammable},
                                    {"dynamic entities", kProgrammable},
                                    {"modern post chain", kModern},
                                    {"scene-linear output", kModern},
                                    {"hardware HDR output", kModern},
                                    {"screenshots", kAlways},
                                    {"demos", kAlways}};
constexpr Feature kGL46Requirements[] = {{"debug output", kHighEnd},
                                         {"buffer storage", kHighEnd},
                                         {"direct state access", kHighEnd},
                                         {"multi-draw indirect", kHighEnd}};

// Answers from the descriptor of the given tier. A new Offer needs a case of its own here, or its
// features print as no.
bool Offered(GLxTier tier, Offer offer) {
    const GLxTierDescriptor& descriptor = GLX_TierDescription(tier);
    switch (offer) {
        case kAlways: return true;
        case kProgrammable: return descriptor.programmable;
        case kModern: return descriptor.modern;
        case kHighEnd: return descriptor.highEnd;
        case kMacCeiling: return descriptor.macCeiling;
    }
    return false;
}

void PrintFeatures(const FeatureLine& line) {
    // Has to hold the lead and all pairs of the longest table, so check the size when a table or a
    // label grows.
    char text[512];
    B_Format(text, "%s", line.lead);
    // Empty before the first pair and ", " from then on, so that no comma leads or trails the
    // list.
    const char* separator = "";
    for (const Feature& feature : line.features) {
        B_AppendFormat(text, "%s%s %s", separator, feature.label, GLX_YesNo(Offered(GLX_IrTier(), feature.offer)));
        separator = ", ";
    }
    R_Print("%s\n", text);
}

// The list is text in the tier's descriptor, so it is changed there and not in a table here.
void PrintUnavailable(const char* lead) { R_Print("%s%s\n", lead, GLX_TierDescription(GLX_IrTier()).unavailable); }

// Shared by GL3X and GL41, whose tallies have the same type. The last figure comes from the common
// unsupported group, so it does not depend on the tally passed in.
void PrintModernCounters(const char* lead, const GLxUploadTally& tally) {
    R_Print("%sdraws %u, sync uploads %u, static buffers %u, dynamic buffers %u, post nodes %u, material plans %u, "
            "unsupported persistent uploads %u\n",
            lead, tally.draws, tally.syncUploads, tally.staticBuffers, tally.dynamicBuffers, tally.postNodes,
            tally.materialPlans, GLX_IrCounters().unsupported.persistentUploads);
}

void PrintGL12() {
    const GLxIrCounters& counted = GLX_IrCounters();
    // "active yes" is fixed text, since kTierReports runs the printer that belongs to the tier in
    // use.
    PrintFeatures({"  GL12 fixed-function executor: active yes, ", kGL12Executor});
    PrintFeatures({"  GL12 fixed-function support: ", kGL12Support});
    PrintUnavailable("  GL12 fixed-function unavailable: ");
    R_Print("  GL12 fixed-function counters: draws %u, client-memory %u, unsupported stream uploads %u, unsupported "
            "post nodes %u, unsupported outputs %u\n",
            counted.gl12.draws, counted.gl12.clientMemory, counted.unsupported.streamUploads,
            counted.unsupported.postNodes, counted.unsupported.outputs);
}

void PrintGL2X() {
    const GLxIrCounters& counted = GLX_IrCounters();
    PrintFeatures({"  GL2X programmable executor: active yes, ", kGL2XExecutor});
    PrintFeatures({"  GL2X programmable support: ", kGL2XSupport});
    PrintUnavailable("  GL2X programmable unavailable: ");
    // Refused post nodes and outputs come from the same unsupported counters that PrintGL12 shows,
    // while the post-lite nodes are this tier's own.
    R_Print("  GL2X programmable counters: draws %u, stream-upload draws %u, material plans %u, post-lite nodes %u, "
            "unsupported advanced uploads %u, unsupported post nodes %u, unsupported outputs %u\n",
            counted.gl2x.draws, counted.gl2x.streamUploadDraws, counted.gl2x.materialPlans, counted.gl2x.postLiteNodes,
            counted.unsupported.advancedUploads, counted.unsupported.postNodes, counted.unsupported.outputs);
}

void PrintGL3X() {
    PrintFeatures({"  GL3X performance executor: active yes, ", kGL3XExecutor});
    PrintFeatures({"  GL3X performance support: ", kGL3XSupport});
    PrintUnavailable("  GL3X performance unavailable: ");
    PrintModernCounters("  GL3X performance counters: ", GLX_IrCounters().gl3x);
}

void PrintGL41() {
    PrintFeatures({"  GL41 mac-modern executor: active yes, ", kGL41Executor});
    PrintFeatures({"  GL41 mac-modern support: ", kGL41Support});
    PrintFeatures({"  GL41 mac-modern GL4+ requirements: ", kGL41Requirements});
    PrintUnavailable("  GL41 mac-modern unavailable: ");
    PrintModernCounters("  GL41 mac-modern counters: ", GLX_IrCounters().gl41);
}

void PrintGL46() {
    const auto& gl46 = GLX_IrCounters().gl46;
    PrintFeatures({"  GL46 high-end executor: active yes, ", kGL46Executor});
    PrintFeatures({"  GL46 high-end support: ", kGL46Support});
    PrintFeatures({"  GL46 high-end requirements: ", kGL46Requirements});
    R_Print("  GL46 high-end counters: draws %u, persistent uploads %u, sync uploads %u, DSA products %u, MDI products "
            "%u, aggressive static products %u, post nodes %u, material plans %u\n",
            gl46.draws, gl46.persistentUploads, gl46.syncUploads, gl46.dsaProducts, gl46.mdiProducts,
            gl46.aggressiveStatic, gl46.postNodes, gl46.materialPlans);
    // Candidates, not submissions: draws that went out as indirect multi-draws are counted by the
    // dlight programs and printed with their status.
    R_Print("  GL46 projected dlight MDI candidates: draws %u, records %u, indexes %u\n", gl46.mdiCandidateDraws,
            gl46.mdiCandidateRecords, gl46.mdiCandidateIndexes);
}

// Indexed by the numeric value of GLxTier, so the order has to follow that enum. A new tier needs
// its printer at the matching place.
constexpr void (*kTierReports[])() = {PrintGL12, PrintGL2X, PrintGL3X, PrintGL41, PrintGL46};

/// The draws of the passes that the reports name, and of all others together.
struct PassSummary {
    GLxDrawTally dlight, scene, post, other;
};

// What is left of a total after three parts, or 0 if they exceed it. The sum is done in 64 bits
// because an unsigned 32-bit subtraction would wrap: total 5 with parts 4, 2 and 0 gives -1 and so
// 0, not 4294967295.
uint32_t Remainder(uint32_t total, uint32_t a, uint32_t b, uint32_t c) {
    const int64_t left = int64_t{total} - a - b - c;
    return static_cast<uint32_t>(std::max<int64_t>(left, 0));
}

// Three passes are read directly and the rest is derived from the totals, so a pass added to
// GLxPassKind lands in `other` without a change here.
PassSummary SummarisePasses() {
    const GLxIrCounters& counted = GLX_IrCounters();
    PassSummary summary{.dlight = counted.perPass[GLxPassKind::kDynamicLights],
                        .scene = counted.perPass[GLxPassKind::kDynamicScene],
                        .post = counted.perPass[GLxPassKind::kPostprocess]};
    // In the order draws, indexes, vertices. Of 10 dynamic draws with 3 dlight, 4 scene and 1
    // post, 2 are left as other.
    summary.other = {
        Remainder(counted.dynamicDraws, summary.dlight.draws, summary.scene.draws, summary.post.draws),
        Remainder(counted.elementIndexes, summary.dlight.indexes, summary.scene.indexes, summary.post.indexes),
        Remainder(counted.arrayVertices, summary.dlight.vertices, summary.scene.vertices, summary.post.vertices)};
    return summary;
}

// Supplies the three arguments of one %u/%u/%u group. It evaluates its argument three times, so
// give it a plain object and not a call with effects.
#define ZARN_GLX_TALLY(tally) (tally).draws, (tally).indexes, (tally).vertices

// A group reads draws/indexes/vertices. A new role needs both a group in the format and a tally in
// the arguments, at the same place.
void PrintRoles(const char* lead) {
    const auto& roles = GLX_IrCounters().perRole;
    R_Print("%sgeneric %u/%u/%u, dlight %u/%u/%u, shadow %u/%u/%u, beam %u/%u/%u, post %u/%u/%u\n", lead,
            ZARN_GLX_TALLY(roles[GLxDrawRole::kGeneric]), ZARN_GLX_TALLY(roles[GLxDrawRole::kDlight]),
            ZARN_GLX_TALLY(roles[GLxDrawRole::kShadow]), ZARN_GLX_TALLY(roles[GLxDrawRole::kBeam]),
            ZARN_GLX_TALLY(roles[GLxDrawRole::kPost]));
}

// The four groups add up to the dynamic totals unless Remainder had to stop at 0.
void PrintPasses(const char* lead) {
    const PassSummary passes = SummarisePasses();
    R_Print("%sdlight %u/%u/%u, scene %u/%u/%u, post %u/%u/%u, other %u/%u/%u\n", lead, ZARN_GLX_TALLY(passes.dlight),
            ZARN_GLX_TALLY(passes.scene), ZARN_GLX_TALLY(passes.post), ZARN_GLX_TALLY(passes.other));
}

#undef ZARN_GLX_TALLY

}  // namespace

// Puts the space after the lead itself, so callers pass it without one, unlike the leads of
// PrintRoles and PrintPasses. The group is the pass count and the hash, the latter as eight hex
// digits.
void GLX_IrPrintScheduleLine(const char* lead) {
    const GLxPassSchedule& schedule = GLX_IrSchedule();
    R_Print("%s %s %i/%08x %s\n", lead, schedule.valid ? "valid" : "invalid", schedule.count, schedule.hash,
            GLX_TextOr(schedule.text.data(), "none"));
}

void GLX_IrPrintReport() {
    const GLxIrCounters& counted = GLX_IrCounters();
    R_Print("  render IR executor: %s (%s)\n", GLX_IrTierName(), GLX_IrProductName());
    // Clamped to the last printer, so a tier value beyond the table prints the GL46 block instead
    // of reading past the array: 7 gives min(7, 4) = 4. A negative value becomes a huge size_t and
    // ends there too.
    kTierReports[std::min(static_cast<size_t>(GLX_IrTier()), std::size(kTierReports) - 1)]();
    GLX_IrPrintScheduleLine("  pass schedule:");
    // In the pairs that end in "lights", the packets or draws come first and their lights second.
    R_Print(
        "  render IR products: passes %u, world packets %u, projected world packets %u/%u lights, dynamic draws %u, "
        "projected dynamic draws %u/%u lights, materials %u, uploads %u, post nodes %u, outputs %u, rejects %u\n",
        counted.passes, counted.worldPackets, counted.projectedWorldPackets, counted.projectedWorldLights,
        counted.dynamicDraws, counted.projectedDynamicDraws, counted.projectedDynamicLights, counted.materials,
        counted.uploads, counted.postNodes, counted.outputs, counted.rejects);
    PrintRoles("  render IR dynamic roles: ");
    PrintPasses("  render IR dynamic passes: ");
}

void GLX_IrPrintFrameSummary() {
    const GLxIrCounters& counted = GLX_IrCounters();
    // The idx and verts figures are the totals that SummarisePasses splits by pass, not figures of
    // the projected draws alone.
    R_Print("glx: render IR executor %s/%s passes %u world %u projected %u/%u dynamic %u projected dynamic %u/%u "
            "draws/%u idx/%u verts materials %u uploads %u post %u outputs %u rejects %u\n",
            GLX_IrTierName(), GLX_IrProductName(), counted.passes, counted.worldPackets, counted.projectedWorldPackets,
            counted.projectedWorldLights, counted.dynamicDraws, counted.projectedDynamicDraws,
            counted.projectedDynamicLights, counted.elementIndexes, counted.arrayVertices, counted.materials,
            counted.uploads, counted.postNodes, counted.outputs, counted.rejects);
    PrintRoles("glx: render IR dynamic roles ");
    PrintPasses("glx: render IR dynamic passes ");
}
