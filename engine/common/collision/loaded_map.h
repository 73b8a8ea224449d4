#pragma once

#include <string>

#include "base/math/plane.h"
#include "engine/common/collision/area_graph.h"
#include "engine/common/collision/collision.h"
#include "engine/common/collision/hulls.h"

// The inside of the collision model. Sweeps search the hulls; the map's own tree only serves to find leaves.

struct LeafTreeNode {
    ClipPlane plane;
    std::array<int32_t, 2> children;  ///< As in BspNode.
};

struct LoadedMap {
    std::string name;
    int checksum = 0;
    std::string entities;
    HullSet shapes;
    std::vector<LeafTreeNode> nodes;
    std::vector<BspLeaf> leaves = {{.cluster = -1, .area = -1}};
    BspVisibility visibility;
    /// The row of a map without visibility, and of a point outside every cluster.
    std::vector<uint8_t> allVisible = {UINT8_MAX};
    AreaGraph areas;

    Bounds temporaryShape = {};
    int32_t lastFacetHit = kNoFacet;
};

LoadedMap& CM_Map();

constexpr bool CM_IsTemporary(ClipHandle model) { return model == kClipBox || model == kClipCapsule; }

/// The world or an inline model.
const HullModel& CM_HullModel(ClipHandle model);
