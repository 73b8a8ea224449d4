#pragma once

#include "abi/common/keys.h"
#include "game/menu/records.h"

/// A held mouse button: a drag, or an arrow that repeats. The next key event ends it.
struct CaptureState {
    MenuItem* item;  ///< Null without a capture.
    /// Runs once a frame.
    void (*tick)(CaptureState& capture);
    int32_t key;
    int32_t nextRepeatTime, nextSpeedUpTime, repeatDelay;
    Vec2 lastCursor;
};

/// What the player is in the middle of. While any of it lasts, the focus does not follow the mouse.
struct MenuInteraction {
    CaptureState capture;
    MenuItem* editedItem;   ///< The edit field that is being typed into.
    MenuItem* bindingItem;  ///< The key-binding item that waits for a key.

    bool Any() const { return capture.item || editedItem || bindingItem; }
};
inline MenuInteraction menuInteraction;

/// Outlines windows and shows the frame rate.
inline bool menuDebugMode;

constexpr bool IsMouseButton(int key) { return key >= kKeyMouse1 && key <= kKeyMouse3; }

/// The main-block key that a keypad key stands for in menus; any other key itself.
constexpr int WithoutKeypad(int key) {
    switch (key) {
        case kKeyPadHome: return kKeyHome;
        case kKeyPadEnd: return kKeyEnd;
        case kKeyPadUpArrow: return kKeyUpArrow;
        case kKeyPadDownArrow: return kKeyDownArrow;
        case kKeyPadLeftArrow: return kKeyLeftArrow;
        case kKeyPadRightArrow: return kKeyRightArrow;
        case kKeyPadPageUp: return kKeyPageUp;
        case kKeyPadPageDown: return kKeyPageDown;
        case kKeyPadInsert: return kKeyInsert;
        case kKeyPadDelete: return kKeyDelete;
        case kKeyPadEnter: return kKeyEnter;
        default: return key;
    }
}
