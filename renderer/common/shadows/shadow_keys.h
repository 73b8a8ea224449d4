#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "base/bytes/hash.h"
#include "base/math/bounds.h"
#include "base/math/scalar.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/shadows/shadow_plan.h"

// Fingerprints of what shapes a shadow map. A map whose fingerprint and atlas generation are those of the last time
// it was drawn is drawn again only when the cache has been forgotten.

/// FNV-1a over 32-bit words.
class WordHash {
public:
    static constexpr uint64_t kBasis64 = 0xcbf29ce484222325ull;
    static constexpr uint64_t kPrime64 = 0x100000001b3ull;

    void Add(uint32_t word) {
        hash32_ = (hash32_ ^ word) * kFnv32Prime;
        hash64_ = (hash64_ ^ word) * kPrime64;
    }
    void Add(int word) { Add(static_cast<uint32_t>(word)); }
    void Add(float value) { Add(std::bit_cast<uint32_t>(value)); }
    /// The value, then the high half of its 64-bit form.
    void Add(const void* pointer);
    void Add(Vec3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    /// Each byte as a word.
    void AddBytes(std::string_view text);

    uint32_t Hash32() const { return hash32_; }
    uint64_t Hash64() const { return hash64_; }

private:
    uint32_t hash32_ = kFnv32Basis;
    uint64_t hash64_ = kBasis64;
};

/// Which shadow maps a surface goes into.
enum class CasterPass { kSun, kLight };

bool R_IsSunCasterEntity(const refEntity& entity);
/// r_shadowCorrectness also keeps alpha-tested surfaces out of the sun's maps.
bool R_IsShadowCaster(const DrawSurface& entry, CasterPass pass);
/// The same, for an entry whose sort key is unpacked already.
bool R_IsShadowCaster(const DrawSurface& entry, const SortKeyFields& fields, CasterPass pass);
/// Of the kinds of surface that can cast at all.
bool R_IsShadowCasterSurface(const Surface& surface, CasterPass pass);
int R_CountSunShadowCasters(std::span<const DrawSurface> surfaces);

/// The box around a surface in its entity's space. `entity` is null for the world.
std::optional<Bounds> R_GetSurfaceBounds(const Surface& surface, const refEntity* entity);
/// Whether a surface, placed by `orientation`, can be left out of a sun cascade: it has a box, and the box lies
/// outside. With r_nocull every surface stays in.
bool R_SurfaceOutsideSunCascade(const Surface& surface, const refEntity* entity, const ViewOrientation& orientation,
                                const SunCascade& cascade);

/// The offsets that keep a surface from shadowing itself in the maps of lights, clamped.
struct CasterBiases {
    float depth, slope, normal;
};
CasterBiases R_LightCasterBiases();

/// None when a caster deforms its vertices.
std::optional<uint32_t> R_HashSunShadowCasters(const SunShadowPlan& plan, std::span<const DrawSurface> surfaces);
/// None without records, or when an entity casts: its tiles are drawn every frame.
std::optional<uint32_t> R_HashSpotShadowCasters(const SpotShadowPlan& plan, int atlasHeight,
                                                std::span<const DrawSurface> surfaces);
/// A surface of a light's list that its cube faces draw as a caster.
struct LightCaster {
    const LitSurface* entry;
    int index;  ///< Its place in the list.
    SortKeyFields fields;
};

/// The casters in a light's list, in its order.
void R_FindLightCasters(const DynamicLight& light, std::vector<LightCaster>& out);

/// None for a light that has no tiles or that an entity shadows, whose faces are drawn every frame. `casters` are those
/// of the light's list, in its order.
std::optional<uint64_t> R_DlightShadowCacheKey(const DynamicLight& light, const DlightShadowRecord& record,
                                               std::string_view worldBaseName, std::span<const LightCaster> casters);

/// The last fingerprint that an atlas or a face was drawn with.
template <typename Key>
struct ShadowCacheEntry {
    bool valid = false;
    uint32_t generation = 0;
    Key key = 0;

    bool Holds(uint32_t atlasGeneration, const std::optional<Key>& fingerprint) const {
        return valid && fingerprint && generation == atlasGeneration && key == *fingerprint;
    }
    /// Forgets the entry when no fingerprint could be made.
    void Store(uint32_t atlasGeneration, const std::optional<Key>& fingerprint) {
        *this = fingerprint ? ShadowCacheEntry{true, atlasGeneration, *fingerprint} : ShadowCacheEntry{};
    }
};

constexpr int kDlightFaceSlots = kMaxCubeShadows * kCubeFaces;

/// The cache slot of a light's face, or -1 when it has none.
inline int R_DlightFaceSlot(const DlightShadowRecord& record, int face) {
    const int slot = record.firstTile + face;
    return B_InRange(slot, kDlightFaceSlots) ? slot : -1;
}
constexpr int kCachedCasterBounds = 1024;

/// The boxes of one light's casters, kept while its faces are drawn.
class CasterBoundsCache {
public:
    /// A new light begins.
    void NextLight();
    /// The box of the light's `index`th caster.
    std::optional<Bounds> Get(size_t index, const Surface& surface, int entityNumber, const refEntity* entity);

private:
    struct Entry {
        uint32_t stamp;
        const Surface* surface;
        int entityNumber;
        bool valid;
        Bounds bounds;
    };
    std::array<Entry, kCachedCasterBounds> entries_{};
    uint32_t stamp_ = 0;
};

/// What the shadow passes did in the frame.
struct ShadowPassCounters {
    struct CacheUse {
        int hits, misses, uncacheable;

        bool Any() const { return hits || misses || uncacheable; }
        /// A pass that found nothing kept: a miss when its casters could be fingerprinted.
        void CountMiss(bool fingerprinted) { ++(fingerprinted ? misses : uncacheable); }
    };
    CacheUse sun, spot;
    int dlightLights, dlightFaces, dlightSurfaces, dlightBatches, dlightDraws;
    int sunMilliseconds, dlightMilliseconds;
    int sunCasters;
    int sunReceiversWorld, sunReceiversEntities;
};

/// Lasts as long as the module.
struct ShadowCaches {
    ShadowCacheEntry<uint32_t> sun;
    ShadowCacheEntry<uint32_t> spot;
    std::array<ShadowCacheEntry<uint64_t>, kDlightFaceSlots> faces;
    CasterBoundsCache casterBounds;
    ShadowPassCounters counters;  ///< Of the frame.
};
extern ShadowCaches shadowCaches;

void R_ForgetShadowCaches();

/// Copies the planned layout into what the plan says was drawn.
void R_NoteSunShadowContract(ShadowPlan& plan, bool ready, uint32_t generation);
void R_NoteSpotShadowContract(ShadowPlan& plan, bool ready, uint32_t generation);
