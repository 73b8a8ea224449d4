/*
 * Draws icons over places in the world, from two kinds of storage. The frame queue is refilled by
 * the queueing functions each frame and emptied once drawn, while dead teammates and pings come
 * from events and stay in their own lists until their time is up. Everything ends in
 * CG_DrawMarker, which projects the place and sizes the icon by distance. The flag and objective
 * functions only decide which marker the viewer should see, and where.
 */
#include "game/client/overlays/markers.h"

#include <algorithm>

#include "abi/game/powerups.h"
#include "game/client/hud/hud.h"
#include "game/client/overlays/screen.h"
#include "game/client/settings/cvars.h"
#include "game/shared/player_body.h"

namespace {

constexpr size_t kMaxMarkers = 32;
constexpr float kAbovePlayer = 48;
constexpr float kAboveFlag = 64;
constexpr float kMaxPixels = 65536;
constexpr int kMaxDeadTeammateTime = 5000;
constexpr int kNobody = -1;

constexpr Color kDeadTeammateColour = {1, 0, 0, 1};
constexpr Color kQuadHogColour = {1, 0.75f, 0, 1};

struct MarkerQueueEntry {
    Vec3 position;
    MarkerSizes sizes;
    Color colour;
    ShaderHandle shader;
};

struct TimedMarker {
    MarkerQueueEntry looks;
    int startTime;
    int duration;
    int fadeStart;  ///< As an age.
    /// Those who know anyway are not shown it.
    int hiddenFromClient = kNobody;
    int hiddenFromTeam = kNobody;
};

using TimedMarkers = FixedVector<TimedMarker, kMaxMarkers>;

FixedVector<MarkerQueueEntry, kMaxMarkers> frameQueue;
/// Markers that no frame has drawn, as under the scoreboard of the intermission, must not pile up.
int queuedFrame;
TimedMarkers deadTeammates;
TimedMarkers pings;

// The ranges meet at 16, so the largest size can't fall below the smallest: settings of 64 and 1
// become 32 and 2.
MarkerSizes LimitedSizes(float largest, float smallest) {
    return {B_ClampFloat(16, 32, largest), B_ClampFloat(2, 16, smallest)};
}

MarkerSizes TeammateSizes() { return LimitedSizes(cg_teammatePOIsMaxWidth.value, cg_teammatePOIsMinWidth.value); }

// The first call in a new frame clears what an undrawn frame left behind; later calls in that
// frame find the same number and keep the queue.
void DropStaleQueue() {
    if (queuedFrame != cg.clientFrame) frameQueue.clear();
    queuedFrame = cg.clientFrame;
}

void DropExpired(TimedMarkers& markers) {
    // Goes backwards so that an erased entry doesn't shift those still to be visited. Durations
    // differ between markers, so the whole list has to be checked.
    for (size_t i = markers.size(); i-- > 0;) {
        if (!B_InRange(cg.time - markers[i].startTime, markers[i].duration)) markers.erase_at(i);
    }
}

void Add(TimedMarkers& markers, const TimedMarker& marker) {
    DropExpired(markers);
    markers.push_back(marker);
}

void DrawTimed(TimedMarkers& markers) {
    DropExpired(markers);
    for (const TimedMarker& marker : markers) {
        // The default of kNobody matches no client and no team, so such a marker is shown to
        // everyone.
        if (marker.hiddenFromClient == CG_ViewedClient()) continue;
        if (CG_IsTeamGame() && marker.hiddenFromTeam == CG_ViewedTeam()) continue;
        const int age = cg.time - marker.startTime;
        Color colour = marker.looks.colour;
        // With a duration of 4000 and a fade from 1000, age 2500 gives 1500 / 3000 = 0.5. A marker
        // whose fade starts at its full duration expires before it could get here, so the divisor
        // is never 0.
        if (age > marker.fadeStart) {
            colour.a =
                static_cast<float>(marker.duration - age) / static_cast<float>(marker.duration - marker.fadeStart);
        }
        CG_DrawMarker(marker.looks.position, marker.looks.sizes, colour, marker.looks.shader);
    }
}

const Color& ColourOfTeam(int team) { return team == kTeamRed ? kRedMarkerColour : kBlueMarkerColour; }

void QueueAboveFlag(Vec3 origin, const Color& colour, ShaderHandle shader) {
    CG_QueueMarker(origin + kVecUp * kAboveFlag, CG_MarkerSizes(1), colour, shader);
}

void CG_QueueFlagSlotMarker(Team slot, const Color& colour, ShaderHandle shader) {
    if (cg.flagPositions[slot].valid) QueueAboveFlag(cg.flagPositions[slot].origin, colour, shader);
}

/// Whether a player of `team` has any business with a flag that stands at its base.
bool IsRestingFlagMarked(Team team, bool ownFlag) {
    if (cgs.gameType == kGameAttackDefend) {
        const Team attackers = CG_RoundTurn() == 0 ? kTeamRed : kTeamBlue;
        // Attackers are shown the enemy's flag and defenders their own. For an attacker, ownFlag
        // must be false to differ from the true on the right.
        return ownFlag != (team == attackers);
    }
    // Your own resting flag loses its marker while the viewed player carries the enemy's, since
    // QueueCarrierGoal then marks that same base as the place to go.
    return !ownFlag || !cg.snap->player.powerups[team == kTeamRed ? kPowerupBlueFlag : kPowerupRedFlag];
}

void QueueCarrierGoal(Team team, int powerups) {
    const bool oneFlag = cgs.gameType == kGameOneFlag;
    const auto queue = [](Team base, Team colour) {
        CG_QueueFlagSlotMarker(base, ColourOfTeam(colour), cgs.media.captureMarker);
    };
    // A neutral flag goes to the enemy's base in one flag and to the carrier's own base elsewhere;
    // the marker has the carrier's colour in both cases.
    if ((powerups & PowerupBit(kPowerupNeutralFlag)) && IsRedOrBlue(team)) {
        return queue(oneFlag ? OpposingTeam(team) : team, team);
    }
    if (!(powerups & (PowerupBit(kPowerupRedFlag) | PowerupBit(kPowerupBlueFlag)))) return;
    const Team owner = powerups & PowerupBit(kPowerupBlueFlag) ? kTeamBlue : kTeamRed;
    // Outside one flag, a carried blue flag leads to the red base, marked in red. In one flag, it
    // leads to the blue base instead.
    const Team goal = oneFlag ? owner : OpposingTeam(owner);
    queue(goal, goal);
}

}  // namespace

