/*
 * Runs the points of Domination: players standing near a point push its value towards their side,
 * and owned points earn team score at a fixed interval. G_SpawnDomPoint registers a point in
 * `level.domPoints`; a moment later G_DomPointSettle drops it to the floor and starts its two
 * routines. G_DomPointFrame moves the value and changes the owner, while G_DomPointScore collects
 * the earnings until PayInterval pays them out for all points together. The defence bonus and the
 * choice of spawn places read the same list and owners.
 */
#include "game/server/modes/domination.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/math/random.h"
#include "game/server/entities/config_index.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/entities/spawn_keys.h"
#include "game/server/items/item_spawn.h"
#include "game/server/level/amounts.h"
#include "game/server/match/ranks.h"
#include "game/server/modes/credits.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/achievements.h"

// A point's `health` runs from red's end of the scale to blue's, its `count` is its radius, and its `activator` the
// player who will be credited with the capture. Its `modelindex2` is the team that owns it.

namespace {

constexpr int kFullValue = 1000;
constexpr int kValuePerPercent = 10;
constexpr int kFullPercent = kFullValue / kValuePerPercent;

constexpr int kCapturerPoints = 25;
constexpr int kHelperPoints = 15;
constexpr int kDefencePoints = 10;
constexpr float kDefenceRadius = 500;

constexpr int kPointsToDominate = 3;
constexpr int kHoldSecondsForAchievement = 30;
constexpr size_t kMaxSpawnChoices = 25;

/// The `weapon` of a point, for its icon.
enum PointStatus { kPointCalm, kPointInDistress, kPointDeadlocked };

struct Occupants {
    ClientList red;
    ClientList blue;

