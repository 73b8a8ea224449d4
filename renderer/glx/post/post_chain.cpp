// What the back end's framebuffer chain reports to GLx, the frame's plans, and the parity report.

#include <algorithm>
#include <cmath>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/core/driver.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/post/color_pipeline.h"
#include "renderer/glx/post/component.h"
#include "renderer/glx/post/plans.h"
#include "renderer/glx/post/post_hooks.h"
#include "renderer/glx/post/shader_cache.h"
#include "renderer/glx/timing/post_counters.h"

namespace {

// These tables are read through GLX_NameIn with the reported enum value, so the order of the
// strings is tied to the enumerators.
constexpr const char* kOutputNames[] = {"none", "bloom-final", "gamma-direct", "gamma-blit", "minimized"};
constexpr const char* kBloomFormatNames[] = {"auto", "rgba16f", "r11g11b10f", "rg16f"};
constexpr const char* kBloomPassNames[] = {"none", "skipped", "intermediate", "final", "create-failed"};
constexpr const char* kBloomChainNames[] = {"none", "success", "texture-units", "fbo"};
/// What the chain's last creation leaves as the post-processing reason, by result.
constexpr const char* kBloomChainReasons[] = {
    "", "bloom FBO chain ready", "not enough texture units for requested bloom passes", "bloom FBO creation failed"};
constexpr const char* kBlitNames[] = {"msaa", "msaa", "ssaa", "backbuffer", "copy-screen"};

/// Fallback bits that the chain adds to the graph's reasons.
constexpr uint32_t kFallbackRefused = 0x100;
// 0x100 and 0x200 lie in the gap that GLxPostGraphReason leaves between 0x80 and 0x400, so both
// fit into the same word as the graph's reasons.
constexpr uint32_t kFallbackMismatch = 0x200;
constexpr uint32_t kFallbackExecutorReject = 0x400;

// The slots are printed as unknown, sRGB, linear and data for 0 to 3.
constexpr int kTextureClasses = 4;

/// The two bloom modes that the report counts apart; other values of the mode are counted in neither.
constexpr int kBloomMode1 = 1;
constexpr int kBloomMode2 = 2;

// Holds the latest frame's values beside running totals. GLX_PostNotePlan puts each frame into
// either ownedFrames or fallbackFrames. predicted is written there, actual later by
// GLX_NotePostPass, and a mismatch between them moves an owned frame to the fallback side.
struct PlanRecord {
    bool owned;
    uint32_t nodes, nodesTotal, outputs, outputsTotal, executableNodes, executableNodesTotal, executableOutputs,
        executableOutputsTotal;
    GLxPostOutputKind predicted, actual;
    uint32_t fallback, hash;
    uint32_t ownedFrames, fallbackFrames, implementationFallbacks, executorRejects, mismatches;
};

// The latest final plan in the form the reports print. frames and invalid count up, the other
// fields are overwritten; the plan of a bloom pass before the final one is not recorded here.
struct ShaderPlanRecord {
    bool valid;
    uint32_t features, hash, textures, uniforms, frames, invalid;
};

// Running figures for the status report. GLX_PostInit, GLX_PostShutdown and
// GLX_ResetPostPlanCounters leave them alone.
struct Counts {
    uint32_t initAttempts, ready, failed, disabled, shutdowns;
    uint32_t postFrames, bloomFinal, gammaDirect, gammaBlit, minimizedOutput, screenshots;
    uint32_t bloomAvailable, sceneLinear, toneMapped, graded, renderScale, greyscale, windowAdjusted, minimized;
    uint32_t bloomCreations, bloomReady, bloomUnitFailures, bloomFboFailures;
    uint32_t bloomCalls, bloomRendered, bloomFinalPasses, bloomPrefinal, bloomSkipped, bloomFailures, bloomMode1,
        bloomMode2, reflections;
    uint32_t screenMapCopies, msaaBlits, msaaDepthBlits, ssaaBlits;
};

// The one record that the hooks share. The back end's reports are copied in, and descriptions,
// graphs and plans are made from those copies. The usual path is GLX_PostInit and
// GLX_NotePostFboState, then for each frame GLX_NotePostFrame to predict the output and
// GLX_NotePostPass to compare it with the pass that ran. There is no lock, so calls must not
// overlap.
struct GLxPostChainState {
    bool initialised = false;
    GLxPostFboReport fbo{};
    char reason[128] = "waiting for FBO initialization";
    GLxBloomChainReport chain{};
    GLxBloomPassReport pass{};
    float softKnee = 0;
    GLxPostFrameReport frame{};
    GLxPostOutputKind lastOutput = GLxPostOutputKind::kNone;
    GLxPostGraph graph{};
    GLxPostPlan finalPlan{};
    bool finalPlanBuilt = false;
    PlanRecord plan{};
    ShaderPlanRecord shaderPlan{};
    uint32_t textures[kTextureClasses]{}, decoded[kTextureClasses]{}, unexpectedDecodes = 0;
    Counts counts{};
} post;

// The text goes in as an argument, so a percent sign in it is not taken as a format.
void SetReason(const char* text) { B_Format(post.reason, "%s", text); }

// A snapshot of the chain and of texture slot 1, the sRGB one. Whoever changes the ready flag or
// the texture counts has to pass a new one to GLX_ColorUpdateContract, or the contract keeps the
// old facts.
GLxColorChainFacts ChainFacts() {
    return {.fboReady = post.fbo.ready,
            .sceneFormat = post.fbo.internalFormat,
            .srgbDecodeAvailable = post.fbo.srgbTextures,
            .framebufferSrgbAvailable = post.fbo.srgbFramebufferControl,
            .framebufferSrgb = post.fbo.srgbConversionOn,
            .srgbTextures = post.textures[1],
            .srgbDecoded = post.decoded[1],
            .unexpectedDecodes = post.unexpectedDecodes};
}

// Reads post.frame, so callers store their values there first. GLX_NotePostFboState changes only
// sceneLinear and renderScale and so reuses the greyscale, gamma and overbright of the last frame.
void RebuildDescription() {
    const GLxPostFrameReport& f = post.frame;
    GLX_ColorSetDescription(
        GLX_ColorBuildOutputDescription(f.sceneLinear, f.renderScale, f.greyscale, f.legacyGamma, f.overbright));
    GLX_ColorUpdateCapture();
    GLX_ColorUpdateContract(ChainFacts());
}

// The description passes through GLX_OutputDescriptionOrDefault, so an invalid one leads to a
// graph of the SDR defaults and not to kGLxGraphInvalidDescription. The readiness of the chain
// serves for the capture as well.
GLxPostFrameState FrameState() {
    const GLxPostFboReport& fbo = post.fbo;
    return {.tier = glxCaps.productTier,
            .description = GLX_OutputDescriptionOrDefault(GLX_ColorDescription()),
            .requested = fbo.requested,
            .ready = fbo.ready,
            .programs = fbo.arbPrograms,
            .framebufferFunctions = fbo.framebufferFunctions,
            .alternateFinal = post.frame.windowAdjusted || post.frame.minimized,
            .external = false,
            .capture = post.frame.captureRequested,
            .captureReady = fbo.ready,
            .bloom = post.frame.bloomAvailable,
            .shaderPathUsable = GLX_PostShaderCacheActive()};
}

GLxPostOutputKind PredictedOutput(const GLxPostGraph& graph) {
    switch (graph.finalStage) {
        case GLxFinalStage::kBloomFinal: return GLxPostOutputKind::kBloomToWindow;
        case GLxFinalStage::kGammaDirect: return GLxPostOutputKind::kStraightToWindow;
        case GLxFinalStage::kGammaBlit: return GLxPostOutputKind::kRecordThenWindow;
        // The alternate path has two ends: for a minimized window the picture stays in the record,
        // for an adjusted one it goes on to the window.
        case GLxFinalStage::kAlternate:
            return post.frame.minimized ? GLxPostOutputKind::kRecordOnly : GLxPostOutputKind::kRecordThenWindow;
        default: return GLxPostOutputKind::kNone;
    }
}

// Runs at the end of GLX_NotePostFrame, when the executor has answered for the nodes. A frame has
// one output, executable or not, so outputsTotal equals the frames noted since the last reset.
void GLX_PostNotePlan(const GLxPostGraph& graph, bool accepted) {
    PlanRecord& p = post.plan;
    p.nodes = static_cast<uint32_t>(graph.nodeCount);
    p.outputs = 1;
    p.executableNodes = static_cast<uint32_t>(graph.executableNodes);
    p.executableOutputs = graph.outputExecutable ? 1 : 0;
    GLX_Add(p.nodesTotal, p.nodes);
    GLX_Add(p.outputsTotal, p.outputs);
    GLX_Add(p.executableNodesTotal, p.executableNodes);
    GLX_Add(p.executableOutputsTotal, p.executableOutputs);
    p.predicted = PredictedOutput(graph);
    // Overwrites the word of the previous frame, which also drops its mismatch bit.
    p.fallback = graph.reasons;
    if (!accepted) {
        p.fallback |= kFallbackRefused;
        ++p.executorRejects;
    }
    p.hash = graph.hash;
    // Ownership takes both a graph without reasons and an executor that accepted each record. One
    // refusal sets 0x100 and sends the frame to the fallback count.
    p.owned = graph.allExecutable && accepted && graph.outputExecutable && p.fallback == 0;
    if (p.owned) {
        ++p.ownedFrames;
    } else {
        ++p.fallbackFrames;
    }
}

void GLX_PostNoteShaderPlan(const GLxPostPlan& plan) {
    ShaderPlanRecord& s = post.shaderPlan;
    ++s.frames;
    if (!plan.descriptionValid) ++s.invalid;
    s.valid = plan.descriptionValid;
    s.features = plan.features;
    s.hash = plan.hash;
    // The lower bound keeps a negative count from turning into a huge unsigned number.
    s.textures = static_cast<uint32_t>(std::max(plan.textureCount, 0));
    s.uniforms = static_cast<uint32_t>(std::max(plan.uniformCount, 0));
}

void CountFrameFeatures(const GLxPostFrameReport& f, const GLxOutputDescription& d) {
    Counts& c = post.counts;
    ++c.postFrames;
    if (f.minimized) ++c.minimized;
    if (f.bloomAvailable) ++c.bloomAvailable;
    // Scene-linear, tone mapping and grading are taken from the built description, so they count
    // what the colour pipeline settled on; the other features come from the back end's report.
    if (d.sceneLinearRunning) ++c.sceneLinear;
    if (d.toneMapper != GLxToneMapper::kLegacy) ++c.toneMapped;
    if (d.grade != GLxGradeMode::kNone) ++c.graded;
    if (f.renderScale) ++c.renderScale;
    if (f.greyscale > 0) ++c.greyscale;
    if (f.windowAdjusted) ++c.windowAdjusted;
    if (f.captureRequested) {
        ++c.screenshots;
        // The colour pipeline keeps a capture count of its own, so a screenshot has to be told to
        // both.
        GLX_ColorCountCapture();
    }
}

const char* LastOutputName() {
    if (post.lastOutput != GLxPostOutputKind::kNone) return GLX_NameIn(kOutputNames, post.lastOutput);
    return "none";
}

/// The ownership and shader plan lines; glxcaps puts a colon after a line's heading, the frame report does not.
void PrintPlanLines(const char* lead, const char* colon) {
    const PlanRecord& p = post.plan;
    const ShaderPlanRecord& s = post.shaderPlan;
    R_Print("%spost/output ownership%s mode %s, frames %u owned/%u fallback, nodes %u/%u executable, fallback 0x%08x\n",
            lead, colon, p.owned ? "glx-owned" : "legacy-fallback", p.ownedFrames, p.fallbackFrames, p.executableNodes,
            p.nodes, p.fallback);
    R_Print("%spost shader plan%s valid %s, features 0x%08x, hash 0x%08x, textures %u, uniforms %u\n", lead, colon,
            GLX_YesNo(s.valid), s.features, s.hash, s.textures, s.uniforms);
}

}  // namespace

