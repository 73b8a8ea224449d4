#pragma once

#include <cstdint>

/// The bits of `buttons`. The low 16 travel.
enum Button : int32_t {
    kButtonAttack = 0x1,
    kButtonTalk = 0x2,  ///< The console, a menu or the chat field has the keyboard.
    kButtonUse = 0x4,
    kButtonGesture = 0x8,
    kButtonWalk = 0x10,
    kButtonAffirmative = 0x20,
    kButtonNegative = 0x40,
    kButtonGetFlag = 0x80,
    kButtonGuardBase = 0x100,
    kButtonPatrol = 0x200,
    kButtonFollowMe = 0x400,
    kButtonStopFollowing = 0x800,
    kButtonAnyKeyLegacy = 0x800,  ///< "Some key is down" in the older protocols.
    kButtonAnyKey = 0x1000,
};

/// The value of a move whose key is fully pressed.
constexpr int kFullMove = 127;

/// A player's input for one frame.
struct usercmd {
    int32_t serverTime;
    int32_t angles[3];  ///< In angle units; the low 16 bits travel.
    int32_t buttons;
    uint8_t weapon;
    uint8_t weaponPrimary;
    uint8_t fov;
    int8_t forwardmove;
    int8_t rightmove;
    int8_t upmove;
    uint8_t padding[2];
};
static_assert(sizeof(usercmd) == 28);