    bool AreOpposed() const { return !red.empty() && !blue.empty(); }
    const ClientList& Of(Team team) const { return team == kTeamRed ? red : blue; }
};

Team OwnerOf(const GameEntity& point) { return static_cast<Team>(point.state.modelindex2); }
// The list may hold points that are no longer in use, so callers have to check `inUse`.
std::span<GameEntity*> Points() { return {level.domPoints, static_cast<size_t>(level.domPointCount)}; }

int PointsOwnedBy(Team team) {
    int count = 0;
    for (const GameEntity* point : Points()) count += point->inUse && OwnerOf(*point) == team;
    return count;
}

// Finds the living red and blue players within the radius, measured from origin to origin.
// Comparing squares saves the root, and a player exactly on the edge counts as inside.
Occupants FindOccupants(const GameEntity& point) {
    Occupants occupants;
    const float reachSquared = Square(static_cast<float>(point.count));
    for (GameEntity& player : G_ClientEntities()) {
        const Team team = player.client->currentTeam;
        if (!player.client->IsConnected() || player.client->IsWatching() || player.health <= 0 || !IsRedOrBlue(team))
            continue;
        if (DistanceSquared(player.currentOrigin, point.currentOrigin) > reachSquared) continue;
        (team == kTeamRed ? occupants.red : occupants.blue).push_back(&player);
    }
    return occupants;
}

/// The first to arrive keeps the credit for as long as it stays and no enemy comes.
void ChooseCapturer(GameEntity& point, const Occupants& occupants) {
    const ClientList& takers = occupants.red.empty() ? occupants.blue : occupants.red;
    // The number of players taking the point, or 0 while both teams are there.
    point.state.otherEntityNum2 = occupants.AreOpposed() ? 0 : static_cast<int>(takers.size());
    if (occupants.AreOpposed()) {
        point.activator = nullptr;
    } else if (!takers.empty() && std::find(takers.begin(), takers.end(), point.activator) == takers.end()) {
        point.activator = takers[0];
    }
}

int64_t PushOf(size_t players, int step) {
    // Needed because `players` is unsigned and `players - 1` would wrap round to a huge number.
    if (players == 0) return 0;
    // The first player pushes with a full step and each further one adds g_domTeammateCapScale of
    // a step. With a step of 5, a scale of 0.5 and 3 players the push is 5 * (2 * 0.5 + 1) = 10.
    return G_Scaled(step, static_cast<float>(players - 1) * g_domTeammateCapScale.value + 1);
}

// Reads the percentage from `generic1`, so the caller must have updated that first. An unopposed
// point is in distress while it is neutral and partly taken, or while its value lies below
// g_domDistressThreshold; at 0 percent it is calm.
PointStatus StatusOf(const GameEntity& point, const Occupants& occupants) {
    if (occupants.AreOpposed())
        return occupants.red.size() == occupants.blue.size() ? kPointDeadlocked : kPointInDistress;
    const int percent = point.state.generic1;
    const bool isBeingTaken = OwnerOf(point) == kTeamFree && percent < kFullPercent;
    return percent != 0 && (isBeingTaken || percent < g_domDistressThreshold.integer) ? kPointInDistress : kPointCalm;
}

void LosePoint(GameEntity& point) {
    const Team owner = OwnerOf(point);
    point.state.modelindex2 = kTeamFree;
    if (g_domNeutralFlag.integer) {
        G_TeamSoundEvent(kTeamSoundPointCaptured, point.state.pos.trBase);
    } else {
        // Without a neutral phase the value jumps to the enemy's end, so that the check for a
        // capture later in the same frame hands the point over. A point lost by red goes to 1000,
        // which is blue's end.
        point.health = owner == kTeamRed ? kFullValue : -kFullValue;
    }
}

// Expects a neutral point whose value has reached one end; the sign tells the new owner, negative
// for red.
void CapturePoint(GameEntity& point, const Occupants& occupants) {
    const Team owner = point.health < 0 ? kTeamRed : kTeamBlue;
    point.state.modelindex2 = owner;
    GameEntity& sound = G_TeamSoundEvent(kTeamSoundPointCaptured);
    sound.state.modelindex2 = owner;
    sound.state.powerups = G_InWarmup() ? 0 : point.state.powerups;
    // During warmup the capturer does not get the sound event. There may be no capturer: if both
    // teams are present and contention is off, the larger push can still win the point, and then
    // all its takers are paid as helpers.
    if (G_InWarmup() && point.activator) G_SendToAllBut(sound, *point.activator);

    for (GameEntity* player : occupants.Of(owner)) {
        if (player == point.activator) {
            G_CreditCapture(*player, point.currentOrigin, kCapturerPoints);
        } else {
            ++player->client->assistCount;
            G_CreditAssist(*player, point.currentOrigin, kHelperPoints);
        }
    }
}

/// Whether this frame's change takes the point from its owner: the change runs against the owner (a contest runs
/// against whoever holds the point) while the owner's hold is down to less than a step. A crowd can push the value
/// past the middle in one frame; the owner then loses the point on the next push against it. A defender who steps
/// onto a point drained to the middle only wins its hold back.
bool TakesPointFromOwner(const GameEntity& point, int step, int64_t change, bool isContested) {
    const Team owner = OwnerOf(point);
    if (owner == kTeamFree) return false;
    // Turns the signs so that positive means in the owner's favour. For a red point at -3 with a
    // step of 5, a blue push of +5 becomes -5 and runs against the owner, and the hold of 3 is
    // less than 5, so the point is lost.
    const int towardOwner = owner == kTeamRed ? -1 : 1;
    const bool runsAgainstOwner = isContested || change * towardOwner < 0;
    return runsAgainstOwner && point.health * towardOwner < step;
}

void G_DomPointFrame(GameEntity& point) {
    const Occupants occupants = FindOccupants(point);
    ChooseCapturer(point, occupants);

    // The step makes g_domCapTime the seconds that one player needs from the middle to an end.
    // With frames of 25 ms and a setting of 5 the step is 5, and 1000 / 5 = 200 frames last 5
    // seconds. A setting of 0 or less stops all movement.
    const int step = g_domCapTime.integer > 0 ? level.frameMsec / g_domCapTime.integer : 0;
    const bool isContested = g_domNeutralFlag.integer && g_domEnableContention.integer && occupants.AreOpposed();
    // 1 for a value on red's side, -1 on blue's side and 0 in the middle.
    const int towardMiddle = (point.health < 0) - (point.health > 0);
    // A contested point drains towards the middle at the pace of two players, however many are
    // there. Otherwise the two pushes work against each other, and equal ones cancel out.
    const int64_t change = isContested ? towardMiddle * PushOf(2, step)
                                       : PushOf(occupants.blue.size(), step) - PushOf(occupants.red.size(), step);
    // Must be asked before the value moves. A hold of 7 with a step of 5 survives this push, but
    // would seem lost if it were measured afterwards.
    const bool takesFromOwner = TakesPointFromOwner(point, step, change, isContested);
    point.health = std::clamp(G_Saturated(point.health + change), -kFullValue, kFullValue);
    // Clients see where the push has brought the value; a change of hands shows from the next frame on.
    point.state.generic1 = std::abs(point.health) / kValuePerPercent;
    point.state.eventParm = point.health > 0 ? kTeamBlue : kTeamRed;
    // Comes after `generic1` is set, which StatusOf reads.
    point.state.weapon = StatusOf(point, occupants);
    // A value that is not being pushed cannot change the owner.
    if (change == 0) return;
    if (takesFromOwner || (isContested && point.health == 0)) LosePoint(point);
    // The test for a neutral point keeps an owned one at full value from being captured and paid
    // again while its team stands there.
    if (std::abs(point.health) == kFullValue && OwnerOf(point) == kTeamFree) CapturePoint(point, occupants);
}

/// A point that has gone from the map counts for whoever holds the first one.
int PointsHeldWith(Team team) {
    int count = 0;
    for (const GameEntity* point : Points()) count += !point->inUse || (team != kTeamFree && OwnerOf(*point) == team);
    return count;
}

/// Only the team that owns the map's first point can earn this.
void CreditDomination() {
    const Team team = OwnerOf(*level.domPoints[0]);
    if (PointsHeldWith(team) < kPointsToDominate) return;
    for (GameClient& client : G_PresentClients()) {
        if (client.currentTeam != team) continue;
        // The total before and after are compared so that the achievement comes once, on crossing
        // the mark. At 5 seconds per interval it is granted on going from 25 to 30, but not from
        // 30 to 35.
        const int before = client.domHoldSeconds;
        G_Raise(client.domHoldSeconds, g_domScoreRate.integer);
        if (before < kHoldSecondsForAchievement && client.domHoldSeconds >= kHoldSecondsForAchievement)
            G_GrantAchievement(client.Entity(), kAchievementDominationHold);
    }
}

Team Leader() {
    const int red = level.teamScores[kTeamRed];
    const int blue = level.teamScores[kTeamBlue];
    return red > blue ? kTeamRed : blue > red ? kTeamBlue : kTeamFree;
}

void PayInterval() {
    CreditDomination();
    const Team oldLeader = Leader();
    // Both teams are paid before the leader is looked up again, so a lead that exists merely
    // between the two payments is not announced. The exchange empties the collected points for the
    // next interval.
    for (const Team team : {kTeamRed, kTeamBlue})
        G_Raise(level.teamScores[team], std::exchange(level.domTickPoints[team], 0));
    level.domThinkCount = 0;
    // Drawing level gives kTeamFree and stays silent. From 10:10 to 10:12 blue's lead is
    // announced, from 10:12 to 12:12 nothing is.
    if (Leader() != oldLeader && Leader() != kTeamFree) {
        G_TeamSoundEvent(Leader() == kTeamRed ? kTeamSoundRedTookLead : kTeamSoundBlueTookLead);
    }
    G_CalculateRanks();
}

void G_DomPointScore(GameEntity& point) {
    // Set before the early return, so that the point keeps its rhythm through warmup and starts
    // scoring when the match runs.
    point.thinkTime = G_LevelTimePlusSeconds(g_domScoreRate.integer);
    if (G_InWarmup() || G_MatchEnded()) return;
    if (OwnerOf(point) != kTeamFree) ++level.domTickPoints[OwnerOf(point)];
    // Points report one by one, and the report that completes the count pays for all. With five
    // points that is the fifth.
    if (++level.domThinkCount >= level.domPointCount) PayInterval();
}

void G_DomPointSettle(GameEntity& point) {
    const FloorSearch floor = G_FindFloor(point.currentOrigin, kItemMins, G_ItemMaxs(true));
    // If no floor is found the point stays where the map put it.
    if (floor.found) G_PlaceEntityAt(point, floor.point);
    point.ThinkAt(G_LevelTimePlusSeconds(g_domScoreRate.integer), G_DomPointScore);
    point.frameAction = G_DomPointFrame;
    G_SysWorldLink(point);
}

/// Players farther away than this count as this far.
constexpr float kFarthestSquared = 100000000;

bool IsClearOfPlayers(const GameEntity& spot) {
    // With nobody alive this distance of 10000 units stands, so the spot counts as clear for any
    // smaller g_spawnMinDistance. Living players of both teams count.
    float nearestSquared = kFarthestSquared;
    for (const GameClient& client : G_PresentClients()) {
        if (client.ps.persistant[kPersistTeam] == kTeamSpectator || client.ps.stats[kStatHealth] <= 0) continue;
        nearestSquared = std::min(nearestSquared, DistanceSquared(client.ps.origin, spot.state.origin));
    }
    return nearestSquared > Square(g_spawnMinDistance.value);
}

}  // namespace

