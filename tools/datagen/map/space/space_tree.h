#pragma once

#include "abi/world/bsp_file.h"
#include "tools/datagen/map/surfaces/faces.h"

namespace datagen {

/// The space of a map, parted into convex cells that are either open or rock.
struct SpaceTree {
    struct Node {
        ClipPlane plane;
        std::array<int32_t, 2> children;  ///< As in BspNode.
        Bounds bounds;
    };
    struct Leaf {
        Bounds bounds;
        Vec3 centre;
        int32_t cluster = -1;  ///< Every open leaf is a cluster of its own.
        int32_t area = -1;
    };
    /// The opening from one cluster into the next. Each comes with one for the way back.
    struct Portal {
        Polygon polygon;
        ClipPlane plane;  ///< Faces into the next cluster.
        int32_t into;
    };

    std::vector<Node> nodes;
    std::vector<Leaf> leaves;
    std::vector<std::vector<Portal>> portals;  ///< Those that lead out of each cluster.

    /// Calls `visit(leaf index)` for each leaf that a box touches.
    template <typename Visit>
    void ForLeavesIn(const Bounds& box, Visit visit, int32_t child = 0) const {
        if (child < 0) return visit(BspLeafOfChild(child));
        const BoxSide side = B_BoxPlaneSide(box.mins, box.maxs, nodes[child].plane);
        if (side & kBoxInFront) ForLeavesIn(box, visit, nodes[child].children[0]);
        if (side & kBoxBehind) ForLeavesIn(box, visit, nodes[child].children[1]);
    }
};

/// Only rooms and area portals shape the tree; brushes inside the rooms do not block the view.
SpaceTree BuildSpaceTree(const MapSource& map, const std::vector<Face>& roomFaces);

/// Which clusters a straight line can join. It errs only towards seeing too much.
BspVisibility ComputeVisibility(const SpaceTree& tree);

}  // namespace datagen
