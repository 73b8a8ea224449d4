/*
 * Shrinks a graph of touching zones to a budget by merging neighbours. Each pass repeats sweeps
 * that score the touching pairs and merge the best of them, until the target is met or no pair
 * qualifies. Passes go from tight limits to loose ones, and if they don't suffice, zones are
 * grouped by key and the smallest boxes dropped. Zones and contacts share indexes, so a sweep
 * renumbers both together, and only at its end.
 */
#include "tools/azbc/map/reduction.h"

#include "tools/azbc/map/zone_order.h"

namespace azbc {
namespace {

/// What a full contact is worth against a box that is twice as large as needed.
constexpr float kContactScore = 3;

// The overlap is clamped per axis before multiplying, since two negative extents would give a
// positive product: boxes apart by 2 and 3 that share 4 would seem to overlap by 24.
float UnionVolume(const Bounds& a, const Bounds& b) {
    const Vec3 overlap = Max(Min(a.maxs, b.maxs) - Max(a.mins, b.mins), kVecZero);
    return clampedVolume(a) + clampedVolume(b) - overlap.x * overlap.y * overlap.z;
}

}  // namespace

std::optional<float> scoreZoneMerge(const GeneratedZone& a, const GeneratedZone& b, const ZoneContact& contact,
                                    const MergeLimits& limits) {
    if ((a.zone.flags ^ b.zone.flags) & kZoneUnderwater) return std::nullopt;

    const size_t axis = contact.MainAxis();
    // The geometric mean lets neither face dominate: faces of 100 and 400 give 200, so a contact
    // of 100 has a ratio of 0.5.
    const float meanFace = B_Sqrt(faceArea(a.zone.bounds, axis) * faceArea(b.zone.bounds, axis));
    const float contactRatio = std::min(contact.TotalArea() / meanFace, 1.0f);
    const float filled = UnionVolume(a.zone.bounds, b.zone.bounds);
    if (contactRatio < limits.minContactRatio || filled <= 0) return std::nullopt;

    Bounds both = a.zone.bounds;
    both.Include(b.zone.bounds);
    const float enclosing = clampedVolume(both);
    if (enclosing > filled * limits.maxBoxToUnion || enclosing > (a.volume + b.volume) * limits.maxBoxToVolume)
        return std::nullopt;
    // Half a contact with a box 1.2 times the filled space scores 1.5 - 0.2 = 1.3.
    return kContactScore * contactRatio - (enclosing / filled - 1);
}

namespace {

/// Merges the best pairs, each zone at most once, until `target` zones are left. False when no pair qualifies.
bool MergeSweep(ZoneGraph& graph, const MergeLimits& limits, size_t target) {
    const auto candidates =
        rankNeighbours(graph.contacts, [&](size_t first, size_t second, const ZoneContact& contact) {
            return scoreZoneMerge(graph.zones[first], graph.zones[second], contact, limits);
        });
    if (candidates.empty()) return false;

    enum class Fate { kUntouched, kGrown, kGone };
    std::vector<Fate> fates(graph.zones.size(), Fate::kUntouched);
    size_t count = graph.zones.size();
    for (const ScoredPair& pair : candidates) {
        // Scores date from before the sweep, so a zone that has changed must wait for the next
        // sweep to be scored again.
        if (fates[pair.first] != Fate::kUntouched || fates[pair.second] != Fate::kUntouched) continue;
        mergeZoneInto(graph.zones[pair.first], graph.zones[pair.second]);
        mergeZoneContacts(graph.contacts, pair.first, pair.second);
        fates[pair.first] = Fate::kGrown;
        fates[pair.second] = Fate::kGone;
        if (--count <= target) break;
    }

    std::vector<size_t> survivors;
    for (size_t i = 0; i < fates.size(); ++i) {
        if (fates[i] != Fate::kGone) survivors.push_back(i);
    }
    graph.Select(survivors);
    return true;
}

void runMergePass(ZoneGraph& graph, const MergeLimits& limits, size_t target) {
    while (graph.zones.size() > target && MergeSweep(graph, limits, target)) {
    }
}

}  // namespace

void reduceZones(ZoneGraph& graph, size_t budget) {
    // A target of 1 lets these passes run on even when the budget is already met.
    for (const MergeLimits& limits : kStrictSeries) runMergePass(graph, limits, 1);
    for (const MergeLimits& limits : kBudgetSeries) runMergePass(graph, limits, budget);
    if (graph.zones.size() <= budget) return;

    std::vector<GeneratedZone> groups = groupCandidatesByKey(graph.zones);
    if (groups.size() > budget) {
        // Largest first; the stable sort leaves equal volumes in key order, so the cut falls the
        // same way on each run.
        std::ranges::stable_sort(groups, std::greater(),
                                 [](const GeneratedZone& group) { return clampedVolume(group.zone.bounds); });
        groups.resize(budget);
    }
    graph = ZoneGraph(std::move(groups));
}

}  // namespace azbc
