#pragma once

enum SurfaceKind {
    SK_BAD,
    SK_SKIP,
    SK_FACE,       ///< PlanarSurface
    SK_GRID,       ///< PatchGrid
    SK_TRIANGLES,  ///< TriangleSurface
    SK_POLYGON,    ///< ScenePoly
    SK_MD3,        ///< Md3Surface
    SK_MDR,
    SK_IQM,
    SK_FLARE,   ///< FlareSurface
    SK_ENTITY,  ///< Whatever the current entity's type says.
    kSurfaceKindCount,
};

/// The head of everything that can be queued for drawing. The kind says which record it belongs to.
struct Surface {
    SurfaceKind kind = SK_BAD;

    template <typename Record>
    const Record& As() const {
        return static_cast<const Record&>(*this);
    }
    template <typename Record>
    Record& As() {
        return static_cast<Record&>(*this);
    }
};
