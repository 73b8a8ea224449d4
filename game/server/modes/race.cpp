/*
 * Times players over a course of touch triggers. Map entities or the racepoint command set the
 * points up, and from then on G_RacePointTouch drives each run: the start arms it, the expected
 * next point moves it on, and the finish ranks it. A run's state lives in the GameClient, which
 * holds raw pointers to the next two points, so clearing the course has to end the runs. Scores
 * are times in milliseconds, lower being better, and kRaceNoTime stands for none. G_RaceLevelInit
 * has to come before the first point is set up, as it resets the counts that limit them.
 */
#include "game/server/modes/race.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/server/entities/config_index.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/level/level.h"
#include "game/server/match/ranks.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/event_documents.h"

// A course is a chain of points: the start has no `targetname`, and the finish no `target`.

namespace {

constexpr char kPointClass[] = "race_point";
constexpr Vec3 kPointMins = {-40, -40, -15};
constexpr Vec3 kPointMaxs = {40, 40, 128};
/// A run does not start again while the player is still leaving the start.
constexpr int kRestartGuardMsec = 1000;
constexpr float kPlacedBelowPlayer = 8;
constexpr size_t kPlacedNameSize = 8;

int racePointCount;   ///< Set up since the level began, cleared ones included.
int raceEditorCount;  ///< Placed by command since the last clearing.
GameEntity* raceLastPlaced;
// Entities point into this array for their targetname and target, so a name has to outlive the
// command that made it. The index stays in range because raceEditorCount never exceeds
// racePointCount, which PlacePoint checks against kMaxRacePoints.
char placedNames[kMaxRacePoints][kPlacedNameSize];

int NumberOf(const GameEntity* point) { return point ? point->Number() : -1; }

// Null when the point has no target, when nothing answers to it, or when the entity found is not a
// race point; HeadOnFrom takes each of these as a break in the course.
GameEntity* PointAfter(const GameEntity& point) {
    GameEntity* next = B_TextOrEmpty(point.target).empty() ? nullptr : G_PickTarget(point.target);
    return next && B_SameText(next->classname, kPointClass) ? next : nullptr;
}

// Leaves the score, the best splits and raceLastTime alone, so giving up a run costs no earlier
// result.
void EndRun(GameClient& client) {
    client.raceActive = false;
    client.raceNextPoint = client.raceFollowingPoint = nullptr;
}

/// Ends the run and gives false when the course breaks off.
bool HeadOnFrom(GameClient& client, const GameEntity& point) {
    GameEntity* next = PointAfter(point);
    if (!next) {
        EndRun(client);
        return false;
    }
    client.raceNextPoint = next;
    if (next->target) client.raceFollowingPoint = PointAfter(*next);
    return true;
}

// Gives the state by reference, so that ProgressEvent can add the points to the same event.
entityState& RaceEvent(const GameClient& client, EntityEvent type, int time, bool flag) {
    entityState& event = G_BroadcastEvent(client.ps.origin, type).state;
    event.clientNum = client.Number();
    event.time = time;
    event.generic1 = flag;
    return event;
}

// Reads the next points from the client, so HeadOnFrom has to run first. A missing point goes out
// as -1.
void ProgressEvent(const GameClient& client, EntityEvent type, int time, bool flag) {
    entityState& event = RaceEvent(client, type, time, flag);
    event.otherEntityNum = client.raceCheckpoint;
    event.otherEntityNum2 = NumberOf(client.raceNextPoint);
    event.powerups = NumberOf(client.raceFollowingPoint);
}

void StartRun(GameClient& client, const GameEntity& start) {
    // playTimer restarts at 0 with the run: a touch at 400 ms is ignored, one at 1200 ms starts
    // the run afresh. Without an active run the timer does not matter.
    if (client.raceActive && client.playTimer < kRestartGuardMsec) return;
    if (!HeadOnFrom(client, start)) return;
    // A 0 means no split, so times of the last run must not linger behind the checkpoints this one
    // reaches.
    std::fill_n(client.raceSplits, kMaxRacePoints, 0);
    client.playTimer = 0;
    ProgressEvent(client, EV_RACE_START, level.levelTime, false);
    client.raceCheckpoint = 0;
    client.raceStartTime = level.levelTime;
    client.raceActive = true;
    client.raceKnocked = false;
}

void PassCheckpoint(GameClient& client, const GameEntity& point) {
    // Both split arrays have kMaxRacePoints places, so a course that loops through more
    // checkpoints than that ends the run here instead of writing past them.
    if (client.raceCheckpoint == kMaxRacePoints) return EndRun(client);
    // Read before raceCheckpoint moves on, since both arrays share the index. With a best of 12000
    // and a playTimer of 11500 the event carries -500 and a set flag. Without a best it carries 0
    // and a cleared flag, which tells a missing comparison from an equal time.
    const int best = client.raceBestSplits[client.raceCheckpoint];
    client.raceSplits[client.raceCheckpoint++] = client.playTimer;
    if (HeadOnFrom(client, point))
        ProgressEvent(client, EV_RACE_CHECKPOINT, best ? client.playTimer - best : 0, best != 0);
}

/// Whoever sets a time first keeps it, so that the ranking has no ties.
int UniqueTime(int time) {
    // One pass is enough because the ranking runs from the lowest time up: 30000 against 30000,
    // 30001 and 30005 becomes 30001, then 30002, and stays there. The player's own best takes part
    // if ranked, so equalling it counts as 1 ms slower. The bound keeps the steps from going
    // beyond kRaceNoTime.
    for (const int number : level.RankedPlayers()) {
        if (time == gameClients[number].Score() && time < kRaceNoTime) ++time;
    }
    return time;
}

void FinishRun(GameEntity& player) {
    GameClient& client = *player.client;
    const int time = UniqueTime(client.playTimer);
    // A time pushed up to the sentinel would read as no time at all, so the run ends without a
    // result.
    if (time == kRaceNoTime) return EndRun(client);
    client.raceLastTime = client.playTimer = time;
    G_StatsRaceComplete(player, time, client.raceKnocked);
    // Compares with the ranking from before this run, so it must come ahead of the new score and
    // G_CalculateRanks. The count guards against an empty ranking.
    if (level.playingCount > 0 && time < gameClients[level.rankedClients[0]].Score()) {
        G_BroadcastEvent(client.ps.origin, EV_NEW_HIGH_SCORE);
    }

    RaceEvent(client, EV_RACE_FINISH, time, true);
    // G_RaceInit sets the score to kRaceNoTime, so a first finish under that value counts as a
    // personal best. The splits are copied along with the score, because later checkpoints are
    // compared with the run that set it.
    if (time < client.Score()) {
        client.ps.persistant[kPersistScore] = time;
        std::copy_n(client.raceSplits, kMaxRacePoints, client.raceBestSplits);
        G_SendPrint(kAllClients, "^1Personal best! ^7%s^7 finished the race in in %s\n", client.playerName,
                    G_ClockText(time));
    } else {
        G_SendPrint(kAllClients, "%s^7 finished the race in %s\n", client.playerName, G_ClockText(time));
    }
    client.raceNextPoint = nullptr;
    client.raceActive = false;
    G_CalculateRanks();
}

void G_RacePointTouch(GameEntity& point, GameEntity& player) {
    if (!player.client || G_CountingDown()) return;
    GameClient& client = *player.client;
    if (!point.targetname) return StartRun(client, point);
    // Points count only in course order, and a player who stays inside one sets it off once,
    // because raceNextPoint has already moved on.
    if (!client.raceActive || client.raceNextPoint != &point) return;

    if (client.playTimer < 0) {
        EndRun(client);
    } else if (point.target) {
        PassCheckpoint(client, point);
    } else {
        FinishRun(player);
    }
}

// Runs as the think action 1 ms after SetUpPoint. With kSpawnSuspended, or when no floor is found,
// the point goes by its own origin.
void G_RacePointDrop(GameEntity& point) {
    Vec3 origin = point.state.origin;
    if (!(point.spawnflags & kSpawnSuspended)) {
        const FloorSearch floor = G_FindFloor(origin, point.mins, point.maxs);
        if (floor.startedInSolid)
            G_ConsolePrintf("FinishSpawningItem: race_point startsolid at %s\n", G_VectorText(origin));
        if (floor.found) {
            origin = floor.point;
            point.state.groundEntityNum = floor.groundEntity;
        }
    }
    G_PlaceEntityAt(point, G_RestingPoint(origin));
    G_SysWorldLink(point);
}

// Needs state.origin and targetname beforehand, because the position and the model come from them.
// It counts the point but does not check kMaxRacePoints; both callers do that first.
void SetUpPoint(GameEntity& point) {
    const char* model = !point.targetname ? "models/flag3/g_flag3.md3"
                        : point.target    ? "models/flag3/d_flag3.md3"
                                          : "models/flag3/f_flag3.md3";
    ++racePointCount;
    point.serverFlags = kSendBroadcast;
    point.mins = kPointMins;
    point.maxs = kPointMaxs;
    point.contents = kContentsTrigger;
    point.touchAction = G_RacePointTouch;
    point.state.generic1 = point.spawnflags;
    point.state.modelindex = G_ModelConfigIndex(model);
    point.state.modelindex2 = !point.target;
    point.ThinkAt(G_LevelTimePlus(1), G_RacePointDrop);
    G_PlaceEntityAt(point, point.state.origin);
    G_SysWorldLink(point);
}

void ClearPoints() {
    G_SendPrint(kAllClients, "clearing race points\n");
    for (GameEntity& point : G_EntitiesOfClass(kPointClass)) G_ReleaseEntity(point);
    // Runs keep pointers to the points just released, so they end here rather than wait for a
    // touch that cannot come.
    for (GameClient& client : G_ClientSlots()) EndRun(client);
    raceLastPlaced = nullptr;
    // Names start again at arp0, whereas racePointCount stays: cleared points still count towards
    // the limit until the next level.
    raceEditorCount = 0;
}

void DumpPoints() {
    for (const GameEntity& point : G_EntitiesOfClass(kPointClass)) {
        G_SendPrint(kAllClients, "%f %f %f\n", point.currentOrigin.x, point.currentOrigin.y, point.currentOrigin.z);
    }
}

/// The slot of a point that has been cleared may hold something else by now.
bool IsLivePoint(const GameEntity* point) { return point && point->inUse && B_SameText(point->classname, kPointClass); }

void PlacePoint(Vec3 origin) {
    if (racePointCount >= kMaxRacePoints) return G_SendPrint(kAllClients, "too many race points\n");
    GameEntity& point = G_Spawn();
    point.classname = kPointClass;
    point.state.origin = origin;
    B_Format(placedNames[raceEditorCount], "arp%i", raceEditorCount);
    point.targetname = placedNames[raceEditorCount++];
    // Links the chain as it grows: the first point is arp0, and placing arp1 makes it the target
    // of arp0. After a clearing raceLastPlaced is null and a new chain begins.
    if (IsLivePoint(raceLastPlaced)) raceLastPlaced->target = point.targetname;
    raceLastPlaced = &point;
    SetUpPoint(point);
    G_SendPrint(kAllClients, "spawning a race point\n");
}

/// Null when the player may edit the course.
const char* EditingObjection(const GameEntity& player) {
    if (G_GameType() != kGameRace) return "RacePoint is only permitted in the Race gametype.\n";
    if (!sv_cheats.integer) return "Cheats are not enabled on this server.\n";
    return player.health <= 0 ? "You must be alive to use this command.\n" : nullptr;
}

}  // namespace

