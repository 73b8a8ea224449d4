/*
 * Turns the state and counters of the dynamic stream into printed text: a full status, a shorter
 * summary and the lines of a frame report, and also hands out a small set of figures as a struct.
 * Everything is read from the shared glxStream through a const alias, so nothing here resets or
 * changes a counter. The reports are put together from the same small print helpers, which is why
 * some of them take the line's lead as a parameter. Whether a gate is open is asked at the moment
 * of printing, while the tallies beside it were gathered earlier.
 */
#include "renderer/common/engine/services.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/materials/component.h"
#include "renderer/glx/stream/component.h"
#include "renderer/glx/stream/gates.h"

namespace {

// A const view of the state that ring.cpp writes, so a report cannot alter what it reports.
const GLxStream& stream = glxStream;

// Pairs a gate with the word that stands for it in the "dynamic stream ... gate" lines.
struct GateLine {
    const char* label;
    GLxStreamGate gate;
};

// The dynamic-light gate stays last because PrintDrawLines prints the dynamic-light telemetry
// straight after this table, which keeps the two together.
constexpr GateLine kKeyGateLines[] = {
    {"multitexture", GLxStreamGate::kMultitexture},
    {"depth-fragment", GLxStreamGate::kDepthFragment},
    {"texmod", GLxStreamGate::kTexMods},
    {"environment", GLxStreamGate::kEnvironment},
    {"dynamic-light", GLxStreamGate::kDlight},
};
// Kept apart from the table above so that the dynamic-light telemetry can be printed between them.
constexpr GateLine kMapGateLines[] = {
    {"screen-map", GLxStreamGate::kScreenMap},
    {"video-map", GLxStreamGate::kVideoMap},
};

// These gates are opened by functions of their own and are reported without an accept and reject
// tally, so a line pairs the function with the feature whose draw count is shown instead.
struct PassGateLine {
    const char* label;
    bool (*gate)();
    GLxStreamFeature feature;
};

// The feature must be the one its gate lets through, since nothing else ties the printed draw
// count to the gate.
constexpr PassGateLine kPassGateLines[] = {
    {"shadow-volume", GLX_StreamShadowGate, GLxStreamFeature::kShadow},
    {"beam", GLX_StreamBeamsGate, GLxStreamFeature::kBeam},
    {"postprocess", GLX_StreamPostProcessGate, GLxStreamFeature::kPost},
};

// The open state is evaluated now but the tallies are from the past. A gate that accepted 12
// stages and was then switched off prints as closed with "accepted 12".
void PrintGateLines(std::span<const GateLine> lines) {
    for (const auto& [label, gate] : lines) {
        const GLxGateTally& tally = stream.draws.gates[gate];
        R_Print("  dynamic stream %s gate: %s, accepted %u, rejected %u\n", label, GLX_YesNo(GLX_StreamGateOpen(gate)),
                tally.accepted, tally.rejected);
    }
}

// After GLX_StreamShutdown the state is blank, so the reason falls back to "not initialized".
void PrintBufferLines() {
    R_Print("  dynamic stream strategy: %s\n", GLX_StreamStrategyName(stream.strategy));
    R_Print("  dynamic stream reason: %s\n", GLX_TextOr(stream.reason, "not initialized"));
    // This is the size asked for after clamping, and it outlives a failed allocation: it can read
    // 8 MB while the next line says that there is no ready buffer.
    R_Print("  dynamic stream target ring: %i MB\n", stream.megabytes);
    R_Print("  dynamic stream buffer: %s%s\n", GLX_YesNo(stream.ready),
            stream.persistentlyMapped ? " (persistent mapped)" : "");
}

void PrintFailureLines() {
    const GLxStreamCounters& counted = stream.counted;
    // Counts the fallbacks made when the strategy was chosen as well as the downgrades made later,
    // so one set-up can add more than one.
    R_Print("  dynamic stream forced fallbacks: %u\n", counted.forcedFallbacks);
    R_Print("  dynamic stream allocation failures: %u\n", counted.allocationFailures);
    R_Print("  dynamic stream map failures: %u\n", counted.mapFailures);
    R_Print("  dynamic stream unmap failures: %u\n", counted.unmapFailures);
}

// The waits include fences that had already signalled when they were checked, so a high number
// does not by itself mean that the CPU was held up.
void PrintSyncLine() {
    const GLxStreamCounters& counted = stream.counted;
    R_Print("  dynamic stream sync: %s, fences %u, waits %u, timeouts %u, failures %u, pending skips %u\n",
            GLX_YesNo(stream.syncAvailable), counted.fences, counted.fenceWaits, counted.fenceTimeouts,
            counted.syncFailures, counted.pendingFenceSkips);
}

void PrintReservationLines() {
    const GLxStreamCounters& counted = stream.counted;
    // Reservations are the successful ones only. A refusal shows up among the reservation
    // failures, and also among the wraps and rejects when the ring was full for that frame.
    R_Print("  dynamic stream reservations: %u, commits: %u, wraps: %u, same-frame wrap rejects: %u, orphans: %u\n",
            counted.reservations, counted.commits, counted.wraps, counted.sameFrameRejects, counted.orphans);
    R_Print("  dynamic stream reservation shape: last %u bytes at %u using %s, largest %u bytes\n",
            stream.shape.lastSize, stream.shape.lastOffset, GLX_StreamStrategyName(stream.shape.lastStrategy),
            stream.shape.largest);
}

// Counts writes, not slices: a slice filled by two writes adds two calls. The megabytes cover
// successful writes only.
void PrintUploadLine() {
    const GLxStreamCounters& counted = stream.counted;
    R_Print("  dynamic stream uploads: %u calls, %.2f MB, failures %u\n", counted.uploads,
            GLX_Megabytes(stream.uploadedBytes), counted.uploadFailures);
}

void PrintBindingCacheLine() {
    // A buffer number means something only while its binding is known. GLX_StreamMarkFrame clears
    // the known flag and leaves the number, so an unknown binding may still print an old one.
    const GLxStreamCounters& counted = stream.counted;
    R_Print("  dynamic stream binding cache: queries %u, hits %u, restores %u, invalidations %u, external %u, array "
            "known %s buffer %u, element known %s buffer %u\n",
            counted.bindingQueries, counted.bindingHits, counted.restores, counted.invalidations,
            counted.externalBindings, GLX_YesNo(stream.arrayBinding.known), stream.arrayBinding.buffer,
            GLX_YesNo(stream.elementBinding.known), stream.elementBinding.buffer);
}

// A batch is a vertex block and an index block together, and both also appear in the upload line.
// A batch of 4096 vertex bytes and 1024 index bytes adds 5120 bytes here, and the same 5120 bytes
// as two calls there.
void PrintTessShadowLine() {
    const GLxStreamCounters& counted = stream.counted;
    R_Print("  dynamic stream tess shadow uploads: %u batches, %.2f MB, skips %u, failures %u\n", counted.tessBatches,
            GLX_Megabytes(stream.tessBytes), counted.tessSkips, counted.tessFailures);
}

void PrintRingLines() {
    PrintBufferLines();
    PrintFailureLines();
    PrintSyncLine();
    PrintReservationLines();
    PrintUploadLine();
    PrintBindingCacheLine();
    PrintTessShadowLine();
}

void PrintDlightTelemetry() {
    const GLxStreamDrawStatistics& draws = stream.draws;
    // These stalls are a set of their own, apart from the ring-wide numbers in stream.counted that
    // PrintSyncLine and PrintReservationLines show.
    const GLxStreamStalls& stalls = draws.dlightStalls;
    R_Print("  dynamic stream dynamic-light telemetry: attempts %u, draws %u, fallbacks %u, attempt %.2f MB, draw %.2f "
            "MB, index %.2f MB, tex1 %.2f MB, wraps %u, same-frame rejects %u, waits %u, timeouts %u, sync failures "
            "%u\n",
            draws.dlight.attempts, draws.dlight.draws, draws.dlight.fallbacks, GLX_Megabytes(draws.dlightAttemptBytes),
            GLX_Megabytes(draws.dlightDrawBytes), GLX_Megabytes(draws.dlightIndexBytes),
            GLX_Megabytes(draws.dlightSecondCoordBytes), stalls.wraps, stalls.sameFrameRejects, stalls.waits,
            stalls.timeouts, stalls.syncFailures);
}

void PrintDrawTotals() {
    const GLxStreamDrawStatistics& draws = stream.draws;
    // The enumerators are brought in per function, not for the whole file, because names such as
    // kDlight and kMultitexture exist in more than one of the enums used here and would become
    // ambiguous.
    const auto& f = draws.features;
    using enum GLxStreamFeature;
    R_Print(
        "  dynamic stream draws: %u/%u attempts, %u verts, %u indexes, %.2f MB, index %.2f MB, tex1 %.2f MB, mt %u, "
        "fog %u, depthfrag %u, texmod %u, env %u, dlight %u, screen %u, video %u, shadow %u, beam %u, post %u, "
        "fallbacks %u\n",
        draws.total.draws, draws.total.attempts, draws.vertices, draws.indexes, GLX_Megabytes(draws.vertexBytes),
        GLX_Megabytes(draws.indexBytes), GLX_Megabytes(draws.secondCoordBytes), f[kMultitexture], f[kFog],
        f[kDepthFragment], f[kTexMods], f[kEnvironment], f[kDlight], f[kScreenMap], f[kVideoMap], f[kShadow], f[kBeam],
        f[kPost], draws.total.fallbacks);
}

/// The status report puts a colon after a line's heading; the frame report does not.
void PrintCategoryLines(const char* lead, const char* colon) {
    // The labels are tied to the categories by index alone, from entity at 0 to special at 8, so a
    // change in the order of the categories has to be made in both format strings too. With the
    // lead "glx: stream" and an empty colon, 3 draws out of 4 attempts begin the line as "glx:
    // stream categories entity 3/4".
    const auto& c = stream.draws.categories;
    R_Print("%s categories%s entity %u/%u, particle %u/%u, poly %u/%u, mark %u/%u, weapon %u/%u, ui %u/%u, beam %u/%u, "
            "dlight %u/%u, special %u/%u\n",
            lead, colon, c[0].draws, c[0].attempts, c[1].draws, c[1].attempts, c[2].draws, c[2].attempts, c[3].draws,
            c[3].attempts, c[4].draws, c[4].attempts, c[5].draws, c[5].attempts, c[6].draws, c[6].attempts, c[7].draws,
            c[7].attempts, c[8].draws, c[8].attempts);
    R_Print("%s category fallbacks%s entity %u, particle %u, poly %u, mark %u, weapon %u, ui %u, beam %u, dlight %u, "
            "special %u\n",
            lead, colon, c[0].fallbacks, c[1].fallbacks, c[2].fallbacks, c[3].fallbacks, c[4].fallbacks, c[5].fallbacks,
            c[6].fallbacks, c[7].fallbacks, c[8].fallbacks);
}

// Each triple reads draws, attempts, fallbacks, which the output does not spell out: "beam 5/7/2"
// is 5 draws from 7 attempts with 2 fallbacks.
void PrintRoles(const char* lead, const char* colon) {
    const auto& r = stream.draws.roles;
    using enum GLxDrawRole;
    R_Print("%s%s generic %u/%u/%u, dlight %u/%u/%u, shadow %u/%u/%u, beam %u/%u/%u, post %u/%u/%u\n", lead, colon,
            r[kGeneric].draws, r[kGeneric].attempts, r[kGeneric].fallbacks, r[kDlight].draws, r[kDlight].attempts,
            r[kDlight].fallbacks, r[kShadow].draws, r[kShadow].attempts, r[kShadow].fallbacks, r[kBeam].draws,
            r[kBeam].attempts, r[kBeam].fallbacks, r[kPost].draws, r[kPost].attempts, r[kPost].fallbacks);
}

void PrintSkips() {
    const GLxStreamDrawStatistics& draws = stream.draws;
    // The sum of the reasons in brackets can be lower than the total before them, because a skip
    // with a reason past the last one is counted in the total only.
    const auto& s = draws.skipReasons;
    using enum GLxStreamSkip;
    R_Print(
        "  dynamic stream draw skips: %u (bind %u, input %u, mt %u, depthfrag %u, texcoord %u, empty %u, key %u, fog "
        "%u, program %u)\n",
        draws.skips, s[kNoBuffers], s[kMissingInput], s[kMultitexture], s[kDepthFragment], s[kMissingCoords], s[kEmpty],
        s[kKeyRefused], s[kFog], s[kNoProgram]);
}

void PrintKeyModeLine() {
    const GLxStreamKeyMode mode = GLX_StreamKeyMode();
    R_Print("  dynamic stream draw key mode: %i (%s), accepted %u, rejected %u\n", static_cast<int>(mode),
            GLX_StreamKeyModeName(mode), stream.draws.keys.accepted, stream.draws.keys.rejected);
}

// The table below holds plain functions without parameters, so the gates that are reached through
// GLX_StreamGateOpen each need a small wrapper to fit in it.
bool StreamDrawn() { return GLX_StreamDrawGate(); }
bool MultitextureOpen() { return GLX_StreamGateOpen(GLxStreamGate::kMultitexture); }
bool DepthFragmentOpen() { return GLX_StreamGateOpen(GLxStreamGate::kDepthFragment); }
bool TexModsOpen() { return GLX_StreamGateOpen(GLxStreamGate::kTexMods); }
bool EnvironmentOpen() { return GLX_StreamGateOpen(GLxStreamGate::kEnvironment); }
bool DlightOpen() { return GLX_StreamGateOpen(GLxStreamGate::kDlight); }
bool ScreenMapOpen() { return GLX_StreamGateOpen(GLxStreamGate::kScreenMap); }
bool VideoMapOpen() { return GLX_StreamGateOpen(GLxStreamGate::kVideoMap); }

struct DrawFlagLine {
    const char* label;
    bool (*open)();
};

/// The switches of stream drawing, as far as the ring lets them act.
constexpr DrawFlagLine kDrawFlagLines[] = {
    {"enabled", StreamDrawn},       {"multitexture", MultitextureOpen},
    {"fog", GLX_StreamFogGate},     {"depthFragment", DepthFragmentOpen},
    {"texmods", TexModsOpen},       {"environment", EnvironmentOpen},
    {"dynamic lights", DlightOpen}, {"screen maps", ScreenMapOpen},
    {"video maps", VideoMapOpen},   {"shadows", GLX_StreamShadowGate},
    {"beams", GLX_StreamBeamsGate}, {"postprocess", GLX_StreamPostProcessGate},
};

void PrintDrawLines() {
    const GLxStreamDrawStatistics& draws = stream.draws;
    PrintKeyModeLine();
    // Only the latest set of unsupported reasons is kept, so the mask need not explain all the
    // rejections counted before it.
    R_Print("  dynamic stream material compiler: rejected %u, last unsupported 0x%x (%s)\n", draws.compilerRejections,
            draws.lastUnsupported, GLX_MaterialReasonText(draws.lastUnsupported));
    PrintGateLines(kKeyGateLines);
    PrintDlightTelemetry();
    PrintGateLines(kMapGateLines);
    for (const auto& [label, gate, feature] : kPassGateLines)
        R_Print("  dynamic stream %s gate: %s, draws %u\n", label, GLX_YesNo(gate()), draws.features[feature]);
    PrintDrawTotals();
    PrintCategoryLines("  dynamic stream", ":");
    PrintRoles("  dynamic stream IR roles", ":");
    PrintSkips();
    R_Print("  dynamic stream reservation failures: %u\n", stream.counted.reservationFailures);
    R_Print("  dynamic stream self-tests: %u\n", stream.counted.selfTests);
    R_Print("  dynamic stream frames observed: %u\n", stream.framesObserved);
}

}  // namespace

