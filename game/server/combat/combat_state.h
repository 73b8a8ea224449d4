#pragma once

#include "abi/game/events.h"
#include "abi/game/limits.h"
#include "base/math/vec3.h"
#include "game/server/entities/actions.h"

/// The part of a GameEntity that deals and takes damage.
struct DamageFields {
    int health;
    bool takeDamage;
    PainAction painAction;
    DieAction dieAction;
    int painDebounceTime;  ///< No pain event is raised before this time.

    int dmg;
    int areaDamage;
    int areaRadius;
    MeansOfDeath deathMeans;
    MeansOfDeath areaDeathMeans;
    int damageFactor;  ///< Multiplies a rocket's splash.
    int bouncesSoFar;
    GameEntity* targetEntity;  ///< What a gauntlet reaches, or the shield that a missile has just left.

    int blastStamp;  ///< A kamikaze's sphere spares the entity until then; on the explosion itself, its start.
    int waveStamp;   ///< The same for its shock wave.
};

/// The part of a GameClient that fighting changes, and that a spawn clears.
struct ClientCombat {
    int invulnerableUntil;
    int respawnAllowedAt;  ///< While alive, the time of the spawn.

    // What the player has taken since it was last told.
    int painArmor;
    int painBlood;
    int painKnockback;
    Vec3 painFrom;
    bool painFromWorld;  ///< The hit had no direction.

    // The last two hits. The attackers are entity numbers, or -1.
    int lastHurtBy;
    MeansOfDeath lastHurtMod;
    int lastHurtTime;
    int prevHurtBy;
    MeansOfDeath prevHurtMod;
    int prevHurtTime;

    int lastDamagedTime;
    bool healthRegenReset;  ///< Regeneration waits for its delay and then runs.
    bool armorRegenReset;

    int shotgunHitDamage[kMaxClients];  ///< What this player's current blast has done to each of the others.
    int railHitCount;                   ///< Toward the next award.
    int awardShownUntil;
    int lastKillTime;
    int rampageCount;
    int rampageTime;

    GameEntity* hookEntity;
    bool hookFired;  ///< This press of the attack key has already launched a hook.
};

/// The part of a GameClient that fighting changes, and that outlasts a death.
struct ClientCombatRecord {
    int shotsFired;
    int accuracyHits;
    int lastKilledClient;  ///< Or -1.
    int killedBy;          ///< An entity number, or -1.
    int medalCounts[kMedalCount];
    int timesKilledBy[kMaxClients];  ///< By each client, since this one last killed it.
};
