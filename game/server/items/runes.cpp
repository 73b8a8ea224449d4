/*
 * Places the runes on spawn points and moves one elsewhere when its time is up. G_PlaceRunes must
 * run first in a level: it clears the table of occupied points and counts the points of each kind,
 * and the later draws rely on both. G_SpawnRune then picks a free point, records it under the
 * rune's number and sets the item down there. When a rune's think comes due, G_RuneTimeout
 * releases the entity and spawns the same rune anew.
 */
#include "game/server/items/runes.h"

#include <algorithm>
#include <iterator>

#include "base/math/random.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/search.h"
#include "game/server/items/dropped_items.h"
#include "game/server/items/item_spawn.h"
#include "game/server/level/level.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

/// A kind of spawn point serves when the map has one more of it than there are runes.
constexpr int kLeastPoints = 5;
constexpr size_t kMaxChoices = 16;

/// The kinds of spawn point go by Team.
constexpr const char* kPointClasses[] = {"info_player_deathmatch", "team_CTF_redspawn", "team_CTF_bluespawn"};

int pointCounts[std::size(kPointClasses)];
/// By Rune: the entity number of the point where it lies, or 0.
int runeSpawnPoint[kRuneArmorRegen + 1];

bool Serves(Team kind) { return pointCounts[kind] >= kLeastPoints; }
bool TeamPointsServe() { return Serves(kTeamRed) && Serves(kTeamBlue); }
Team DrawSide() { return BG_Rand15() % 2 == 0 ? kTeamRed : kTeamBlue; }

// Points recorded for any rune are left out, so two runes do not share one. The result is null
// when the kind has too few points or when all are occupied.
const GameEntity* DrawFreePoint(Team kind) {
    if (!Serves(kind)) return nullptr;
    FixedVector<const GameEntity*, kMaxChoices> choices;
    for (const GameEntity& point : G_EntitiesOfClass(kPointClasses[kind])) {
        if (std::count(runeSpawnPoint, std::end(runeSpawnPoint), point.Number()) == 0) choices.push_back(&point);
    }
    return choices.empty() ? nullptr : choices[BG_Rand15() % choices.size()];
}

void G_SpawnRune(int rune, Team kind) {
    // The rune's own old point is freed first, so that it can be drawn again. If no point or item
    // is found, the entry stays 0 and blocks nothing.
    G_ReleaseRuneSpawn(rune);
    const GameEntity* point = DrawFreePoint(Serves(kind) ? kind : kTeamFree);
    if (!point) return G_ConsolePrintf("WARNING: no available spawn point for rune %d\n", rune);
    const ItemRecord* item = BG_ItemForPersistantPowerup(rune);
    if (!item) return G_ConsolePrintf("WARNING: missing item for rune %d\n", rune);
    runeSpawnPoint[rune] = point->Number();

    GameEntity& entity = G_Spawn();
    G_ShapeItem(entity, *item);
    entity.classname = item->classname;
    // This marks the rune as placed by the game, so pickup.cpp treats it as transient: it
    // schedules no return and has the entity released after its event.
    entity.state.modelindex2 = 1;
    G_SetItemFlying(entity, point->state.origin, kVecZero);
}

}  // namespace

void G_PlaceRunes() {
    // The table and the counts are renewed before the early returns, so nothing from a previous
    // level survives even when no runes are placed.
    std::fill(runeSpawnPoint, std::end(runeSpawnPoint), 0);
    for (const Team kind : {kTeamFree, kTeamRed, kTeamBlue}) {
        pointCounts[kind] = 0;
        for ([[maybe_unused]] const GameEntity& point : G_EntitiesOfClass(kPointClasses[kind])) ++pointCounts[kind];
    }
    if (!g_runes.integer || G_GameType() == kGameRace || G_MatchEnded()) return;
    if (!TeamPointsServe() && !Serves(kTeamFree)) {
        return G_ConsolePrintf("WARNING: not enough available spawn points for spawned persistant powerups\n");
    }

    Team kind = TeamPointsServe() ? DrawSide() : kTeamFree;
    for (int rune = kRuneScout; rune <= kRuneArmorRegen; ++rune) {
        // The sides alternate: if red is drawn, the first rune goes to blue, the second to red,
        // and so on.
        kind = OpposingTeam(kind);
        G_SpawnRune(rune, kind);
    }
}

void G_RuneTimeout(GameEntity& entity) {
    if (!entity.item || entity.item->itemType != kItemRune) return;
    // The tag is read before the release, after which the entity's item can no longer be relied
    // on.
    const int rune = entity.item->tag;
    G_ReleaseEntity(entity);
    G_SpawnRune(rune, TeamPointsServe() ? DrawSide() : kTeamFree);
}

// `rune` indexes the table unchecked, so it must lie between 0 and kRuneArmorRegen.
void G_ReleaseRuneSpawn(int rune) { runeSpawnPoint[rune] = 0; }
