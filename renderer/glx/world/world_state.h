#pragma once

#include <array>
#include <cstdint>

#include "abi/common/cvar.h"
#include "renderer/gl/api/opengl.h"
#include "renderer/glx/core/indirect_command.h"

// What the static world's files share: the packet manifest of the world buffers, its lookup, the GLx copies of the
// buffers and the indirect commands, and the statistics of every draw. It lives for the context.

/// The shader batches that get a packet; later ones are only counted.
constexpr int kGLxMostPackets = 512;
/// Surface items are numbered from 1; those above this belong to no packet.
constexpr int kGLxLastMappedItem = 65536;
constexpr int kGLxMostSpans = 64;
constexpr size_t kGLxPacketNameSize = 64;

/// Packet numbers, none of them set.
template <size_t Count>
constexpr std::array<int16_t, Count> GLX_NoPackets() {
    std::array<int16_t, Count> numbers{};
    numbers.fill(-1);
    return numbers;
}

struct GLxStaticWorldCvars {
    CvarRecord* worldRenderer;
    CvarRecord* arena;
    CvarRecord* arenaDraw;
    CvarRecord* draw;
    CvarRecord* softDraw;
    CvarRecord* drawPolicy;
    CvarRecord* multiDraw;
    CvarRecord* packetBatch;
    CvarRecord* indirectBuffer;
    CvarRecord* indirectDraw;
    CvarRecord* multiDrawIndirect;
    CvarRecord* multiDrawIndirectCompact;
    CvarRecord* multiDrawIndirectSpans;
};

/// How often the queues and the draws met a packet.
struct GLxPacketUsage {
    uint32_t queueFull = 0;
    uint32_t queuePartial = 0;
    uint32_t drawFull = 0;
    uint32_t drawPartial = 0;
    uint32_t manifestDraws = 0;
    uint32_t drawnIndexes = 0;
};

/// One shader batch of the world build. Offsets and sizes are in bytes of the packed buffers.
struct GLxStaticWorldPacket {
    char shaderName[kGLxPacketNameSize] = "";
    int sort = 0;
    int surfaces = 0;
    int vertices = 0;
    int indexes = 0;
    int firstItem = 0;
    int itemCount = 0;
    int vertexOffset = 0;
    int vertexBytes = 0;
    int indexOffset = 0;
    int indexBytes = 0;
    int passes = 0;  ///< The shader's stages, summed over the batch's surfaces.
    uint32_t flags = 0;
    GLxPacketUsage usage;
};

/// A run of consecutive commands that a draw queue met, in its order.
struct GLxStaticWorldSpan {
    int firstCommand = 0;
    int commandCount = 0;
    uint32_t indexes = 0;
    int firstPacket = -1;
    int lastPacket = -1;
    int firstQueueRun = -1;
    int lastQueueRun = -1;
};

/// The figures of the world build.
struct GLxStaticWorldCache {
    int surfaces = 0, vertices = 0, indexes = 0, vertexBytes = 0, indexBytes = 0;
    int batches = 0, largestBatchSurfaces = 0;
    int faces = 0, grids = 0, triangleMeshes = 0;
    int totalPasses = 0, maxPasses = 0;
    uint32_t generations = 0;
    bool awaitingTotals = false;  ///< A zero note came last.
};

/// What one draw queue held, and how it lay against the manifest.
struct GLxQueueFigures {
    uint32_t items = 0, vertices = 0, indexes = 0;
    uint32_t deviceRuns = 0, deviceIndexes = 0, softIndexes = 0, largestRun = 0;
    uint32_t full = 0, partial = 0, misses = 0, mismatches = 0;
    uint32_t commandRuns = 0, commands = 0, commandIndexes = 0, breaks = 0;
    uint32_t largestCommands = 0, largestCommandIndexes = 0;
};

struct GLxQueueStatistics {
    uint32_t batches = 0;
    uint32_t largestIndexes = 0;
    GLxQueueFigures total;
    GLxQueueFigures last;
    std::array<GLxStaticWorldSpan, kGLxMostSpans> spans{};
    int spanCount = 0;
    uint32_t spanOverflows = 0;
};

struct GLxPacketTable {
    int count = 0;
    int overflows = 0;
    int surfaces = 0, vertices = 0, indexes = 0, passes = 0;
    std::array<GLxStaticWorldPacket, kGLxMostPackets> packets{};
    GLxStaticWorldPacket largest;
    bool hasLargest = false;
};

struct GLxItemLookup {
    std::array<int16_t, kGLxLastMappedItem + 1> packetOf = GLX_NoPackets<kGLxLastMappedItem + 1>();
    int highestItem = 0;
    uint32_t mapped = 0, overflows = 0, hits = 0, misses = 0, fallbacks = 0, mismatches = 0;
};

