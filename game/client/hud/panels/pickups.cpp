/*
 * Draws the line about the last item picked up and the medals for rewards, both timed against
 * `cg.time`. CG_DrawItemPickup also resets the repeat count once its note has faded.
 * CG_DrawRewards is more than drawing: it moves waiting rewards on, one at a time, and queues
 * their sounds, so it has to run even while medals are turned off.
 */
#include "base/text/format.h"
#include "game/client/events/announcer.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/panels/panels.h"
#include "game/client/hud/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"

namespace {

/// The bits of cg_drawItemPickups.
enum PickupParts { kPickupIcon = 0x1, kPickupName = 0x2, kPickupTime = 0x4 };

constexpr int kPickupShown = 3000;
constexpr float kPickupHeight = 48;
constexpr float kPickupScale = 0.28f;
constexpr float kPickupIconSize = 16;
constexpr int kMsPerMinute = 60000;

constexpr int kRewardShown = 2000;
constexpr int kRewardFade = 200;
constexpr float kMedalSize = 32;

/// The match clock at the moment of the pickup, as the level timer shows it.
int PickupClock() {
    // During warmup the time reads 0:00.
    if (cg.warmup != 0) return 0;
    int clock = cg.pickup.time - cgs.levelStartTime;
    if (cgs.timeLimit) {
        const int pauseStart = CG_ConfigInt(kConfigPauseStart);
        // Time left until the limit, taken at the start of a pause if there is one and at the
        // pickup otherwise.
        const int left = cgs.timeLimit * kMsPerMinute + cgs.levelStartTime - (pauseStart ? pauseStart : cg.pickup.time);
        if (left < 0) {
            // Past the limit the clock shows the overtime: with a limit of 10 minutes, a pickup
            // 615 seconds into the level reads 0:15.
            clock = -left;
        } else if (cg_levelTimerDirection.integer == 1) {
            clock = left;
        }
    }
    return clock;
}

bool CountsRepeats(const ItemRecord& item) { return item.itemType != kItemPowerup && item.itemType != kItemTeam; }

}  // namespace

float CG_DrawItemPickup(float y) {
    const int parts = cg_drawItemPickups.integer;
    if (parts == 0 || cg.scoreboard.drawn || !cg.snap || cg.snap->player.stats[kStatHealth] <= 0) return y;
    // Takes the space even when no note is showing, so the panels above do not jump when one
    // appears or fades.
    y -= kPickupHeight;
    PickupNote& pickup = cg.pickup;
    const Color* fade = pickup.item ? CG_FadeColour(pickup.time, kPickupShown) : nullptr;
    // No colour means that there is no note or that its time is over. Resetting the count here
    // makes a later pickup of the same item start again from 1.
    if (!fade || !BG_IsItemIndex(pickup.item)) {
        pickup.shownItem = 0;
        pickup.repeats = 1;
        return y;
    }
    const ItemRecord& item = ItemTable[pickup.item];
    CG_RegisterItemVisuals(pickup.item);
    CG_SysSetDrawColour(fade);
    CG_SelectHudFont(kHudFontSans);
    float x = 5;
    if (parts & kPickupTime) {
        const int seconds = PickupClock() / 1000;
        // Tens and units of the seconds are printed apart to keep the leading zero: 125 seconds
        // gives 2:05.
        const char* text = B_FormatTemp("%i:%i%i", seconds / 60, seconds % 60 / 10, seconds % 10);
        CG_DrawStyledText(x, y, kPickupScale, *fade, text, kHudTextPlain);
        // The time starts at 5, so the 13 leaves a gap of 8 behind it, the same as after the name.
        x = static_cast<float>(CG_WidthOfText(text, kPickupScale)) + 13;
    }
    if (parts & kPickupIcon) {
        CG_DrawPicVirtual(x, y, kPickupIconSize, kPickupIconSize, itemInfos[pickup.item].icon);
        x += 24;
    }
    if (parts & kPickupName) {
        CG_DrawStyledText(x, y, kPickupScale, *fade, item.pickupName, kHudTextPlain);
        x += static_cast<float>(CG_WidthOfText(item.pickupName, kPickupScale)) + 8;
    }
    // Powerups and team items get no "x2" behind their name.
    if (pickup.repeats > 1 && CountsRepeats(item)) {
        CG_DrawStyledText(x, y, kPickupScale, *fade, B_FormatTemp("x%i", pickup.repeats), kHudTextPlain);
    }
    CG_SelectHudFont(kHudFontNormal);
    // Set once the note has been drawn, and cleared above when it expires.
    pickup.shownItem = pickup.item;
    CG_SysSetDrawColour(nullptr);
    return y;
}

void CG_DrawRewards() {
    constexpr float kMedalY = 42, kMedalStep = 48, kHalfStep = 24, kCountScale = 0.2f;
    Color colour = kColorWhite;
    const int shownFor = cg.time - cg.rewardTime;
    // A reward time of 0 stands for no reward on show. The lower bound drops a reward whose time
    // lies in the future, as when the clock has gone back.
    if (cg.rewardTime != 0 && shownFor >= 0 && shownFor < kRewardShown) {
        const int left = cg.rewardTime + kRewardShown - cg.time;
        // Opaque until the last 200 ms, then fading in a line: with 100 ms left the alpha is 0.5.
        if (left < kRewardFade) colour.a = static_cast<float>(left) / kRewardFade;
    } else if (!cg.waitingRewards.empty()) {
        // Copied out before its slot is erased. The new reward starts its time now and is drawn in
        // this same frame.
        cg.shownReward = cg.waitingRewards[0];
        cg.waitingRewards.erase_at(0);
        cg.rewardTime = cg.time;
        if (cg_announcerRewardsVO.integer) CG_QueueAnnouncer(cg.shownReward.sound);
    } else {
        cg.rewardTime = 0;
        return;
    }
    // Tested after the queue has moved on, so with medals turned off the rewards still expire in
    // turn and their sounds still play.
    if (!cg_drawRewards.integer) return;
    const Reward& reward = cg.shownReward;
    CG_SysSetDrawColour(&colour);
    // Too many for a row: one medal with the count beside it.
    if (reward.count > cg_drawRewardsRowSize.integer) {
        CG_DrawPicVirtual(296, kMedalY, kMedalSize, kMedalSize, reward.icon);
        CG_SelectHudFont(kHudFontNormal);
        CG_DrawStyledText(336, 66, kCountScale, kColorWhite, B_FormatTemp("%d", reward.count), kHudTextPlain);
    } else {
        // Centres the row on 320, with 24 units to either side per medal. Three medals start at
        // 248, 296 and 344, and a single one at 296, the same place as the counted medal.
        float x = 320 - static_cast<float>(reward.count) * kHalfStep;
        for (int medal = 0; medal < reward.count; ++medal, x += kMedalStep) {
            CG_DrawPicVirtual(x, kMedalY, kMedalSize, kMedalSize, reward.icon);
        }
    }
    CG_SysSetDrawColour(nullptr);
}
