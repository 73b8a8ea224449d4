/*
 * Divides the areas into clusters by flooding along their links up to portal areas, and stores the
 * resulting tables in aasWorld. AAS_BuildClusters has the portals marked first; RunPasses then
 * tries one ClusterPass after another, and a pass that removes a portal fails, so that the next
 * starts afresh without it. The steps share their state through the area settings: cluster is 0
 * for an unplaced area, positive for an inner area and a negated portal number for a portal. Entry
 * 0 of the portal and cluster tables is a filler, so that 0 can mean none.
 */
#include "engine/botlib/reach/clusters.h"

#include <algorithm>

#include "engine/botlib/reach/portal_search.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/log.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr size_t kMaxPortals = 65536;
constexpr size_t kMaxClusters = 65536;
constexpr size_t kMaxPortalIndex = 65536;
/// What routing keeps for each pair of areas in a cluster.
constexpr int kBytesPerRoute = 3;

AasAreaSettings& SettingsOf(int area) { return aasWorld->areaSettings[area]; }
bool HasLinks(int area) { return SettingsOf(area).reachabilityCount > 0; }
bool IsUnplaced(int area) { return SettingsOf(area).cluster == 0 && !AAS_AreaIsPortal(area); }

/// One attempt to flood clusters between the present portals. It fails at the first portal that is of no use, which
/// it takes away.
class ClusterPass {
public:
    // Clears what an earlier pass left, portal numbers included; Enter would take a stale positive
    // number for a cluster of this pass.
    ClusterPass() {
        for (AasAreaSettings& area : aasWorld->areaSettings) area.cluster = 0;
    }

    bool Run() {
        CreatePortals();
        for (int area = 1; area < aasWorld->areas.size(); ++area) {
            if (IsUnplaced(area) && HasLinks(area) && !BuildCluster(area)) return false;
        }
        // Must wait until the clusters are flooded, since a portal gains its back cluster only
        // when a second one reaches it. all_of stops at the first portal that fails, so a pass
        // removes no more than one.
        return std::all_of(portals_.begin() + 1, portals_.end(),
                           [this](const AasPortal& portal) { return JoinsTwoClusters(portal); });
    }

    /// Whether another pass would come out differently.
    bool RemovedPortal() const { return removedPortal_; }

    void Store() const {
        aasWorld->portals = BotArray<AasPortal>::ZoneCopyOf(portals_);
        aasWorld->portalIndex = BotArray<int32_t>::ZoneCopyOf(portalIndex_);
        aasWorld->clusters = BotArray<AasCluster>::ZoneCopyOf(clusters_);
    }

private:
    int CurrentCluster() const { return static_cast<int>(clusters_.size()) - 1; }

    void CreatePortals() {
        for (int area = 1; area < aasWorld->areas.size(); ++area) {
            if (!AAS_AreaIsPortal(area)) continue;
            if (portals_.size() == kMaxPortals) return AAS_ReportWorldError("AAS_MAX_PORTALS\n");
            // EnterPortal finds portals by binary search and needs this ascending order of areas.
            portals_.push_back({.area = area});
        }
    }

    // The result is false in every case, so that callers can hand it on as the failure of the
    // pass. Only the portal bit is cleared; the AAS_CONTENTS_DETOURMARK bit stays.
    bool RemovePortal(int area, const char* reason) {
        SettingsOf(area).contents &= ~AAS_CONTENTS_CLUSTERPORTAL;
        BotLib_LogWrite("portal area %d %s\r\n", area, reason);
        removedPortal_ = true;
        return false;
    }

    bool JoinsTwoClusters(const AasPortal& portal) {
        if (!portal.frontCluster) return RemovePortal(portal.area, "has no front cluster");
        return portal.backCluster || RemovePortal(portal.area, "has no back cluster");
    }

    bool BuildCluster(int seed) {
        if (clusters_.size() == kMaxClusters) {
            AAS_ReportWorldError("AAS_MAX_CLUSTERS\n");
            return false;
        }
        clusters_.push_back({.firstPortal = static_cast<int>(portalIndex_.size())});
        if (!AAS_FloodClusterAreas_r(seed) || !FloodStrays()) return false;
        // Areas with links get the lowest numbers, and the count taken between the two calls marks
        // where they end. With five inner areas and one portal that have links and two areas
        // without, the numbers are 0 to 4, 5, then 6 and 7, and reachabilityAreaCount is 6.
        NumberAreas(true);
        clusters_.back().reachabilityAreaCount = clusters_.back().areaCount;
        NumberAreas(false);
        return true;
    }

