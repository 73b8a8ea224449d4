/*
 * Adjusts a bot's travel and aim on two maps picked by name, ignoring case. Both maps lose one
 * kind of travel, and on the first the bot may also shoot a button to drop a crusher. That happens
 * when the bot stands outside the crusher room and a scan of the client slots finds enemies there
 * but no team mate.
 */
#include "base/math/angles.h"
#include "base/math/bounds.h"
#include "base/math/random.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/clients/client.h"
#include "game/server/module/bot_calls.h"

// A few maps need bots to behave in ways that their navigation data cannot tell them.

namespace {

/// The room with the crusher, and the button that drops it.
constexpr Bounds kCrusherRoom = {{700, 204, -1e9f}, {964, 468, 672}};
constexpr Vec3 kCrusherButton = {304, 352, 920};
constexpr float kButtonAimError = 8;

// The lower z bound is not tested, so any depth below the ceiling counts; points exactly on a
// tested bound are outside.
bool InCrusherRoom(Vec3 point) {
    return point.x > kCrusherRoom.mins.x && point.x < kCrusherRoom.maxs.x && point.y > kCrusherRoom.mins.y &&
           point.y < kCrusherRoom.maxs.y && point.z < kCrusherRoom.maxs.z;
}

/// Whether only enemies stand under the crusher.
bool OnlyEnemiesUnderCrusher(const BotState& bot) {
    bool enemies = false;
    for (int client = 0; client < kMaxClients; ++client) {
        if (client == bot.client) continue;
        playerState ps;
        if (!BotCopyPlayerState(client, ps) || ps.pm_type != kPlayerNormal || !InCrusherRoom(ps.origin)) continue;
        // One team mate in the room vetoes the shot, however many enemies were already found.
        if (BotOnSameTeam(bot, client)) return false;
        enemies = true;
    }
    return enemies;
}

// The error shrinks as accuracy grows: at 0.75 the random factor is scaled by 8 * 0.25 = 2
// degrees, at 1 by nothing.
float AimError(const BotState& bot) {
    const float accuracy = BotTraitShare(bot, kTraitAimAccuracy);
    return kButtonAimError * BG_RandomSigned() * (1 - accuracy);
}

void DropCrusherOnEnemies(BotState& bot) {
    if (InCrusherRoom(bot.origin) || !OnlyEnemiesUnderCrusher(bot)) return;
    bot.flags |= kBotIdealViewSet;
    Vec3 angles = B_VecToAngles(kCrusherButton - bot.eye);
    angles[kPitch] = B_QuantizeAngle(angles[kPitch] + AimError(bot));
    angles[kYaw] = B_QuantizeAngle(angles[kYaw] + AimError(bot));
    bot.idealViewAngles = angles;
    // The view may still be turning, so the attack waits until it lies within the cone around the
    // wanted angles.
    if (InViewCone(bot.viewAngles, kShootConeDegrees, angles)) G_SysBotInputAttack(bot.client);
}

}  // namespace

void BotMapSpecifics(BotState& bot) {
    const char* const map = BotMapName();
    if (B_SameTextNoCase(map, "b3tourney6")) {
        bot.travelFlags &= ~AAS_TF_FUNCBOB;
        DropCrusherOnEnemies(bot);
    } else if (B_SameTextNoCase(map, "mpb3tourney6")) {
        bot.travelFlags &= ~AAS_TF_FUNCBOB;
    }
}
