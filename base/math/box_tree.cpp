/*
 * Turns a list of boxed items into the flat node array that searches walk. The constructor checks
 * the ids, then Build parts the list again and again until one item is left, cutting where
 * CheapestSplit estimates the least search work. Nodes are written depth first: a branch, its
 * whole lower subtree, then its upper one. A branch is filled in last, because its box, kinds and
 * upper index come from its children.
 */
#include "base/math/box_tree.h"

#include <algorithm>
#include <array>

#include "base/host.h"

namespace {

constexpr int kBinCount = 12;
/// Below this depth lists are halved, which bounds the depth whatever the items are.
constexpr int kDeepestFreeSplit = 32;

struct Group {
    Bounds bounds = Bounds::Empty();
    int count = 0;

    void Add(const Group& other) {
        bounds.Include(other.bounds);
        count += other.count;
    }
    /// A search enters a box about as often as its surface is large, and then has its items before it.
    float Cost() const {
        const Vec3 size = bounds.Size();
        // Half the surface will do, since costs are only compared: a 2 x 3 x 4 box has 26, and
        // with 5 items costs 130.
        return (size.x * size.y + size.y * size.z + size.z * size.x) * static_cast<float>(count);
    }
};

/// Parts items by which of the equal slices of an axis holds their centre.
struct Split {
    int axis = 0;
    float origin = 0;
    float binsPerUnit = 0;
    int firstUpperBin = 0;  ///< 0 when no split was found.

    int BinOf(const BoxTree::Item& item) const {
        // With centres from 0 to 24 there are 0.5 bins per unit: 7 falls in bin 3, and 24 would
        // give 12, which the clamp brings back to 11.
        return static_cast<int>(B_ClampFloat(0, kBinCount - 1, (item.bounds.Center()[axis] - origin) * binsPerUnit));
    }
};

Split CheapestSplit(std::span<const BoxTree::Item> items) {
    Bounds centres = Bounds::Empty();
    for (const BoxTree::Item& item : items) centres.Include(item.bounds.Center());

    Split best;
    float bestCost = __FLT_MAX__;
    for (int axis = 0; axis < 3; ++axis) {
        // Centres that coincide on an axis cannot be parted there, and their zero extent would be
        // a divisor below.
        if (!(centres.Size()[axis] > 0)) continue;
        Split split = {axis, centres.mins[axis], kBinCount / centres.Size()[axis]};
        std::array<Group, kBinCount> bins;
        for (const BoxTree::Item& item : items) bins[split.BinOf(item)].Add({item.bounds, 1});
        std::array<Group, kBinCount> upper = bins;
        // Running sums from the top: upper[bin] now covers that bin and those above it, so that
        // each cut is priced without another pass over the items.
        for (int bin = kBinCount - 2; bin > 0; --bin) upper[bin].Add(upper[bin + 1]);

        Group lower;
        for (split.firstUpperBin = 1; split.firstUpperBin < kBinCount; ++split.firstUpperBin) {
            lower.Add(bins[split.firstUpperBin - 1]);
            // Both sides must hold an item, as Build's recursion ends only at a list of exactly
            // one.
            if (lower.count == 0 || upper[split.firstUpperBin].count == 0) continue;
            if (const float cost = lower.Cost() + upper[split.firstUpperBin].Cost(); cost < bestCost) {
                bestCost = cost;
                best = split;
            }
        }
    }
    return best;
}

}  // namespace

BoxTree::BoxTree(std::vector<Item> items) {
    if (items.empty()) return;
    for (const Item& item : items) {
        if (item.id < 0 || item.id > kMaxId) B_HostError("BoxTree: item id %d is out of range", item.id);
    }
    // n items make n leaves and n - 1 branches, so 5 items need 9 nodes.
    nodes_.reserve(2 * items.size() - 1);
    Build(items, 0);
}

void BoxTree::Build(std::span<Item> items, int depth) {
    if (items.size() == 1) return nodes_.push_back(Node::Leaf(items[0]));

    const Split split = depth < kDeepestFreeSplit ? CheapestSplit(items) : Split{};
    // Used when no cut was found, as when all centres coincide, and below the free depth.
    size_t lowerCount = items.size() / 2;
    if (split.firstUpperBin > 0) {
        const auto isLower = [&](const Item& item) { return split.BinOf(item) < split.firstUpperBin; };
        lowerCount = static_cast<size_t>(std::stable_partition(items.begin(), items.end(), isLower) - items.begin());
    }

    // The slot is taken before the children are built, so that the lower child lands at index + 1,
    // where a search looks for it.
    const size_t index = nodes_.size();
    nodes_.emplace_back();
    Build(items.first(lowerCount), depth + 1);
    const auto upper = static_cast<int32_t>(nodes_.size());
    Build(items.subspan(lowerCount), depth + 1);

    Bounds bounds = nodes_[upper].bounds;
    bounds.Include(nodes_[index + 1].bounds);
    nodes_[index] = Node::Branch(bounds, nodes_[upper].kinds | nodes_[index + 1].kinds, upper, split.axis);
}
