/*
 * Turns key strokes and characters into SE_KEY and SE_CHAR events. A stroke is mapped from its
 * scan code to the game's key, then checked against the modifiers already held, which may keep it
 * back. Characters arrive separately and may be replaced by what a US keyboard types at that
 * place. The held modifiers and the fullscreen flag outlive a stroke, so presses and releases must
 * both come through here until IN_ResetModifiers starts over.
 */
#include "engine/platform/input/keyboard.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "abi/common/keys.h"
#include "base/math/scalar.h"
#include "base/text/text.h"
#include "engine/client/input/keys.h"
#include "engine/common/frame/events.h"
#include "engine/platform/input/devices.h"
#include "engine/platform/window/activity.h"

namespace {

using namespace std::string_view_literals;

/// What the keys of a US keyboard type, by scan code.
constexpr std::string_view kUsPlain = "\0\0"
                                      "1234567890-=\b\t"
                                      "qwertyuiop[]\r\0"
                                      "asdfghjkl;'\0"
                                      "\0\\zxcvbnm,./\0"
                                      "*\0 "sv;
// Must keep the order of kUsPlain, since one scan code indexes either table. The sv suffix counts
// the embedded zeros, where a plain C string would end at the first.
constexpr std::string_view kUsShifted = "\0\0"
                                        "!@#$%^&*()_+\b\t"
                                        "QWERTYUIOP{}\r\0"
                                        "ASDFGHJKL:\"\0"
                                        "\0|ZXCVBNM<>?\0"
                                        "*\0 "sv;
// The tables cover codes 0 to 0x39, the space bar, which makes 0x38 + 2 = 58 entries. A dropped
// character would shift the keys after it.
static_assert(kUsPlain.size() == kScanAlt + 2 && kUsShifted.size() == kUsPlain.size());

/// The keys that are not simply the character they type.
struct SpecialKey {
    int scanCode;
    KeyCode plain;
    KeyCode extended = plain;
};

constexpr SpecialKey kSpecialKeys[] = {
    {0x01, kKeyEscape},
    {0x0E, kKeyBackspace},
    {kScanEnter, kKeyEnter, kKeyPadEnter},
    {kScanCtrl, kKeyCtrl},
    {kScanConsole, kKeyConsole},
    {kScanLeftShift, kKeyShift},
    {0x35, KeyCode{'/'}, kKeyPadSlash},
    {kScanRightShift, kKeyShift},
    {kScanAlt, kKeyAlt},
    {0x3A, kKeyCapsLock},
    {0x3B, kKeyF1},
    {0x3C, kKeyF2},
    {0x3D, kKeyF3},
    {0x3E, kKeyF4},
    {0x3F, kKeyF5},
    {0x40, kKeyF6},
    {0x41, kKeyF7},
    {0x42, kKeyF8},
    {0x43, kKeyF9},
    {0x44, kKeyF10},
    {0x45, kKeyPause, kKeyPadNumLock},
    {0x46, kKeyScrollLock},
    {0x47, kKeyPadHome, kKeyHome},
    {0x48, kKeyPadUpArrow, kKeyUpArrow},
    {0x49, kKeyPadPageUp, kKeyPageUp},
    {0x4A, kKeyPadMinus},
    {0x4B, kKeyPadLeftArrow, kKeyLeftArrow},
    {0x4C, kKeyPad5},
    {0x4D, kKeyPadRightArrow, kKeyRightArrow},
    {0x4E, kKeyPadPlus},
    {0x4F, kKeyPadEnd, kKeyEnd},
    {0x50, kKeyPadDownArrow, kKeyDownArrow},
    {0x51, kKeyPadPageDown, kKeyPageDown},
    {0x52, kKeyPadInsert, kKeyInsert},
    {kScanPadDecimal, kKeyPadDelete, kKeyDelete},
    {0x57, kKeyF11},
    {0x58, kKeyF12},
    {0x5D, kKeyMenu},
};

/// Ctrl with these letters edits a line.
constexpr std::string_view kEditingLetters = "acehlnpv";
constexpr int kLastAscii = 127;
/// "in_forceCharset".
enum CharsetRule { kSystemLayout, kUsControlKeys, kUsLayout };

/// The game sees one key for each pair.
struct ModifierPair {
    int key;
    int bits;
};
constexpr ModifierPair kModifierPairs[] = {
    {kKeyShift, kLeftShift | kRightShift}, {kKeyCtrl, kLeftCtrl | kRightCtrl}, {kKeyAlt, kLeftAlt | kRightAlt}};

int heldModifiers;
bool enterToggledFullscreen;

int ModifierBit(const KeyStroke& stroke) {
    switch (stroke.scanCode) {
        case kScanLeftShift: return kLeftShift;
        case kScanRightShift: return kRightShift;
        case kScanCtrl: return stroke.extended ? kRightCtrl : kLeftCtrl;
        case kScanAlt: return stroke.extended ? kRightAlt : kLeftAlt;
        default: return 0;
    }
}

/// False when the other key of the pair makes this one no news.
bool WIN_TrackModifierKey(int key, const KeyStroke& stroke, bool pressed) {
    const ModifierPair* pair = std::ranges::find(kModifierPairs, key, &ModifierPair::key);
    if (pair == std::end(kModifierPairs)) return true;
    const int bit = ModifierBit(stroke);
    const int before = std::exchange(heldModifiers, pressed ? heldModifiers | bit : heldModifiers & ~bit);
    // The held bits are already updated, even if the answer is false. Left Shift down, right down,
    // left up, right up finds `before` at 0, 1, 3 and 2 and answers true, false, false, true: one
    // press and one release. The second half lets a held key repeat while its twin is down.
    return !(before & pair->bits & ~bit) || (pressed && (before & bit));
}

void QueueKey(int key, const KeyStroke& stroke, bool pressed) {
    if (key != kKeyNone && WIN_TrackModifierKey(key, stroke, pressed))
        Sys_QueEvent(windowState.messageTime, SE_KEY, key, pressed);
}

int TranslateCharacter(int character, int scanCode, bool shift, bool capsLock) {
    if (character == '`' || scanCode == kScanConsole) return 0;
    if (character > kLastAscii) return character;
    if (scanCode == kScanPadDecimal) return '.';

    const int rule = inCvars.forceCharset->integer;
    // Control characters 1 to 26 stand for Ctrl with a letter: 3 becomes 'c' and is kept, 23
    // becomes 'w' and is looked up by place unless the rule is kSystemLayout. Printable characters
    // are replaced only under kUsLayout.
    const bool kept = character < ' '
                          ? kEditingLetters.find(static_cast<char>(character - 1 + 'a')) != kEditingLetters.npos
                          : rule < kUsLayout;
    if (rule == kSystemLayout || kept || !B_InRange(scanCode, kUsPlain.size())) return character;
    // Caps Lock reverses Shift for letters alone: with both on, A types 'a' but 1 still types '!'.
    const bool upper = B_IsLetter(kUsPlain[scanCode]) ? shift != capsLock : shift;
    return (upper ? kUsShifted : kUsPlain)[scanCode];
}

}  // namespace

