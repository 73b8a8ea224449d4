#pragma once

#include "abi/common/limits.h"
#include "game/client/hud/score_list.h"

struct ScoreboardState {
    bool shown;
    bool atLevelStart;  ///< A level opens on the scoreboard, until the player joins in.
    bool keysCaptured;
    int key;                 ///< The one that was bound to "+scores" when the keys were captured.
    bool ignoreNextRelease;  ///< Capturing the keys has itself released that key.
    bool drawn;              ///< In this frame.
    bool requested;          ///< Since the module started; until then no request is too recent.
    int requestTime;
    int fadeStart;
};

/// The names of the spectators, as they run along the scoreboard.
struct SpectatorList {
    char text[kMaxStringChars];
    int length;
    float scroll;  ///< -1 after a change of length.
};

/// An order that a teammate has spoken, and that the player may confirm.
struct ReceivedOrder {
    int deadline;
    int task;  ///< A TeamTask.
    int leader;
    char identifier[32];
};

/// The lines of spoken team chat.
struct TeamChatLines {
    static constexpr int kMaxLines = 8;
    static constexpr int kWidth = 80;

    char text[kMaxLines][kWidth * 3 + 1];  ///< A ring, with room for a colour code before each character.
    int time[kMaxLines];
    int written;  ///< Counts all lines.
    int oldest;   ///< The count of the first that is still shown.
};

/// The teammates that the server last listed, in its order.
constexpr size_t kMaxTeamMembers = 32;
using TeamMemberList = FixedVector<int, kMaxTeamMembers>;

/// What the HUD shares with the rest of the client game.
struct HudState {
    char loadingText[kMaxStringChars];  ///< What is being loaded.

    ScoreboardState scoreboard;
    ScoreList scores;
    SpectatorList spectators;
    ReceivedOrder receivedOrder;
    TeamChatLines teamChat;
    TeamMemberList teamMembers;
    DuelPair duel;
    AccuracyList accuracy;
    AttackDefendStats attackDefend;

    int warmup;       ///< When the count-down ends; -1 while waiting for players, 0 in the match.
    int averagePing;  ///< 0 when unknown.
    int timeLimitWarnings, fragLimitWarnings;  ///< Bits for those that have been given.
    std::array<int, 2> noticeDeadlines;        ///< Until when the two "new message" lights blink.
    int voiceMenuTime;  ///< When "voiceMenu" was opened for a teammate's voice chat; 0 while it is closed.

    int crosshairClient;  ///< Always in range.
    int crosshairClientTime;
    int hitLevel;  ///< Of the last hit dealt, from 1 up.
    int hitTime;

    int selectedWeapon;  ///< Sent with every user command.
    int weaponSelectTime;
    int primaryWeapon;   ///< The choice for the next loadout.
    int appliedWeapon;   ///< The last whose configuration has run.
    int previousWeapon;  ///< The one selected before that, for "weapon toggle".
};