// The hooks of the framebuffer chain.

void GLX_NotePostFboState(const GLxPostFboReport& report) {
    // Stored before anything else because RebuildDescription reads the new report through
    // ChainFacts.
    post.fbo = report;
    ++post.counts.initAttempts;
    GLX_ColorRefreshDisplay();
    post.frame.sceneLinear = report.hdr;
    post.frame.renderScale = report.renderScale;
    RebuildDescription();
    // The order runs from cause to consequence. A chain that was not requested is not ready
    // either, so testing ready first would report a creation failure for a disabled r_fbo. Each
    // attempt raises just one of disabled, failed and ready.
    if (!report.requested) {
        SetReason("r_fbo disabled");
        ++post.counts.disabled;
    } else if (!report.arbPrograms || !report.framebufferFunctions) {
        SetReason("FBO or ARB program functions unavailable");
        ++post.counts.failed;
    } else if (!report.ready) {
        SetReason("FBO creation failed");
        ++post.counts.failed;
    } else {
        SetReason("FBO ready");
        ++post.counts.ready;
    }
    if (GLX_PostDebugLevel(1)) {
        const GLxOutputDescription& d = GLX_ColorDescription();
        R_Print("GLx postprocess FBO init: requested %s, ready %s, size %ix%i, capture %ix%i, scene-linear HDR %i, "
                "precision %i, bloom %i, %s\n",
                GLX_YesNo(report.requested), GLX_YesNo(report.ready), report.renderWidth, report.renderHeight,
                report.captureWidth, report.captureHeight, d.sceneLinearRunning, d.precisionResolved, report.bloom,
                post.reason);
    }
}

