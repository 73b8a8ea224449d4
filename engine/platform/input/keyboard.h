#pragma once

// Turns the keyboard into events. A key is known by its place, whatever the layout prints on it.

/// The scan codes of the PC keyboard that need more than a table.
enum ScanCode : int {
    kScanEnter = 0x1C,
    kScanCtrl = 0x1D,
    kScanConsole = 0x29,
    kScanLeftShift = 0x2A,
    kScanRightShift = 0x36,
    kScanAlt = 0x38,
    kScanPadDecimal = 0x53,
};

struct KeyStroke {
    int scanCode;
    bool extended;  ///< The right one of Ctrl and Alt, the cursor block, the keypad's Enter and slash, Num Lock.
    bool repeat = false;
    bool typesDigit = false;  ///< A key of the keypad while Num Lock is on.
};

enum ModifierKey : int {
    kLeftShift = 1 << 0,
    kRightShift = 1 << 1,
    kLeftCtrl = 1 << 2,
    kRightCtrl = 1 << 3,
    kLeftAlt = 1 << 4,
    kRightAlt = 1 << 5,
};

/// A KeyCode; kKeyNone for a key that the game does not know.
int WIN_MapScanCode(const KeyStroke& stroke);

/// These return true when the system should not also act on the key. `alt` makes Enter switch to and from full screen.
bool IN_KeyDown(const KeyStroke& stroke, bool alt);
bool IN_KeyUp(const KeyStroke& stroke);
/// A character that the system made of a key.
void IN_CharacterEvent(int character, int scanCode, bool shift, bool capsLock);

/// Starts over with these ModifierKey bits held.
void IN_ResetModifiers(int held);