// The long report: the ring first, then everything about drawing from it.
void GLX_StreamPrintStatus() {
    PrintRingLines();
    PrintDrawLines();
}

// The short report. It shows the switches as plain open or closed lines and leaves out the gate
// tallies, the reservations, the binding cache and the skip reasons.
void GLX_StreamPrintSummary() {
    PrintBufferLines();
    PrintSyncLine();
    PrintUploadLine();
    PrintDlightTelemetry();
    PrintTessShadowLine();
    for (const auto& [label, open] : kDrawFlagLines)
        R_Print("  dynamic stream draw %s: %s\n", label, GLX_YesNo(open()));
    PrintDrawTotals();
    PrintCategoryLines("  dynamic stream", ":");
    PrintRoles("  dynamic stream IR roles", ":");
    PrintKeyModeLine();
}

// The initializers must stay in the order in which GLxStreamFigures declares its members, as C++
// requires. The strategy is named even when the state is "off".
GLxStreamFigures GLX_StreamFigures() {
    return {.strategy = GLX_StreamStrategyName(stream.strategy),
            .state = stream.ready ? "ready" : "off",
            .bytes = stream.uploadedBytes,
            .wraps = stream.counted.wraps,
            .rejects = stream.counted.sameFrameRejects,
            .shadowUploads = stream.counted.tessBatches};
}

