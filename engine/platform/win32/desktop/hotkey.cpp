// The key combination of "in_minimize", which works also while another program has the keyboard.

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "base/fixed_vector.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/platform/input/native.h"
#include "engine/platform/win32/desktop/main_window.h"
#include "engine/platform/window/activity.h"

namespace {

constexpr const char* kAtomName = "B3MinimizeHotkey";
constexpr const char* kCvarName = "in_minimize";
// Parsing ends once this many keys are stored, and text after them is not read.
constexpr size_t kMaxHotkeyTokens = 4;
constexpr unsigned kLastFunctionKey = 19;

// A modifier of 0 marks a main key. Unused names are empty and match nothing, because parsing
// stops before an empty token is looked up.
struct NamedKey {
    std::array<std::string_view, 4> names;
    int virtualKey;
    UINT modifier = 0;
    bool sided = false;  ///< The system cannot tell the sides apart when it registers a hotkey.
};

// Names are in capitals because tokens are converted to capitals before the lookup. A plus sign
// cannot be a name, since it separates tokens; hence ADD and PLUS for the keypad's key.
constexpr NamedKey kNamedKeys[] = {
    {{"CTL", "CTRL", "CONTROL"}, VK_CONTROL, MOD_CONTROL},
    {{"LCTL", "LCTRL", "LCONTROL"}, VK_LCONTROL, MOD_CONTROL, true},
    {{"RCTL", "RCTRL", "RCONTROL"}, VK_RCONTROL, MOD_CONTROL, true},
    {{"ALT"}, VK_MENU, MOD_ALT},
    {{"LALT"}, VK_LMENU, MOD_ALT, true},
    {{"RALT"}, VK_RMENU, MOD_ALT, true},
    {{"SHIFT"}, VK_SHIFT, MOD_SHIFT},
    {{"LSHIFT"}, VK_LSHIFT, MOD_SHIFT, true},
    {{"RSHIFT"}, VK_RSHIFT, MOD_SHIFT, true},
    {{"WIN"}, VK_LWIN, MOD_WIN},
    {{"LWIN"}, VK_LWIN, MOD_WIN, true},
    {{"RWIN"}, VK_RWIN, MOD_WIN, true},
    {{"BS", "BACK", "BACKSPACE"}, VK_BACK},
    {{"ESC", "ESCAPE"}, VK_ESCAPE},
    {{"TAB"}, VK_TAB},
    {{"SPACE"}, VK_SPACE},
    {{"ENTER", "RETURN"}, VK_RETURN},
    {{"UP"}, VK_UP},
    {{"DOWN"}, VK_DOWN},
    {{"LEFT"}, VK_LEFT},
    {{"RIGHT"}, VK_RIGHT},
    {{"HOME"}, VK_HOME},
    {{"END"}, VK_END},
    {{"INS", "INSERT"}, VK_INSERT},
    {{"DEL", "DELETE"}, VK_DELETE},
    {{"PGUP", "PAGEUP", "PAGE_UP"}, VK_PRIOR},
    {{"PGDN", "PAGEDOWN", "PAGE_DOWN"}, VK_NEXT},
    {{"ADD", "PLUS"}, VK_ADD},
    {{"SUB", "SUBTRACT", "MINUS"}, VK_SUBTRACT},
    {{"DIV", "DIVIDE"}, VK_DIVIDE},
    {{"MUL", "MULTIPLY"}, VK_MULTIPLY},
    {{"NUM", "NUMLOCK", "NUM_LOCK"}, VK_NUMLOCK},
    {{"DOT", "CLEAR"}, VK_CLEAR},
    {{"CAPS", "CAPITAL", "CAPSLOCK", "CAPS_LOCK"}, VK_CAPITAL},
    {{"MENU"}, VK_APPS},
    {{"PAUSE"}, VK_PAUSE},
    {{"PRINT", "SYSRQ"}, VK_PRINT},
    {{"SCROLL"}, VK_SCROLL},
    {{"-", "_"}, VK_OEM_MINUS},
    {{"="}, VK_OEM_PLUS},
    {{"\\", "|"}, VK_OEM_5},
    {{"[", "{"}, VK_OEM_4},
    {{"]", "}"}, VK_OEM_6},
    {{";", ":"}, VK_OEM_1},
    {{"'", "\""}, VK_OEM_7},
    {{",", "<"}, VK_OEM_COMMA},
    {{".", ">"}, VK_OEM_PERIOD},
    {{"?", "/"}, VK_OEM_2},
    {{"`", "~"}, VK_OEM_3},
};

// A mainKey of 0 means that no main key was named. The keys are kept beside the combined modifiers
// because WIN_HotkeyMessage has to check the sided ones.
struct Hotkey {
    int mainKey = 0;
    UINT modifiers = 0;
    FixedVector<NamedKey, kMaxHotkeyTokens> keys;
};

// Stays set when the hotkey is unregistered, so it can be registered again for a new window.
Hotkey hotkey;
// Zero while no hotkey is registered.
ATOM registeredAtom;

// Needs a token that is not empty and is in capitals. The virtual key of a letter or digit is its
// character code, so those need no table.
std::optional<NamedKey> KeyOfToken(std::string_view token) {
    // The position in this string is the digit on the same key: "#" is at 3 and stands for the key
    // 3.
    constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";
    if (token.size() == 1 && (B_IsLetter(token[0]) || B_IsDigit(token[0]))) return NamedKey{{}, token[0]};
    if (const size_t digit = kShiftedDigits.find(token[0]); token.size() == 1 && digit != token.npos)
        return NamedKey{{}, '0' + static_cast<int>(digit)};
    // The size of the literal counts its final null, so 4 means the prefix and one digit. "KP_7"
    // becomes VK_NUMPAD7.
    if (token.size() == std::size("KP_") && token.starts_with("KP_") && B_IsDigit(token.back()))
        return NamedKey{{}, VK_NUMPAD0 + token.back() - '0'};
    // Text that is no number gives an empty optional, which compares as less than 1 and fails.
    // "F12" gives VK_F1 + 11, and "F20" is past the limit and finds no key.
    if (const auto number = B_ParseUnsignedDecimal(token.substr(1));
        token[0] == 'F' && number >= 1u && number <= kLastFunctionKey) {
        return NamedKey{{}, VK_F1 + static_cast<int>(*number) - 1};
    }
    for (const NamedKey& key : kNamedKeys) {
        if (std::ranges::count(key.names, token) > 0) return key;
    }
    return std::nullopt;
}

/// Empty at the end of the text.
std::string IN_NextHotkeyToken(std::string_view& text) {
    constexpr std::string_view kSeparators = " \t+";
    // If only separators are left, the search gives npos, which the minimum turns into the whole
    // length. The text and the token then end up empty.
    text.remove_prefix(std::min(text.find_first_not_of(kSeparators), text.size()));
    std::string token(text.substr(0, text.find_first_of(kSeparators)));
    text.remove_prefix(token.size());
    return B_UppercaseInPlace(token.data());
}

// Refuses a second main key, a plain WIN after the main key, and any virtual key given twice.
// "A+CTRL" and "A+LWIN" pass, "A+WIN" does not, and "WIN+LWIN" fails because both names share
// VK_LWIN.
bool AddKey(Hotkey& parsed, const NamedKey& key) {
    const bool mustComeFirst = key.modifier == 0 || (key.modifier == MOD_WIN && !key.sided);
    if ((mustComeFirst && parsed.mainKey != 0) ||
        std::ranges::count(parsed.keys, key.virtualKey, &NamedKey::virtualKey) > 0)
        return false;
    if (key.modifier == 0) parsed.mainKey = key.virtualKey;
    parsed.modifiers |= key.modifier;
    return parsed.keys.push_back(key);
}

/// The game or the system needs these.
bool IsReserved(const Hotkey& parsed) {
    // Modifiers and main key must both match exactly: Alt+Enter is refused, Ctrl+Alt+Enter is not.
    // The last pair refuses the Windows key alone.
    constexpr std::pair<UINT, int> kReserved[] = {
        {0, VK_RETURN}, {0, VK_OEM_3}, {MOD_ALT, VK_RETURN}, {MOD_CONTROL, VK_PAUSE}, {MOD_WIN, 0}};
    return std::ranges::count(kReserved, std::pair(parsed.modifiers, parsed.mainKey)) > 0;
}

// An invalid token or a reserved combination gives an empty Hotkey, which is never registered.
// Empty text gives the same without a message, which turns the hotkey off.
Hotkey IN_ParseHotkey(const char* text) {
    Hotkey parsed;
    for (std::string_view rest = text; !parsed.keys.full();) {
        const std::string token = IN_NextHotkeyToken(rest);
        if (token.empty()) break;
        if (const std::optional<NamedKey> key = KeyOfToken(token); !key || !AddKey(parsed, *key)) {
            Com_ConsolePrintf("%s:^3 invalid token %s\n", kCvarName, token.c_str());
            return {};
        }
    }
    if (!IsReserved(parsed)) return parsed;
    Com_ConsolePrintf("%s:^3 invalid hotkey %s\n", kCvarName, text);
    return {};
}

}  // namespace

