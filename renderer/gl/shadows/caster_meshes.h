#pragma once

#include <optional>
#include <span>
#include <vector>

#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/shadows/kept_casters.h"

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

/// A caster of the light's list that its faces draw.
struct LightCaster {
    const LitSurface* entry;
    int index;  ///< Its place in the list.
    SortKeyFields fields;
};

class LightCasterMeshes {
public:
    /// The lights of another view begin: its entities may be placed and posed anew.
    void BeginView() { kept_.BeginView(); }
    /// Another light begins.
    void Forget() { built_ = false; }
    /// The world's surfaces are gone, and so may be the models of its entities.
    void ForgetWorld() { kept_.Forget(); }

    /// Finds the light's casters and tessellates them, unless that was done for this light already. No batch may
    /// be open; the back end's view is one of the light's faces.
    void Build(const DynamicLight& light, double seconds);

    /// The casters of the light, in the order of its list.
    const std::vector<LightCaster>& Casters() const { return casters_; }
    /// The mesh of the light's `index`th caster, if it has one.
    const CasterMesh* Find(int index) const;
    /// Appends a mesh to the open batch. Its positions and indexes are all that a depth-only batch draws; the rest
    /// of its vertices is copied only once the batch is lit.
    void Append(const CasterMesh& mesh) const;

private:
    /// A caster that takes a mesh, and its record among the kept ones.
    struct Pending {
        size_t caster;  ///< In `casters_`.
        KeptCasters::Found found;
    };

    /// The light's casters, starting to fetch the records of those that take meshes.
    void FindCasters(const DynamicLight& light);
    CasterMesh Mesh(const KeptCasters::Found& found, const Surface& surface, CullType cull, int entityNumber);

    bool built_ = false;
    std::vector<LightCaster> casters_;
    std::vector<Pending> pending_;
    std::vector<std::optional<CasterMesh>> meshes_;  ///< By place in the light's list.
    KeptCasters kept_;
};
