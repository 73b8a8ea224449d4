#pragma once

#include <optional>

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
constexpr Color kThinSmokeColour = {1, 1, 1, 0.33f};
constexpr Color kDustColour = {0.8f, 0.8f, 0.7f, 1};

LocalEntity& CG_SpawnSmokePuff(const SmokePuff& puff);
/// A puff that stays where it is, as those of trails do.
void CG_SpawnTrailPuff(const SmokePuff& puff);
/// Lays a puff at each multiple of `interval` ms after `since`, where the path was at that time.
void CG_LayTrail(const Trajectory& path, int since, int interval, SmokePuff puff, void (*spawn)(const SmokePuff&));
void CG_SpawnBubbleTrail(Vec3 start, Vec3 end, int spacing);

constexpr Vec3 kFireLight = {1, 0.75f, 0};
constexpr float kExplosionLightRadius = 300;
constexpr int kExplosionTime = 600;

/// Without a direction a model stands upright. The caller may give the result a light.
LocalEntity& CG_MakeExplosion(Vec3 origin, std::optional<Vec3> direction, ModelHandle model, ShaderHandle shader,
                              int duration, bool isSprite);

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

/// Whether a point lies inside the largest world there can be.
bool CG_IsValidPoint(Vec3 point);
