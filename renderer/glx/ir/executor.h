#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/ir/post_products.h"
#include "renderer/glx/ir/products.h"

// The render-IR executor: it tests each product against what the tier can do, draws the dynamic draws, and counts
// all of it for the life of the context.

struct GLxPassScheduleEntry {
    GLxPassKind kind = GLxPassKind::kFrameSetup;
    int order = 0;
    int firstProduct = -1;  ///< -1 for none.
    int lastProduct = -1;
    int productCount = 0;
};

constexpr int kGLxSchedulePasses = static_cast<int>(GLxPassKind::kCount);

struct GLxPassSchedule {
    static constexpr size_t kTextSize = 192;

    std::array<GLxPassScheduleEntry, kGLxSchedulePasses> entries{};
    int count = 0;
    bool valid = false;
    bool built = false;
    uint32_t hash = 0;
    std::array<char, kTextSize> text{};
};

/// Draws, element indexes and array vertices.
struct GLxDrawTally {
    uint32_t draws = 0;
    uint32_t indexes = 0;
    uint32_t vertices = 0;
};

/// What a tier with buffers of its own has accepted.
struct GLxUploadTally {
    uint32_t draws = 0;
    uint32_t syncUploads = 0;
    uint32_t staticBuffers = 0;
    uint32_t dynamicBuffers = 0;
    uint32_t postNodes = 0;
    uint32_t materialPlans = 0;
};

struct GLxIrCounters {
    uint32_t passes = 0;
    uint32_t worldPackets = 0;
    uint32_t projectedWorldPackets = 0;
    uint32_t projectedWorldLights = 0;
    uint32_t dynamicDraws = 0;
    uint32_t projectedDynamicDraws = 0;
    uint32_t projectedDynamicLights = 0;
    uint32_t elementIndexes = 0;
    uint32_t arrayVertices = 0;
    GLxPer<GLxDrawRole, GLxDrawTally> perRole;
    GLxPer<GLxPassKind, GLxDrawTally> perPass;
    uint32_t materials = 0;
    uint32_t uploads = 0;
    uint32_t postNodes = 0;
    uint32_t outputs = 0;
    uint32_t lastPostNodeHash = 0;
    uint32_t lastOutputHash = 0;
    uint32_t rejects = 0;

    struct {
        uint32_t draws = 0;
        uint32_t clientMemory = 0;
    } gl12;
    struct {
        uint32_t draws = 0;
        uint32_t streamUploadDraws = 0;
        uint32_t materialPlans = 0;
        uint32_t postLiteNodes = 0;
    } gl2x;
    GLxUploadTally gl3x;
    GLxUploadTally gl41;
    struct : GLxUploadTally {
        uint32_t persistentUploads = 0;
        uint32_t dsaProducts = 0;
        uint32_t mdiProducts = 0;
        uint32_t aggressiveStatic = 0;
        uint32_t mdiCandidateDraws = 0;
        uint32_t mdiCandidateRecords = 0;
        uint32_t mdiCandidateIndexes = 0;
    } gl46;

    /// What a tier had to turn down.
    struct {
        uint32_t streamUploads = 0;      ///< GL12: data in buffers of GLx.
        uint32_t advancedUploads = 0;    ///< GL2X: persistent or fenced-persistent data.
        uint32_t persistentUploads = 0;  ///< GL3X and GL41: the same.
        uint32_t postNodes = 0;
        uint32_t outputs = 0;
    } unsupported;
};

/// Forgets all, and serves this tier.
void GLX_IrReset(GLxTier tier);
/// Forgets all, for the shutdown.
void GLX_IrClear();
GLxTier GLX_IrTier();
const GLxIrCounters& GLX_IrCounters();
const GLxPassSchedule& GLX_IrSchedule();

/// The ten passes of a frame, in the one order that is valid. False when they do not fit.
bool GLX_IrBuildStandardSchedule(std::span<GLxPassScheduleEntry> entries);
/// Once per bootstrap. False, and a reject, when it is invalid or was installed already.
bool GLX_IrInstallSchedule(std::span<const GLxPassScheduleEntry> entries);

bool GLX_IrSubmitMaterialPlan(const GLxMaterialPlan& plan);
bool GLX_IrSubmitUpload(const GLxUploadRecord& upload);
bool GLX_IrSubmitWorldPacket(const GLxWorldPacketRecord& packet);
/// Tests the draw, draws it, and counts it. False when it was refused or not drawn.
bool GLX_IrSubmitDynamicDraw(const GLxDrawRecord& draw);
/// The same for a draw that has been made already.
bool GLX_IrRecordDynamicDraw(const GLxDrawRecord& draw);
/// Whether the tier would take the draw's data as it stands.
bool GLX_IrAcceptsUpload(const GLxUploadRecord& upload);
bool GLX_IrCountMdiCandidate(const GLxMdiCandidate& candidate);

const char* GLX_IrTierName();
const char* GLX_IrProductName();
const char* GLX_PassKindName(GLxPassKind kind);

/// The executor's lines in glxinfo.
void GLX_IrPrintReport();
/// Its lines in the frame report.
void GLX_IrPrintFrameSummary();
void GLX_IrPrintScheduleLine(const char* lead);
