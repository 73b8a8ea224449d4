/*
 * Works out which clusters can see each other by following lines of sight from portal to portal.
 * Viewer first floods a rough upper bound for each portal, then walks the chains of portals depth
 * first, narrowing both the opening and the set of clusters that may still turn up. The bounds are
 * finished in the constructor and only read afterwards, so one viewer serves the parallel
 * searches. ComputeVisibility packs the results into rows of bits.
 */
#include <algorithm>

#include "tools/datagen/map/space/space_tree.h"
#include "tools/datagen/pipeline/parallel.h"

namespace datagen {
namespace {

using Portal = SpaceTree::Portal;

constexpr unsigned kRowAlignment = 8;
constexpr float kLeastDoubleArea = 1;

class ClusterSet {
public:
    // Cluster 70 is bit 6 of word 1. Sets that are compared or combined must be made for the same
    // count.
    explicit ClusterSet(size_t count = 0) : words_(count / kWordBits + 1) {}

    bool Has(int32_t cluster) const { return words_[cluster / kWordBits] >> cluster % kWordBits & 1; }
    void Add(int32_t cluster) { words_[cluster / kWordBits] |= uint64_t{1} << cluster % kWordBits; }

    // Takes its argument by value and returns that copy with the other set masked in.
    ClusterSet CommonWith(ClusterSet other) const {
        for (size_t i = 0; i < words_.size(); ++i) other.words_[i] &= words_[i];
        return other;
    }
    bool IsWithin(const ClusterSet& other) const { return CommonWith(other).words_ == words_; }

private:
    static constexpr int kWordBits = 64;
    std::vector<uint64_t> words_;
};

/// Keeps the part of `target` that lines from `source` through `pass` reach, as far as the planes through an edge of
/// one and a corner of the other tell. `edges` is whichever of the two gives the edges.
Polygon ClipToLines(Polygon target, const Polygon& source, const Polygon& pass, const Polygon& edges) {
    // Compares addresses, so `edges` must be the very object passed as `source` or `pass`, not a
    // copy.
    const Polygon& corners = &edges == &source ? pass : source;
    for (size_t i = 0; i < edges.size() && !target.empty(); ++i) {
        for (const Vec3 corner : corners) {
            Vec3 normal = Cross(edges[(i + 1) % edges.size()] - edges[i], corner - edges[i]);
            // The length of the cross product is twice the area of the triangle. A thin one gives
            // no dependable plane.
            if (B_VecNormalize(normal) < kLeastDoubleArea) continue;
            ClipPlane plane = B_MakePlane(normal, Dot(normal, corner));
            if (Classify(source, plane) == PlaneSide::kFront) plane = Flipped(plane);
            // Only a plane with the source behind it and the pass in front is of use: a line that
            // has crossed it does not come back. From a source at x = 0 and a pass at x = 10, both
            // spanning y 0 to 10, nothing above y = 20 is reached at x = 20.
            if (Classify(source, plane) != PlaneSide::kBack || Classify(pass, plane) != PlaneSide::kFront) continue;
            target = FrontPart(target, plane);
            break;
        }
    }
    return target;
}

class Viewer {
public:
    explicit Viewer(const SpaceTree& tree) : portals_(tree.portals), bounds_(portals_.size()) {
        for (size_t cluster = 0; cluster < portals_.size(); ++cluster) {
            for (const Portal& portal : portals_[cluster]) {
                // Bounds are added in the order of the portals, so one index fits both lists.
                FloodAhead(portal, portal.into, bounds_[cluster].emplace_back(portals_.size()));
            }
        }
    }

    ClusterSet SeenFrom(int32_t cluster) const {
        ClusterSet seen(portals_.size());
        seen.Add(cluster);
        for (size_t i = 0; i < portals_[cluster].size(); ++i) {
            const Portal& source = portals_[cluster][i];
            std::vector<int32_t> path = {cluster};
            Look(source, source, source.polygon, bounds_[cluster][i], path, seen);
        }
        return seen;
    }

private:
    /// Finds the clusters that can be reached without turning back: no others can be seen through the portal.
    void FloodAhead(const Portal& source, int32_t cluster, ClusterSet& reached) const {
        reached.Add(cluster);
        for (const Portal& next : portals_[cluster]) {
            // Goes on only through portals that lie partly ahead of the source and that part of
            // the source lies behind. The chain in between is ignored, which keeps this an upper
            // bound.
            if (reached.Has(next.into) || FrontPart(next.polygon, source.plane).empty()) continue;
            if (!BackPart(source.polygon, next.plane).empty()) FloodAhead(source, next.into, reached);
        }
    }

    /// Follows the lines that come from `source` through `opening`, which is a part of the portal `last`.
    void Look(const Portal& source, const Portal& last, const Polygon& opening, const ClusterSet& possible,
              std::vector<int32_t>& path, ClusterSet& seen) const {
        seen.Add(last.into);
        path.push_back(last.into);
        for (size_t i = 0; i < portals_[last.into].size(); ++i) {
            const Portal& next = portals_[last.into][i];
            // The path bars clusters that this chain has already crossed, so the recursion cannot
            // run in circles.
            if (!possible.Has(next.into) || std::find(path.begin(), path.end(), next.into) != path.end()) continue;
            const ClusterSet beyond = possible.CommonWith(bounds_[last.into][i]);
            // A portal's bound includes the cluster it leads into, so this skips nothing that is
            // still unseen.
            if (beyond.IsWithin(seen)) continue;

            Polygon target = FrontPart(FrontPart(next.polygon, source.plane), last.plane);
            const Polygon origin = BackPart(source.polygon, next.plane);
            if (origin.empty()) continue;
            // Straight behind the source, the opening is the source itself and there is no second
            // polygon to draw lines through.
            if (&last != &source) {
                target = ClipToLines(std::move(target), origin, opening, origin);
                target = ClipToLines(std::move(target), origin, opening, opening);
            }
            if (!target.empty()) Look(source, next, target, beyond, path, seen);
        }
        // Sibling chains share the path, so it must leave as it came.
        path.pop_back();
    }

    // Declared ahead of the bounds, whose size is taken from it during construction.
    const std::vector<std::vector<Portal>>& portals_;
    std::vector<std::vector<ClusterSet>> bounds_;  ///< For each portal, the most that can be seen through it.
};

}  // namespace

BspVisibility ComputeVisibility(const SpaceTree& tree) {
    const Viewer viewer(tree);
    std::vector<ClusterSet> seen(tree.portals.size());
    // Each task writes just its own element, so no lock is needed.
    ParallelFor(seen.size(), [&](size_t cluster) { seen[cluster] = viewer.SeenFrom(static_cast<int32_t>(cluster)); });

    const auto count = static_cast<int32_t>(seen.size());
    // For 70 clusters a row needs 9 bytes and is padded to 16.
    BspVisibility visibility = {count, B_AlignUp(count / 8 + 1, kRowAlignment)};
    visibility.rows.resize(count * visibility.rowBytes);
    for (int32_t from = 0; from < count; ++from) {
        for (int32_t to = 0; to < count; ++to) {
            // Sight works both ways, but the two searches clip differently and may disagree.
            // Either one is enough, which also makes the table symmetric.
            if (!seen[from].Has(to) && !seen[to].Has(from)) continue;
            visibility.rows[from * visibility.rowBytes + to / 8] |= static_cast<uint8_t>(1 << to % 8);
        }
    }
    return visibility;
}

}  // namespace datagen