void G_SpawnDomPoint(GameEntity& entity) {
    if (G_GameType() != kGameDomination) return G_ReleaseEntity(entity);
    // Keeps the index used for `level.domPoints` below within the array.
    if (level.domPointCount == kMaxDomPoints) {
        G_ConsolePrintf("Ignoring Domination point beyond the five-point limit\n");
        return G_ReleaseEntity(entity);
    }
    entity.serverFlags |= kSendBroadcast;
    entity.health = 0;
    // Puts the radius into the entity state, as `count` itself lies outside it.
    entity.state.groundEntityNum = entity.count;
    entity.state.loopSound = G_SoundConfigIndex("sound/ambient/loop_elec_hum_01_short.wav");
    entity.state.modelindex = G_ModelConfigIndex("models/flag3/d_flag3.md3");
    // CapturePoint passes this identifier on with its sound event.
    entity.state.powerups = G_SpawnKeyInt("identifier");
    entity.ThinkAt(G_LevelTimePlus(1), G_DomPointSettle);
    level.domPoints[level.domPointCount++] = &entity;
    G_SysWorldLink(entity);
}

void G_DomFrame() {
    if (G_GameType() != kGameDomination) return;
    G_StoreConfigInt(kConfigRedPoints, PointsOwnedBy(kTeamRed));
    G_StoreConfigInt(kConfigBluePoints, PointsOwnedBy(kTeamBlue));
}