// The factor is applied after the limits, so a result may lie outside them: 0.75 of a smallest
// size of 2 is 1.5.
MarkerSizes CG_MarkerSizes(float factor) {
    const MarkerSizes sizes = LimitedSizes(cg_poiMaxWidth.value, cg_poiMinWidth.value);
    return {sizes.largest * factor, sizes.smallest * factor};
}

void CG_DrawMarker(Vec3 position, MarkerSizes sizes, const Color& colour, ShaderHandle shader) {
    if (!shader) return;
    const std::optional<Vec2> foot = CG_ScreenPosition(position);
    // A second point, half the icon's largest size further along the view's up axis, shows how
    // many pixels that half covers at this distance. Doubling the gap gives the full size,
    // whichever way the view is pitched.
    const std::optional<Vec2> middle = CG_ScreenPosition(position + cg.scene.viewAxis[kAxisUp] * (sizes.largest / 2));
    if (!foot || !middle) return;
    // The smallest size is a floor, so a distant icon stops shrinking. The icon is centred over
    // the foot and stands on it.
    const float size = std::max(sizes.smallest * cgs.screen.xScale, 2 * B_AbsFloat(middle->y - foot->y));
    const Vec2 corner = {foot->x - size / 2, foot->y - size};
    // Comparisons with a value that is not a number are false, so a failed calculation is refused
    // here along with huge ones.
    const bool sane =
        size > 0 && size < kMaxPixels && B_AbsFloat(corner.x) <= kMaxPixels && B_AbsFloat(corner.y) <= kMaxPixels;
    if (sane) CG_DrawTintedRect(corner.x, corner.y, size, size, colour, shader);
}

void CG_QueueMarker(Vec3 position, MarkerSizes sizes, const Color& colour, ShaderHandle shader) {
    DropStaleQueue();
    frameQueue.push_back({position, sizes, colour, shader});
}

void CG_QueueTeammateMarker(Vec3 position, const Color& colour, ShaderHandle shader) {
    CG_QueueMarker(position + kVecUp * kAbovePlayer, TeammateSizes(), colour, shader);
}

void CG_QueueFlagItemMarker(const ClientEntity& flag, const ItemRecord& item) {
    const bool neutral = item.tag == kPowerupNeutralFlag;
    const bool contested = cgs.gameType == kGameAttackDefend
                               ? CG_RoundState() > 0
                               : cgs.gameType == kGameCaptureTheFlag && flag.current.modelindex2 != 1;
    // Here only a neutral flag is marked, whatever cg_flagPOIs says. In attack and defend this
    // holds until the round state rises above 0.
    if (!contested) {
        if (neutral) QueueAboveFlag(flag.drawOrigin, kColorWhite, cgs.media.captureMarker);
        return;
    }
    if (!cg_flagPOIs.integer) return;

    const int team = cgs.clients[cg.clientNum].team;
    const bool away = flag.current.modelindex2 != 0;
    const bool ownFlag = item.tag == team;
    // A neutral flag, or a viewer on neither side, gets the plain status icon, and only while the
    // flag is away. Players of a side get attack or defend markers instead.
    if (neutral || !IsRedOrBlue(team)) {
        const ShaderHandle icon = CG_FlagStatusIcon(neutral ? kFlagSlotNeutral : item.tag, kFlagDropped);
        if (away) QueueAboveFlag(flag.drawOrigin, kColorWhite, icon);
    } else if (away || IsRestingFlagMarked(static_cast<Team>(team), ownFlag)) {
        QueueAboveFlag(flag.drawOrigin, ColourOfTeam(item.tag),
                       ownFlag ? cgs.media.defendMarker : cgs.media.attackMarker);
    }
}

