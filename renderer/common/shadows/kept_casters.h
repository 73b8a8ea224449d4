#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "renderer/common/scene/surface.h"
#include "renderer/common/scene/view.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/shadows/caster_offset.h"
#include "renderer/common/tessellator/tessellator.h"

// What a caster tessellates to for a light's shadow map does not depend on the light. A world surface's, which never
// moves, is kept for as long as the world is loaded. An entity's is kept for all the lights of a view, and into the
// next views while the entity keeps its pose: then only its placement in the world is made again, when it moved.
// Their positions moved off the surface are kept too while the light that moved them stays where it is.

/// What a caster's vertex holds besides its position. A shadow map keeps only depth, so a batch reads these only
/// when it is lit by projected lights, whose pass picks the lit vertices and faces them to the light.
struct CasterAttributes {
    Vec4 normal;
    Vec2 texCoords0;
    Vec2 texCoords1;
    ByteColor colour;
    uint32_t dlightMask;
};

/// One surface as tessellated for a shadow map, with its vertices moved off it for one light.
struct CasterGeometry {
    std::vector<Vec4> positions;  ///< As tessellated.
    std::vector<CasterAttributes> attributes;
    std::vector<uint32_t> indexes;  ///< Counting from its first vertex.
    SurfaceKind kind = SK_BAD;
    uint32_t features = 0;
    uint32_t dlightMask = 0;  ///< Of the batch it was tessellated into.
    bool lit = false;         ///< Some of its vertices were marked for dynamic lights.
    /// Of the vertices in the world, for moving them. Each value of all the vertices lies side by side, so that
    /// they are moved four at a time; vertices without a normal fill up the last four.
    struct World {
        std::array<std::vector<float>, 3> position;  ///< x, y and z.
        std::array<std::vector<float>, 3> normal;    ///< Unit length, or as placed when that length is 0.
        std::vector<float> normalLength;             ///< Of the normal as placed; 0 for a vertex without one.
    } world;

    /// The positions moved off the surface, and for what.
    std::vector<Vec4> moved;
    struct MovedFor {
        Vec3 lightOrigin;
        float bias;
    };
    std::optional<MovedFor> movedFor;

    uint32_t VertexCount() const { return static_cast<uint32_t>(positions.size()); }
    uint32_t IndexCount() const { return static_cast<uint32_t>(indexes.size()); }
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
public:
    /// The lights of another view begin: its entities may be placed and posed anew.
    void BeginView();
    /// The world's surfaces are gone, and so may be the models of its entities.
    void Forget();

    /// The surface of the current entity, tessellated and moved off its surface for the light of the back end's
    /// view. No batch may be open. It stays valid until the next view begins.
    const CasterGeometry& Get(const Surface& surface, CullType cull, int entityNumber);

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
        Vec3 placedAt{};  ///< The entity's placement in that view.
        Axis placedAxis{};
    };
    struct EntitySurface {
        const Surface* surface;
        int entityNumber;
        bool operator==(const EntitySurface&) const = default;
    };
    struct EntitySurfaceHash {
        size_t operator()(const EntitySurface& key) const;
    };
    using KeptGeometries = std::unordered_map<EntitySurface, Kept, EntitySurfaceHash>;

    Kept& Tessellated(const Surface& surface, CullType cull, int entityNumber);
    static void PlaceKept(Kept& geometry, const ViewOrientation& space);

    uint32_t view_ = 0;  ///< Counts the views whose lights were drawn.
    KeptGeometries world_;
    KeptGeometries entities_;
};