void GLX_NotePostFboShutdown() {
    // Has to be tested before ready is cleared below. requested keeps its value, so the status
    // still shows what was asked for.
    if (post.fbo.requested || post.fbo.ready) ++post.counts.shutdowns;
    post.fbo.ready = post.fbo.multisample = post.fbo.supersample = false;
    // Follows the cleared flag, since ChainFacts copies post.fbo.ready.
    GLX_ColorUpdateContract(ChainFacts());
    SetReason("FBO shutdown");
}

void GLX_NoteBloomChain(const GLxBloomChainReport& report) {
    Counts& c = post.counts;
    ++c.bloomCreations;
    post.chain = report;
    switch (report.result) {
        case GLxBloomChainResult::kCreated: ++c.bloomReady; break;
        case GLxBloomChainResult::kTooFewUnits: ++c.bloomUnitFailures; break;
        case GLxBloomChainResult::kRecordFailed: ++c.bloomFboFailures; break;
        case GLxBloomChainResult::kNone: break;
    }
    // kNone has an empty text in the table, so the earlier reason is kept for it.
    if (report.result != GLxBloomChainResult::kNone) SetReason(GLX_NameIn(kBloomChainReasons, report.result));
    if (GLX_PostDebugLevel(1)) {
        R_Print("GLx bloom create: %s, requested/effective passes %i/%i, texture units %i, policy %s, format 0x%04x "
                "(0x%04x:0x%04x)\n",
                GLX_NameIn(kBloomChainNames, report.result), report.requestedPasses, report.levels, report.textureUnits,
                GLX_NameIn(kBloomFormatNames, report.policy), report.internalFormat, report.format, report.type);
    }
}