    /// Follows links, depth first, up to the portals.
    bool AAS_FloodClusterAreas_r(int seed) {
        for (BotVector<int> pending = {seed}; !pending.empty();) {
            const int area = pending.back();
            pending.pop_back();
            if (!Enter(area, pending)) return false;
        }
        return true;
    }

    bool Enter(int area, BotVector<int>& pending) {
        if (!aasWorld->IsArea(area)) {
            AAS_ReportWorldError("AAS_FloodClusterAreas_r: areanum out of range\n");
            return false;
        }
        int32_t& cluster = SettingsOf(area).cluster;
        if (cluster == CurrentCluster()) return true;
        // A portal holds 0 or a negative number here and so passes this test, as it must: it may
        // border on two clusters.
        if (cluster > 0) {
            AAS_ReportWorldError("cluster %d touched cluster %d at area %d\n", CurrentCluster(), cluster, area);
            return false;
        }
        if (AAS_AreaIsPortal(area)) return EnterPortal(area);
        cluster = CurrentCluster();
        const std::span<const AasReachability> links = aasWorld->LinksOf(area);
        // Pushed in reverse so that the first link is popped first, as in a recursive walk: links
        // to 5, 7 and 9 go on as 9, 7, 5.
        for (auto link = links.rbegin(); link != links.rend(); ++link) pending.push_back(link->area);
        return true;
    }

    // Puts the portal on the current cluster's list but does not follow its links, which is what
    // ends the flood there. The first cluster to arrive becomes the front, the second the back,
    // and a third gets the portal removed.
    bool EnterPortal(int area) {
        const auto portal = std::partition_point(portals_.begin(), portals_.end(),
                                                 [area](const AasPortal& other) { return other.area < area; });
        if (portal == portals_.end() || portal->area != area) {
            AAS_ReportWorldError("no portal of area %d\n", area);
            return true;
        }
        // Several links of one cluster can lead to the same portal. Without this test the second
        // arrival would fill the back side with the cluster that is already in front.
        if (portal->frontCluster == CurrentCluster() || portal->backCluster == CurrentCluster()) return true;
        if (portal->backCluster) return RemovePortal(area, "is separating more than two clusters");
        (portal->frontCluster ? portal->backCluster : portal->frontCluster) = CurrentCluster();

        const int number = static_cast<int>(portal - portals_.begin());
        SettingsOf(area).cluster = -number;
        if (portalIndex_.size() == kMaxPortalIndex) {
            AAS_ReportWorldError("AAS_MAX_PORTALINDEXSIZE\n");
            return true;
        }
        portalIndex_.push_back(number);
        ++clusters_.back().portalCount;
        return true;
    }

    /// Takes in the areas that lead into the cluster but cannot be reached from it. After each one the search starts
    /// again from the first area, since an earlier one may lead into the cluster now; that order decides the order of
    /// the cluster's portals.
    bool FloodStrays() {
        // Any positive cluster will do: each earlier cluster took in its own strays before it was
        // finished, so a hit can only come from the current one.
        const auto leadsIn = [](const AasReachability& link) { return SettingsOf(link.area).cluster > 0; };
        for (int area = 1; area < aasWorld->areas.size(); ++area) {
            const std::span<const AasReachability> links = aasWorld->LinksOf(area);
            if (!IsUnplaced(area) || std::none_of(links.begin(), links.end(), leadsIn)) continue;
            if (!AAS_FloodClusterAreas_r(area)) return false;
            area = 0;
        }
        return true;
    }

