#pragma once

#include <cstdint>
#include <span>

#include "renderer/common/scene/surface.h"

struct DynamicLight;
struct Shader;

// A sort key holds, from its highest bits down: the shader's sorted index, the entity number, the fog and whether
// projected lights reach the surface. Sorting by it gathers the surfaces that can share a batch.
constexpr uint32_t kSortKeyDlightBit = 1;
constexpr int kSortKeyFogShift = 1;
constexpr int kSortKeyEntityShift = 6;
constexpr int kSortKeyShaderShift = 18;
constexpr uint32_t kSortKeyFogMask = (1u << kSortKeyEntityShift) - (1u << kSortKeyFogShift);
constexpr uint32_t kSortKeyEntityMask = (1u << kSortKeyShaderShift) - (1u << kSortKeyEntityShift);

struct SortKeyFields {
    Shader* shader;
    int entityNumber;
    int fogIndex;
    bool dlit;
};
SortKeyFields R_UnpackSortKey(uint32_t key);
constexpr int R_SortKeyEntity(uint32_t key) {
    return static_cast<int>((key & kSortKeyEntityMask) >> kSortKeyEntityShift);
}

/// What a queued surface is for.
enum class SurfaceUse : uint8_t { kDrawn, kShadowOnly };

struct DrawSurface {
    uint32_t key;
    SurfaceUse use;
    const Surface* surface;
};

/// A link in one light's list of the surfaces that it lights or that cast its shadows.
struct LitSurface : DrawSurface {
    LitSurface* next;
};

/// Of each of the two kinds, in one frame.
constexpr int kMaxDrawSurfaces = 0x20000;

/// Adds a surface of the current entity to the view.
void R_QueueDrawSurface(const Surface& surface, const Shader& shader, int fogIndex, bool dlit,
                        SurfaceUse use = SurfaceUse::kDrawn);
/// Adds a surface of the current entity to a light's list. False when the frame has no room left.
bool R_QueueLitSurface(DynamicLight& light, const Surface& surface, const Shader& shader, int fogIndex,
                       SurfaceUse use = SurfaceUse::kDrawn);
void R_QueueScenePolygons();

/// Sorts by key, and keeps the order of equal keys.
void R_SortDrawSurfs(std::span<DrawSurface> surfaces);
void R_SortLitSurfaces(DynamicLight& light);

/// Keeps the frame's keys valid after a new shader has taken this sorted index and moved the later ones up.
void R_ShiftQueuedSortKeys(int sortedIndex);
