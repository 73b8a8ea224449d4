#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/math/bounds.h"

/// A hierarchy of boxes that finds the items near a place or along a move. Its shape depends only on its items, so it
/// is searched in the same order on every target.
class BoxTree {
public:
    struct Item {
        Bounds bounds;
        int32_t id;
        int32_t kinds = -1;  ///< A search finds the item when its mask shares a bit with these.
    };

    BoxTree() = default;
    explicit BoxTree(std::vector<Item> items);

    /// Calls `visit(id)` for each item that touches the box.
    template <typename Visit>
    void Touching(const Bounds& box, int32_t mask, Visit visit) const {
        Search([&](const Item& node) { return (node.kinds & mask) && node.bounds.Overlaps(box); }, kVecZero, visit);
    }

    /// Calls `visit(id)`, near items first, for each item that a box of half size `extents` touches on its way to
    /// `start + move * reach`. `visit` may lower `reach`; a negative one ends the search.
    template <typename Visit>
    void Along(Vec3 start, Vec3 move, Vec3 extents, int32_t mask, const float& reach, Visit visit) const {
        const auto inverse = [](float step) { return B_AbsFloat(step) > kSmallestStep ? 1 / step : 1 / kSmallestStep; };
        const Vec3 perUnit = {inverse(move.x), inverse(move.y), inverse(move.z)};
        const Vec3 upper = start + extents;
        const Vec3 lower = start - extents;
        const auto crosses = [&](const Item& node) {
            const Vec3 atMins = Multiply(node.bounds.mins - upper, perUnit);
            const Vec3 atMaxs = Multiply(node.bounds.maxs - lower, perUnit);
            const Vec3 in = Min(atMins, atMaxs);
            const Vec3 out = Max(atMins, atMaxs);
            const float enter = Larger(Larger(in.x, in.y), Larger(in.z, 0));
            return (enter <= Smaller(Smaller(out.x, out.y), Smaller(out.z, reach))) & ((node.kinds & mask) != 0);
        };
        Search(crosses, move, visit);
    }

private:
    static constexpr int kMaxDepth = 64;
    static constexpr float kSmallestStep = 1e-12f;
    static constexpr int32_t kLeaf = -1;

    /// A branch is followed by its lower child; its `id` is the index of its upper one.
    struct Node : Item {
        int32_t axis;  ///< Along which the children were parted, or kLeaf.
    };

    static constexpr float Larger(float a, float b) { return a > b ? a : b; }
    static constexpr float Smaller(float a, float b) { return a < b ? a : b; }

    void Build(std::span<Item> items, int depth);

    template <typename Test, typename Visit>
    void Search(Test test, Vec3 direction, Visit& visit) const {
        if (nodes_.empty()) return;
        const bool upperFirst[] = {direction.x < 0, direction.y < 0, direction.z < 0};
        int32_t pending[kMaxDepth];
        int pendingCount = 0;
        for (int32_t index = 0;;) {
            const Node& node = nodes_[index];
            if (test(node)) {
                if (node.axis != kLeaf) {
                    pending[pendingCount++] = upperFirst[node.axis] ? index + 1 : node.id;
                    index = upperFirst[node.axis] ? node.id : index + 1;
                    continue;
                }
                visit(node.id);
            }
            if (pendingCount == 0) return;
            index = pending[--pendingCount];
        }
    }

    std::vector<Node> nodes_;
};
