// The routes of the sample maps, against plain shortest-path searches over the same links: inside a cluster, and
// between clusters over the portals, each costed as routing costs it. Routing keeps one way on for each area, whichever
// way a route comes in, so its times are never below those searches, which keep one for each link; and a route inside a
// cluster takes at least as long to follow as routing says.

#include <gmock/gmock.h>

#include <functional>
#include <map>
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

/// The cluster that both areas are in, or 0. A portal counts as part of a cluster on its side only when the other
/// area is an ordinary area of it.
int SharedCluster(int a, int b) {
    const int cluster = std::max(ClusterOf(a), ClusterOf(b));
    return cluster > 0 && IsInCluster(a, cluster) && IsInCluster(b, cluster) ? cluster : 0;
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

int ClusterBeyond(const AasPortal& portal, int cluster) {
    return portal.frontCluster == cluster ? portal.backCluster : portal.frontCluster;
}

/// The shortest ways between clusters when each portal passed costs what routing charges for it: the walk to its area
/// ends there as at a goal, the area is crossed in its longest crossing time, and the time from the portal on is one
/// figure for the portal. The search runs over the portals, each with the cluster that it is left into, from the
/// goal; the walks inside one cluster are plain searches that stay in it.
class PortalSearch {
public:
    /// The walks inside each cluster to each of its portals, which every goal shares.
    explicit PortalSearch(const LinkGraph& graph) : graph_(graph) {
        for (int portal = 1; portal < aasWorld->portals.size(); ++portal) {
            const AasPortal& record = aasWorld->portals[portal];
            crossings_.emplace(portal, LongestCrossing(graph, record.area));
            for (const int cluster : {record.frontCluster, record.backCluster}) {
                walksTo_.emplace(std::pair(cluster, portal), Walks(record.area, cluster));
            }
        }
    }

    /// The time from every portal to the goal; none where there is no way.
    void SetGoal(int goal) {
        fromPortal_.assign(static_cast<size_t>(aasWorld->portals.size()), kNoWay);
        walksToGoal_.clear();
        const AasPortal* const goalPortal = PortalOf(goal);
        const int goalCluster = goalPortal ? goalPortal->frontCluster : ClusterOf(goal);
        // A goal that is a portal is approached from both of its sides.
        std::vector<int> goalClusters = {goalCluster};
        if (goalPortal) {
            goalClusters.push_back(ClusterBeyond(*goalPortal, goalCluster));
            fromPortal_[static_cast<size_t>(-ClusterOf(goal))] = kTimeAtGoal;
        }
        using Entry = std::tuple<int, int, int>;  // Time, portal, the cluster that it is left into.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        std::map<std::pair<int, int>, int> best;
        const auto offer = [&](int portal, int cluster, int time) {
            auto [where, fresh] = best.try_emplace({portal, cluster}, time);
            if (!fresh && where->second <= time) return;
            where->second = time;
            queue.push({time, portal, cluster});
        };
        for (const int cluster : goalClusters) {
            const PlainSearch& walks = walksToGoal_.emplace(cluster, Walks(goal, cluster)).first->second;
            for (const int portal : aasWorld->PortalsOf(cluster)) {
                const int walk = walks.TimeFrom(aasWorld->portals[portal].area);
                if (aasWorld->portals[portal].area != goal && walk != kNoWay)
                    offer(portal, cluster, walk + kTimeAtGoal);
            }
        }
        while (!queue.empty()) {
            const auto [time, portal, cluster] = queue.top();
            queue.pop();
            if (best.at({portal, cluster}) != time) continue;
            int& fastest = fromPortal_[static_cast<size_t>(portal)];
            fastest = std::min(fastest, time);
            const int before = ClusterBeyond(aasWorld->portals[portal], cluster);
            const int onward = crossings_.at(portal) + time;
            for (const int earlier : aasWorld->PortalsOf(before)) {
                const int walk = walksTo_.at({before, portal}).TimeFrom(aasWorld->portals[earlier].area);
                if (earlier != portal && walk != kNoWay) offer(earlier, before, walk + onward);
            }
        }
    }

    /// From an area that is not the goal and shares no cluster with it, or none with a way inside it.
    int TimeFrom(int start) const {
        if (PortalOf(start)) return fromPortal_[static_cast<size_t>(-ClusterOf(start))];
        int fastest = kNoWay;
        for (const int portal : aasWorld->PortalsOf(ClusterOf(start))) {
            const int walk = walksTo_.at({ClusterOf(start), portal}).TimeFrom(start);
            const int onward = fromPortal_[static_cast<size_t>(portal)];
            if (walk != kNoWay && onward != kNoWay) fastest = std::min(fastest, walk + crossings_.at(portal) + onward);
        }
        return fastest;
    }

private:
    PlainSearch Walks(int target, int cluster) const {
        return PlainSearch(graph_, target, [cluster](int area) { return IsInCluster(area, cluster); });
    }

    const LinkGraph& graph_;
    std::map<int, int> crossings_;
    std::map<std::pair<int, int>, PlainSearch> walksTo_;  ///< By cluster and portal.
    std::map<int, PlainSearch> walksToGoal_;              ///< By cluster.
    std::vector<int> fromPortal_;
};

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

/// How far routes between clusters stray from the plain search, which crosses each portal's area as any other.
struct Excess {
    int64_t total = 0;
    int64_t plainTotal = 0;
    double largest = 0;

    void Add(int time, int plain) {
        total += time - plain;
        plainTotal += plain;
        largest = std::max(largest, 100.0 * (time - plain) / plain);
    }
    double Average() const { return plainTotal ? 100.0 * static_cast<double>(total) / plainTotal : 0; }
};

class RouteAgreement : public testing::TestWithParam<const char*> {};

TEST_P(RouteAgreement, RoutesAreNoFasterThanPlainSearchesInsideAClusterOrOverPortalsCostedAsRoutingCostsThem) {
    NavigatedMap world(SampleMap(GetParam()));
    ASSERT_EQ(world.Load(), kBotLibOk);
    const LinkGraph graph;
    const std::vector<int> areas = AreasWithLinks();
    PortalSearch overPortals(graph);

    int inside = 0;
    int between = 0;
    int followed = 0;
    int fromPortals = 0;
    Excess insideExcess;
    Excess betweenExcess;
    for (int g = 0; g < kGoalsPerMap; ++g) {
        const int goal = areas[areas.size() * static_cast<size_t>(g) / kGoalsPerMap];
        const PlainSearch plain(graph, goal, [](int) { return true; });
        overPortals.SetGoal(goal);
        std::optional<PlainSearch> inCluster;
        int searchedCluster = 0;
        for (size_t s = 0; s < areas.size(); ++s) {
            const int start = areas[s];
            if (start == goal) continue;
            const auto where = testing::Message() << GetParam() << ": " << start << " to " << goal;
            const std::optional<AasRoute> route = AAS_AreaTravelTimeToGoalArea(start, nullptr, goal, kTravel);
            const int best = plain.TimeFrom(start);
            if (route) {
                ASSERT_GE(route->time, best) << where;
                ASSERT_TRUE(aasWorld->IsArea(LinkAt(route->reachability).area)) << where;
            }

            const int cluster = SharedCluster(start, goal);
            int withinCluster = kNoWay;
            if (cluster) {
                if (cluster != searchedCluster) {
                    inCluster.emplace(graph, goal, [cluster](int area) { return IsInCluster(area, cluster); });
                    searchedCluster = cluster;
                }
                withinCluster = inCluster->TimeFrom(start);
            }
            const int leastExpected = withinCluster != kNoWay ? withinCluster : overPortals.TimeFrom(start);
            ASSERT_EQ(route.has_value(), leastExpected != kNoWay) << where;
            if (!route) continue;
            ASSERT_GE(route->time, leastExpected) << where;
            if (withinCluster != kNoWay) {
                ++inside;
                insideExcess.Add(route->time, best);
            } else {
                ++between;
                betweenExcess.Add(route->time, best);
            }
            fromPortals += PortalOf(start) != nullptr;
            if (s % kFollowedShare == 0 || PortalOf(start)) {
                const int followedTime = TimeOfFollowing(start, goal);
                ASSERT_NE(followedTime, kNoWay) << where;
                if (withinCluster != kNoWay) {
                    ASSERT_GE(followedTime, route->time) << where;
                }
                ++followed;
            }
        }
    }
    // The figures say how much routing's rules cost against a search that may leave a cluster, crosses portals as any
    // other area and keeps one way on for each link.
    std::printf("%s: %d areas, %d links, %d clusters, %d portals; %d inside a cluster (%+.2f%% on average, at most "
                "%+.1f%%), %d between clusters (%+.1f%% on average, at most %+.1f%%), %d followed, %d from portals\n",
                GetParam(), aasWorld->areas.size(), aasWorld->reachabilities.size(), aasWorld->clusters.size(),
                aasWorld->portals.size(), inside, insideExcess.Average(), insideExcess.largest, between,
                betweenExcess.Average(), betweenExcess.largest, followed, fromPortals);
}

INSTANTIATE_TEST_SUITE_P(, RouteAgreement, testing::Values("atrium", "bastion", "proving"));

}  // namespace
