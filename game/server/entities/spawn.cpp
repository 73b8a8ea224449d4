/*
 * Turns the map's entity text into game entities, one at a time. SpawnEntities has one entity's
 * keys parsed, G_CallSpawn takes a slot and copies the shared keys into its fields, and
 * SpawnByClass filters it by game type and hands it to the item code or to a function from the
 * class table. Those functions can read further keys from the same parsed set, which lasts only
 * until the next G_ParseSpawnVars call. An entity that is filtered out or has no known class is
 * released again.
 */
#include "game/server/entities/spawn.h"

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/clients/spawn_points.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/spawn_keys.h"
#include "game/server/items/item_spawn.h"
#include "game/server/level/level.h"
#include "game/server/modes/domination.h"
#include "game/server/modes/obelisks.h"
#include "game/server/modes/race.h"
#include "game/server/module/print.h"
#include "game/server/world/map_classes.h"

namespace {

using FieldReader = void (*)(GameEntity& entity, const char* value);

// Copies the text, because the parsed value is overwritten when the next entity is read.
template <const char* SpawnFields::*Field>
void ReadText(GameEntity& entity, const char* value) {
    entity.*Field = G_CopySpawnText(value);
}

// `auto` accepts an integer member whichever class declares it, where the other readers name the
// class.
template <auto Field>
void ReadInteger(GameEntity& entity, const char* value) {
    entity.*Field = B_TextToInt(value);
}

template <float SpawnFields::*Field>
void ReadFloat(GameEntity& entity, const char* value) {
    entity.*Field = B_TextToFloat(value);
}

template <Vec3 entityState::*Field>
void ReadVector(GameEntity& entity, const char* value) {
    entity.state.*Field = G_ParseSpawnVector(value);
}

// A lone yaw replaces all three angles: a value of 90 gives {0, 90, 0}. When a map gives both
// `angle` and `angles`, the later key wins.
void ReadYaw(GameEntity& entity, const char* value) { entity.state.angles = {0, B_TextToFloat(value), 0}; }

struct SpawnField {
    std::string_view key;
    FieldReader read;
};

/// The keys that every class shares. Its spawn function reads any others.
constexpr SpawnField kSpawnFields[] = {
    {"classname", ReadText<&GameEntity::classname>},
    {"origin", ReadVector<&entityState::origin>},
    {"angles", ReadVector<&entityState::angles>},
    {"angle", ReadYaw},
    {"model", ReadText<&GameEntity::model>},
    {"model2", ReadText<&GameEntity::model2>},
    {"target", ReadText<&GameEntity::target>},
    {"targetname", ReadText<&GameEntity::targetname>},
    {"message", ReadText<&GameEntity::message>},
    {"team", ReadText<&GameEntity::team>},
    {"targetShaderName", ReadText<&GameEntity::targetShaderName>},
    {"targetShaderNewName", ReadText<&GameEntity::targetShaderNewName>},
    {"spawnflags", ReadInteger<&GameEntity::spawnflags>},
    {"count", ReadInteger<&GameEntity::count>},
    {"health", ReadInteger<&GameEntity::health>},
    {"dmg", ReadInteger<&GameEntity::dmg>},
    {"speed", ReadFloat<&GameEntity::speed>},
    {"wait", ReadFloat<&GameEntity::wait>},
    {"random", ReadFloat<&GameEntity::random>},
};

struct SpawnClass {
    std::string_view classname;
    EntityAction spawn;  ///< Null when the entity stays as the map describes it.
};

// Names are matched exactly here, case included. Items are looked up before this table, so a name
// that is also an item never reaches it.
constexpr SpawnClass kSpawnClasses[] = {
    {"info_player_start", G_SpawnPlayerStart},
    {"info_player_deathmatch", G_SpawnDeathmatchSpot},
    {"info_player_intermission", nullptr},
    {"team_CTF_redplayer", nullptr},
    {"team_CTF_blueplayer", nullptr},
    {"team_CTF_redspawn", nullptr},
    {"team_CTF_bluespawn", nullptr},
    {"misc_teleporter_dest", nullptr},
    {"item_botroam", nullptr},

    {"info_notnull", SP_info_notnull},
    {"info_camp", SP_info_notnull},
    {"target_position", SP_info_notnull},
    {"info_null", SP_info_null},
    {"info_tour_point", SP_info_null},
    {"func_group", SP_info_null},
    {"light", SP_info_null},
    {"misc_model", SP_info_null},
    {"advertisement", SP_advertisement},

    {"func_plat", SP_func_plat},
    {"func_button", SP_func_button},
    {"func_door", SP_func_door},
    {"func_static", SP_func_static},
    {"func_rotating", SP_func_rotating},
    {"func_bobbing", SP_func_bobbing},
    {"func_pendulum", SP_func_pendulum},
    {"func_train", SP_func_train},
    {"path_corner", SP_path_corner},

    {"func_timer", SP_func_timer},
    {"trigger_always", SP_trigger_always},
    {"trigger_multiple", SP_trigger_multiple},
    {"trigger_push", SP_trigger_push},
    {"trigger_teleport", SP_trigger_teleport},
    {"trigger_hurt", SP_trigger_hurt},
    {"trigger_capturezone", SP_trigger_capturezone},

    {"target_give", SP_target_give},
    {"target_remove_keys", SP_target_remove_keys},
    {"target_remove_powerups", SP_target_remove_powerups},
    {"target_delay", SP_target_delay},
    {"target_speaker", SP_target_speaker},
    {"target_print", SP_target_print},
    {"target_laser", SP_target_laser},
    {"target_score", SP_target_score},
    {"target_teleporter", SP_target_teleporter},
    {"target_relay", SP_target_relay},
    {"target_kill", SP_target_kill},
    {"target_location", SP_target_location},
    {"target_push", SP_target_push},
    {"target_cvar", SP_target_cvar},
    {"target_achievement", SP_target_achievement},

    {"misc_portal_surface", SP_misc_portal_surface},
    {"misc_portal_camera", SP_misc_portal_camera},
    {"shooter_rocket", SP_shooter_rocket},
    {"shooter_grenade", SP_shooter_grenade},
    {"shooter_plasma", SP_shooter_plasma},

    {kRedObeliskClass, G_SpawnRedObelisk},
    {kBlueObeliskClass, G_SpawnBlueObelisk},
    {kNeutralObeliskClass, G_SpawnNeutralObelisk},
    {"team_dom_point", G_SpawnDomPoint},
    {"race_point", SP_race_point},
};

void ReadCommonKeys(GameEntity& entity) {
    // Each pair is applied in the order of the map text, so a repeated key keeps its last value,
    // whereas G_SpawnKeyText returns the first. Unknown keys are passed over without a message, as
    // a spawn function may read them.
    for (const SpawnVar& pair : G_SpawnVars()) {
        for (const SpawnField& field : kSpawnFields) {
            if (B_SameTextNoCase(pair.key, field.key)) field.read(entity, pair.value);
        }
    }
}

/// Attack and Defend is played on maps that meant their flags and bases for other game types only.
bool EscapesFilters(std::string_view classname, const ItemRecord* item) {
    // An item with the bit of the current game type set skips the map's filter keys; without it
    // the keys decide.
    if (item) return item->auxValue2 & (1 << G_GameType());
    return G_GameType() == kGameAttackDefend && (classname == kRedObeliskClass || classname == kBlueObeliskClass);
}

// A nonzero `notteam` or `notfree` excludes the entity first, then a `gametype` list that lacks
// the current type, then a `not_gametype` list that has it. A missing `gametype` key excludes
// nothing.
bool IsMeantForThisGameType() {
    const uint32_t bit = G_GametypeBit(G_GameType());
    if (G_SpawnKeyInt(IsTeamGame(G_GameType()) ? "notteam" : "notfree")) return false;
    if (G_HasSpawnKey("gametype") && !(G_GametypeMask(G_SpawnKeyText("gametype")) & bit)) return false;
    return !(G_GametypeMask(G_SpawnKeyText("not_gametype")) & bit);
}

/// False when the entity is not wanted.
bool SpawnByClass(GameEntity& entity) {
    // A null pointer must not reach the string_view constructor. The missing name is reported
    // further down, once the filters have passed.
    const std::string_view classname = B_TextOrEmpty(entity.classname);
    const ItemRecord* item = BG_ItemByClassname(classname);
    if (!EscapesFilters(classname, item) && !IsMeantForThisGameType()) return false;

    // Set before the item code or a spawn function runs, so that each finds the entity already at
    // its map position.
    entity.state.pos.trBase = entity.currentOrigin = entity.state.origin;
    if (!entity.classname) {
        G_ConsolePrintf("G_CallSpawn: NULL classname\n");
        return false;
    }
    if (item) {
        G_SpawnMapItem(entity, *item);
        return true;
    }
    for (const SpawnClass& spawnClass : kSpawnClasses) {
        if (spawnClass.classname != classname) continue;
        // A class without a function still counts as known: returning true keeps its slot, so it
        // can be found later by name.
        if (spawnClass.spawn) spawnClass.spawn(entity);
        return true;
    }
    G_ConsolePrintf("%s doesn't have a spawn function\n", entity.classname);
    return false;
}

void G_CallSpawn() {
    GameEntity& entity = G_Spawn();
    // G_Spawn has named the entity "noclass"; clearing that lets SpawnByClass notice a map entity
    // without a `classname` key.
    entity.classname = nullptr;
    ReadCommonKeys(entity);
    if (!SpawnByClass(entity)) G_ReleaseEntity(entity);
}

}  // namespace

void SpawnEntities() {
    if (!G_ParseSpawnVars()) G_RaiseError("SpawnEntities: no entities");
    // Works on the keys of the first entity, so it has to come before the loop parses the next.
    SP_worldspawn();
    while (G_ParseSpawnVars()) G_CallSpawn();
}
