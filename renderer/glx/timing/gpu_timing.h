#pragma once

#include <cstdint>

#include "renderer/glx/hooks.h"

// GPU time of the back end and of its named passes, read from timer queries only once the driver has the results,
// so that the CPU never waits.

constexpr int kGLxGpuPasses = static_cast<int>(GLxPass::kCount);

const char* GLX_GpuPassName(GLxPass pass);

void GLX_GpuTimingRegisterCvars();
/// On each new context; the lifetime counters go on from where they were.
void GLX_GpuTimingInit();
void GLX_GpuTimingShutdown();
/// The back end's queries exist.
bool GLX_GpuTimingAvailable();
bool GLX_GpuPassTimingActive();
/// Counts the frame and reads what has arrived.
void GLX_GpuTimingEndFrame();
/// "unavailable", "disabled", "pending", or the last time.
const char* GLX_GpuTimingStatusText();

/// The figures that the frame report shows beside those of its own.
struct GLxTimingFigures {
    uint32_t framesObserved;
    uint32_t backendQueries;
    uint32_t passQueries;
    uint32_t passUnavailableFrames;
    uint32_t passRingSkips;
    uint32_t blits, binds, clears, fullscreenPasses;
    uint32_t shaderBatches;
    uint32_t drawCalls, drawIndexes;
};
GLxTimingFigures GLX_GpuTimingFigures();

/// The lines of glxinfo.
void GLX_GpuTimingReport();
/// " name=time/samples" for every pass, after the lead.
void GLX_GpuTimingPrintPasses(const char* lead);

// Statistics of the back end's draws, batches and stages.

/// Under the owner's heading; kinds past the last count only in the totals.
void GLX_StatsCountDraw(int indexes, int kind);
void GLX_StatsCountDelegation(int kind, int items);
void GLX_StatsRecordShaderBatch(const char* shaderName, int sort, int stagePasses, int verts, int indexes,
                                uint32_t batchFlags);

/// One drawn stage as the statistics see it.
struct GLxStageStatistics {
    GLxStageKind kind;
    uint32_t featureFlags;  ///< GLxStageFlag bits.
    uint32_t stateBits;
    int rgbGen, alphaGen;
    int coordGen0, coordGen1;
    int texMods0, texMods1;
    int verts, indexes;
};
void GLX_StatsRecordMaterialStage(const GLxStageStatistics& stage);

/// "glx: material stages ..." of the frame report.
void GLX_StatsPrintFrameStages();
/// "glx: ownership legacy delegation ..." of the frame report.
void GLX_StatsPrintFrameDelegation();