int WIN_MapScanCode(const KeyStroke& stroke) {
    // Special keys go first, because the US table has entries for some of them too, such as Enter.
    // Other keys are named by their unshifted character, whatever Shift does.
    const SpecialKey* special = std::ranges::find(kSpecialKeys, stroke.scanCode, &SpecialKey::scanCode);
    if (special == std::end(kSpecialKeys))
        return B_InRange(stroke.scanCode, kUsPlain.size()) ? kUsPlain[stroke.scanCode] : 0;

    // Typing an 8 or a 2 must not also walk through the history or the menu.
    const int key = stroke.extended ? special->extended : special->plain;
    const bool vertical = key == kKeyPadUpArrow || key == kKeyPadDownArrow;
    return vertical && stroke.typesDigit && CL_GetKeyCatcher() != 0 ? kKeyNone : key;
}

bool IN_KeyDown(const KeyStroke& stroke, bool alt) {
    if (stroke.scanCode == kScanEnter && alt) {
        // Tells IN_KeyUp to swallow the release, since this press is not queued. A repeat is
        // swallowed as well but must not toggle, or holding the keys would keep flipping the mode.
        enterToggledFullscreen = true;
        if (!stroke.repeat) WIN_ToggleFullscreen();
        return true;
    }
    const int key = WIN_MapScanCode(stroke);
    // Held down, these two act once; other keys queue each repeat as a further press.
    if (stroke.repeat && (key == kKeyConsole || key == kKeyEscape)) return true;
    QueueKey(key, stroke, true);
    return false;
}

bool IN_KeyUp(const KeyStroke& stroke) {
    if (stroke.scanCode == kScanEnter && std::exchange(enterToggledFullscreen, false)) return true;
    QueueKey(WIN_MapScanCode(stroke), stroke, false);
    return false;
}

void IN_CharacterEvent(int character, int scanCode, bool shift, bool capsLock) {
    if (const int typed = TranslateCharacter(character, scanCode, shift, capsLock))
        Sys_QueEvent(windowState.messageTime, SE_CHAR, typed, 0);
}

void IN_ResetModifiers(int held) {
    heldModifiers = held;
    enterToggledFullscreen = false;
    for (const ModifierPair& pair : kModifierPairs) {
        // One press stands for the pair even when both of its keys are held. No release is queued
        // for keys that were held before.
        if (held & pair.bits) Sys_QueEvent(0, SE_KEY, pair.key, true);
    }
}
