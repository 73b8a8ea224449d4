/*
 * Counts down the timers in `cg.itemTimers`, sorts them and draws them as a column of icons with
 * the seconds left. CG_TickItemTimers puts the list in order and CG_DrawItemTimers walks it as it
 * stands, so the grouping on screen comes from the last tick. Both do nothing unless the predicted
 * player has the spectator flag.
 */
#include "game/client/hud/panels/item_timers.h"

#include <span>

#include "base/sort.h"
#include "base/text/format.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/text.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"

namespace {

/// The bits of cg_specItemTimers: which kinds of item have timers.
enum TimerKinds { kTimePowerups = 0x1, kTimeMegaHealth = 0x2, kTimeRedArmor = 0x4, kTimeYellowArmor = 0x8 };

constexpr int kSideRed = 1;
constexpr int kSideBlue = 2;
// Turns the size setting into virtual units: 0.2 gives icons of 20.
constexpr float kIconsPerScale = 100;
constexpr float kBandWidth = 2.25f;
constexpr float kRowGap = 2;
constexpr float kTextGap = 3;
constexpr float kTextRaise = 5;
constexpr Color kRedBand = {1, 0.2f, 0.1f, 0.25f};
constexpr Color kBlueBand = {0.2f, 0.4f, 1, 0.25f};

// An item that belongs to none of the four kinds has no bit to turn it off and is always shown.
bool KindShown(const ItemRecord& item) {
    const int kinds = cg_specItemTimers.integer;
    if (item.itemType == kItemPowerup) return kinds & kTimePowerups;
    if (item.Is(kItemHealth, kHealthTagMega)) return kinds & kTimeMegaHealth;
    if (item.Is(kItemArmor, kArmorTagRed)) return kinds & kTimeRedArmor;
    if (item.Is(kItemArmor, kArmorTagYellow)) return kinds & kTimeYellowArmor;
    return true;
}

// Entity number 0 marks a slot without a timer.
bool IsUsed(const ItemTimer& timer) { return timer.entityNum != 0; }

/// Negative when `a` goes first.
int CG_CompareItemTimers(const ItemTimer& a, const ItemTimer& b) {
    const auto descending = [](auto x, auto y) { return x > y ? -1 : x < y ? 1 : 0; };
    if (cgs.gameType == kGameCaptureTheFlag) {
        // The larger side number goes first, so blue stands above red, and timers of no side come
        // last.
        if (const int bySide = descending(a.side, b.side)) return bySide;
        if (a.order != b.order) return a.order < b.order ? -1 : 1;
        // The pairing decides only when both timers have one; otherwise the higher item goes
        // first.
        if (a.pairing != 0 && b.pairing != 0) {
            if (a.pairing != b.pairing) return a.pairing < b.pairing ? -1 : 1;
        } else if (const int byHeight = descending(a.position.z, b.position.z)) {
            return byHeight;
        }
        // The entity number settles what is left, so that equal timers do not change places from
        // one tick to the next.
        return descending(a.entityNum, b.entityNum);
    }
    // Positions are compared without their fractions: heights of 64.2 and 64.9 count as equal, and
    // y decides.
    const auto whole = [](float value) { return static_cast<int>(value); };
    if (const int byZ = descending(whole(a.position.z), whole(b.position.z))) return byZ;
    if (const int byY = descending(whole(a.position.y), whole(b.position.y))) return byY;
    return descending(whole(a.position.x), whole(b.position.x));
}

bool InSpectatorView() { return cg.predicted.eFlags & kEntitySpectator; }

// Rounds up, so a running timer never reads 0: 1 ms and 1000 ms both give 1, and 1001 gives 2.
int SecondsLeft(const ItemTimer& timer) { return (timer.remaining + 999) / 1000; }

}  // namespace

void CG_ClearItemTimers() { cg.itemTimers.clear(); }

void CG_TickItemTimers(int milliseconds) {
    if (!InSpectatorView()) return;
    const std::span<ItemTimer> timers(cg.itemTimers.data(), cg.itemTimers.size());
    // A pause start other than 0 means the match is paused. That stops the countdown but not the
    // sorting below.
    if (CG_ConfigInt(kConfigPauseStart) == 0) {
        for (ItemTimer& timer : timers) {
            // One step may take the value below 0; the next tick sets it to 0, and the drawing
            // shows no number for either.
            if (IsUsed(timer)) timer.remaining = timer.remaining <= 0 ? 0 : timer.remaining - milliseconds;
        }
    }
    if (timers.size() >= 2) BG_QuickSort(timers, CG_CompareItemTimers);
}

void CG_AdvanceHudTimers(int milliseconds) { CG_TickItemTimers(milliseconds); }

void CG_DrawItemTimers() {
    if (!cg_specItemTimers.integer || cg.scoreboard.drawn || cg.itemTimers.empty() || !InSpectatorView()) return;
    const float size = cg_specItemTimersSize.value * kIconsPerScale;
    const float x = cg_specItemTimersX.value;
    float y = cg_specItemTimersY.value;

    // Counted before anything is drawn, because the loop below must know at which paired icon a
    // shared row ends.
    int pairedTotal = 0;
    for (const ItemTimer& timer : cg.itemTimers) {
        if (IsUsed(timer) && timer.side != kSideRed && timer.pairing != 0) ++pairedTotal;
    }
    int pairedRed = 0, pairedOther = 0;
    for (const ItemTimer& timer : cg.itemTimers) {
        // The index is checked before the table lookup, as the item number comes straight from the
        // timer.
        if (!IsUsed(timer) || !BG_IsItemIndex(timer.item)) continue;
        const ItemRecord& item = ItemTable[timer.item];
        if (!KindShown(item)) continue;
        // Must come before the icon is read from `itemInfos` below.
        CG_RegisterItemVisuals(timer.item);

        if (timer.side == kSideRed || timer.side == kSideBlue) {
            CG_FillRectVirtual(x, y, kBandWidth * size, size, timer.side == kSideRed ? kRedBand : kBlueBand);
        }
        int paired = 0;
        if (timer.pairing != 0) {
            paired = timer.side == kSideRed ? ++pairedRed : ++pairedOther;
            const float step = size / 4;
            // Paired icons are half size and step down a diagonal. With a size of 40 the step is
            // 10, and the offsets are -1, 9 and 19 for the first three.
            const float offset = paired * step - 1 - step;
            CG_DrawPicVirtual(x + offset, y + offset, size / 2, size / 2, itemInfos[timer.item].icon);
        } else {
            CG_DrawPicVirtual(x, y, size, size, itemInfos[timer.item].icon);
        }
        // A timer that has run out keeps its icon and loses its number.
        if (const int seconds = SecondsLeft(timer); seconds > 0) {
            CG_SelectHudFont(kHudFontNormal);
            CG_DrawStyledText(x + size + kTextGap, y + size - kTextRaise, cg_specItemTimersSize.value, kColorWhite,
                              B_FormatTemp("%d", seconds), kHudTextShadow);
        }
        // An unpaired timer ends its row at once. Paired ones stay on the same y until their count
        // reaches the total: with a total of 2, the first leaves y alone and the second moves it
        // on.
        if (timer.pairing == 0 || paired >= pairedTotal) y += size + kRowGap;
    }
}
