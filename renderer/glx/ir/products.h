#pragma once

#include <array>
#include <cstdint>

#include "renderer/glx/hooks.h"
#include "renderer/glx/materials/stage_language.h"

// The records in which work is described to the render-IR executor before it is done.

/// The passes of a frame, as the front end orders them.
enum class GLxPassKind {
    kFrameSetup,
    kSkyOpaqueWorld,
    kOpaqueEntities,
    kDynamicScene,
    kDynamicLights,
    kTransparentLayers,
    kFirstPersonWeapon,
    kHud2d,
    kPostprocess,
    kOutputExport,
    kCount,
};

enum class GLxDrawRole { kGeneric, kDlight, kShadow, kBeam, kPost, kCount };

/// Where a product's vertices or indexes come from.
enum class GLxUploadSource { kClientMemory, kLegacyBuffer, kStreamSlice, kStaticBuffer, kDynamicBuffer, kOther };

/// How the data reached its buffer; kNone when no stream was used.
enum class GLxUploadStrategy { kNone = -1, kOrphanSubData, kMapRange, kPersistentMap };

enum class GLxSyncMode { kNone = 0, kFenced = 2, kFencedPersistent = 3 };

/// Every stream reservation starts on this boundary.
constexpr int kGLxUploadAlignment = 64;

struct GLxUploadRecord {
    GLxUploadSource source = GLxUploadSource::kClientMemory;
    GLxUploadStrategy strategy = GLxUploadStrategy::kNone;
    uint32_t buffer = 0;
    int64_t offset = 0;
    int64_t capacity = 0;  ///< Bytes.
    int64_t used = 0;
    int64_t reservedAhead = 0;
    int64_t reservedBehind = 0;
    int alignment = 0;
    GLxSyncMode sync = GLxSyncMode::kNone;

    /// Data in memory or in a buffer of the older path needs no room accounted for.
    bool Valid() const {
        if (alignment < 0) return false;
        if (source == GLxUploadSource::kClientMemory || source == GLxUploadSource::kLegacyBuffer) return true;
        return capacity > 0 && capacity >= used + reservedAhead + reservedBehind;
    }
    /// Needs a buffer that stays mapped while the GPU reads it.
    bool Persistent() const {
        return sync == GLxSyncMode::kFencedPersistent || strategy == GLxUploadStrategy::kPersistentMap;
    }
    bool Synchronised() const { return sync == GLxSyncMode::kFenced || sync == GLxSyncMode::kFencedPersistent; }
    bool StaticBuffer() const { return source == GLxUploadSource::kStaticBuffer; }
    bool DynamicBuffer() const {
        return source == GLxUploadSource::kStreamSlice || source == GLxUploadSource::kDynamicBuffer;
    }
    bool InGLxBuffer() const {
        return source != GLxUploadSource::kClientMemory && source != GLxUploadSource::kLegacyBuffer;
    }
};

/// A draw's or a packet's share of the frame's projected-light records.
struct GLxLightRange {
    static constexpr int kMostLights = 32;
    static constexpr int kArenaRecords = 16384;

    int first = 0;
    int count = 0;

    bool Valid() const {
        if (first < 0 || count < 0 || count > kMostLights) return false;
        if (count == 0) return first == 0;
        return first < kArenaRecords && first + count <= kArenaRecords;
    }
};

enum class GLxDrawKind { kArrays, kElements };

/// A draw of dynamic geometry.
struct GLxDrawRecord {
    GLxDrawKind kind = GLxDrawKind::kArrays;
    GLxDrawRole role = GLxDrawRole::kGeneric;
    GLxPassKind pass = GLxPassKind::kDynamicScene;
    GLenum mode = 0;
    int first = 0;
    int count = 0;
    GLenum indexType = 0;
    const void* indexes = nullptr;
    GLxDelegation delegation = GLxDelegation::kNone;
    GLxOwner owner = GLxOwner::kNone;
    GLxLightRange lights;
    GLxMaterialPlan plan;
    GLxUploadRecord upload;
};

/// A packet of the static world: the items of one shader.
struct GLxWorldPacketRecord {
    int packet = 0;
    int surfaces = 0;
    int vertices = 0;
    int indexes = 0;
    int firstVertex = 0;
    int vertexRange = 0;  ///< From the lowest vertex used to the highest.
    const void* vertexData = nullptr;
    const void* indexData = nullptr;
    GLxLightRange lights;
    GLxMaterialPlan plan;
    GLxUploadRecord upload;
};

/// A projected-light draw that could go into one indirect multi-draw.
struct GLxMdiCandidate {
    bool valid = false;
    bool eligible = false;
    int draws = 0;
    uint32_t lightRecords = 0;
    uint32_t indexes = 0;
    GLxUploadRecord upload;
};
