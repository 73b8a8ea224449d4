/*
 * Chooses where players appear. A query names the wanted kind of spot, a survey ranks the matching
 * spots by their distance to the nearest living player, and a draw picks one of the best.
 * G_SelectClientSpawnPoint runs through queries that grow less particular, and gives nothing while
 * all of them fail, so that the caller can try again later. Teleports use a separate ranking over
 * the level's list of points, measured from a place to avoid.
 */
#include "game/server/clients/spawn_points.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/math/random.h"
#include "base/text/info.h"
#include "game/server/entities/search.h"
#include "game/server/entities/spawn_keys.h"
#include "game/server/level/level.h"
#include "game/server/modes/domination.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/shared/player_body.h"

namespace {

constexpr char kDeathmatchSpotClass[] = "info_player_deathmatch";

/// The `spawnflags` of a spawn point.
enum SpotFlag { kSpotInitial = 0x1, kSpotNeverChosen = 0x2 };

// The lower bound for g_spawnRandomRatio, the share of the eligible spots that enters the draw.
constexpr float kLowestRandomRatio = 0.1f;
/// A spawn is drawn from at least this many of the best spots, and from at most that many.
constexpr size_t kFewestCandidates = 3;
constexpr size_t kMostCandidates = 26;
/// With fewer spots ranked than this, every spot joins them.
constexpr size_t kRankedBeforeThreshold = 5;
constexpr size_t kMostTeleportSpots = 64;

// Left at its defaults, a query accepts any deathmatch spot, however close to a player.
struct SpotQuery {
    Team enemyTeam = kTeamFree;  ///< The players whose distance is scaled by g_enemyTeamRespawnRatio.
    bool initial = false;        ///< Prefer the spots for a first spawn.
    Team spotTeam = kTeamFree;
    bool strict = false;  ///< Rather find nothing than a spot within g_spawnMinDistance of a player.
};

struct RankedSpot {
    GameEntity* spot;
    float distance;
};

/// Keeps the list in descending order of distance. A full list loses its nearest spot.
template <size_t Capacity>
void InsertRanked(FixedVector<RankedSpot, Capacity>& ranked, RankedSpot entry) {
    if (ranked.full()) {
        // A spot no further than the last one is turned away, so the far ones survive.
        if (entry.distance <= ranked.back().distance) return;
        ranked.pop_back();
    }
    ranked.push_back(entry);
    // Moves the new entry forward past nearer ones. Equal distances stay in the order of arrival.
    for (size_t i = ranked.size() - 1; i > 0 && ranked[i - 1].distance < entry.distance; --i) {
        std::swap(ranked[i - 1], ranked[i]);
    }
}

/// 0 to `count`, which only the very highest draw gives.
size_t DrawUpTo(size_t count) { return static_cast<size_t>(BG_RandomFraction() * static_cast<float>(count)); }
// Needs a count of at least 1. The cap matters for the highest draw, which would point just behind
// the list.
size_t DrawIndex(size_t count) { return std::min(DrawUpTo(count), count - 1); }

const char* ClassOf(const SpotQuery& query) {
    if (query.spotTeam == kTeamRed) return query.initial ? "team_CTF_redplayer" : "team_CTF_redspawn";
    if (query.spotTeam == kTeamBlue) return query.initial ? "team_CTF_blueplayer" : "team_CTF_bluespawn";
    return kDeathmatchSpotClass;
}

bool IsEligible(const GameEntity& spot, const SpotQuery& query) {
    if (spot.spawnflags & kSpotNeverChosen) return false;
    // Team spots for a first spawn have a class of their own, so the flag is checked for
    // deathmatch spots alone.
    return query.spotTeam != kTeamFree || !query.initial || (spot.spawnflags & kSpotInitial);
}

/// Along the axis on which they are furthest apart. Negative when no living player counts.
float NearestPlayerDistance(const GameEntity& spot, Team enemyTeam) {
    std::optional<float> nearest;
    for (const GameClient& client : G_PresentClients()) {
        if (client.IsWatching() || client.Entity().health <= 0) continue;
        // With a ratio of 0.5 an enemy 400 units away counts as 200, which makes the spot look
        // worse. A ratio of 0 ignores enemies altogether.
        const float scale =
            enemyTeam != kTeamFree && client.currentTeam == enemyTeam ? g_enemyTeamRespawnRatio.value : 1;
        if (scale == 0) continue;
        const Vec3 offset = Abs(spot.state.origin - client.ps.origin);
        // An offset of 300, 40 and 10 counts as 300.
        const float distance = std::max({offset.x, offset.y, offset.z}) * scale;
        if (!nearest || distance < *nearest) nearest = distance;
    }
    // A distance of -1 keeps the spot out of the ranking, and DrawSpot then draws among all
    // eligible ones. On a training map 1 lets spots be ranked without any player.
    return nearest.value_or(level.trainingMap ? 1 : -1);
}

struct SpotSurvey {
    size_t eligibleCount = 0;
    size_t candidateCount = 0;  ///< How many of the ranked spots take part in the draw.
    FixedVector<RankedSpot, kMostCandidates> ranked;
};

SpotSurvey SurveySpots(const SpotQuery& query) {
    const float ratio = B_ClampFloat(kLowestRandomRatio, 1, g_spawnRandomRatio.value);
    SpotSurvey survey;
    for (GameEntity& spot : G_EntitiesOfClass(ClassOf(query))) {
        // A full ranking ends the survey, so spots further along are not looked at.
        if (survey.ranked.full()) break;
        if (!IsEligible(spot, query)) continue;
        // Recomputed as the count grows. With a ratio of 0.25, 20 eligible spots give 5
        // candidates, while 4 give 1, which is raised to 3.
        const auto share = static_cast<size_t>(std::ceil(static_cast<float>(++survey.eligibleCount) * ratio));
        survey.candidateCount = std::clamp(share, kFewestCandidates, kMostCandidates);
        const bool enough = survey.ranked.size() >= std::max(survey.candidateCount, kRankedBeforeThreshold);
        const float distance = NearestPlayerDistance(spot, query.enemyTeam);
        // Until enough spots are ranked, any distance above 0 will do; after that a spot must beat
        // the nearest one in the list.
        if (distance > (enough ? survey.ranked.back().distance : 0)) InsertRanked(survey.ranked, {&spot, distance});
    }
    return survey;
}

GameEntity* EligibleSpotAt(const SpotQuery& query, size_t index) {
    for (GameEntity& spot : G_EntitiesOfClass(ClassOf(query))) {
        // Uses the same class and test as the survey, so an index below its eligible count finds a
        // spot.
        if (IsEligible(spot, query) && index-- == 0) return &spot;
    }
    return nullptr;
}

GameEntity* DrawSpot(const SpotSurvey& survey, const SpotQuery& query) {
    if (survey.eligibleCount == 0) return nullptr;
    // Nothing could be ranked, as when nobody is alive, so each eligible spot is equally likely.
    if (survey.ranked.empty()) return EligibleSpotAt(query, DrawIndex(survey.eligibleCount));
    // The list may be shorter than the number of candidates. As it descends, a strict query trims
    // from its end: of 900, 500 and 100 with a minimum of 200, two remain.
    size_t count = std::min(survey.candidateCount, survey.ranked.size());
    while (query.strict && count > 0 && survey.ranked[count - 1].distance < g_spawnMinDistance.value) --count;
    return count > 0 ? survey.ranked[DrawIndex(count)].spot : nullptr;
}

std::optional<SpawnPlace> G_SelectSpawnFromClass(SpotQuery query) {
    SpotSurvey survey = SurveySpots(query);
    // A map without spots for a first spawn falls back on the ordinary ones. Spots that exist but
    // are too close do not lead here.
    if (survey.eligibleCount == 0 && query.initial) {
        query.initial = false;
        survey = SurveySpots(query);
    }
    if (GameEntity* spot = DrawSpot(survey, query)) {
        return SpawnPlace{spot, spot->state.origin + kVecUp * kSpawnLift, spot->state.angles};
    }
    // A strict query may fail in normal play, so it stays silent. Otherwise failure means that the
    // map has no eligible spot of the class.
    if (!query.strict) {
        G_ConsolePrintf("No spawns for this gametype: classname %s, mapname %s, gametype %d\n", ClassOf(query),
                        Info_ValueForKey(G_SysFetchServerinfo(), "mapname"), g_gametype.integer);
    }
    return std::nullopt;
}

// These ranges rely on the order of the GameType values; a type added in between joins them
// unasked.
bool UsesTeamSpots(GameType type) { return type >= kGameClanArena && type <= kGameAttackDefend; }

/// The types in which a spawn outside the own base would be unfair.
bool KeepsToBases(GameType type) {
    return (type >= kGameCaptureTheFlag && type <= kGameHarvester) || type == kGameAttackDefend;
}

/// Notes that the client has had its first spawn.
SpotQuery PreferredSpots(GameClient& client) {
    const GameType type = G_GameType();
    SpotQuery query = {.strict = !level.trainingMap};
    // The exchange sets the mark as it reads it, so just the first request in a duel, or in a
    // training map's warmup, asks for an initial spot.
    if (level.trainingMap ? G_InWarmup() : type == kGameDuel)
        query.initial = !std::exchange(client.initialSpawnUsed, true);
    if (UsesTeamSpots(type)) {
        // The phase holds until ResetLife marks the client as spawned, so a deferred first spawn
        // asks for an initial spot again.
        query.initial |= client.teamPhase == kTeamPhaseBegin || (type == kGameAttackDefend && !G_InWarmup());
        query.spotTeam = client.currentTeam == kTeamRed ? kTeamRed : kTeamBlue;
        // In domination the scaled players are those of the client's own team.
        query.enemyTeam = type == kGameDomination ? query.spotTeam : OpposingTeam(query.spotTeam);
    }
    return query;
}

/// Tries the spots that are meant for other occasions, or for other game types.
std::optional<SpawnPlace> SelectSubstitute(const SpotQuery& preferred, Team otherSpots) {
    std::optional<SpawnPlace> place;
    // Each step is strict, so a substitute is no closer to a player than a preferred spot might
    // be. The order goes from the own team's ordinary spots to the other kind's initial and then
    // ordinary ones.
    if (preferred.initial) place = G_SelectSpawnFromClass({.spotTeam = preferred.spotTeam, .strict = true});
    if (!place) place = G_SelectSpawnFromClass({.initial = true, .spotTeam = otherSpots, .strict = true});
    if (!place) place = G_SelectSpawnFromClass({.spotTeam = otherSpots, .strict = true});
    return place;
}

bool G_SpawnSpotOccupied(const GameEntity& spot) {
    return !G_ClientsInBox(spot.state.origin + kPlayerMins, spot.state.origin + kPlayerMaxs).empty();
}

GameEntity* DrawDistantSpot(Vec3 avoidPoint, bool mustBeVacant, int forbiddenFlags) {
    FixedVector<RankedSpot, kMostTeleportSpots> ranked;
    for (GameEntity* spot : level.spawnPoints) {
        // Team spots count only on a map that has no deathmatch points.
        if (spot->spawnPointTeam != kTeamFree && level.deathmatchPointCount > 0) continue;
        if ((spot->entityFlags & forbiddenFlags) || (mustBeVacant && G_SpawnSpotOccupied(*spot))) continue;
        InsertRanked(ranked, {spot, Distance(spot->state.origin, avoidPoint)});
    }
    // Draws from the further half: 8 spots give index 0 to 4, and a single one gives 0, so the
    // index stays inside the list.
    return ranked.empty() ? nullptr : ranked[DrawUpTo(ranked.size() / 2)].spot;
}

}  // namespace