void GLX_NoteBloomState(const GLxBloomPassReport& report) {
    Counts& c = post.counts;
    ++c.bloomCalls;
    post.pass = report;
    // The report does not carry the soft knee, so the cvar is sampled now for the status. It is
    // held to 0 to 1: a setting of 1.5 is shown as 1.00.
    post.softKnee = std::clamp(r_bloom_soft_knee->value, 0.0f, 1.0f);
    switch (report.kind) {
        case GLxBloomPassKind::kSkipped: ++c.bloomSkipped; break;
        case GLxBloomPassKind::kOffscreen:
        case GLxBloomPassKind::kWindow:
            ++c.bloomRendered;
            // The conditional yields the counter itself and not a copy, so one of the two goes up.
            // bloomRendered is therefore the sum of final and pre-final passes.
            ++(report.kind == GLxBloomPassKind::kWindow ? c.bloomFinalPasses : c.bloomPrefinal);
            if (report.mode == kBloomMode1) ++c.bloomMode1;
            if (report.mode == kBloomMode2) ++c.bloomMode2;
            if (report.reflection != 0) ++c.reflections;
            break;
        case GLxBloomPassKind::kCreateFailed: ++c.bloomFailures; break;
        case GLxBloomPassKind::kNone: break;
    }
    if (GLX_PostDebugLevel(2)) {
        R_Print("GLx bloom: %s, final %s, mode %i, passes %i/%i, blend base %i, filter %i, reflection %.2f\n",
                GLX_NameIn(kBloomPassNames, report.kind), GLX_YesNo(report.kind == GLxBloomPassKind::kWindow),
                report.mode, report.requestedPasses, report.levels, report.blendBase, report.filterSize,
                report.reflection);
    }
}

void GLX_NotePostBlit(GLxBlitKind kind, bool depth, int sourceWidth, int sourceHeight, int targetWidth,
                      int targetHeight) {
    // Counts every blit, also the kinds without a counter below, so that total can exceed the MSAA
    // and SSAA figures together.
    GLX_CountPostBlit();
    if (kind == GLxBlitKind::kMultisample) {
        ++post.counts.msaaBlits;
        // Depth blits are a part of msaaBlits and not an addition to it.
        if (depth) ++post.counts.msaaDepthBlits;
    } else if (kind == GLxBlitKind::kSupersample) {
        ++post.counts.ssaaBlits;
    }
    if (GLX_PostDebugLevel(2)) {
        R_Print("GLx postprocess blit: %s %ix%i -> %ix%i%s\n", GLX_NameIn(kBlitNames, kind), sourceWidth, sourceHeight,
                targetWidth, targetHeight, depth ? " depth" : "");
    }
}

void GLX_NoteScreenMapCopy(int viewportWidth, int viewportHeight) {
    ++post.counts.screenMapCopies;
    if (GLX_PostDebugLevel(2)) {
        R_Print("GLx postprocess screen-map copy: viewport %ix%i\n", viewportWidth, viewportHeight);
    }
}