void G_RaceLevelInit() {
    racePointCount = raceEditorCount = 0;
    raceLastPlaced = nullptr;
}

void SP_race_point(GameEntity& entity) {
    // A point with neither name belongs to no chain, so its entity is given back, as it is outside
    // the race mode.
    const bool isWanted = G_GameType() == kGameRace && (entity.target || entity.targetname);
    if (!isWanted || racePointCount >= kMaxRacePoints) return G_ReleaseEntity(entity);
    SetUpPoint(entity);
}

void G_RaceInit(GameEntity& player) {
    std::fill_n(player.client->raceBestSplits, kMaxRacePoints, 0);
    player.client->ps.persistant[kPersistScore] = kRaceNoTime;
    G_StoreConfigInt(kConfigRacePointCount, racePointCount);
    G_SendCommand(player.Number(), "race_init");
}

void G_RaceSendInfo(GameEntity& spectator, const GameEntity& followed) {
    const RaceRun& run = *followed.client;
    G_SendCommand(spectator.Number(), "race_info %i %i %i %i %i %i", run.raceActive, run.raceStartTime,
                  run.raceLastTime, run.raceCheckpoint, NumberOf(run.raceNextPoint), NumberOf(run.raceFollowingPoint));
}

void G_RaceReset(GameEntity& player) { EndRun(*player.client); }

void G_RacePointCommand(GameEntity& player) {
    if (const char* objection = EditingObjection(player)) return G_SendPrint(player.Number(), "%s", objection);
    const EngineText word = G_SysCmdArgAt(1);
    if (B_SameTextNoCase(word, "clear")) {
        ClearPoints();
    } else if (B_SameTextNoCase(word, "dump")) {
        DumpPoints();
    } else {
        // Any other word, or none, places a point.
        PlacePoint(player.client->ps.origin - kVecUp * kPlacedBelowPlayer);
    }
}
