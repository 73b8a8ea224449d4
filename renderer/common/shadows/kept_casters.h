#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/bytes/hash.h"
#include "base/kept_table.h"
#include "renderer/common/scene/surface.h"
#include "renderer/common/scene/view.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/shadows/caster_offset.h"
#include "renderer/common/tessellator/tessellator.h"

// What a caster tessellates to for a light's shadow map does not depend on the light. A world surface's, which never
// moves, is kept for as long as the world is loaded. An entity's is kept for all the lights of a view, and into the
// next views while the entity is drawn in each and keeps its pose, even under another number: then only its placement
// in the world is made again, when it moved. Their positions moved off the surface are kept too while the light that
// moved them stays where it is.

/// The key of what is kept for a surface of one entity.
struct EntitySurfaceKey {
    const Surface* surface;
    int entityNumber;
    bool operator==(const EntitySurfaceKey&) const = default;

    uint64_t HashBits() const {
        constexpr int kEntityShift = 32;
        return B_AddressBits(surface) ^ (static_cast<uint64_t>(static_cast<uint32_t>(entityNumber)) << kEntityShift);
    }
};

/// The key of what is kept for a surface of the world, which is always the same entity: half the size of the other,
/// so that a line of the cache holds twice as many of the slots that a search reads.
struct WorldSurfaceKey {
    const Surface* surface;
    bool operator==(const WorldSurfaceKey&) const = default;

    uint64_t HashBits() const { return B_AddressBits(surface); }
};

/// One surface as tessellated for a shadow map, with its vertices moved off it for one light. All that it holds for
/// its vertices and indexes lies in one block, in the order that the faces of a light read it, so that each of the many
/// small casters of a light is read in one sweep. Besides their positions and normals the vertices keep what a batch
/// reads of them only when it is lit by projected lights, whose pass picks the lit vertices and faces them to the light
/// (a shadow map keeps only depth): each value of all of them side by side, as the batch holds it. Those lit values are
/// left out of a surface none of whose vertices can be lit.
class CasterGeometry {
public:
    SurfaceKind kind = SK_BAD;
    uint32_t features = 0;
    uint32_t dlightMask = 0;  ///< Of the batch it was tessellated into.
    bool lit = false;         ///< Some of its vertices were marked for dynamic lights.

    /// The positions moved off the surface, and for what.
    struct MovedFor {
        Vec3 lightOrigin;
        float bias;
    };
    std::optional<MovedFor> movedFor;

    /// The values of the vertices placed in the world, for moving them four at a time: the values of each four lie
    /// together, each value of the four side by side, so that a move reads them from one place in one sweep. The
    /// vertices that fill up the last four have no normal.
    enum class WorldValue { kX, kY, kZ, kNormalX, kNormalY, kNormalZ, kNormalLength, kCount };
    static constexpr size_t kWorldLanes = 4;
    /// Of the values of four vertices.
    static constexpr size_t kWorldFourFloats = static_cast<size_t>(WorldValue::kCount) * kWorldLanes;

    /// Starts fetching from memory the first of the values that moving its vertices off the surface for the light at
    /// `lightOrigin` reads, unless they are moved for it already.
    void PrefetchValues(Vec3 lightOrigin) const;
    /// Whether the values that a batch reads of lit vertices alone are kept: not for a surface none of whose vertices
    /// can be lit.
    enum class LitValues { kKept, kLeftOut };
    /// Makes room for a tessellation of this size; what was held before is to be written anew.
    void Resize(uint32_t vertexCount, uint32_t indexCount, LitValues litValues);
    bool KeepsLitValues() const { return litValues_ == LitValues::kKept; }

    uint32_t VertexCount() const { return vertexCount_; }
    uint32_t IndexCount() const { return indexCount_; }
    /// The vertices rounded up to whole fours.
    size_t WorldCount() const { return (vertexCount_ + kWorldLanes - 1) / kWorldLanes * kWorldLanes; }

    /// As tessellated.
    std::span<Vec4> Positions() { return Part<Vec4>(positionsAt_, vertexCount_); }
    std::span<const Vec4> Positions() const { return Part<Vec4>(positionsAt_, vertexCount_); }
    std::span<Vec4> Normals() { return Part<Vec4>(normalsAt_, vertexCount_); }
    std::span<const Vec4> Normals() const { return Part<Vec4>(normalsAt_, vertexCount_); }
    std::span<Vec4> Moved() { return Part<Vec4>(movedAt_, vertexCount_); }
    std::span<const Vec4> Moved() const { return Part<Vec4>(movedAt_, vertexCount_); }
    /// Counting from its first vertex.
    std::span<uint32_t> Indexes() { return Part<uint32_t>(indexesAt_, indexCount_); }
    std::span<const uint32_t> Indexes() const { return Part<uint32_t>(indexesAt_, indexCount_); }
    /// Those of the lit values: empty unless they are kept.
    std::span<Vec2> TexCoords0() { return Part<Vec2>(texCoords0At_, LitCount()); }
    std::span<const Vec2> TexCoords0() const { return Part<Vec2>(texCoords0At_, LitCount()); }
    std::span<Vec2> TexCoords1() { return Part<Vec2>(texCoords1At_, LitCount()); }
    std::span<const Vec2> TexCoords1() const { return Part<Vec2>(texCoords1At_, LitCount()); }
    std::span<ByteColor> Colours() { return Part<ByteColor>(coloursAt_, LitCount()); }
    std::span<const ByteColor> Colours() const { return Part<ByteColor>(coloursAt_, LitCount()); }
    std::span<uint32_t> DlightMasks() { return Part<uint32_t>(dlightMasksAt_, LitCount()); }
    std::span<const uint32_t> DlightMasks() const { return Part<uint32_t>(dlightMasksAt_, LitCount()); }
    /// The values in the world of each four vertices in turn, `kWorldFourFloats` apiece; within them, the four of a
    /// value start at its `WorldValue` times `kWorldLanes`. Unit length for a normal, or as placed when that length
    /// is 0; the length of the normal as placed, 0 for a vertex without one.
    float* World() { return Part<float>(0, WorldFloats()).data(); }
    const float* World() const { return Part<float>(0, WorldFloats()).data(); }

private:
    size_t WorldFloats() const { return WorldCount() / kWorldLanes * kWorldFourFloats; }
    size_t LitCount() const { return KeepsLitValues() ? vertexCount_ : 0; }
    size_t UsedBytes() const { return dlightMasksAt_ + LitCount() * sizeof(uint32_t); }
    template <typename Value>
    std::span<Value> Part(size_t at, size_t count) {
        return {reinterpret_cast<Value*>(block_.get() + at), count};
    }
    template <typename Value>
    std::span<const Value> Part(size_t at, size_t count) const {
        return {reinterpret_cast<const Value*>(block_.get() + at), count};
    }

