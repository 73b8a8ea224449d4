#pragma once

#include <array>
#include <cstdint>

#include "renderer/glx/timing/gpu_timing.h"

// What the timing and statistics files of GLx share. It outlives the context: a restart counts on.

constexpr size_t kGLxTimeTextSize = 32;
constexpr size_t kGLxShaderNameSize = 64;
using GLxTimeText = char[kGLxTimeTextSize];

struct GLxTimingLifetime {
    uint32_t framesObserved = 0;
    uint32_t backendQueries = 0;
    uint32_t passQueries = 0;
    uint32_t backendUnavailableFrames = 0;
    uint32_t backendRingSkips = 0;
    uint32_t passUnavailableFrames = 0;
    uint32_t passRingSkips = 0;
};

struct GLxPostPassCounters {
    uint32_t blits = 0;
    uint32_t binds = 0;
    uint32_t clears = 0;
    uint32_t fullscreenPasses = 0;
};

/// A pass's time is put in words only when a report reads it, and not as each frame's result arrives.
struct GLxPassRecord {
    uint32_t samples = 0;
    double lastMilliseconds = 0;
};

/// "%.3fms", as the reports print a time.
void GLX_FormatTime(GLxTimeText& text, double milliseconds);

struct GLxCallTally {
    uint32_t calls = 0;
    uint32_t amount = 0;  ///< Indexes, or items handed over.
};

constexpr int kGLxDrawKinds = 5;        ///< The owners: generic, vbo-device, vbo-soft, debug, stream-generic.
constexpr int kGLxDelegationKinds = 4;  ///< generic, vbo-device, vbo-soft, draw-array.
constexpr int kGLxPassBuckets = 9;      ///< 0 to 7 passes, and 8 or more.
constexpr int kGLxSortBuckets = 32;
constexpr int kGLxHotShaders = 8;
constexpr int kGLxGenBuckets = 16;
constexpr int kGLxHotMaterialKeys = 12;
constexpr int kGLxStageFeatureBits = 14;

struct GLxHotShader {
    char name[kGLxShaderNameSize] = "";
    size_t nameLength = 0;  ///< Of `name`, which may be cut short of the shader's own.
    uint32_t batches = 0;
    uint32_t indexes = 0;
    uint32_t verts = 0;
};

struct GLxShaderBatchStatistics {
    uint32_t batches = 0, indexes = 0, verts = 0, stagePasses = 0;
    uint32_t generic = 0, worldBuffer = 0, fog = 0, multitexture = 0, polygonOffset = 0;
    uint32_t largestIndexes = 0, largestVerts = 0;
    char largestName[kGLxShaderNameSize] = "";
    std::array<uint32_t, kGLxPassBuckets> passHistogram{};
    std::array<uint32_t, kGLxSortBuckets> sortHistogram{};
    uint32_t otherSorts = 0;
    std::array<GLxHotShader, kGLxHotShaders> hot{};
};

/// What identifies a kind of stage among the hot keys.
struct GLxHotKeyShape {
    int kind = 0;
    uint32_t featureFlags = 0;
    uint32_t stateBits = 0;
    int rgbGen = 0, alphaGen = 0;
    int coordGen0 = 0, coordGen1 = -1;
    int texMods0 = 0, texMods1 = 0;

    bool operator==(const GLxHotKeyShape&) const = default;
};

struct GLxHotMaterialKey {
    GLxHotKeyShape key;
    uint32_t stages = 0, indexes = 0, verts = 0;
};

struct GLxMaterialStatistics {
    uint32_t stages = 0, indexes = 0, verts = 0;
    uint32_t generic = 0, worldBuffer = 0;
    std::array<uint32_t, kGLxStageFeatureBits> features{};
    std::array<uint32_t, kGLxGenBuckets> rgbGens{}, alphaGens{}, coordGens{};
    std::array<uint32_t, kGLxPassBuckets> texModHistogram{};
    std::array<GLxHotMaterialKey, kGLxHotMaterialKeys> hot{};
};

struct GLxTimingState {
    GLxTimingLifetime lifetime;
    GLxPostPassCounters post;
    std::array<GLxPassRecord, kGLxGpuPasses> passes{};
    GLxCallTally draws;
    std::array<GLxCallTally, kGLxDrawKinds> drawKinds{};
    GLxCallTally delegation;
    std::array<GLxCallTally, kGLxDelegationKinds> delegationKinds{};
    GLxShaderBatchStatistics batches;
    GLxMaterialStatistics materials;
};
extern GLxTimingState glxTiming;

bool GLX_GpuTimingPassQueriesAllocated();
