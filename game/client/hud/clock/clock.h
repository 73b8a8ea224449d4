#pragma once

#include <optional>

#include "base/math/color.h"

// The match's clocks as the server publishes them, and what the player sees and hears of them.

/// The bits of `cg.timeLimitWarnings`: the voices that have been given.
enum TimeLimitWarning {
    kWarnedFiveMinutes = 0x1,
    kWarnedOneMinute = 0x2,
    kWarnedSuddenDeath = 0x4,
    kWarnedRoundThirtySeconds = 0x8,
};
constexpr int kLimitWarningsDone = kWarnedFiveMinutes | kWarnedOneMinute | kWarnedSuddenDeath;

/// The owner draws of the clocks.
enum MatchClockItem {
    kClockLevelTimer = 12,
    kClockRoundLabel = 13,
    kClockRoundCountdown = 14,
    kClockOvertime = 15,
    kClockLocalTime = 16,
};

bool CG_IsRoundBasedGametype(int gameType);

/// Offered every changed configstring.
void CG_MatchTimerConfigstring(int index);
/// Whether a count-down to the start of the match, or of a round, is under way.
bool CG_MatchStartPending();
/// The round as the round configstring last gave it; 0 before the first.
int CG_MatchRound();
/// The round that the round configstring's "round" stands for, as the HUD counts it: Attack and Defend publishes its
/// rounds from 0, and a round that stands for none, which gives nothing.
std::optional<int> CG_RoundOfConfig(int published);
/// How far the texts in the middle of the screen sit lower in a race.
int CG_RaceTextShift();
int CG_MatchTurn();

/// False for an item that is not one of MatchClockItem. `align` is 0 left, 1 centred, 2 right.
bool CG_DrawMatchClockItem(int item, float x, float y, int align, float scale, const Color& colour, int style);
void CG_CheckTimeLimitWarnings();

void CG_DrawMatchPause();
void CG_AccountPause();

/// Nothing for a null text.
void CG_ShowAnnouncementIfAny(const char* text, int y, float scale);
/// Ends the announcement print, as a centre print does.
void CG_CancelAnnouncement();
/// Draws the print while it lasts; false, and the print cleared, once it has run out.
bool CG_DrawAnnouncement();

/// "FIGHT!" and its kin, for the start of play.
void CG_AnnounceStart();
/// Plays the announcer sample of that short name at once.
void CG_PlayAnnouncer(const char* name);
