#pragma once

#include <array>
#include <cstdint>

#include "abi/common/cvar.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/ir/products.h"

// What the stream's files share: the ring, its binding cache, its draw gates and its statistics. It lives for the
// context: the bootstrap and the shutdown clear it.

constexpr size_t kGLxStreamReasonSize = 96;

struct GLxStreamCvars {
    CvarRecord* mode;
    CvarRecord* megabytes;
    CvarRecord* tess;
    CvarRecord* draw;
    CvarRecord* keyMode;
    CvarRecord* multitexture;
    CvarRecord* fog;
    CvarRecord* depthFragment;
    CvarRecord* texMods;
    CvarRecord* environment;
    CvarRecord* dynamicLights;
    CvarRecord* screenMaps;
    CvarRecord* videoMaps;
    CvarRecord* shadows;
    CvarRecord* beams;
    CvarRecord* postProcess;
};

/// A buffer binding as GLx last saw it.
struct GLxCachedBinding {
    GLuint buffer = 0;
    bool known = false;
};

/// What the ring did, and what it failed to do.
struct GLxStreamCounters {
    uint32_t forcedFallbacks = 0;
    uint32_t allocationFailures = 0;
    uint32_t mapFailures = 0;
    uint32_t unmapFailures = 0;
    uint32_t reservationFailures = 0;
    uint32_t uploadFailures = 0;
    uint32_t reservations = 0;
    uint32_t commits = 0;
    uint32_t uploads = 0;
    uint32_t wraps = 0;
    uint32_t sameFrameRejects = 0;
    uint32_t orphans = 0;
    uint32_t fences = 0;
    uint32_t fenceWaits = 0;
    uint32_t fenceTimeouts = 0;
    uint32_t syncFailures = 0;
    uint32_t pendingFenceSkips = 0;
    uint32_t selfTests = 0;
    uint32_t bindingQueries = 0;
    uint32_t bindingHits = 0;
    uint32_t restores = 0;
    uint32_t invalidations = 0;
    uint32_t externalBindings = 0;
    uint32_t tessBatches = 0;
    uint32_t tessSkips = 0;
    uint32_t tessFailures = 0;
};

/// How often a gate let a stage through, and how often it kept one out.
struct GLxGateTally {
    uint32_t accepted = 0;
    uint32_t rejected = 0;
};

/// Attempts, draws and fallbacks under one heading.
struct GLxStreamTally {
    uint32_t attempts = 0;
    uint32_t draws = 0;
    uint32_t fallbacks = 0;
};

/// The stage features that a gate stands before, in the order in which they are tallied.
enum class GLxStreamGate {
    kMultitexture,
    kDepthFragment,
    kTexMods,
    kEnvironment,
    kDlight,
    kScreenMap,
    kVideoMap,
    kCount
};

/// The draw categories; the bits of GLxStreamDraw::drawClass.
constexpr int kGLxStreamCategories = 9;
constexpr uint32_t kGLxStreamCategoryBeam = 0x40;
constexpr uint32_t kGLxStreamCategoryMask = (1u << kGLxStreamCategories) - 1;

/// The features that a drawn stage is counted by.
enum class GLxStreamFeature {
    kMultitexture,
    kFog,
    kDepthFragment,
    kTexMods,
    kEnvironment,
    kDlight,
    kScreenMap,
    kVideoMap,
    kShadow,
    kBeam,
    kPost,
    kCount,
};

struct GLxStreamDrawStatistics {
    GLxStreamTally total;
    uint32_t skips = 0;
    GLxPer<GLxStreamSkip> skipReasons;
    GLxGateTally keys;
    uint32_t compilerRejections = 0;
    uint32_t lastUnsupported = 0;  ///< Material reason bits.
    GLxPer<GLxStreamGate, GLxGateTally> gates;
    GLxPer<GLxStreamFeature> features;
    GLxStreamTally dlight;
    GLxStreamStalls dlightStalls;
    std::array<GLxStreamTally, kGLxStreamCategories> categories{};
    GLxPer<GLxDrawRole, GLxStreamTally> roles;
    uint32_t vertices = 0;
    uint32_t indexes = 0;
    uint64_t vertexBytes = 0;
    uint64_t indexBytes = 0;
    uint64_t secondCoordBytes = 0;
    uint64_t dlightAttemptBytes = 0;
    uint64_t dlightDrawBytes = 0;
    uint64_t dlightIndexBytes = 0;
    uint64_t dlightSecondCoordBytes = 0;
};

/// The last reservation, and the largest.
struct GLxStreamShape {
    uint32_t largest = 0;
    uint32_t lastSize = 0;
    uint32_t lastOffset = 0;
    GLxStreamStrategy lastStrategy = GLxStreamStrategy::kOrphanSubData;
};

struct GLxStream {
    GLxTier tier = GLxTier::kGL12;
    GLxStreamStrategy strategy = GLxStreamStrategy::kOrphanSubData;
    char reason[kGLxStreamReasonSize] = "";
    int megabytes = 0;
    size_t ringBytes = 0;

    size_t head = 0;  ///< The next free byte.
    std::byte* persistent = nullptr;
    GLsync fence = nullptr;
    GLuint buffer = 0;

    GLxCachedBinding arrayBinding;
    GLxCachedBinding elementBinding;

    bool ready = false;
    bool persistentlyMapped = false;
    bool syncAvailable = false;
    bool usedThisFrame = false;
    bool bootstrapped = false;

    GLxStreamCounters counted;
    GLxStreamDrawStatistics draws;
    GLxStreamShape shape;
    int modeModifications = 0;
    int megabyteModifications = 0;

    uint64_t uploadedBytes = 0;
    uint64_t tessBytes = 0;
    uint32_t framesObserved = 0;
};

inline GLxStreamCvars glxStreamCvars;
inline GLxStream glxStream;

/// Whether a cvar is there and not 0.
inline bool GLX_StreamCvarSet(const CvarRecord* cvar) { return cvar && cvar->integer; }