// Makes the frame's prediction: cleans the report, refreshes the colour pipeline, builds graph and
// plans, offers the records to the executor and notes the outcome. GLX_NotePostPass compares
// against it, so this hook has to come first in a frame.
void GLX_NotePostFrame(const GLxPostFrameReport& report) {
    GLxPostFrameReport& f = post.frame;
    f = report;
    // The finite test is needed because clamping lets a NaN through. A NaN gamma becomes 1 and a
    // gamma of 0 becomes 0.01, which keeps to the rule that a valid description has legacyGamma
    // above 0.
    f.legacyGamma = std::isfinite(report.legacyGamma) ? std::clamp(report.legacyGamma, 0.01f, 16.0f) : 1;
    f.overbright = std::isfinite(report.overbright) ? std::clamp(report.overbright, 0.0f, 64.0f) : 1;
    // Without scene-linear rendering the frame's exposure goes back to the cvar every frame, held
    // to 0.1 to 8: a setting of 20 gives 8, a NaN gives 0.1.
    if (!report.sceneLinear) {
        const float exposure = r_tonemapExposure->value;
        GLX_ColorResetFrameExposure(std::isfinite(exposure) ? std::clamp(exposure, 0.1f, 8.0f) : 0.1f);
    }
    GLX_ColorFrameRefresh();
    // Must precede the count and FrameState below, which both read the description that is set
    // here.
    RebuildDescription();
    CountFrameFeatures(f, GLX_ColorDescription());

    const GLxPostFrameState state = FrameState();
    post.graph = GLX_BuildPostGraph(state);
    const GLxPostGraph& graph = post.graph;
    // A bloom pass that is not the last one needs a plan of its own, with bloom and without the
    // output transform.
    if (graph.Has(GLxPostNodeKind::kBloomPrefinal)) {
        GLX_PostShaderNotePlan(GLX_BuildPostPlan(state.description, true, false));
    }
    // Carries bloom only when the bloom node is the last pass. After a separate bloom pass the
    // final plan is built without it, so bloom is not combined twice.
    post.finalPlan = GLX_BuildPostPlan(state.description, graph.Has(GLxPostNodeKind::kBloomFinal), true);
    post.finalPlanBuilt = true;
    GLX_PostShaderNotePlan(post.finalPlan);
    GLX_PostNoteShaderPlan(post.finalPlan);
    if (graph.allExecutable) {
        for (int node = 0; node < graph.nodeCount; ++node) {
            const GLxPostNodeKind kind = graph.nodes[static_cast<size_t>(node)].kind;
            // A range over the enumerators, so the kinds between these two count as candidates
            // too. Inserting or moving a kind in GLxPostNodeKind changes the number.
            if (kind >= GLxPostNodeKind::kBloomPrefinal && kind <= GLxPostNodeKind::kGammaBlit) {
                GLX_PostShaderCountCandidate();
            }
        }
    }
    bool accepted = true;
    for (int node = 0; node < graph.nodeCount; ++node) {
        const GLxPostGraphNode& n = graph.nodes[static_cast<size_t>(node)];
        const GLxOutputRecord output = GLX_OutputRecordOf(n.description);
        // The call stands before the && so that it is not skipped: after one refusal the remaining
        // nodes are still submitted, and accepted stays false.
        accepted =
            GLX_IrSubmitPostNode({.kind = n.kind, .input = n.input, .output = output, .hash = output.hash}) && accepted;
    }
    // An output that is not executable is not offered, which leaves accepted unchanged. Such a
    // frame still counts as fallback, because allExecutable is false for it.
    if (graph.outputExecutable) accepted = GLX_IrSubmitOutput(GLX_OutputRecordOf(state.description)) && accepted;
    GLX_PostNotePlan(graph, accepted);
}

// Records which output the frame really took and holds it against the prediction. The predicted
// plan itself is not rebuilt.
void GLX_NotePostPass(GLxPostOutputKind kind) {
    Counts& c = post.counts;
    post.lastOutput = kind;
    post.plan.actual = kind;
    switch (kind) {
        case GLxPostOutputKind::kBloomToWindow: ++c.bloomFinal; break;
        case GLxPostOutputKind::kStraightToWindow: ++c.gammaDirect; break;
        case GLxPostOutputKind::kRecordThenWindow: ++c.gammaBlit; break;
        case GLxPostOutputKind::kRecordOnly: ++c.minimizedOutput; break;
        case GLxPostOutputKind::kNone: break;
    }
    // The window outputs map to the node that produces them; kRecordOnly and kNone both become
    // kResolve.
    const GLxPostNodeKind node = kind == GLxPostOutputKind::kBloomToWindow      ? GLxPostNodeKind::kBloomFinal
                                 : kind == GLxPostOutputKind::kStraightToWindow ? GLxPostNodeKind::kGammaDirect
                                 : kind == GLxPostOutputKind::kRecordThenWindow ? GLxPostNodeKind::kGammaBlit
                                                                                : GLxPostNodeKind::kResolve;
    const GLxOutputRecord output = GLX_OutputRecordOf(GLX_ColorDescription());
    // The executor's answer is dropped, so ownership changes only through the comparison below.
    GLX_IrSubmitPostNode({.kind = node, .input = 0, .output = output, .hash = output.hash});
    PlanRecord& p = post.plan;
    // A prediction of kNone means there is nothing to compare with, so it is not a mismatch.
    if (p.predicted != GLxPostOutputKind::kNone && p.predicted != kind) {
        ++p.mismatches;
        p.fallback |= kFallbackMismatch;
        // The frame was already counted as owned, so it is moved across and the sum of both counts
        // stays the same. Clearing owned keeps a second mismatching pass from moving it again,
        // though that pass still adds to mismatches.
        if (p.owned) {
            p.owned = false;
            --p.ownedFrames;
            ++p.fallbackFrames;
        }
    }
    const GLxPostFboReport& fbo = post.fbo;
    GLX_ColorPrintFrame(post.counts.postFrames, fbo.internalFormat, fbo.format, fbo.type);
}

