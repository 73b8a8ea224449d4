#pragma once

#include "abi/game/trajectory.h"
#include "abi/renderer/scene.h"

// Short-lived things that exist only on this client.

enum class LocalEntityKind {
    kInert,
    kModelExplosion,
    kSpriteExplosion,
    kFragment,
    kMovingPuff,
    kFallingPuff,
    kColourFade,
    kShrinkingPuff,
    kScorePlum,
    kKamikaze,
    kShieldImpact,
    kJuiced,
    kPlainModel,
    kLightFlash,
};

enum LocalEntityBehaviour {
    kLocalKeepSize = 0x1,  ///< A puff does not grow as it fades.
    kLocalTumble = 0x2,    ///< `spin` turns it.
    kLocalExplosionHeard = 0x4,
    kLocalImplosionHeard = 0x8,
};

enum class FragmentMark { kNone, kBurn, kBlood, kIce, kSmallBurn };
enum class FragmentSound { kNone, kGore, kShell, kIce, kElectric };

struct LocalEntity {
    LocalEntity* prev;
    LocalEntity* next;
    LocalEntityKind leType;
    int behaviour;  ///< LocalEntityBehaviour bits.
    int birthTime;
    int deathTime;
    int fadeInEnd;
    float invLifetime;  ///< 1 over the ms that it takes to fade.
    Trajectory motion;
    Trajectory spin;
    float bounciness;  ///< The share of its speed that it keeps.
    Color rgba;
    float size;
    float lightIntensity;
    Vec3 lightRgb;
    FragmentMark impactMark;  ///< This and the next are for the first impact only.
    FragmentSound bounceSound;
    refEntity render;

    /// These two are at the frame's time: from 1 down to 0 while it fades, and from 0 up to 1 over its life.
    float FadeLeft() const;
    float Progress() const;
};

constexpr int kMaxLocalEntities = 2048;

void CG_InitLocalEntityPool();
/// A zeroed record. When the pool is full the oldest makes room.
LocalEntity& CG_NewLocalEntity();
/// The same, white and unturned, with its kind and its life set.
LocalEntity& CG_StartLocalEntity(LocalEntityKind kind, Vec3 origin, int startTime, int duration);
void CG_RunLocalEntities();