    /// Grows to whole powers of two, and only when a tessellation needs more, so that a record handed to a new
    /// surface seldom allocates.
    std::unique_ptr<std::byte[]> block_;
    size_t capacity_ = 0;
    uint32_t vertexCount_ = 0;
    uint32_t indexCount_ = 0;
    LitValues litValues_ = LitValues::kKept;
    /// Where each part begins in the block, in bytes; the values in the world come first.
    size_t positionsAt_ = 0, normalsAt_ = 0, movedAt_ = 0, indexesAt_ = 0;
    size_t texCoords0At_ = 0, texCoords1At_ = 0, coloursAt_ = 0, dlightMasksAt_ = 0;
};

/// A surface of the world itself, which never moves.
bool R_IsStaticWorldSurface(const Surface& surface, int entityNumber);

/// The dynamic lights that reach a kept caster in the view that draws it.
struct CasterLights {
    uint32_t mask;  ///< Of the batch; of every vertex too when `uniform`.
    bool uniform;
    bool lit;  ///< Some of its vertices are marked for dynamic lights.
};
/// A face, grid or triangle mesh, of the world or of a brush model, is marked anew for the lights of each view, alike
/// at all its vertices; what a model's surface was tessellated with holds while it is kept.
CasterLights R_CasterLightsNow(const Surface& surface, const CasterGeometry& geometry);

/// The casters tessellated for the maps of dynamic lights.
class KeptCasters {
    struct Kept;

public:
    /// The lights of another view begin: its entities may be placed and posed anew, and the settings that its casters
    /// are made with are read.
    void BeginView();
    /// The world's surfaces are gone, and so may be the models of its entities.
    void Forget();

    /// The surface of the current entity, tessellated and moved off its surface for the light of the back end's
    /// view. No batch may be open. It stays valid until the next view begins.
    const CasterGeometry& Get(const Surface& surface, CullType cull, int entityNumber);

    // A light meets many casters, each read once a frame from memory that has gone cold since. Its casters are
    // therefore looked up in three sweeps, each starting to fetch what the next one reads: where the surface's record
    // is, then the record, then its geometry.
    struct Found {
        Kept* kept;
        bool added;
    };
    /// Starts fetching where the record of a surface would be found.
    void Prefetch(const Surface& surface, int entityNumber) const;
    /// The record of a surface, which starts to be fetched; kept, or made, for the next view to use.
    Found Find(const Surface& surface, int entityNumber);
    /// Starts fetching the geometry of a record that Find gave, once the record itself has arrived.
    static void PrefetchGeometry(const Found& found);
    /// Get, for a record that Find gave in this view.
    const CasterGeometry& Get(const Found& found, const Surface& surface, CullType cull, int entityNumber);

private:
    /// What the tessellation of a surface of an entity depends on.
    struct Pose {
        int32_t frame = 0, oldFrame = 0;
        float backLerp = 0;
        float lodCurveError = 0;  ///< Chooses a grid's detail.
        bool operator==(const Pose& other) const;
    };
    /// A world surface's, or an entity's surface.
    struct Kept : CasterGeometry {
        uint32_t view = 0;  ///< Of an entity's surface, the last view that placed it.
        Pose pose;
        bool posed = false;  ///< Holds its surface tessellated in `pose`; not once that went to another entity.
        Vec3 placedAt{};     ///< The entity's placement in that view.
        Axis placedAxis{};
    };
    using KeptWorld = KeptTable<WorldSurfaceKey, Kept>;
    using KeptEntities = KeptTable<EntitySurfaceKey, Kept>;

    /// An entity's surface as the last view placed it, which an entity of this view that is posed alike may take
    /// over: entities' numbers shift as others come and go, and with them the keys of what they keep.
    struct Spare {
        const Surface* surface;
        Kept* kept;
    };

    /// The current entity's pose, as its surfaces would be tessellated now.
    Pose PoseNow() const;
    Kept& Tessellated(const Found& found, const Surface& surface, CullType cull, int entityNumber);
    static void PlaceKept(Kept& geometry, const ViewOrientation& space);
    /// Whether `geometry` holds `surface` in `pose` as tessellated in an earlier view, by itself or taken over from
    /// another entity that this view does not draw that way.
    bool HoldsPose(const Found& found, const Surface& surface, const Pose& pose);

    /// The settings that the casters of a view's lights are tessellated and moved with.
    struct Settings {
        float normalBias = 0;  ///< Clamped.
        float lodCurveError = 0;
    };

    uint32_t view_ = 0;  ///< Counts the views whose lights were drawn.
    Settings settings_;
    KeptWorld world_;
    KeptEntities entities_;
    std::vector<Spare> spares_;  ///< Those of `entities_` that the last view placed.
};
