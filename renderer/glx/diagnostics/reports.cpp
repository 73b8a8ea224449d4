/*
 * Prints the renderer's console reports from the capabilities, counters and figures that the other
 * components keep, and holds no state of its own. The full report runs the capability report first
 * and then lets each component print its own status. The frame report mixes lines formatted here
 * with lines that the components print. These reports first check that the GL configuration
 * exists, and print one message in their place when it does not. The static world command has no
 * such check and only turns its arguments into a list kind and a length.
 */
#include "renderer/glx/diagnostics/reports.h"

#include <algorithm>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/debug.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/draws/draws.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/ir/executor.h"
#include "renderer/glx/lights/component.h"
#include "renderer/glx/lights/dlight_programs.h"
#include "renderer/glx/materials/component.h"
#include "renderer/glx/post/component.h"
#include "renderer/glx/profiles/profiles.h"
#include "renderer/glx/stream/component.h"
#include "renderer/glx/timing/gpu_timing.h"
#include "renderer/glx/world/component.h"

namespace {

// The length used when the command names none.
constexpr int kUsualListLength = 16;
// Longer requests are cut to this.
constexpr int kLongestList = 128;

// Pairs a label with a pointer to a member of the capabilities, so one loop can print every flag
// and a further flag needs only another row.
struct CapabilityLine {
    const char* label;
    bool GLxCapabilities::*flag;
};

// The rows print in this order.
constexpr CapabilityLine kCapabilityLines[] = {
    {"map buffer range", &GLxCapabilities::mapBufferRange},
    {"uniform buffers", &GLxCapabilities::uniformBufferObject},
    {"instanced arrays", &GLxCapabilities::instancedArrays},
    {"persistent buffers", &GLxCapabilities::bufferStorage},
    {"sync objects", &GLxCapabilities::sync},
    {"draw indirect", &GLxCapabilities::drawIndirect},
    {"multi draw indirect", &GLxCapabilities::multiDrawIndirect},
    {"direct state access", &GLxCapabilities::directStateAccess},
    {"debug context", &GLxCapabilities::debugContext},
    {"debug output", &GLxCapabilities::debugOutput},
    {"KHR_debug labels/groups", &GLxCapabilities::khrDebug},
    {"timer query feature", &GLxCapabilities::timerQuery},
};

// One word that the static world command accepts and the list it selects. Several words may select
// the same list.
struct ListWord {
    const char* word;
    GLxStaticWorldList list;
};

// Matched without regard to letter case. The packets list has no word here, because it is what the
// command falls back to when nothing matches.
constexpr ListWord kListWords[] = {
    {"hot", GLxStaticWorldList::kHottest},       {"top", GLxStaticWorldList::kHottest},
    {"commands", GLxStaticWorldList::kCommands}, {"cmds", GLxStaticWorldList::kCommands},
    {"spans", GLxStaticWorldList::kSpans},       {"mdi", GLxStaticWorldList::kSpans},
};

// The configuration pointer stands for a ready context. PrintBootstrapReport dereferences it
// unchecked, so callers have to ask here first.
bool Bootstrapped() { return glxCaps.glConfig != nullptr; }

void PrintBootstrapReport() {
    const GlConfig& config = *glxCaps.glConfig;
    R_Print("\nGLx renderer bootstrap\n");
    R_Print("  profile: %s (startup %s)\n", GLX_ActiveProfileName(), GLX_StartupProfileText());
    R_Print("  GL vendor: %s\n", config.vendorText);
    R_Print("  GL renderer: %s\n", config.rendererText);
    R_Print("  GL version: %s\n", config.versionText);
    R_Print("  product tier: %s\n", GLX_TierShortName(glxCaps.productTier));
    R_Print("  capability hint: %s\n", GLX_CapabilityHintName(glxCaps.capabilityHint));
    R_Print("  render IR executor tier: %s\n", GLX_IrTierName());
    R_Print("  render IR executor mode: %s\n", GLX_IrProductName());
    // Each row's member pointer is applied to the global capabilities here, so the table itself
    // holds no values and cannot go stale.
    for (const auto& [label, flag] : kCapabilityLines) R_Print("  %s: %s\n", label, GLX_YesNo(glxCaps.*flag));
    // This asks the timing component, while the "timer query feature" row above reads the
    // capability flag. The two answers come from different sources and may differ.
    R_Print("  timer query active: %s\n", GLX_YesNo(GLX_GpuTimingAvailable()));
    GLX_DebugPrintStatus();
    GLX_MaterialPrintSummary();
    GLX_PostPrintSummary();
    GLX_StaticWorldPrintSummary();
    GLX_StreamPrintSummary();
    GLX_DlightPrintCompactProgram();
    GLX_DlightPrintLegacyStatus();
    GLX_DlightPrintCompactProjected();
}

// Prints one line with the counters that matter to the executor's tier. The switch follows
// GLX_IrTier, whereas the headline names the product tier from the capabilities. Every case
// returns, so no case falls through into the next.
void PrintFrameTierLine() {
    const GLxIrCounters& counted = GLX_IrCounters();
    const auto& unsupported = counted.unsupported;
    switch (GLX_IrTier()) {
        case GLxTier::kGL2X:
            return R_Print("glx: GL2X programmable draws %u stream %u materials %u post-lite %u unsupported "
                           "advanced-upload %u post %u output %u\n",
                           counted.gl2x.draws, counted.gl2x.streamUploadDraws, counted.gl2x.materialPlans,
                           counted.gl2x.postLiteNodes, unsupported.advancedUploads, unsupported.postNodes,
                           unsupported.outputs);
        case GLxTier::kGL3X:
            return R_Print("glx: GL3X performance draws %u sync-uploads %u static-buffers %u dynamic-buffers %u "
                           "materials %u fbo-post %u unsupported persistent-upload %u\n",
                           counted.gl3x.draws, counted.gl3x.syncUploads, counted.gl3x.staticBuffers,
                           counted.gl3x.dynamicBuffers, counted.gl3x.materialPlans, counted.gl3x.postNodes,
                           unsupported.persistentUploads);
        case GLxTier::kGL41:
            // The three "required 0" figures at the end are fixed text, not counters.
            return R_Print("glx: GL41 mac-modern draws %u sync-uploads %u static-buffers %u dynamic-buffers %u "
                           "materials %u post %u unsupported persistent-upload %u gl43-required 0 gl44-required 0 "
                           "gl45-required 0\n",
                           counted.gl41.draws, counted.gl41.syncUploads, counted.gl41.staticBuffers,
                           counted.gl41.dynamicBuffers, counted.gl41.materialPlans, counted.gl41.postNodes,
                           unsupported.persistentUploads);
        // The braces give the locals of this case their own scope; without them the jump to the
        // default label would cross their initialisation, which C++ rejects.
        case GLxTier::kGL46: {
            // The "gpu-counters" figure below is a sum: 3 back-end queries and 5 pass queries
            // print as 8.
            const auto& gl46 = counted.gl46;
            const GLxTimingFigures timing = GLX_GpuTimingFigures();
            const GLxStaticWorldFigures world = GLX_StaticWorldFigures();
            return R_Print("glx: GL46 high-end draws %u persistent-uploads %u sync-uploads %u dsa-products %u "
                           "mdi-products %u aggressive-static %u materials %u post %u gpu-counters %u static-mdi "
                           "%u/%u calls/%u idx\n",
                           gl46.draws, gl46.persistentUploads, gl46.syncUploads, gl46.dsaProducts, gl46.mdiProducts,
                           gl46.aggressiveStatic, gl46.materialPlans, gl46.postNodes,
                           timing.backendQueries + timing.passQueries, world.multiDraws, world.multiDrawCalls,
                           world.multiDrawIndexes);
        }
        // Takes the GL12 tier and any value that has no case above.
        default:
            return R_Print("glx: GL12 fixed-function draws %u client-memory %u unsupported stream %u post %u output "
                           "%u\n",
                           counted.gl12.draws, counted.gl12.clientMemory, unsupported.streamUploads,
                           unsupported.postNodes, unsupported.outputs);
    }
}

// Fetches each component's figures once, so both formatted lines draw on the same timing values.
// Sizes are divided by 1048576, so 1572864 stream bytes print as 1.50MB.
void PrintFrameHeadline() {
    const GLxTimingFigures timing = GLX_GpuTimingFigures();
    const GLxStreamFigures stream = GLX_StreamFigures();
    const GLxStaticWorldFigures world = GLX_StaticWorldFigures();
    R_Print("glx: tier %s, batches %u, draws %u/%u idx, stream %s/%s %.2fMB/%uwraps/%urejects shadow %u, frames %u, "
            "backend queries %u, gpu %s, static %i batches/%i packets/%i surfaces/%i verts/%i indexes %.2f MB, arena "
            "%s %.2f MB\n",
            GLX_TierShortName(glxCaps.productTier), timing.shaderBatches, timing.drawCalls, timing.drawIndexes,
            stream.strategy, stream.state, GLX_Megabytes(stream.bytes), stream.wraps, stream.rejects,
            stream.shadowUploads, timing.framesObserved, timing.backendQueries, GLX_GpuTimingStatusText(),
            world.batches, world.packets, world.surfaces, world.vertices, world.indexes, GLX_Megabytes(world.bytes),
            world.arenaState, GLX_Megabytes(world.arenaBytes));
    R_Print("glx: pass counters blits %u, binds %u, clears %u, fullscreen %u, pass queries %u, unavailable %u, ring "
            "skips %u\n",
            timing.blits, timing.binds, timing.clears, timing.fullscreenPasses, timing.passQueries,
            timing.passUnavailableFrames, timing.passRingSkips);
    GLX_GpuTimingPrintPasses("glx: pass gpu:");
}

// An empty argument gives the usual length; other text is read as a number and held between 0 and
// 128, so "500" gives 128 and "-3" gives 0. The text is dereferenced at once, so the argument
// service has to return a string and not null.
int ListLength(int argument) {
    const char* text = services.ArgText(argument);
    return *text ? std::clamp(B_TextToInt(text), 0, kLongestList) : kUsualListLength;
}

}  // namespace

