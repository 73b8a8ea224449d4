// The routes of the sample maps, against a plain shortest-path search over the same links.

#include <gmock/gmock.h>

#include <functional>
#include <queue>

#include "engine/botlib/routing/routing.h"
#include "engine/botlib/routing/travel_flags.h"
#include "tests/unit/engine/botlib/world/navigated_map.h"

namespace {

constexpr int kTravel = kUnarmedTravel | AAS_TF_DONOTENTER;
constexpr int kNoWay = INT32_MAX;
/// So many goals are spread over each map; every area with links sets out for each.
constexpr int kGoalsPerMap = 24;
/// Of the starts, every so many also follow the route link by link.
constexpr int kFollowedShare = 5;
/// The time of the goal area itself.
constexpr int kTimeAtGoal = 1;

/// Which area each link leaves from, and which links lead into each area.
struct LinkGraph {
    std::vector<int> sourceOf;
    std::vector<std::vector<int>> into;

    LinkGraph() : sourceOf(static_cast<size_t>(aasWorld->reachabilities.size())), into(AreaCount()) {
        for (int area = 1; area < aasWorld->areas.size(); ++area) {
            const AasAreaSettings& settings = aasWorld->areaSettings[area];
            for (int i = 0; i < settings.reachabilityCount; ++i) {
                const int link = settings.firstReachability + i;
                sourceOf[static_cast<size_t>(link)] = area;
                into[static_cast<size_t>(aasWorld->reachabilities[link].area)].push_back(link);
            }
        }
    }
    static size_t AreaCount() { return static_cast<size_t>(aasWorld->areas.size()); }
};

const AasReachability& LinkAt(int link) { return aasWorld->reachabilities[link]; }

bool MayUse(const AasReachability& link) {
    return !(AAS_TravelFlagsOfLink(link) & ~kTravel) && !AAS_AreaHasFlag(link.area, AAS_AREAFLAG_DISABLED);
}

/// The least time from the start of each link to the goal: its own time, the walks across the areas between
/// links, and the time of the goal. Only links between areas for which `admits` holds are used.
struct PlainSearch {
    std::vector<int> time;  ///< By link.
    std::vector<int> next;  ///< The link taken after it; 0 at the goal.

    PlainSearch(const LinkGraph& graph, int goal, const std::function<bool(int)>& admits) {
        const size_t count = graph.sourceOf.size();
        time.assign(count, kNoWay);
        next.assign(count, 0);
        using Entry = std::pair<int, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        const auto offer = [&](int link, int candidate, int after) {
            if (candidate >= time[static_cast<size_t>(link)]) return;
            time[static_cast<size_t>(link)] = candidate;
            next[static_cast<size_t>(link)] = after;
            queue.push({candidate, link});
        };
        const auto usable = [&](int link) {
            return MayUse(LinkAt(link)) && admits(graph.sourceOf[static_cast<size_t>(link)]) &&
                   admits(LinkAt(link).area);
        };
        for (const int link : graph.into[static_cast<size_t>(goal)]) {
            if (usable(link)) offer(link, LinkAt(link).travelTime + kTimeAtGoal, 0);
        }
        while (!queue.empty()) {
            const auto [settled, link] = queue.top();
            queue.pop();
            const int area = graph.sourceOf[static_cast<size_t>(link)];
            if (settled != time[static_cast<size_t>(link)] || area == goal) continue;
            for (const int before : graph.into[static_cast<size_t>(area)]) {
                if (!usable(before)) continue;
                const int crossing = AAS_TravelTimeInArea(area, LinkAt(before).end, LinkAt(link).start);
                offer(before, LinkAt(before).travelTime + crossing + settled, link);
            }
        }
    }