// Builds a plan from its own arguments and does not use post.finalPlan, since the caller chooses
// bloom and the output transform for the pass at hand. Plan and execution get the same substituted
// description, so they agree even when the current one is invalid.
bool GLX_ExecuteDirectFinal(bool bloom, bool outputTransform, float bloomIntensity) {
    const GLxOutputDescription description = GLX_OutputDescriptionOrDefault(GLX_ColorDescription());
    const GLxPostPlan plan = GLX_BuildPostPlan(description, bloom, outputTransform);
    return GLX_PostShaderExecuteFinal(plan, description, bloom, outputTransform, bloomIntensity);
}

void GLX_PostUnbindProgram() { GLX_PostShaderUnbind(); }

bool GLX_AutoExposureSampleSize(int& width, int& height) {
    constexpr int kGrid = 32;
    const int mode = GLX_ColorAutoExposureMode();
    // Samples are wanted for modes 1 to 3 and with a ready chain only. Both sizes are written
    // either way: 32 by 32, or 0 by 0 together with false.
    const bool wanted = post.initialised && post.fbo.ready && mode >= 1 && mode <= 3;
    width = height = wanted ? kGrid : 0;
    return wanted;
}

float GLX_ResolveAutoExposure(float baseExposure, std::span<const Vec4> samples, int width, int height) {
    // Before GLX_PostInit and after GLX_PostShutdown the base exposure comes back unchanged and
    // the samples are not looked at.
    if (!post.initialised) return baseExposure;
    return GLX_ColorResolveFrameExposure(baseExposure, samples, width, height);
}

void GLX_NoteColorGradeLut(bool active, int size, float scale) { GLX_ColorNoteLut(active, size, scale); }

// Restarts the texture audit and the plan totals. Values of the last frame, mismatches and
// executor rejects run on, so in the status they may cover a longer span than the owned and
// fallback frames beside them.
void GLX_ResetPostPlanCounters() {
    std::fill(std::begin(post.textures), std::end(post.textures), 0);
    std::fill(std::begin(post.decoded), std::end(post.decoded), 0);
    post.unexpectedDecodes = 0;
    PlanRecord& p = post.plan;
    p.ownedFrames = p.fallbackFrames = p.nodesTotal = p.outputsTotal = p.executableNodesTotal =
        p.executableOutputsTotal = 0;
}

void GLX_CountTextureColorSpace(ImageColorClass colorClass, bool srgbDecode) {
    const auto index = static_cast<size_t>(colorClass);
    // A class beyond the table is counted in slot 0, unknown, which keeps the index inside both
    // arrays.
    const size_t slot = index < kTextureClasses ? index : 0;
    ++post.textures[slot];
    if (srgbDecode) {
        ++post.decoded[slot];
        // Decoding is expected for kColor alone: a data texture with decode raises its own decode
        // count and this one.
        if (slot != static_cast<size_t>(ImageColorClass::kColor)) ++post.unexpectedDecodes;
    }
    GLX_ColorUpdateContract(ChainFacts());
}

// The component, as the rest of GLx drives it.

void GLX_PostRegisterCvars() {
    GLX_ColorRegisterCvars();
    GLX_PostShaderRegisterCvars();
}

void GLX_PostInit() {
    // Opens the two auto exposure hooks. The rest of the record is kept, so the counters carry on
    // from before.
    post.initialised = true;
    GLX_ColorRefreshDisplay();
    RebuildDescription();
    // The chain may already have been reported ready, and then the reason must not claim to be
    // waiting.
    SetReason(post.fbo.ready ? "FBO ready" : "waiting for FBO initialization");
    GLX_PostShaderInit();
}

// A renderer that keeps its context forgets the chain all the same: the back end reports the surviving
// framebuffers again when it starts.
void GLX_PostShutdown(bool contextEnds) {
    GLX_PostShaderShutdown(!contextEnds || glx.DeleteProgram);
    post.initialised = false;
    // Sizes and formats remain for the reports, but without these flags a graph gets reasons
    // against it until GLX_NotePostFboState arrives again.
    post.fbo.ready = post.fbo.arbPrograms = post.fbo.framebufferFunctions = false;
    const float exposure = GLX_ColorDescription().exposure;
    // The last exposure lives on as the frame exposure; a 0 or a NaN fails the comparison and
    // gives 1.
    GLX_ColorResetFrameExposure(exposure > 0 ? exposure : 1);
    GLX_ColorUpdateContract(ChainFacts());
    SetReason("renderer shutdown");
}

