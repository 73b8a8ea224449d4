// What a player carries: powerups, flags and skulls.

#include <algorithm>

#include "base/math/angles.h"
#include "base/math/trig.h"
#include "game/client/effects/effects.h"
#include "game/client/effects/scatter.h"
#include "game/client/entities/drawing.h"
#include "game/client/entities/entities.h"
#include "game/client/module/engine_calls.h"
#include "game/client/players/body_motion.h"
#include "game/client/players/players.h"
#include "game/client/players/trimmings.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/shared/player_body.h"

namespace {

constexpr float kOrbitRadius = 20;
constexpr float kOrbitHeight = 15;

constexpr int kShieldGrowTime = 250;
constexpr int kMedkitTime = 500, kMedkitFadeTime = 100;
constexpr float kMedkitRise = 80;

constexpr Vec3 kRedGlow = {1, 0.2f, 0.2f}, kBlueGlow = {0.2f, 0.2f, 1};
constexpr int kGlowRadius = 200;
constexpr int kExhaustInterval = 100;

// The cloth waits until its target is more than 25 degrees away, then turns by 0.15 degrees per
// ms, 150 in a second, and is dragged along beyond 90.
constexpr SwingRule kClothSwing = {25, 90, 0.15f};
/// The cloth hangs as if the carrier were also rising this fast.
constexpr float kClothLift = 100;
constexpr float kSteepestWind = 0.9f;
constexpr float kTrailedItemOffset = 16;

constexpr float kSkullSpacing = 30;
constexpr float kSkullBob = 10;

struct RuneModel {
    Powerup powerup;
    // The table names a field of cgs.media rather than holding a handle, so it can be constant and
    // still give whatever is registered when it is read.
    ModelHandle CGMedia::*model;
};

constexpr RuneModel kRuneModels[] = {
    {kPowerupGuard, &CGMedia::guardRuneModel},
    {kPowerupScout, &CGMedia::scoutRuneModel},
    {kPowerupDoubler, &CGMedia::doublerRuneModel},
    {kPowerupArmorRegen, &CGMedia::armorRegenRuneModel},
};

struct CarriedFlag {
    Powerup powerup;
    SkinHandle CGMedia::*skin;
    ModelHandle CGMedia::*model;
    Vec3 glow;
};

constexpr CarriedFlag kCarriedFlags[] = {
    {kPowerupRedFlag, &CGMedia::redFlagSkin, &CGMedia::redFlagModel, kRedGlow},
    {kPowerupBlueFlag, &CGMedia::blueFlagSkin, &CGMedia::blueFlagModel, kBlueGlow},
    {kPowerupNeutralFlag, &CGMedia::neutralFlagSkin, &CGMedia::neutralFlagModel, Splat(1)},
};

/// In radians, of something that goes round once in 256 steps.
float Phase(int time, int millisecondsPerStep) {
    // The division comes before the mask, which keeps the low eight bits of the step count. With 4
    // ms a step a round takes 1024 ms: time 512 is step 128, or about 3.15 radians. Step 255 gives
    // the full circle, the same direction as step 0.
    return static_cast<float>(time / millisecondsPerStep & UINT8_MAX) * 2 * kPi / UINT8_MAX;
}

// Pitch and roll are dropped, so a skull stays upright even when its leader is above or below it.
Axis Facing(Vec3 direction) { return B_AxisFromAngles({0, B_VecToYaw(direction), 0}); }

/// `offset` and `heading` are from the torso.
void DrawKamikazeSkull(const refEntity& torso, Vec3 offset, Vec3 heading) {
    for (const ModelHandle model : {cgs.media.kamikazeSkullModel, cgs.media.kamikazeTrailModel}) {
        refEntity skull = CG_PartOf(torso, model, Facing(heading));
        skull.origin = torso.origin + offset;
        CG_SysAddEntity(skull);
    }
}

// The heading is the derivative of the position by the phase, so the skull looks along its path:
// at phase 0 it is 20 units out on x and faces along y.
void DrawOrbitingSkull(const refEntity& torso, float phase, float height) {
    const auto [sine, cosine] = B_SinCos(phase);
    DrawKamikazeSkull(torso, {cosine * kOrbitRadius, sine * kOrbitRadius, height}, {-sine, cosine, 0});
}

// A living carrier has three skulls. The two on `fast` are half a circle apart and bob
// differently, and the third overtakes them with a round of 768 ms, level with the torso's origin.
// A dead one keeps a single skull, which takes 1792 ms and bobs between 7 and 23 units up.
void DrawKamikazeSkulls(const refEntity& torso, bool dead) {
    const float fast = Phase(cg.time, 4);
    if (dead) return DrawOrbitingSkull(torso, Phase(cg.time, 7), kOrbitHeight + 8 * B_Sin(fast));
    DrawOrbitingSkull(torso, fast, 20 * B_Cos(fast));
    DrawOrbitingSkull(torso, fast + kPi, -30 * B_Sin(fast + kPi));
    DrawOrbitingSkull(torso, Phase(cg.time, 3) + kPi / 2, 0);
}

/// These effects are seen by their owner too.
refEntity Aura(ModelHandle model, Vec3 origin, const refEntity& torso) {
    refEntity aura = CG_ModelAt(model, origin, kIdentityAxis);
    aura.renderfx = torso.renderfx & ~kRenderMirrorsOnly;
    aura.lightingOrigin = torso.lightingOrigin;
    aura.shaderColor = kByteColorWhite;
    return aura;
}

// `grown` is in ms, from 0 to kShieldGrowTime, and sets the scale both while the shield opens and
// while it closes. The two times are kept in the client's record between frames, with 0 for unset.
void DrawShield(const ClientEntity& entity, ClientInfo& client, const refEntity& torso) {
    int grown;
    if (CG_HasPowerup(entity.current, kPowerupInvulnerability)) {
        // Only the first frame with the powerup sets the start, so the growth isn't restarted by
        // later ones.
        if (!client.glowStartTime) client.glowStartTime = cg.time;
        client.glowSeenTime = cg.time;
        grown = std::min(cg.time - client.glowStartTime, kShieldGrowTime);
    } else {
        // The next shield has to grow from nothing again. glowSeenTime is left alone, because the
        // closing is timed from it: 100 ms after the last sight `grown` is 150, which draws the
        // shield at 0.6 of its size.
        client.glowStartTime = 0;
        const int elapsed = cg.time - client.glowSeenTime;
        if (!client.glowSeenTime || !B_InRange(elapsed, kShieldGrowTime)) return;
        grown = kShieldGrowTime - elapsed;
    }
    refEntity shield = Aura(cgs.media.shieldModel, entity.drawOrigin, torso);
    CG_ScaleAxis(shield, static_cast<float>(grown) / kShieldGrowTime);
    CG_SysAddEntity(shield);
}

void DrawMedkitGlow(const ClientEntity& entity, const ClientInfo& client, const refEntity& torso) {
    const int elapsed = cg.time - client.itemUseTime;
    if (!client.itemUseTime || !B_InRange(elapsed, kMedkitTime)) return;
    // The glow climbs from the bottom of the player's box: after 250 of the 500 ms it is 40 units
    // up.
    const float height = kPlayerMins.z + kMedkitRise * static_cast<float>(elapsed) / kMedkitTime;
    refEntity glow = Aura(cgs.media.medkitGlowModel, entity.drawOrigin + kVecUp * height, torso);
    // The level is 1 or more until 400 ms have passed and then falls towards 0; at 450 ms it is
    // 0.5.
    const float level = static_cast<float>(kMedkitTime - elapsed) / kMedkitFadeTime;
    glow.shaderColor = ToByteColor({level, level, level, level});
    CG_SysAddEntity(glow);
}

// A radius of 0 turns the puffs off. Flight and haste share trailTime, so a puff for one also
// delays the next for the other.
void SpawnExhaust(ClientEntity& entity, float height, float radius, int duration) {
    if (cg.time < entity.trailTime || radius == 0) return;
    // Adding to the old time keeps the pace even when frames come late: due at 1000 and drawn at
    // 1030, the next is due at 1100. The maximum drops the puffs missed in a long gap instead of
    // catching up on them.
    entity.trailTime = std::max(entity.trailTime + kExhaustInterval, cg.time);
    CG_SpawnTrailPuff({.origin = entity.drawOrigin + kVecUp * height,
                       .radius = radius,
                       .duration = duration,
                       .startTime = cg.time,
                       .shader = cgs.media.hasteSmokePuff});
}

void TurnClothWithWind(ClientEntity& entity, const Axis& torsoAxis) {
    // The wind is put into the torso's frame, since the cloth's yaw is relative to the torso.
    const Vec3 wind = Normalized(B_VecRotate(entity.current.pos.trDelta + kVecUp * kClothLift, torsoAxis));
    // A wind that is nearly vertical has no useful yaw, so the cloth keeps its own. With an
    // upright torso and level movement that is the case below about 48 units per second.
    if (B_AbsFloat(wind[kAxisUp]) >= kSteepestWind) return;
    const float angle = B_ArcCos(wind[kAxisForward]) * kDegreesPerRadian;
    LerpFrame& cloth = entity.pose.flag;
    // The arc cosine gives only 0 to 180 degrees, so the sign of the left part picks the side:
    // running straight to the right gives 90, which becomes 270.
    CG_SwingTowardAngle(wind[kAxisLeft] < 0 ? 360 - angle : angle, kClothSwing, cloth.yaw, cloth.yawSwinging);
}

// The pole has to be placed first, because the cloth hangs from the pole's own "tag_flag" and not
// from the torso's.
void CG_DrawPlayerFlag(ClientEntity& entity, const ClientInfo& client, SkinHandle skin, const refEntity& torso) {
    refEntity pole = CG_PartOf(torso, cgs.media.flagPoleModel);
    CG_PlaceOnTag(pole, torso, torso.model, "tag_flag");
    CG_SysAddEntity(pole);

    const int legs = AnimationNumber(entity.current.legsAnim);
    const bool still = legs == kLegsIdle || legs == kLegsCrouchIdle;
    const bool slow = still || legs == kLegsWalk || legs == kLegsCrouchWalk;
    if (!still) TurnClothWithWind(entity, torso.axis);
    CG_AdvanceLerpFrame(client, entity.pose.flag, slow ? kFlagClothStand : kFlagClothRun, 1);

    refEntity cloth = CG_PartOf(torso, cgs.media.flagClothModel, B_AxisFromAngles({0, entity.pose.flag.yaw, 0}));
    cloth.customSkin = skin;
    CG_ShowLerpFrame(entity.pose.flag, cloth);
    CG_AttachToTag(cloth, pole, pole.model, "tag_flag");
    CG_SysAddEntity(cloth);
}

// Stands in for the pole and cloth on models without a flag tag. The item floats 16 units behind
// and 16 above the origin, a quarter turn from the player's yaw.
void CG_DrawTrailedItem(const ClientEntity& entity, ModelHandle model) {
    const float yaw = entity.drawAngles[kYaw];
    const Vec3 origin = entity.drawOrigin + (kVecUp - B_AnglesToForward({0, yaw, 0})) * kTrailedItemOffset;
    CG_SysAddEntity(CG_ModelAt(model, origin, B_AxisFromAngles({0, yaw + 90, 0})));
}

}  // namespace