    void NumberAreas(bool withLinks) {
        AasCluster& cluster = clusters_.back();
        for (int area = 1; area < aasWorld->areas.size(); ++area) {
            if (SettingsOf(area).cluster == CurrentCluster() && HasLinks(area) == withLinks)
                SettingsOf(area).clusterArea = cluster.areaCount++;
        }
        // A portal is numbered once in each of its clusters, in slot 0 of clusterArea for the
        // front and slot 1 for the back. The current cluster's portals are the tail of the index
        // because clusters are built one at a time.
        for (const int number : std::span(portalIndex_).last(static_cast<size_t>(cluster.portalCount))) {
            AasPortal& portal = portals_[static_cast<size_t>(number)];
            if (HasLinks(portal.area) == withLinks)
                portal.clusterArea[portal.frontCluster != CurrentCluster()] = cluster.areaCount++;
        }
    }

    BotVector<AasPortal> portals_ = BotVector<AasPortal>(1);  ///< In the order of their areas.
    BotVector<int32_t> portalIndex_;
    BotVector<AasCluster> clusters_ = BotVector<AasCluster>(1);
    bool removedPortal_ = false;
};

// Portals come from the detour mark, from a portal bit that is already set and from the doorway
// test. The mark is copied back onto them before the passes run, so a later run over the same
// contents starts from the full set again, including portals that RemovePortal dropped.
void MarkPortals() {
    int forced = 0;
    for (int area = 1; area < aasWorld->areas.size(); ++area) {
        if (AAS_AreaHasContents(area, AAS_CONTENTS_DETOURMARK)) SettingsOf(area).contents |= AAS_CONTENTS_CLUSTERPORTAL;
        if (!AAS_AreaIsPortal(area)) continue;
        BotLib_LogWrite("area %d is a forced portal area\r\n", area);
        ++forced;
    }
    BotLib_Message("%6d forced portal areas\n", forced);

    int found = 0;
    for (int area = 1; area < aasWorld->areas.size(); ++area) found += AAS_MarkPortalIfDoorway(area);
    BotLib_Message("\r%6d possible portal areas\n", found);

    for (int area = 1; area < aasWorld->areas.size(); ++area) {
        if (AAS_AreaIsPortal(area)) SettingsOf(area).contents |= AAS_CONTENTS_DETOURMARK;
    }
}

/// Each pass but the last takes a portal away, so there is an end to them.
bool RunPasses() {
    BotLib_Message("\r%6d removed portal areas", 0);
    for (int number = 0;; ++number) {
        BotLib_Message("\r%6d", number);
        ClusterPass pass;
        if (pass.Run()) {
            pass.Store();
            return true;
        }
        // Without a removal the next pass would see the same world and fail in the same way.
        if (!pass.RemovedPortal()) return false;
    }
}

void PrintSummary() {
    const int portalCount = aasWorld->portals.size();
    for (int portal = 1; portal < portalCount; ++portal)
        BotLib_LogWrite("portal %d: area %d\r\n", portal, aasWorld->portals[portal].area);
    BotLib_Message("%6d portals created\n", portalCount);
    BotLib_Message("%6d clusters created\n", aasWorld->clusters.size());

    int total = 0;
    double routes = 0;
    for (int cluster = 1; cluster < aasWorld->clusters.size(); ++cluster) {
        const int count = aasWorld->clusters[cluster].reachabilityAreaCount;
        BotLib_Message("cluster %d has %d reachability areas\n", cluster, count);
        total += count;
        // A cluster of 100 such areas, with 10 entries in the portal table, adds 100 * 110 = 11000
        // routes, which count as 33000 bytes.
        routes += static_cast<double>(count) * (count + portalCount);
    }
    BotLib_Message("%6i total reachability areas\n", total);
    BotLib_Message("%6i AAS memory/CPU usage (the lower the better)\n", B_FloatToInt(routes * kBytesPerRoute));
}

}  // namespace

void AAS_BuildClusters() {
    if (!AAS_WorldLoaded()) return;
    const bool forced = BotLib_VarGetValue("forceclustering") != 0 || BotLib_VarGetValue("forcereachability") != 0;
    if (!aasWorld->clusters.empty() && !forced) return;

    MarkPortals();
    const bool built = RunPasses();
    BotLib_Message("\n");
    // A file without routes is not written: the next load would take it for finished.
    aasWorld->needsSaving = built;
    if (built) return PrintSummary();
    AAS_ReportWorldError("can't divide %s into clusters\n", aasWorld->fileName);
    // A pass that is not run has cleared the cluster numbers and holds only the filler entries, so
    // the stored tables agree with areas that belong to no cluster.
    ClusterPass().Store();
}