void CG_QueueObjectiveMarkers(const ClientEntity& player) {
    const entityState& state = player.current;
    if (state.number != CG_ViewedClient()) return;
    const Team team = static_cast<Team>(cgs.clients[state.number].team);
    // Only a player with skulls to deliver is pointed to the enemy's base.
    if (cgs.gameType == kGameHarvester && IsRedOrBlue(team) && SkullCount(state.generic1) != 0) {
        CG_QueueFlagSlotMarker(OpposingTeam(team), ColourOfTeam(OpposingTeam(team)), cgs.media.harvesterCaptureMarker);
    }
    // In capture the flag, the carrier gets no goal marker while their own flag is away from its
    // base. IsRedOrBlue comes first because team then indexes flagStatus.
    const bool ownFlagAway =
        cgs.gameType == kGameCaptureTheFlag && IsRedOrBlue(team) && cgs.flagStatus[team] > kFlagAtBase;
    if (cg_flagPOIs.integer && !ownFlagAway) QueueCarrierGoal(team, state.powerups);
}

void CG_AddDeadTeammateMarker(const ClientEntity& obituary) {
    const int victim = obituary.current.otherEntityNum;
    if (!CG_IsTeamGame() || cgs.gameType == kGameRedRover || cgs.gameType == kGameFreezeTag) return;
    // CG_ValidClient has to come before the lookup, as the victim's number arrives in the event.
    if (victim == cg.clientNum || !CG_ValidClient(victim) || cgs.clients[victim].team != CG_ViewedTeam()) return;
    const int duration = std::min(cg_drawDeadFriendTime.integer, kMaxDeadTeammateTime);
    const Vec3 position = obituary.current.pos.trBase + kVecUp * kAbovePlayer;
    // The fade starts at the full duration, so this marker keeps its alpha to the end. It stays
    // where the teammate died, for 5 seconds at most.
    Add(deadTeammates, {.looks = {position, TeammateSizes(), kDeadTeammateColour, cgs.media.friendDeadSprite},
                        .startTime = cg.time,
                        .duration = duration,
                        .fadeStart = duration});
}

void CG_AddTimedMarker(const ClientEntity& event) {
    constexpr float kCarrierSizeFactor = 0.75f;
    if (cgs.gameType == kGameRace && CG_IsFreeSpectator()) return;
    const entityState& state = event.current;
    const Vec3 overHead = event.drawOrigin + kVecUp * kAbovePlayer;
    // The event carries the lifetime in powerups and, in generic1, the client or team that is not
    // to see the marker. Fading starts after a quarter of the lifetime.
    TimedMarker marker = {.startTime = cg.time, .duration = state.powerups, .fadeStart = state.powerups / 4};
    if (CG_HasGameFlag(kCustomQuadHog)) {
        marker.looks = {overHead, CG_MarkerSizes(1), kQuadHogColour, cgs.media.quadHogMarker};
        marker.hiddenFromClient = state.generic1;
    } else if (CG_HasGameFlag(kCustomInfection)) {
        marker.looks = {overHead, CG_MarkerSizes(1), kColorWhite, cgs.media.infectedMarker};
        marker.hiddenFromTeam = state.generic1;
    } else {
        marker.looks = {event.drawOrigin + kVecUp * kAboveFlag, CG_MarkerSizes(kCarrierSizeFactor), kColorWhite,
                        cgs.media.neutralCarrierSprite};
        marker.hiddenFromTeam = state.generic1;
    }
    Add(pings, marker);
}

void CG_DrawWorldMarkers() {
    DropStaleQueue();
    for (const MarkerQueueEntry& entry : frameQueue)
        CG_DrawMarker(entry.position, entry.sizes, entry.colour, entry.shader);
    // Emptied at once, so a second draw in the same frame doesn't repeat these markers. The timed
    // lists are kept for later frames.
    frameQueue.clear();
    DrawTimed(deadTeammates);
    DrawTimed(pings);
}

void CG_ClearMarkers() {
    frameQueue.clear();
    deadTeammates.clear();
    pings.clear();
}
