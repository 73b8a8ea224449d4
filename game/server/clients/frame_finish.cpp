// What the snapshots show of a client, prepared once all entities have run.

#include <algorithm>
#include <utility>

#include "base/math/angles.h"
#include "game/server/clients/extrapolation.h"
#include "game/server/clients/following.h"
#include "game/server/clients/lag_compensation.h"
#include "game/server/clients/liquids.h"
#include "game/server/clients/move_events.h"
#include "game/server/clients/think.h"
#include "game/server/clients/vitals.h"
#include "game/server/entities/config_index.h"
#include "game/server/entities/events.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/modes/locations.h"
#include "game/server/settings/cvars.h"

namespace {

constexpr int kMostDamageShown = 255;
/// In both damage angles: the hit came from no direction.
constexpr int kDamageFromNowhere = 255;
// Turns degrees into 256ths of a circle, so that 90 degrees become 64.
constexpr float kDamageAngleScale = 256.0f / 360;
constexpr int kPainIntervalMsec = 700;

/// The eye is predicted this much beyond the client's lag, and never further ahead than the limit.
constexpr int kEyeLeadMsec = 50;
constexpr int kMostEyeLeadMsec = 500;
constexpr int kMostSmoothedFrames = 2;

/// A cry of pain tells the others roughly how much health is left, and no more.
int PainLevel(int health) {
    constexpr int kBandWidth = 25;
    constexpr int kLevels[] = {20, 40, 60, 80};
    // Health 60 gives 60 / 25 = 2 and so level 60. The clamp puts negative health in the lowest
    // band and everything from 75 up in the highest.
    return kLevels[std::clamp<int>(health / kBandWidth, 0, std::size(kLevels) - 1)];
}

// Turns the damage gathered in painBlood and painArmor since the last report into one hit on the
// player's screen, and perhaps a cry of pain.
void ShowDamage(GameEntity& player) {
    GameClient& client = *player.client;
    playerState& ps = client.ps;
    const int damage = B_SaturatingAdd(client.painBlood, client.painArmor);
    if (ps.pm_type == kPlayerDead || damage == 0) return;

    // Taking the flag also clears it, so that a later hit from a player shows its direction again.
    if (std::exchange(client.painFromWorld, false)) {
        ps.damagePitch = ps.damageYaw = kDamageFromNowhere;
    } else {
        const Vec3 angles = B_VecToAngles(client.painFrom);
        ps.damagePitch = B_FloatToInt(angles[kPitch] * kDamageAngleScale);
        ps.damageYaw = B_FloatToInt(angles[kYaw] * kDamageAngleScale);
    }
    // G_MutePain pushes the same timer forward, which silences the cry but not the damage display
    // below.
    if (level.levelTime > player.painDebounceTime && !(player.entityFlags & kFlagGodMode)) {
        player.painDebounceTime = G_LevelTimePlus(kPainIntervalMsec);
        G_AddEvent(player, EV_PAIN, PainLevel(player.health));
    }
    // The client notices a new hit by the change of this number, even when the angles and amount
    // are the same as before.
    ps.damageEvent = B_WrappingAdd(ps.damageEvent, 1);
    ps.damageCount = std::min(damage, kMostDamageShown);
    // Cleared so that the next frame does not show the same damage again.
    client.painBlood = client.painArmor = client.painKnockback = 0;
}

void ExpirePowerups(GameClient& client) {
    playerState& ps = client.ps;
    // While play is paused the level time may pass an end time, and that must not cost the player
    // its powerup.
    if (!(ps.pm_flags & kMovePaused) && !G_InTimeout()) {
        for (int32_t& endTime : ps.powerups) {
            if (endTime < level.levelTime) endTime = 0;
        }
    }
    // An end time equal to the level time is not yet expired in the loop above. The powerup
    // therefore lasts for this frame and goes in the next unless it is renewed here.
    if (client.invulnerableUntil > level.levelTime) ps.powerups[kPowerupInvulnerability] = level.levelTime;
}

void ShowLocation(GameEntity& player) {
    const GameEntity* location = G_NearestLocation(player);
    // A location entity carries its number in `health`. Zero stands for no location.
    player.state.location = player.client->ps.location = location ? location->health : 0;
}

int LoopSoundOf(const GameEntity& player) {
    if (player.state.eFlags & kEntityTicking) return G_SoundConfigIndex("sound/weapons/proxmine/wstbtick.wav");
    return G_IsFrying(player) ? level.frySound : 0;
}

/// Has the engine also send what the player will see by the time that the snapshot arrives.
void PredictEye(GameEntity& player) {
    const playerState& ps = player.client->ps;
    // A client 30 ms behind is predicted 80 ms ahead, and one 600 ms behind is held to 500 ms.
    const int msec = std::min(B_WrappingSub(level.levelTime, ps.commandTime) + kEyeLeadMsec, kMostEyeLeadMsec);
    const Vec3 origin = G_ExtrapolatePlayer(player, static_cast<float>(msec) / kMsecPerSecond).trBase;
    player.secondState.origin2 = origin + kVecUp * static_cast<float>(ps.viewheight);
    player.serverFlags |= level.selfPortalFlag;
}

/// Keeps a player moving on the others' screens while its commands are late.
void SmoothOverLag(GameEntity& player) {
    GameClient& client = *player.client;
    // Zero if the client last thought in the frame before this one. If that was frame 96 and this
    // is frame 100, three frames were missed and it counts as lagging.
    const int missedFrames = level.frameNumber - client.lastThinkFrame - 1;
    const int lagging = missedFrames > kMostSmoothedFrames && !player.IsBot() ? kEntityLagging : 0;
    client.ps.eFlags = (client.ps.eFlags & ~kEntityLagging) | lagging;
    // The entity state was already filled by G_PublishPlayerState, so it needs the flag as well.
    player.state.eFlags = (player.state.eFlags & ~kEntityLagging) | lagging;
    if (missedFrames <= 0 || !g_smoothClients.integer || sv_fps.integer <= 0) return;

    // Three missed frames at 40 frames a second are smoothed as two, which moves the player on by
    // 0.05 seconds.
    const auto frames = static_cast<float>(std::min(missedFrames, kMostSmoothedFrames));
    player.state.pos = G_ExtrapolatePlayer(player, frames / static_cast<float>(sv_fps.integer));
    player.state.pos.trBase = Truncated(player.state.pos.trBase);
}

}  // namespace

void G_ClientFrameFinish(GameEntity& player) {
    GameClient& client = *player.client;
    if (!client.IsConnected()) return;
    // Cleared before the early returns, so that a player who starts watching does not keep the
    // flag from PredictEye.
    player.serverFlags &= ~level.selfPortalFlag;
    if (client.IsWatching() || client.spawnRetryTime != 0) return G_UpdateFollowerView(player);

    ExpirePowerups(client);
    if (G_InIntermission()) return;
    if (IsTeamGame(G_GameType())) ShowLocation(player);
    // Comes before ShowDamage, so that the pain of drowning or burning shows in the same frame.
    if (!G_InTimeout()) G_LiquidEffects(player);
    ShowDamage(player);
    G_SetHealth(player, player.health);
    client.ps.loopSound = LoopSoundOf(player);
    // Rebuilds the entity state from the player state. What goes before must have settled the
    // player state, and SmoothOverLag must come after or its position would be overwritten.
    G_PublishPlayerState(player);
    if (g_predictPVS.integer && level.selfPortalFlag != 0) PredictEye(player);
    SmoothOverLag(player);
    // Stored last, because it records the position that SmoothOverLag may have moved, the one that
    // others are shown.
    G_StorePositionHistory(player);
}