    /// The best first link out of the area, or 0.
    int FirstLink(int area) const {
        int best = 0;
        for (int i = 0; i < aasWorld->areaSettings[area].reachabilityCount; ++i) {
            const int link = aasWorld->areaSettings[area].firstReachability + i;
            if (time[static_cast<size_t>(link)] != kNoWay && (!best || time[link] < time[best])) best = link;
        }
        return best;
    }
    int TimeFrom(int area) const {
        const int link = FirstLink(area);
        return link ? time[static_cast<size_t>(link)] : kNoWay;
    }
};

int ClusterOf(int area) { return aasWorld->areaSettings[area].cluster; }
const AasPortal* PortalOf(int area) { return ClusterOf(area) < 0 ? &aasWorld->portals[-ClusterOf(area)] : nullptr; }

bool IsInCluster(int area, int cluster) {
    const AasPortal* const portal = PortalOf(area);
    return portal ? portal->frontCluster == cluster || portal->backCluster == cluster : ClusterOf(area) == cluster;
}

/// The cluster that both areas are in, or 0.
int SharedCluster(int a, int b) {
    for (const int cluster :
         {ClusterOf(a), PortalOf(a) ? PortalOf(a)->frontCluster : 0, PortalOf(a) ? PortalOf(a)->backCluster : 0}) {
        if (cluster > 0 && IsInCluster(b, cluster)) return cluster;
    }
    return 0;
}

/// The longest walk across a portal's area, from where a link ends in it to where one leaves it.
int LongestCrossing(const LinkGraph& graph, int area) {
    int longest = 0;
    for (const int entrance : graph.into[static_cast<size_t>(area)]) {
        for (const AasReachability& exit : aasWorld->LinksOf(area)) {
            longest = std::max<int>(longest, AAS_TravelTimeInArea(area, LinkAt(entrance).end, exit.start));
        }
    }
    return longest;
}

/// What routing between clusters may add to a way: each portal passed costs its longest crossing and the time at
/// its own goal.
int PortalAllowance(const LinkGraph& graph, const PlainSearch& search, int start) {
    int allowance = 0;
    for (int link = search.FirstLink(start); search.next[static_cast<size_t>(link)];
         link = search.next[static_cast<size_t>(link)]) {
        if (PortalOf(LinkAt(link).area)) allowance += kTimeAtGoal + LongestCrossing(graph, LinkAt(link).area);
    }
    return allowance;
}

/// Follows the first links that routing gives, and adds up what they cost as the plain search does.
int TimeOfFollowing(int area, int goal) {
    int time = kTimeAtGoal;
    std::optional<Vec3> arrival;
    for (int steps = 0; area != goal; ++steps) {
        const std::optional<AasRoute> route = AAS_AreaTravelTimeToGoalArea(area, nullptr, goal, kTravel);
        if (!route || steps > aasWorld->areas.size()) return kNoWay;
        const AasReachability& link = AAS_ReachabilityRecord(route->reachability);
        if (!aasWorld->LinksOf(area).data() || &link < aasWorld->LinksOf(area).data() ||
            &link >= aasWorld->LinksOf(area).data() + aasWorld->LinksOf(area).size())
            return kNoWay;
        if (arrival) time += AAS_TravelTimeInArea(area, *arrival, link.start);
        time += link.travelTime;
        arrival = link.end;
        area = link.area;
    }
    return time;
}

std::vector<int> AreasWithLinks() {
    std::vector<int> areas;
    for (int area = 1; area < aasWorld->areas.size(); ++area) {
        if (!aasWorld->LinksOf(area).empty()) areas.push_back(area);
    }
    return areas;
}

class RouteAgreement : public testing::TestWithParam<const char*> {};

TEST_P(RouteAgreement, RoutesAreNoFasterThanThePlainSearchAndExactInsideAClusterAndNoSlowerThanItsPortalsAllow) {
    NavigatedMap world(SampleMap(GetParam()));
    ASSERT_EQ(world.Load(), kBotLibOk);
    const LinkGraph graph;
    const std::vector<int> areas = AreasWithLinks();

    int exact = 0;
    int bounded = 0;
    int followed = 0;
    int fromPortals = 0;
    for (int g = 0; g < kGoalsPerMap; ++g) {
        const int goal = areas[areas.size() * static_cast<size_t>(g) / kGoalsPerMap];
        const PlainSearch plain(graph, goal, [](int) { return true; });
        std::optional<PlainSearch> inCluster;
        int searchedCluster = 0;
        for (size_t s = 0; s < areas.size(); ++s) {
            const int start = areas[s];
            if (start == goal) continue;
            const auto where = testing::Message() << GetParam() << ": " << start << " to " << goal;
            const std::optional<AasRoute> route = AAS_AreaTravelTimeToGoalArea(start, nullptr, goal, kTravel);
            const int best = plain.TimeFrom(start);
            ASSERT_EQ(route.has_value(), best != kNoWay) << where;
            if (!route) continue;
            ASSERT_GE(route->time, best) << where;
            ASSERT_TRUE(aasWorld->IsArea(LinkAt(route->reachability).area)) << where;
            fromPortals += PortalOf(start) != nullptr;

            const int cluster = SharedCluster(start, goal);
            int withinCluster = kNoWay;
            if (cluster) {
                if (cluster != searchedCluster) {
                    inCluster.emplace(graph, goal, [cluster](int area) { return IsInCluster(area, cluster); });
                    searchedCluster = cluster;
                }
                withinCluster = inCluster->TimeFrom(start);
            }
            if (withinCluster != kNoWay) {
                ASSERT_EQ(route->time, withinCluster) << where;
                ++exact;
            } else {
                ASSERT_LE(route->time, best + PortalAllowance(graph, plain, start)) << where;
                ++bounded;
            }
            if (s % kFollowedShare == 0 || PortalOf(start)) {
                ASSERT_NE(TimeOfFollowing(start, goal), kNoWay) << where;
                ++followed;
            }
        }
    }
    std::printf("%s: %d areas, %d links, %d clusters, %d portals; %d exact, %d bounded, %d followed, %d from portals\n",
                GetParam(), aasWorld->areas.size(), aasWorld->reachabilities.size(), aasWorld->clusters.size(),
                aasWorld->portals.size(), exact, bounded, followed, fromPortals);
}

INSTANTIATE_TEST_SUITE_P(, RouteAgreement, testing::Values("atrium", "bastion", "proving"));

}  // namespace