void GLX_StreamPrintFrameDraws() {
    const GLxStreamDrawStatistics& draws = stream.draws;
    // Keys are printed as accepted out of all judged, unlike in PrintKeyModeLine: 30 accepted and
    // 10 rejected give "30/40" here. The megabytes add up vertex, index and second coordinate
    // bytes.
    R_Print("glx: stream draws %u/%u attempts, fallbacks %u, skips %u, keys %u/%u, %u verts, %u indexes, %.2f MB\n",
            draws.total.draws, draws.total.attempts, draws.total.fallbacks, draws.skips, draws.keys.accepted,
            draws.keys.accepted + draws.keys.rejected, draws.vertices, draws.indexes,
            GLX_Megabytes(draws.vertexBytes + draws.indexBytes + draws.secondCoordBytes));
    const GLxStreamStalls& stalls = draws.dlightStalls;
    R_Print("glx: stream dlight attempts %u, draws %u, fallbacks %u, %.2f MB drawn, wraps %u, same-frame rejects %u, "
            "waits %u, timeouts %u\n",
            draws.dlight.attempts, draws.dlight.draws, draws.dlight.fallbacks, GLX_Megabytes(draws.dlightDrawBytes),
            stalls.wraps, stalls.sameFrameRejects, stalls.waits, stalls.timeouts);
}

void GLX_StreamPrintFrameLines() {
    PrintCategoryLines("glx: stream", "");
    PrintRoles("glx: stream roles", "");
    const GLxStreamCounters& counted = stream.counted;
    R_Print("glx: stream reservation last %u bytes at %u using %s, largest %u bytes, reservations %u, failures %u, "
            "wraps %u, same-frame rejects %u\n",
            stream.shape.lastSize, stream.shape.lastOffset, GLX_StreamStrategyName(stream.shape.lastStrategy),
            stream.shape.largest, counted.reservations, counted.reservationFailures, counted.wraps,
            counted.sameFrameRejects);
    R_Print("glx: stream binding cache queries %u, hits %u, restores %u, invalidations %u, external %u\n",
            counted.bindingQueries, counted.bindingHits, counted.restores, counted.invalidations,
            counted.externalBindings);
}