void GLX_PostPrintSummary() {
    const GLxPostFboReport& f = post.fbo;
    GLX_PostShaderPrintCacheSummary();
    R_Print("  postprocess FBO: requested %s, ready %s, render %ix%i, format 0x%04x, reason: %s\n",
            GLX_YesNo(f.requested), GLX_YesNo(f.ready), f.renderWidth, f.renderHeight, f.internalFormat,
            GLX_TextOr(post.reason, "none"));
    PrintPlanLines("  ", ":");
    GLX_PostShaderPrintSourceSummary();
    GLX_PostShaderPrintDirectFinal();
}

void GLX_PostPrintStatus() {
    const GLxPostFboReport& f = post.fbo;
    const Counts& c = post.counts;
    const PlanRecord& p = post.plan;
    const ShaderPlanRecord& s = post.shaderPlan;
    R_Print("\nGLx postprocess parity\n");
    R_Print("  FBO: requested %s, ready %s, programs %s, framebuffer funcs %s, reason: %s\n", GLX_YesNo(f.requested),
            GLX_YesNo(f.ready), GLX_YesNo(f.arbPrograms), GLX_YesNo(f.framebufferFunctions),
            GLX_TextOr(post.reason, "none"));
    R_Print("  target: render %ix%i, capture %ix%i, window %ix%i, format 0x%04x (0x%04x:0x%04x)\n", f.renderWidth,
            f.renderHeight, f.captureWidth, f.captureHeight, f.windowWidth, f.windowHeight, f.internalFormat, f.format,
            f.type);
    const GLxOutputDescription& d = GLX_ColorDescription();
    // The adjusted window shown here comes from the framebuffer report, whereas the
    // window-adjusted count further down comes from the frame reports, so the two can differ.
    R_Print(
        "  controls: scene-linear HDR %s, precision %i, renderScale %i, bloom %i, MSAA %s, supersample %s, adjusted "
        "window %s, greyscale %.2f\n",
        GLX_YesNo(d.sceneLinearRunning), d.precisionResolved, f.renderScale, f.bloom, GLX_YesNo(f.multisample),
        GLX_YesNo(f.supersample), GLX_YesNo(f.scaleActive), post.frame.greyscale);
    GLX_ColorPrintReport(LastOutputName());
    // The subtraction cannot wrap, because a decode is counted along with its texture and both
    // arrays are reset together. With 10 sRGB textures and 7 decodes the missing count is 3.
    R_Print("  texture audit: srgb %u decode %u, linear %u decode %u, data %u decode %u, unknown %u decode %u, "
            "missing-srgb-decode %u, unexpected-decode %u\n",
            post.textures[1], post.decoded[1], post.textures[2], post.decoded[2], post.textures[3], post.decoded[3],
            post.textures[0], post.decoded[0], post.textures[1] - post.decoded[1], post.unexpectedDecodes);
    R_Print("  FBO lifecycle: %u init attempts, %u ready, %u failed, %u disabled, %u shutdowns\n", c.initAttempts,
            c.ready, c.failed, c.disabled, c.shutdowns);
    R_Print("  frames: %u post, %u bloom-final, %u gamma-direct, %u gamma-blit, %u minimized output, %u screenshots\n",
            c.postFrames, c.bloomFinal, c.gammaDirect, c.gammaBlit, c.minimizedOutput, c.screenshots);
    R_Print("  frame features: %u bloom-available, %u scene-linear, %u tone-mapped, %u graded, %u render-scale, %u "
            "greyscale, %u window-adjusted, %u minimized\n",
            c.bloomAvailable, c.sceneLinear, c.toneMapped, c.graded, c.renderScale, c.greyscale, c.windowAdjusted,
            c.minimized);
    // Here last means the most recently planned frame and total the sum since
    // GLX_ResetPostPlanCounters. A fallback with bit 0x200 goes with a predicted output that
    // differs from the actual one.
    R_Print(
        "  post/output plan: mode %s, frames %u owned/%u fallback, nodes %u last/%u total, outputs %u last/%u total, "
        "executable nodes %u last/%u total, executable outputs %u last/%u total, predicted %s, actual %s, fallback "
        "0x%08x, plan hash 0x%08x, implementation fallbacks %u, executor rejects %u, result mismatches %u\n",
        p.owned ? "glx-owned" : "legacy-fallback", p.ownedFrames, p.fallbackFrames, p.nodes, p.nodesTotal, p.outputs,
        p.outputsTotal, p.executableNodes, p.executableNodesTotal, p.executableOutputs, p.executableOutputsTotal,
        GLX_NameIn(kOutputNames, p.predicted), GLX_NameIn(kOutputNames, p.actual), p.fallback, p.hash,
        p.implementationFallbacks, p.executorRejects, p.mismatches);
    R_Print("  post shader plan: valid %s, features 0x%08x, hash 0x%08x, textures %u, uniforms %u, frames %u, invalid "
            "%u\n",
            GLX_YesNo(s.valid), s.features, s.hash, s.textures, s.uniforms, s.frames, s.invalid);
    // Ready and the two failure counts can add up to less than the creations, since a result of
    // kNone raises only the latter.
    R_Print("  bloom create: last %s, %u/%u ready, texture-unit failures %u, FBO failures %u\n",
            GLX_NameIn(kBloomChainNames, post.chain.result), c.bloomReady, c.bloomCreations, c.bloomUnitFailures,
            c.bloomFboFailures);
    R_Print("  bloom storage: policy %s, format 0x%04x (0x%04x:0x%04x)\n",
            GLX_NameIn(kBloomFormatNames, post.chain.policy), post.chain.internalFormat, post.chain.format,
            post.chain.type);
    R_Print(
        "  bloom passes: calls %u, rendered %u, final %u, pre-final %u, skipped %u, failures %u, mode1 %u, mode2 %u, "
        "reflections %u\n",
        c.bloomCalls, c.bloomRendered, c.bloomFinalPasses, c.bloomPrefinal, c.bloomSkipped, c.bloomFailures,
        c.bloomMode1, c.bloomMode2, c.reflections);
    const GLxBloomPassReport& b = post.pass;
    // Everything here is from the last bloom report, including the soft knee sampled at that time,
    // so a cvar changed since then does not show yet.
    R_Print("  bloom config: last %s, requested/effective passes %i/%i, blend base %i, filter %i, units %i, threshold "
            "%.2f mode %i, soft-knee %.2f, modulate %i, intensity %.2f, reflection %.2f\n",
            GLX_NameIn(kBloomPassNames, b.kind), b.requestedPasses, b.levels, b.blendBase, b.filterSize, b.textureUnits,
            b.threshold, b.thresholdMode, post.softKnee, b.modulate, b.intensity, b.reflection);
    R_Print("  copies/blits: screen-map copies %u, MSAA blits %u (%u depth), SSAA blits %u, last output %s\n",
            c.screenMapCopies, c.msaaBlits, c.msaaDepthBlits, c.ssaaBlits, LastOutputName());
}