void CG_DrawCarriedModels(const ClientEntity& entity, ClientInfo& client, const refEntity& torso) {
    const entityState& state = entity.current;
    if (state.eFlags & kEntityKamikaze) DrawKamikazeSkulls(torso, state.eFlags & kEntityDead);
    for (const RuneModel& rune : kRuneModels) {
        if (!CG_HasPowerup(state, rune.powerup)) continue;
        refEntity worn = CG_PartOf(torso, cgs.media.*rune.model, torso.axis);
        worn.origin = torso.origin;
        CG_SysAddEntity(worn);
    }
    // A corpse shares its record with the player who has left it behind.
    if (state.number != state.clientNum) return;
    DrawShield(entity, client, torso);
    DrawMedkitGlow(entity, client, torso);
}

void CG_PlayerPowerupEffects(ClientEntity& entity, const ClientInfo& client, const refEntity& torso) {
    const entityState& state = entity.current;
    if (CG_HasPowerup(state, kPowerupQuad)) {
        CG_SysAddLight(entity.drawOrigin, CG_Flicker(kGlowRadius), client.team == kTeamRed ? kRedGlow : kBlueGlow);
    }
    if (CG_HasPowerup(state, kPowerupFlight)) {
        CG_SysAddLoopSound(state.number, entity.drawOrigin, kVecZero, cgs.media.flightSound);
        // In first person the higher puffs would be in the viewer's face, so they start below the
        // origin instead.
        const bool wouldBlind = state.number == CG_ViewedClient() && !cg_thirdPerson.integer;
        SpawnExhaust(entity, wouldBlind ? -16 : 24, cg_smokeRadius_flight.value, 1000);
    }
    for (const CarriedFlag& flag : kCarriedFlags) {
        if (!CG_HasPowerup(state, flag.powerup)) continue;
        if (client.hasFlagTag) {
            CG_DrawPlayerFlag(entity, client, cgs.media.*flag.skin, torso);
        } else {
            CG_DrawTrailedItem(entity, cgs.media.*flag.model);
        }
        CG_SysAddLight(entity.drawOrigin, CG_Flicker(kGlowRadius), flag.glow);
    }
    const int legs = AnimationNumber(state.legsAnim);
    if (CG_HasPowerup(state, kPowerupHaste) && (legs == kLegsRun || legs == kLegsRunBack)) {
        SpawnExhaust(entity, -16, cg_smokeRadius_haste.value, 500);
    }
}

