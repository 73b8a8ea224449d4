#pragma once

#include "abi/client/sound.h"
#include "game/client/effects/local_entity.h"
#include "game/client/state/client_entity.h"

/// What a puff of smoke starts as.
struct SmokePuff {
    Vec3 origin;
    Vec3 velocity{};
    float radius;
    Color colour = kColorWhite;
    int duration;
    int startTime;
    int fadeInEnd = 0;
    int behaviour = 0;
    ShaderHandle shader;
};
LocalEntity& CG_SpawnSmokePuff(const SmokePuff& puff);

void CG_SpawnTeleportFlash(Vec3 origin);
void CG_SpawnScorePlum(int clientNum, Vec3 origin, int score);
void CG_SpawnKamikaze(Vec3 origin);
void CG_SpawnShieldImpact(Vec3 origin, Vec3 angles);
void CG_SpawnJuiced(Vec3 origin);
void CG_SpawnObeliskExplosion(Vec3 origin);
void CG_PlayObeliskPain(Vec3 origin);
void CG_SpawnLightningBolt(Vec3 start, Vec3 end);
void CG_SpawnShotgunKillSparks(const ClientEntity& event);
void CG_DamageThroughImpact(int weapon, Vec3 origin, Vec3 direction);