void GLX_PostPrintFramePlans() {
    PrintPlanLines("glx: ", "");
    // Active is the value that FrameState passes on as shaderPathUsable, so a no here on a modern
    // tier goes with fallback bit 0x800.
    R_Print("glx: post shader cache ready %s, active %s\n", GLX_YesNo(GLX_PostShaderReady()),
            GLX_YesNo(GLX_PostShaderCacheActive()));
    R_Print("glx: post shader direct-final execute %s\n", GLX_YesNo(GLX_PostShaderExecuteEnabled()));
}

void GLX_PostPrintFrameColor() {
    const GLxPostFboReport& f = post.fbo;
    // The current description as it stands, without the fallback to defaults that the plans use,
    // so an invalid one is printed with its own values.
    const GLxOutputDescription& d = GLX_ColorDescription();
    R_Print("glx: postprocess fbo requested %s ready %s render %ix%i format 0x%04x reason %s\n", GLX_YesNo(f.requested),
            GLX_YesNo(f.ready), f.renderWidth, f.renderHeight, f.internalFormat, post.reason);
    R_Print("glx: bloom storage policy %s format 0x%04x\n", GLX_NameIn(kBloomFormatNames, post.chain.policy),
            post.chain.internalFormat);
    R_Print("glx: color pipeline space %s transfer %s tone-map %s exposure %.2f\n", GLX_ColorSpaceName(d.space),
            GLX_OutputTransferName(d.transfer), GLX_ToneMapperName(d.toneMapper), d.exposure);
    R_Print("glx: auto exposure mode %i algorithm %s\n", GLX_ColorAutoExposureMode(),
            GLX_ExposureAlgorithmName(d.exposureAlgorithm));
    R_Print("glx: output colorimetry primaries %s gamut-map %s\n", GLX_PrimariesName(d.primaries),
            GLX_GamutMapName(d.gamutMap));
    R_Print("glx: output backend request %s selected %s\n", GLX_RequestedBackendName(d.requestedBackend),
            GLX_DisplayBackendName(d.backend));
    // This call and the audit call below print lines of their own in the middle of the report, so
    // moving them changes the order of its lines.
    GLX_ColorPrintFrameDisplay();
    R_Print("glx: color grade mode %s lut-size %.0f\n", GLX_GradeModeName(d.grade), d.lutSize);
    GLX_ColorPrintFrameAudit();
    R_Print("glx: texture audit srgb %u decode %u unexpected %u\n", post.textures[1], post.decoded[1],
            post.unexpectedDecodes);
}
