#include "tools/azbc/map/reduction.h"

#include "tools/azbc/messages.h"

namespace azbc {
namespace {

/// How well two neighbours must fit together to be merged.
struct MergeLimits {
    float minContactRatio;  ///< Of their shared area to their faces.
    float maxBoxToUnion;    ///< Of the box around both to the space that their boxes fill.
    float maxBoxToVolume;   ///< Of that box to the volume of their leaves.
};

constexpr MergeLimits kStrictSeries[] = {
    {0.90f, 1.02f, 1.06f}, {0.75f, 1.06f, 1.15f}, {0.60f, 1.12f, 1.30f}, {0.48f, 1.18f, 1.45f}, {0.40f, 1.24f, 1.60f},
};
constexpr MergeLimits kBudgetSeries[] = {
    {0.35f, 1.40f, 2.00f}, {0.28f, 1.65f, 2.75f}, {0.20f, 2.00f, 4.00f}, {0.12f, 2.60f, 6.50f}, {0.06f, 3.50f, 12.0f},
};
/// What a full contact is worth against a box that is twice as large as needed.
constexpr float kContactScore = 3;

float UnionVolume(const Bounds& a, const Bounds& b) {
    const Vec3 overlap = Max(Min(a.maxs, b.maxs) - Max(a.mins, b.mins), kVecZero);
    return clampedVolume(a) + clampedVolume(b) - overlap.x * overlap.y * overlap.z;
}

std::optional<float> scoreZoneMerge(const GeneratedZone& a, const GeneratedZone& b, const ZoneContact& contact,
                                    const MergeLimits& limits) {
    if ((a.zone.flags ^ b.zone.flags) & kZoneUnderwater) return std::nullopt;

    const size_t axis = contact.MainAxis();
    const float meanFace = B_Sqrt(faceArea(a.zone.bounds, axis) * faceArea(b.zone.bounds, axis));
    const float contactRatio = std::min(contact.TotalArea() / meanFace, 1.0f);
    const float filled = UnionVolume(a.zone.bounds, b.zone.bounds);
    if (contactRatio < limits.minContactRatio || filled <= 0) return std::nullopt;

    Bounds both = a.zone.bounds;
    both.Include(b.zone.bounds);
    const float enclosing = clampedVolume(both);
    if (enclosing > filled * limits.maxBoxToUnion || enclosing > (a.volume + b.volume) * limits.maxBoxToVolume)
        return std::nullopt;
    return kContactScore * contactRatio - (enclosing / filled - 1);
}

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

std::string zoneGroupKey(const GeneratedZone& generated) {
    return Join(generated.area, ":", unsigned{generated.zone.preset}, ":", unsigned{generated.zone.material});
}

/// One zone for all that share an area, a preset and a material, wherever they lie.
std::vector<GeneratedZone> groupCandidatesByKey(std::span<const GeneratedZone> zones) {
    std::map<std::string, GeneratedZone> groups;
    for (const GeneratedZone& zone : zones) {
        const auto [group, isNew] = groups.try_emplace(zoneGroupKey(zone), zone);
        if (!isNew) mergeZoneInto(group->second, zone);
    }
    std::vector<GeneratedZone> merged;
    for (auto& [key, zone] : groups) merged.push_back(std::move(zone));
    return merged;
}

}  // namespace

void reduceZones(ZoneGraph& graph, size_t budget) {
    for (const MergeLimits& limits : kStrictSeries) runMergePass(graph, limits, 1);
    for (const MergeLimits& limits : kBudgetSeries) runMergePass(graph, limits, budget);
    if (graph.zones.size() <= budget) return;

    std::vector<GeneratedZone> groups = groupCandidatesByKey(graph.zones);
    if (groups.size() > budget) {
        std::ranges::stable_sort(groups, std::greater(),
                                 [](const GeneratedZone& group) { return clampedVolume(group.zone.bounds); });
        groups.resize(budget);
    }
    graph = ZoneGraph(std::move(groups));
}

}  // namespace azbc