struct GLxManifest {
    std::array<GLxIndirectCommand, kGLxMostPackets> commands{};
    int count = 0;
    uint32_t indexes = 0, bytes = 0, invalid = 0, misaligned = 0;
    std::array<int16_t, kGLxMostPackets> commandOfPacket = GLX_NoPackets<kGLxMostPackets>();
    std::array<int16_t, kGLxMostPackets> packetOfCommand = GLX_NoPackets<kGLxMostPackets>();
};

struct GLxIndirectBuffers {
    GLuint staticBuffer = 0;
    GLuint compactBuffer = 0;
    GLuint binding = 0;  ///< The GL_DRAW_INDIRECT_BUFFER binding, when known.
    bool bindingKnown = false;
    uint32_t bindingQueries = 0, bindingHits = 0, restores = 0;
    uint32_t builds = 0, skips = 0, unsupported = 0, failures = 0;
    uint32_t uploadedCommands = 0, uploadedBytes = 0;
    uint32_t compactUsed = 0, compactAllocated = 0;
    bool ready = false;
};

struct GLxArena {
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    uint32_t vertexBytes = 0, indexBytes = 0;
    uint32_t builds = 0, skips = 0, failures = 0;
    uint32_t vertexBinds = 0, indexBinds = 0, drawSkips = 0;
    bool ready = false;
};

/// How GLx's static-world draws went. The figures that grow with the data stop at their largest value.
struct GLxWorldDrawStatistics {
    struct {
        uint32_t attempts, draws, fallbacks, policySkips, indexes;
        uint32_t fullHits, partialHits, misses, mismatches;
        uint32_t fromArena, fromLegacy, manifestRuns, manifestIndexes;
        uint32_t largest, lastOffset, lastCount;
    } dispatch{};
    struct {
        uint32_t attempts, draws, fallbacks, indexes, largest;
    } soft{};
    struct {
        uint32_t calls, runs, indexes, fallbacks, attempts;
    } multiDraw{};
    struct {
        uint32_t attempts, batches, runs, candidates, skips;
        uint32_t barriers, invalidBarriers, policyBarriers;
        int lastBarrier, lastBarrierRun;
    } filtered{};
    struct {
        uint32_t attempts, batches, packetRuns, packetIndexes, fallbackRuns, singles;
        uint32_t lastSegments, lastPacketRuns, lastFallbackRuns, lastSingles, largestSegments;
    } packetBatches{};
    struct {
        uint32_t attempts, calls, staticCalls, compactCalls, runs, indexes, fallbacks, skips, errors;
        uint32_t largestRuns, largestIndexes, lastRuns, lastIndexes;
        int lastSource, lastFirstCommand;
        uint32_t compactUploads, uploadBytes, orphans, subDataUploads, grows, failures;
        int lastReject;
        uint32_t lastRejectRuns, lastRejectIndexes;
        int lastRejectCommand;
        uint32_t unsupported, shortBatches, nonManifest, missingCommands, noncontiguous;
    } mdi{};
    struct {
        uint32_t attempts, batches, mdiRuns, fallbackRuns, singles, singleDraws, indirectSingleDraws;
        uint32_t lastSegments, lastMdiRuns, lastFallbackRuns, lastSingles, largestSegments;
    } outerSpans{};
    struct {
        uint32_t attempts, batches, mdiRuns, fallbackRuns, singletonBlocks, singletonDraws, indirectSingletonDraws;
        uint32_t lastSegments, lastMdiRuns, lastFallbackRuns, lastSingletonDraws, largestSegments;
    } commandSpans{};
    struct {
        uint32_t attempts, draws, indexes, fallbacks, skips, noCommand, errors;
    } singleIndirect{};
};

struct GLxStaticWorld {
    bool drawIndirect = false;
    bool multiDrawIndirect = false;
    GLxStaticWorldCache cache;
    GLxQueueStatistics queue;
    GLxPacketTable table;
    GLxItemLookup lookup;
    GLxManifest manifest;
    GLxIndirectBuffers indirect;
    GLxArena arena;
    GLxWorldDrawStatistics draws;
};

inline GLxStaticWorldCvars glxWorldCvars;
inline GLxStaticWorld glxWorld;

inline bool GLX_WorldCvarSet(const CvarRecord* cvar) { return cvar && cvar->integer; }
/// A switch that r_glxWorldRenderer turns on with it.
inline bool GLX_WorldSwitch(const CvarRecord* cvar) {
    return GLX_WorldCvarSet(glxWorldCvars.worldRenderer) || GLX_WorldCvarSet(cvar);
}
