#pragma once

#include <string_view>

#include "abi/game/game_type.h"
#include "abi/game/shared_entity.h"
#include "game/server/combat/combat_state.h"
#include "game/server/items/item_state.h"
#include "game/server/world/world_state.h"

/// The bits of `entityFlags`, which only the game sees.
enum GameEntityFlag : int32_t {
    kFlagGodMode = 0x10,
    kFlagNoTarget = 0x20,  ///< Bots leave it alone.
    kFlagTeamSlave = 0x400,
    kFlagNoKnockback = 0x800,
    kFlagDroppedItem = 0x1000,
    kFlagNoBots = 0x2000,  ///< On a spawn point.
    kFlagNoHumans = 0x4000,
    kFlagForceGesture = 0x8000,
    kFlagBotInstaGibPowerups = 0x10000,
    kFlagTraining = 0x20000,
    kFlagBotUnavailable = 0x40000,  ///< Passed on to the bot library.
    kFlagDecayingPowerup = 0x80000,
    kFlagItemTimer = 0x100000,  ///< A taken item that is still sent, as a timer.
};

/// The spawnflag of an item, an obelisk or a race point that stays where the map put it instead of dropping to the
/// floor.
constexpr int kSpawnSuspended = 0x1;

/// What the map says about an entity. A text is null when its key is absent.
struct SpawnFields {
    const char* classname;
    int spawnflags;
    const char* model;
    const char* model2;
    const char* message;
    const char* target;
    const char* targetname;
    const char* team;
    const char* targetShaderName;
    const char* targetShaderNewName;
    float speed;
    float wait;
    float random;
    int count;
};

/// One thing in the world. All times are level times in ms. A freed record is all zeros but for its classname.
struct GameEntity : SharedEntity, SpawnFields, DamageFields, MoverFields, TriggerFields, ItemFields {
    GameClient* client;  ///< Only in the clients' slots.
    bool inUse;
    bool neverFree;  ///< Releasing it only unlinks it.
    int releasedAt;
    int entityFlags;  ///< GameEntityFlag bits.

    int eventStartedAt;
    bool releaseAfterEvent;
    bool unlinkWithEvent;

    int thinkTime;  ///< When `think` runs, or 0.
    EntityAction think;
    EntityAction frameAction;  ///< Runs every frame, before `think`.
    TouchAction touchAction;
    UseAction useAction;

    bool isPushable;  ///< It falls and bounces like an item, and movers push it.
    float bounceFactor;
    int traceMask;  ///< The contents that stop it.
    Vec3 travelDir;
    int liquidContents;
    int liquidDepth;  ///< A LiquidLevel.

    GameEntity* parent;     ///< Who fired or made it.
    GameEntity* enemy;      ///< What it holds, aims at or sticks to; for a player, its killer.
    GameEntity* activator;  ///< Who last used it.
    int timestamp;          ///< For a delay of the entity's own.
    Team spawnPointTeam;    ///< Of a spawn point, whose `count` is 0 when it serves only a team's first spawn.

    /// The place in the array, which `state.number` is not while the slot is free or its player follows another.
    int Number() const;
    bool IsBot() const { return serverFlags & kSendIsBot; }
    /// Ignores case.
    bool IsClass(std::string_view name) const;

    void ThinkAt(int time, EntityAction action) {
        thinkTime = time;
        think = action;
    }
};

extern GameEntity gameEntities[kMaxGameEntities];

inline int GameEntity::Number() const { return static_cast<int>(this - gameEntities); }
inline GameEntity& G_WorldEntity() { return gameEntities[kEntityWorld]; }