void G_DomDefenceBonus(GameEntity& attacker, const GameEntity& target) {
    for (const GameEntity* point : Points()) {
        if (!point->inUse || OwnerOf(*point) != attacker.client->currentTeam) continue;
        // The distance is taken from the victim, not from the attacker.
        if (Distance(point->currentOrigin, target.currentOrigin) >= kDefenceRadius) continue;
        if (!G_SysPotentiallyVisible(point->currentOrigin, target.currentOrigin)) continue;
        ++attacker.client->baseDefenceCount;
        // Returning here limits a kill to one bonus, even when several owned points are near.
        return G_AwardDefence(attacker, target, kDefencePoints);
    }
}

std::optional<SpawnPlace> G_DomSelectSpawn(const GameEntity& player) {
    FixedVector<GameEntity*, kMaxSpawnChoices> clear;
    size_t candidates = 0;
    for (const GameEntity* point : Points()) {
        if (!point->inUse || OwnerOf(*point) != player.client->currentTeam || !point->target) continue;
        for (GameEntity& spot : G_EntitiesNamed(point->target)) {
            // Counts the spots examined, not those found clear, so at most 25 are tested and
            // `clear` cannot overflow. The class is checked first, so other entities with the same
            // name use up no place.
            if (!spot.IsClass("info_player_deathmatch") || ++candidates > kMaxSpawnChoices) continue;
            if (IsClearOfPlayers(spot)) clear.push_back(&spot);
        }
    }
    // A single spot would be too easy to camp.
    if (clear.size() < 2) return std::nullopt;
    // With 4 clear spots a fraction of 0.6 gives index 2. A fraction of exactly 1 would give 4,
    // one past the end, which the next line turns into no choice.
    const size_t index = static_cast<size_t>(BG_RandomFraction() * static_cast<float>(clear.size()));
    if (index >= clear.size()) return std::nullopt;
    return SpawnPlace{clear[index], clear[index]->state.origin + kVecUp * kSpawnLift, clear[index]->state.angles};
}
