/*
 * Runs the link computation in slices, one per call of AAS_ReachabilityStep. `progress` carries
 * the state from call to call: AAS_BeginReachability sets the stage to kPairs, LinkSomePairs works
 * through the starting areas, and FinishLinks adds the links from ledges and entities in one go
 * and stores the result. The areas worth a weapon jump are flagged before the first slice, because
 * the pair loop reads those flags. AAS_AbandonReachability returns to idle from any stage.
 */
#include "engine/botlib/reach/reachability.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/botlib/physics/queries.h"
#include "engine/botlib/reach/rule_helpers.h"
#include "engine/botlib/reach/rules.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/map_entities.h"

namespace {

constexpr int kAreasPerFrame = 2000;
constexpr int kMillisecondsPerFrame = 1000;

/// In the order in which they are tried; the first that makes a link is the last.
constexpr bool (*kPairRules[])(int, int) = {AAS_LinkSwim, AAS_LinkLevelFloors, AAS_LinkStepBarrierLedge, AAS_LinkLadder,
                                            AAS_LinkJump};

/// The items that are worth the health that a rocket jump costs.
constexpr std::string_view kWeaponJumpPrizes[] = {
    "item_armor_body",
    "item_armor_combat",
    "item_health_mega",
    "weapon_grenadelauncher",
    "weapon_rocketlauncher",
    "weapon_lightning",
    "weapon_plasmagun",
    "weapon_railgun",
    "weapon_voz",
    "item_quad",
    "item_regen",
    "item_invulnerability",
};
constexpr Bounds kPrizeBox = Bounds::Around(kVecZero, 15);

enum class Stage { kDone, kPairs, kFinalSlice };

struct Progress {
    Stage stage = Stage::kDone;
    int nextArea = 1;
    int permillePrinted = 0;
    bool grapple = false;