// The positions last from frame to frame in the entity's pose, which is what lets the skulls trail
// behind. New ones start at the player and are left behind as the player moves on.
void CG_DrawSkullTrail(ClientEntity& entity, const ClientInfo& client, int renderFlags) {
    auto& skulls = entity.pose.skulls;
    const size_t carried = static_cast<size_t>(SkullCount(entity.current.generic1));
    while (skulls.size() > carried) skulls.pop_back();
    while (skulls.size() < carried && !skulls.full()) skulls.push_back(entity.drawOrigin);

    // The skulls have the other side's colour; whoever isn't on the blue team trails blue ones.
    const ModelHandle model = client.team == kTeamBlue ? cgs.media.redSkullModel : cgs.media.blueSkullModel;
    constexpr int kFirstBobLead = 5000, kBobLag = 500, kBobStep = 16;
    // The lead keeps the time from going below 0 for the first eleven skulls, even at time 0. Each
    // lags the one ahead by 500 ms of a 4096 ms wave, about an eighth.
    int bobTime = cg.time + kFirstBobLead;
    Vec3 leader = entity.drawOrigin;
    for (Vec3& position : skulls) {
        Vec3 towards = leader - position;
        // A skull moves only when its leader is over 30 units away, and then just far enough: at
        // 50 it is pulled 20 closer.
        if (B_VecNormalize(towards) > kSkullSpacing) position = leader - towards * kSkullSpacing;
        const float bob = kSkullBob * B_Sin(Phase(bobTime, kBobStep));
        // The bob is added for drawing only; stored in the position, it would pile up and pull on
        // the skulls behind.
        refEntity skull = CG_ModelAt(model, position + kVecUp * bob, Facing(towards));
        skull.renderfx = renderFlags;
        skull.lightingOrigin = entity.drawOrigin;
        CG_SysAddEntity(skull);
        leader = position;
        bobTime -= kBobLag;
    }
}
