#pragma once

#include <span>
#include <vector>

#include "abi/world/bsp_file.h"
#include "base/fixed_vector.h"
#include "base/math/box_tree.h"

// Everything in a map that can be hit is a convex hull: a brush, or one flat facet of a curved patch.

struct HullSide {
    BspPlane plane;
    int32_t surfaceFlags;
};

constexpr int32_t kNoFacet = -1;

struct Hull {
    BspRange sides;
    int32_t contents;
    int32_t facet;  ///< kNoFacet for a brush.
};

/// A triangle or a convex quadrilateral without thickness, which stops sweeps from both sides.
struct Facet {
    FixedVector<Vec3, 4> corners;
    int32_t surface;  ///< The patch that it is a part of.
};

/// The world, or an inline model.
struct HullModel {
    Bounds bounds;
    BoxTree tree;  ///< Of hull numbers, with their contents as kinds.
};

struct HullSet {
    std::vector<HullSide> sides;
    std::vector<Hull> hulls;
    std::vector<Facet> facets;
    std::vector<HullModel> models;
};

/// False when the map would need more memory than any real one does.
bool CM_BuildHulls(const BspFile& file, HullSet& set);