void IN_SetMinimizeHotkey(const char* text) {
    // The old hotkey must go first, because registration does nothing while an atom is held.
    WIN_UnregisterMinimizeHotkey();
    hotkey = IN_ParseHotkey(text);
    WIN_RegisterMinimizeHotkey();
}

void WIN_RegisterMinimizeHotkey() {
    // Without a window or a combination nothing happens, so the call can be repeated once both are
    // there.
    if (registeredAtom || hotkey.keys.empty() || !WIN_Exists()) return;
    registeredAtom = GlobalAddAtomA(kAtomName);
    // Registration fails, for example, when another program holds the combination. The atom is
    // then deleted and zeroed, so a later call can try again.
    if (!RegisterHotKey(mainWindow.handle, registeredAtom, hotkey.modifiers, hotkey.mainKey))
        GlobalDeleteAtom(std::exchange(registeredAtom, 0));
}

void WIN_UnregisterMinimizeHotkey() {
    if (!registeredAtom) return;
    // The registration belongs to the window, so this must run while the handle is still the one
    // used to register.
    UnregisterHotKey(mainWindow.handle, registeredAtom);
    GlobalDeleteAtom(std::exchange(registeredAtom, 0));
}

std::optional<LRESULT> WIN_HotkeyMessage() {
    // A hotkey for "RCTRL+M" is registered with plain MOD_CONTROL and fires for the left Ctrl too.
    // The present key state decides whether the named side is down.
    if (std::ranges::any_of(hotkey.keys,
                            [](const NamedKey& key) { return key.sided && !WIN_KeyIsDown(key.virtualKey); }))
        return std::nullopt;
    // The same keys work both ways: they bring an inactive game to the front and minimize an
    // active one if that is allowed.
    if (!windowState.active) {
        SetForegroundWindow(mainWindow.handle);
        SetFocus(mainWindow.handle);
        ShowWindow(mainWindow.handle, SW_RESTORE);
    } else if (WIN_MayMinimize()) {
        WIN_MinimizeWindow();
    }
    return 0;
}
