#pragma once

#include <optional>
#include <span>
#include <vector>

#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/shadows/kept_casters.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/common/shadows/shadow_views.h"

// The casters of a light's cube faces, tessellated and moved off their surfaces once for all six faces.

/// One caster's share of a light's meshes.
struct CasterMesh {
    const CasterGeometry* geometry;
    /// What every face that draws it reads of its geometry, held here so that a face reads nothing else of it.
    std::span<const Vec4> moved;
    std::span<const uint32_t> indexes;
    SurfaceKind kind;
    uint32_t features;
    uint32_t dlightMask;  ///< Of the batch; of every vertex too when `uniformMask`.
    bool uniformMask;
    bool lit;  ///< Some of its vertices are marked for dynamic lights.
};

class LightCasterMeshes {
public:
    /// Whether a caster is drawn straight from the world buffers of a back end, which then takes no mesh.
    using WorldBufferTest = bool (*)(const LightCaster& caster);
    explicit LightCasterMeshes(WorldBufferTest fromWorldBuffers = nullptr) : fromWorldBuffers_(fromWorldBuffers) {}

    /// The lights of another view begin: its entities may be placed and posed anew.
    void BeginView() { kept_.BeginView(); }
    /// Another light begins: finds its casters, whose meshes are made once a face draws them.
    void Begin(const DynamicLight& light);
    /// The world's surfaces are gone, and so may be the models of its entities.
    void ForgetWorld() { kept_.Forget(); }

    /// Tessellates the light's casters, unless that was done for this light already. No batch may be open; the back
    /// end's view is one of the light's faces.
    void Build(double seconds);

    /// The casters of the light, in the order of its list.
    const std::vector<LightCaster>& Casters() const { return casters_; }
    /// The mesh of the light's caster at `place` in Casters(), if it has one.
    const CasterMesh* MeshOf(size_t place) const { return meshes_[place] ? &*meshes_[place] : nullptr; }
    /// Appends a mesh to the open batch. Its positions and indexes are all that a depth-only batch draws; the rest
    /// of its vertices is copied only once the batch is lit, and its normals also while r_shownormals draws them.
    static void Append(const CasterMesh& mesh);

private:
    /// A caster that takes a mesh, and its record among the kept ones.
    struct Pending {
        size_t caster;  ///< In `casters_`.
        KeptCasters::Found found;
    };

    CasterMesh Mesh(const KeptCasters::Found& found, const Surface& surface, CullType cull, int entityNumber);
    bool TakesMesh(const LightCaster& caster) const;

    WorldBufferTest fromWorldBuffers_;
    bool built_ = false;
    std::vector<LightCaster> casters_;
    std::vector<Pending> pending_;
    std::vector<std::optional<CasterMesh>> meshes_;  ///< By place in `casters_`.
    KeptCasters kept_;
};

/// Which cube faces of one light each of its casters lies outside of, found once for all six faces: a caster's
/// placement does not change with the face.
class LightCasterFaces {
public:
    /// Another light begins, whose faces look out of these views; its casters are those of `casters`.
    void Begin(std::span<const ViewSetup, kCubeFaces> faces, std::span<const LightCaster> casters);

    /// Whether the light's `index`th caster, of the back end's current entity, lies outside the face. One without a
    /// box never does. Its faces are found when it is first asked about, and read inline after that.
    bool Outside(int index, int face, const Surface& surface, int entityNumber, const refEntity* entity) {
        return Includes(Known(index) ? *outside_[index] : FindFaces(index, surface, entityNumber, entity), face);
    }
    /// Whether the light's `index`th caster is already known to lie outside the face. Asked of every caster for each
    /// face of a light.
    bool KnownOutside(int index, int face) const { return Known(index) && Includes(*outside_[index], face); }

private:
    static bool Includes(CubeFaceSides::FaceMask faces, int face) {
        return faces & (CubeFaceSides::FaceMask{1} << face);
    }
    /// Whether the faces that the light's `index`th caster lies outside of were found already.
    bool Known(int index) const { return index < std::ssize(outside_) && outside_[index]; }
    /// Finds and keeps the faces that the light's `index`th caster lies outside of.
    CubeFaceSides::FaceMask FindFaces(int index, const Surface& surface, int entityNumber, const refEntity* entity);
    CubeFaceSides::FaceMask FacesOutside(const std::optional<Bounds>& bounds, bool worldSpace) const;
    /// Whether the back end's current entity, `entityNumber`, is placed as the world is. An entity is placed alike in
    /// every face of the light, and its casters come one after another: the answer for the last one asked is kept.
    bool InWorldSpace(int entityNumber);

    struct Placement {
        int entityNumber;
        bool worldSpace;
    };

    CubeFaceSides sides_;
    std::optional<Placement> placement_;
    std::vector<std::optional<CubeFaceSides::FaceMask>> outside_;
};