    // Widened to 64 bits, as the product would overflow an int from area 2,147,484 on.
    int Permille() const { return static_cast<int>(int64_t{nextArea} * 1000 / aasWorld->areas.size()); }
} progress;

/// Where the entity lies, when it is a prize.
std::optional<int> AreaOfPrize(int entity) {
    const std::string_view className = B_TextOrEmpty(AAS_BSPEntityText(entity, "classname"));
    Vec3 origin;
    if (!std::count(std::begin(kWeaponJumpPrizes), std::end(kWeaponJumpPrizes), className)) return std::nullopt;
    if (!AAS_BSPEntityVector(entity, "origin", origin)) return std::nullopt;

    int spawnFlags;
    AAS_BSPEntityInt(entity, "spawnflags", spawnFlags);
    // A suspended item stays where the map puts it, while others are settled on the floor first.
    // An item in solid is reported but still looked up.
    if (!(spawnFlags & kItemSpawnSuspended) && !AAS_SettleToFloor(origin, kPrizeBox)) {
        BotLib_Message("%.*s in solid at (%1.1f %1.1f %1.1f)\n", ZARN_VIEW_ARGS(className), origin.x, origin.y,
                       origin.z);
    }
    Vec3 goal;
    return AAS_BestReachableArea(origin, kPrizeBox, goal);
}

void MarkWeaponJumpAreas() {
    int count = 0;
    const auto mark = [&count](int area) {
        aasWorld->areaSettings[area].flags |= AAS_AREAFLAG_WEAPONJUMP;
        // Counts marks, not areas: an area with two prizes adds 2.
        ++count;
    };
    for (int entity = AAS_BSPEntityAfter(0); entity; entity = AAS_BSPEntityAfter(entity)) {
        if (const std::optional<int> area = AreaOfPrize(entity)) mark(*area);
    }
    for (int area = 1; area < aasWorld->areas.size(); ++area) {
        if (AAS_AreaHasJumpPad(area)) mark(area);
    }
    BotLib_Message("%d weapon jump areas\n", count);
}

/// Most areas are thin air, which no rule but the grapple's looks at.
bool CanBeLinked(int area) { return AAS_AreaHoldsPlayer(area) || AAS_AreaHasFlag(area, AAS_AREAFLAG_LADDER); }

void LinkToOtherAreas(int from) {
    if (!CanBeLinked(from) || AAS_AreaHasJumpPad(from)) return;
    // A player who enters a teleporter is gone before he could walk out, so its area is linked
    // here only to others that carry a player away.
    const bool isTeleporter = AAS_AreaCarriesAway(from);
    for (int to = 1; to < aasWorld->areas.size(); ++to) {
        if (to == from || !CanBeLinked(to) || (isTeleporter && !AAS_AreaCarriesAway(to)) || AAS_LinkExists(from, to))
            continue;
        for (const auto rule : kPairRules) {
            if (rule(from, to)) break;
        }
    }
    if (isTeleporter) return;
    // This pass does not ask whether `to` can be linked, so areas of thin air come up here as
    // well.
    for (int to = 1; to < aasWorld->areas.size(); ++to) {
        if (!progress.grapple && !AAS_AreaHasFlag(to, AAS_AREAFLAG_WEAPONJUMP)) continue;
        // The check comes before both rules, so one pair may get a grapple link and a rocket jump
        // link.
        if (to == from || AAS_LinkExists(from, to)) continue;
        if (progress.grapple) AAS_LinkGrapple(from, to);
        AAS_LinkRocketJump(from, to);
    }
}

/// Stops after a tenth of a percent, so that the server goes on running and the console shows the progress.
void LinkSomePairs() {
    if (progress.nextArea == 1) BotLib_Message("calculating reachability...\n");
    const int startTime = BotLib_ProcessorClock();
    const int lastArea = std::min(aasWorld->areas.size(), progress.nextArea + kAreasPerFrame);
    while (progress.nextArea < lastArea) {
        LinkToOtherAreas(progress.nextArea++);
        // With 5000 areas a tenth of a percent is five areas, so a slice ends after five at most;
        // with fewer than 1000, each area ends a slice. The clock is read only between areas, so
        // one slow area can overrun the limit.
        if (progress.Permille() > progress.permillePrinted ||
            BotLib_ProcessorClock() - startTime > kMillisecondsPerFrame)
            break;
    }

    progress.permillePrinted = progress.Permille();
    BotLib_Message("\r%6.1f%%", progress.permillePrinted / 10.0);
    if (progress.nextArea < aasWorld->areas.size()) return;
    BotLib_Message("\nplease wait while storing reachability...\n");
    progress.stage = Stage::kFinalSlice;
}

void FinishLinks() {
    // Ledges come after the pairs because an existing link shuts out later ones between the same
    // areas. Run earlier, the drops would take the place of steps and jumps.
    for (int area = 1; area < aasWorld->areas.size(); ++area) {
        if (!AAS_AreaHasJumpPad(area)) AAS_LinkLedgeDrops(area);
    }
    AAS_LinkJumpPads();
    AAS_LinkTeleporters();
    AAS_LinkElevators();
    AAS_LinkBobbingPlatforms();
    // Releases the heap, so no rule may add a link after this.
    AAS_StoreLinks();
    progress.stage = Stage::kDone;
    BotLib_Message("calculating clusters...\n");
}

}  // namespace

void AAS_BeginReachability() {
    AAS_AbandonReachability();
    if (!AAS_WorldLoaded()) return;
    // The stage is still kDone here, so links that are already there are kept and the steps find
    // nothing to do.
    if (!aasWorld->reachabilities.empty() && BotLib_VarGetValue("forcereachability") == 0) return;
    progress = {.stage = Stage::kPairs, .grapple = BotLib_VarGetValue("grapplereach") != 0};
    aasWorld->needsSaving = true;
    AAS_SetupReachHeap();
    MarkWeaponJumpAreas();
}

bool AAS_ReachabilityStep() {
    if (!AAS_WorldLoaded() || progress.stage == Stage::kDone) return false;
    if (progress.stage == Stage::kPairs) {
        LinkSomePairs();
    } else {
        FinishLinks();
    }
    // The call that finishes the work still returns true; false comes with the next one.
    return true;
}

void AAS_AbandonReachability() {
    progress = {};
    AAS_ReleaseReachHeap();
}