void GLX_CapsCommand() {
    if (!Bootstrapped()) return R_Print("GLx renderer bootstrap is loaded, but OpenGL is not initialized yet.\n");
    PrintBootstrapReport();
}

void GLX_InfoCommand() {
    GLX_CapsCommand();
    // GLX_CapsCommand does not tell whether it printed a report, so the check is repeated. Without
    // it the component states would follow the message that OpenGL is not ready.
    if (!Bootstrapped()) return;
    GLX_MaterialPrintStatus();
    GLX_DlightPrintStatus();
    GLX_PostShaderPrintStatus();
    GLX_PostPrintStatus();
    GLX_IrPrintReport();
    GLX_GpuTimingReport();
    GLX_StaticWorldPrintStatus();
    GLX_StreamPrintStatus();
}

// The place of the length depends on the first word. "mdi 40" matches the spans list and takes 40
// from the second argument. A plain "40" matches no word, so the first argument is itself read as
// the length, and 40 packets are listed.
void GLX_StaticWorldCommand() {
    const char* word = services.ArgText(1);
    for (const auto& [name, list] : kListWords) {
        if (B_SameTextNoCase(word, name)) return GLX_StaticWorldPrintList(list, ListLength(2));
    }
    GLX_StaticWorldPrintList(GLxStaticWorldList::kPackets, ListLength(1));
}

// The calls below fix the order of the lines on the console. Only the headline and the tier line
// are formatted in this file, so a change to any other line belongs in the component that prints
// it.
void GLX_PrintFrameReport() {
    if (!Bootstrapped()) return R_Print("glx: no OpenGL context\n");
    PrintFrameHeadline();
    GLX_StatsPrintFrameStages();
    GLX_IrPrintFrameSummary();
    GLX_PostPrintFramePlans();
    PrintFrameTierLine();
    GLX_IrPrintScheduleLine("glx: pass schedule");
    GLX_StatsPrintFrameDelegation();
    GLX_MaterialPrintFrameLines();
    GLX_PostPrintFrameColor();
    GLX_StreamPrintFrameDraws();
    GLX_DlightPrintLegacyFrameLines();
    GLX_DlightPrintFrameLines();
    GLX_StreamPrintFrameLines();
    GLX_StaticWorldPrintFrameLines();
}
