#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <xmmintrin.h>

#include "base/math/bounds.h"
#include "base/prefetch.h"

/// A hierarchy of boxes that finds the items near a place or along a move. Its shape depends only on its items, so it
/// is searched in the same order on every target.
class BoxTree {
public:
    struct Item {
        Bounds bounds;
        int32_t id;          ///< 0 up to kMaxId.
        int32_t kinds = -1;  ///< A search finds the item when its mask shares a bit with these.
    };
    /// A node keeps the id, or the index of a child, above the two bits that say how it was parted.
    static constexpr int32_t kMaxId = (1 << 29) - 1;

    BoxTree() = default;
    explicit BoxTree(std::vector<Item> items);

    /// Calls `visit(id)` for each item that touches the box.
    template <typename Visit>
    void Touching(const Bounds& box, int32_t mask, Visit visit) const {
        // Bounds::Overlaps, three axes at once.
        const __m128 mins = Lanes(box.mins);
        const __m128 maxs = Lanes(box.maxs);
        const auto overlaps = [&](const Node& node) {
            const __m128 within = _mm_and_ps(_mm_cmple_ps(MinsOf(node), maxs), _mm_cmpge_ps(MaxsOf(node), mins));
            return (node.kinds & mask) && (_mm_movemask_ps(within) & kThreeLanes) == kThreeLanes;
        };
        Search(overlaps, kVecZero, visit);
    }

    /// Calls `visit(id)`, near items first, for each item that a box of half size `extents` touches on its way to
    /// `start + move * reach`. `visit` may lower `reach`; a negative one ends the search.
    template <typename Visit>
    void Along(Vec3 start, Vec3 move, Vec3 extents, int32_t mask, const float& reach, Visit visit) const {
        const auto inverse = [](float step) { return B_AbsFloat(step) > kSmallestStep ? 1 / step : 1 / kSmallestStep; };
        const __m128 perUnit = Lanes({inverse(move.x), inverse(move.y), inverse(move.z)});
        const __m128 upper = Lanes(start + extents);
        const __m128 lower = Lanes(start - extents);
        // Where the box enters and leaves the node's slab on each axis, as fractions of the move. The lanes do what
        // Multiply, Min and Max do, operand for operand, so that every answer is the same as one axis at a time.
        const auto crosses = [&](const Node& node) {
            const __m128 atMins = _mm_mul_ps(_mm_sub_ps(MinsOf(node), upper), perUnit);
            const __m128 atMaxs = _mm_mul_ps(_mm_sub_ps(MaxsOf(node), lower), perUnit);
            const __m128 in = _mm_min_ps(atMaxs, atMins);
            const __m128 out = _mm_max_ps(atMaxs, atMins);
            const float enter = Larger(Larger(Lane<0>(in), Lane<1>(in)), Larger(Lane<2>(in), 0));
            const float exit = Smaller(Smaller(Lane<0>(out), Lane<1>(out)), Smaller(Lane<2>(out), reach));
            return (enter <= exit) & ((node.kinds & mask) != 0);
        };
        Search(crosses, move, visit);
    }

private:
    static constexpr int kMaxDepth = 64;
    static constexpr float kSmallestStep = 1e-12f;
    static constexpr uint32_t kLeaf = 3;
    static constexpr int kPartBits = 2;
    static constexpr uint32_t kPartMask = (1u << kPartBits) - 1;
    /// The lanes of a movemask that hold x, y and z.
    static constexpr int kThreeLanes = 0b111;

    /// A branch is followed by its lower child. A search reads nodes and nothing else, so that each is packed into 32
    /// bytes and aligned to them: it never spans two cache lines.
    struct alignas(32) Node {
        Bounds bounds;
        int32_t kinds;
        /// The item's id for a leaf, the index of the upper child for a branch; above the bits of `Part`.
        uint32_t link;

        static Node Leaf(const Item& item) { return {item.bounds, item.kinds, Link(item.id, kLeaf)}; }
        static Node Branch(const Bounds& bounds, int32_t kinds, int32_t upper, int axis) {
            return {bounds, kinds, Link(upper, static_cast<uint32_t>(axis))};
        }
        static constexpr uint32_t Link(int32_t target, uint32_t part) {
            return static_cast<uint32_t>(target) << kPartBits | part;
        }

        /// Along which axis the children were parted, or kLeaf.
        uint32_t Part() const { return link & kPartMask; }
        int32_t Target() const { return static_cast<int32_t>(link >> kPartBits); }
    };
    static_assert(sizeof(Node) == 32);

    static constexpr float Larger(float a, float b) { return a > b ? a : b; }
    static constexpr float Smaller(float a, float b) { return a < b ? a : b; }

    /// A point in the first three lanes, and zero in the last.
    static __m128 Lanes(Vec3 point) { return _mm_setr_ps(point.x, point.y, point.z, 0); }
    template <int lane>
    static float Lane(__m128 lanes) {
        return _mm_cvtss_f32(_mm_shuffle_ps(lanes, lanes, _MM_SHUFFLE(lane, lane, lane, lane)));
    }
    /// The last lane holds a coordinate of the node's box as well, so that no lane reads what is not a number.
    static __m128 MinsOf(const Node& node) { return _mm_loadu_ps(&node.bounds.mins.x); }
    static __m128 MaxsOf(const Node& node) {
        const __m128 lanes = _mm_loadu_ps(&node.bounds.mins.z);
        return _mm_shuffle_ps(lanes, lanes, _MM_SHUFFLE(0, 3, 2, 1));
    }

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
                if (const uint32_t part = node.Part(); part != kLeaf) {
                    const int32_t later = upperFirst[part] ? index + 1 : node.Target();
                    // The child left for later is tested after the other's whole subtree, by when it has arrived.
                    B_Prefetch(&nodes_[later], sizeof(Node));
                    pending[pendingCount++] = later;
                    index = upperFirst[part] ? node.Target() : index + 1;
                    continue;
                }
                visit(node.Target());
            }
            if (pendingCount == 0) return;
            index = pending[--pendingCount];
        }
    }

    std::vector<Node> nodes_;
};
