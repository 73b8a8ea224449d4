/*
 * Turns what happens to a player's body into sounds, smoke, gibs and dips of the view. The table
 * near the end pairs an event, or a run of consecutive events, with a handler, which
 * CG_HandleEntityEvent finds and calls with an EventContext. Falls, pain and jumps share painTime
 * and skipNextPain in the entity's pose, so that one hurt is not voiced twice and a jump does not
 * cut off a cry. Pain events of the viewed player are left out here, and CG_PlayPainSound can be
 * called for it directly.
 */
#include "abi/world/contents.h"
#include "base/math/random.h"
#include "base/text/format.h"
#include "game/client/commands/voice_chat.h"
#include "game/client/effects/effects.h"
#include "game/client/effects/gibs.h"
#include "game/client/events/events.h"
#include "game/client/events/handlers.h"
#include "game/client/module/engine_calls.h"
#include "game/client/players/players.h"
#include "game/client/prediction/collision.h"
#include "game/client/settings/cvars.h"
#include "game/shared/player_body.h"

namespace {

using Event = const EventContext&;

/// The least time between two cries of pain.
constexpr int kPainInterval = 500;
/// A jump this soon after pain would cut its cry short.
constexpr int kJumpAfterPain = 50;

/// How far the view dips on landing.
constexpr float kShortFallDip = -8;
constexpr float kMediumFallDip = -16;
constexpr float kFarFallDip = -24;

// Uses the drawn position, so drawOrigin must be up to date before the handlers for pain and death
// ask for the depth.
LiquidLevel CG_EntityWaterDepth(const ClientEntity& entity) {
    const int legs = AnimationNumber(entity.current.legsAnim);
    const bool crouched = legs == kLegsCrouchWalk || legs == kLegsCrouchIdle;
    // Measured from the feet, not from the entity's origin; crouching lowers the upper two probes.
    const float eyes = (crouched ? kCrouchedViewHeight : kStandingViewHeight) - kPlayerMins.z;
    int level = kLiquidDry;
    // Probes just above the feet, half way to the eyes and at the eyes, and stops at the first dry
    // point. With eyes 50 units up, the probes are at 1, 25 and 50; water at the first two only
    // gives level 2. The count is cast to LiquidLevel, so that enum must list its depths in this
    // order.
    for (const float height : {1.0f, eyes / 2, eyes}) {
        const Vec3 point = entity.drawOrigin + kVecUp * (kPlayerMins.z + height);
        if (!(CG_ContentsWithEntities(point, kEntityNone) & kMaskLiquid)) break;
        ++level;
    }
    return static_cast<LiquidLevel>(level);
}

const char* PainSoundName(const ClientEntity& entity, int health) {
    if (CG_EntityWaterDepth(entity) == kLiquidOverHead) {
        return BG_Rand15() & 1 ? "sound/player/gurp1.wav" : "sound/player/gurp2.wav";
    }
    // Each bound belongs to the next step up: 24 gives the cry for 25, 25 the one for 50, and 75
    // or more the one for 100.
    return health < 25   ? "*pain25_1.wav"
           : health < 50 ? "*pain50_1.wav"
           : health < 75 ? "*pain75_1.wav"
                         : "*pain100_1.wav";
}

void Step(Event e, std::span<const SoundHandle> sounds) {
    if (cg_footsteps.integer) e.PlayAnyOf(sounds, kChannelBody);
}

// The default takes every value without a case, so Step gets a set of samples whatever the
// client's setting holds.
std::span<const SoundHandle> OwnSteps(const ClientInfo& client) {
    switch (client.footsteps) {
        case kFootstepsBoot: return cgs.media.bootSteps;
        case kFootstepsFlesh: return cgs.media.fleshSteps;
        case kFootstepsMech: return cgs.media.mechSteps;
        case kFootstepsEnergy: return cgs.media.energySteps;
        default: return cgs.media.normalSteps;
    }
}

void DipView(Event e, float dip) {
    // Only the player whose movement is predicted sees the dip; cg.time marks when it starts.
    if (e.Client() == cg.predicted.clientNum) cg.landing = {dip, cg.time};
}

void ShortFall(Event e) {
    e.Play(cgs.media.landSound);
    DipView(e, kShortFallDip);
}

void PainfulFall(Event e, const char* cry, SoundChannel channel, float dip) {
    e.PlayOwn(cry, channel);
    // The fall has already been voiced, so the next call of CG_PlayPainSound for this entity plays
    // nothing and clears the flag. The new painTime also silences a jump that follows within
    // kJumpAfterPain.
    e.entity.pose.skipNextPain = true;
    e.entity.pose.painTime = cg.time;
    DipView(e, dip);
}

void JumpPad(Event e) {
    CG_SpawnSmokePuff({.origin = e.entity.drawOrigin,
                       .velocity = kVecUp,
                       .radius = 32,
                       .colour = kColorWhite.WithAlpha(0.33f),
                       .duration = 1000,
                       .startTime = cg.time,
                       .behaviour = kLocalKeepSize,
                       .shader = cgs.media.smokePuff});
    // Starts at the place of the launch and belongs to no entity, while the cry below follows the
    // player.
    CG_SysStartSound(&e.entity.drawOrigin, -1, kChannelVoice, cgs.media.jumpPadSound);
    e.PlayOwn("*jump1.wav");
}

void Jump(Event e) {
    // After pain at 1000, a jump at 1050 is silent and one at 1051 is heard.
    if (cg.time - e.entity.pose.painTime > kJumpAfterPain) e.PlayOwn("*jump1.wav");
}

/// The viewed player cries out when its health drops, without an event.
void Pain(Event e) {
    if (!e.OnViewedPlayer()) CG_PlayPainSound(e.entity, e.state.eventParm);
}

void Death(Event e) {
    const bool drowned = CG_EntityWaterDepth(e.entity) == kLiquidOverHead;
    // The distance from EV_DEATH1 numbers the sample, so EV_DEATH3 gives 3 and the three events
    // must stay consecutive. The depth at the body decides on the drowning sound, not the cause of
    // death.
    e.PlayOwn(drowned ? "*drown.wav" : B_FormatTemp("*death%i.wav", e.event - EV_DEATH1 + 1));
}

void Gib(Event e) {
    // The blast of a kamikaze is loud enough.
    if (!(e.state.eFlags & kEntityKamikaze)) e.Play(CG_GibSound(), kChannelBody);
    CG_SpawnGibs(e.entity.drawOrigin);
}

void Teleport(Event e) {
    e.Play(e.event == EV_PLAYER_TELEPORT_IN ? cgs.media.teleportInSound : cgs.media.teleportOutSound);
    CG_SpawnTeleportFlash(e.position);
}

void Taunt(Event e) {
    if (cg_allowTaunt.integer) e.PlayOwn("*taunt.wav");
}

void SpokenGesture(Event e) {
    constexpr const char* kPhrases[] = {"yes", "no", "followme", "ongetflag", "ondefense", "onpatrol"};
    constexpr char kCyan = '5';
    // The setting for taunts mutes only the first two phrases; the orders to the team still go
    // through.
    if (e.event <= EV_TAUNT_NO && !cg_allowTaunt.integer) return;
    // The phrases are indexed by distance from EV_TAUNT_YES, so their order must match the events
    // up to EV_TAUNT_PATROL.
    CG_QueueVoiceChat(VoiceChatMode::kTeam, false, e.state.number, kCyan, kPhrases[e.event - EV_TAUNT_YES]);
}

// A third value makes a row cover a run of events up to and including it; without one the row
// covers a single event. Handlers that do arithmetic on the event number rely on these bounds.
constexpr EventHandler kHandlers[] = {
    {EV_FOOTSTEP, [](Event e) { Step(e, OwnSteps(cgs.clients[e.Client()])); }},
    {EV_FOOTSTEP_METAL, [](Event e) { Step(e, cgs.media.metalSteps); }},
    {EV_FOOTSTEP_SNOW, [](Event e) { Step(e, cgs.media.snowSteps); }},
    {EV_FOOTSTEP_WOOD, [](Event e) { Step(e, cgs.media.woodSteps); }},
    {EV_FOOTSPLASH, [](Event e) { Step(e, cgs.media.splashSteps); }, EV_SWIM},
    {EV_FALL_SHORT, ShortFall},
    {EV_FALL_MEDIUM, [](Event e) { PainfulFall(e, "*pain100_1.wav", kChannelVoice, kMediumFallDip); }},
    {EV_FALL_FAR, [](Event e) { PainfulFall(e, "*fall1.wav", kChannelAuto, kFarFallDip); }},
    {EV_JUMP_PAD, JumpPad},
    {EV_JUMP, Jump},
    {EV_WATER_TOUCH, [](Event e) { e.Play(cgs.media.waterEnterSound); }},
    {EV_WATER_LEAVE, [](Event e) { e.Play(cgs.media.waterLeaveSound); }},
    {EV_WATER_UNDER, [](Event e) { e.Play(cgs.media.waterUnderSound); }},
    {EV_WATER_CLEAR, [](Event e) { e.PlayOwn("*gasp.wav", kChannelAuto); }},
    {EV_PLAYER_TELEPORT_IN, Teleport, EV_PLAYER_TELEPORT_OUT},
    {EV_PAIN, Pain},
    {EV_DEATH1, Death, EV_DEATH3},
    {EV_DROWN, [](Event e) { e.PlayOwn("*drown.wav"); }},
    {EV_GIB_PLAYER, Gib},
    {EV_THAW_PLAYER, [](Event e) { CG_SpawnThawChunks(e.entity.drawOrigin); }},
    {EV_THAW_TICK, [](Event e) { e.Play(cgs.media.thawTickSound, kChannelBody); }},
    {EV_TAUNT, Taunt},
    {EV_TAUNT_YES, SpokenGesture, EV_TAUNT_PATROL},
};

}  // namespace

std::span<const EventHandler> CG_BodyEventHandlers() { return kHandlers; }

void CG_PlayPainSound(ClientEntity& entity, int health) {
    PlayerPose& pose = entity.pose;
    // With the last cry at 1000, pain at 1499 is dropped and pain at 1500 is heard. A dropped one
    // leaves painTime alone, so steady damage cannot postpone the next cry for ever.
    if (pose.skipNextPain || cg.time - pose.painTime < kPainInterval) {
        pose.skipNextPain = false;
        return;
    }
    const int number = entity.current.number;
    CG_SysStartSound(nullptr, number, kChannelVoice, CG_ClientSound(number, PainSoundName(entity, health)));
    // Changes sides with each cry that is played, not with those dropped above.
    pose.painDirection = !pose.painDirection;
    pose.painTime = cg.time;
}