std::optional<SpawnPlace> G_SelectClientSpawnPoint(GameEntity& player) {
    const GameType type = G_GameType();
    const Team drawnTeam = BG_Rand15() & 1 ? kTeamBlue : kTeamRed;
    // Asked once per call, since it also marks the first spawn as used.
    const SpotQuery preferred = PreferredSpots(*player.client);

    std::optional<SpawnPlace> place =
        type == kGameDomination && !preferred.initial ? G_DomSelectSpawn(player) : G_SelectSpawnFromClass(preferred);
    // Team types turn to deathmatch spots, the others to those of a team picked at random.
    if (!place && !KeepsToBases(type)) place = SelectSubstitute(preferred, UsesTeamSpots(type) ? kTeamFree : drawnTeam);
    // Counting from 0 with a limit of 2, two attempts are deferred and the third accepts a
    // deathmatch spot at any distance.
    if (!place && player.client->spawnRetryCount >= g_maxDeferredSpawns.integer) {
        place = G_SelectSpawnFromClass({.enemyTeam = preferred.enemyTeam});
    }
    return place;
}

std::optional<SpawnPlace> G_SpawnAtDefault() { return G_SelectSpawnFromClass({}); }

SpawnPlace G_SpawnSpotAwayFrom(const GameEntity* player, Vec3 avoidPoint) {
    // Without a player the spots closed to humans are avoided.
    const int meantForOthers = player && player->IsBot() ? kFlagNoBots : kFlagNoHumans;
    // The flags weigh more than vacancy: an occupied spot that suits the player is taken before a
    // vacant one meant for others.
    for (const int forbiddenFlags : {meantForOthers, 0}) {
        for (const bool mustBeVacant : {true, false}) {
            GameEntity* spot = DrawDistantSpot(avoidPoint, mustBeVacant, forbiddenFlags);
            // The origin is passed on as it is, without the lift that G_SelectSpawnFromClass adds.
            if (spot) return {spot, spot->state.origin, spot->state.angles};
        }
    }
    G_RaiseError("Couldn't find a spawn point");
}

void G_SpawnDeathmatchSpot(GameEntity& spot) {
    // Reads the keys of the entity being spawned, so it belongs in the spawn functions.
    // DrawDistantSpot tests these flags.
    if (G_SpawnKeyInt("nobots")) spot.entityFlags |= kFlagNoBots;
    if (G_SpawnKeyInt("nohumans")) spot.entityFlags |= kFlagNoHumans;
}

void G_SpawnPlayerStart(GameEntity& spot) {
    // Takes on the deathmatch class, so that searches by class name find this spot too.
    spot.classname = kDeathmatchSpotClass;
    G_SpawnDeathmatchSpot(spot);
}
