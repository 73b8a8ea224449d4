/*
 * Translates SDL's key and text events into the PC scan codes and characters that the shared
 * keyboard code takes. A table built at compile time leads from SDL's code to a KeyStroke. A key
 * and its text come in separate events, so the scan code of the last press is kept for the
 * characters that follow it.
 */
#include "engine/platform/input/keyboard.h"

#include <array>

#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/platform/input/native.h"
#include "engine/platform/posix/desktop/sdl_window.h"

namespace {

#define K(name) SDL_SCANCODE_##name
// clang-format off
/// The keys by their PC scan code.
constexpr SDL_Scancode kPlainKeys[] = {
    K(UNKNOWN), K(ESCAPE), K(1), K(2), K(3), K(4), K(5), K(6), K(7), K(8), K(9), K(0), K(MINUS), K(EQUALS), K(BACKSPACE),
    K(TAB), K(Q), K(W), K(E), K(R), K(T), K(Y), K(U), K(I), K(O), K(P), K(LEFTBRACKET), K(RIGHTBRACKET), K(RETURN),
    K(LCTRL), K(A), K(S), K(D), K(F), K(G), K(H), K(J), K(K), K(L), K(SEMICOLON), K(APOSTROPHE), K(GRAVE),
    K(LSHIFT), K(BACKSLASH), K(Z), K(X), K(C), K(V), K(B), K(N), K(M), K(COMMA), K(PERIOD), K(SLASH), K(RSHIFT),
    K(KP_MULTIPLY), K(LALT), K(SPACE), K(CAPSLOCK), K(F1), K(F2), K(F3), K(F4), K(F5), K(F6), K(F7), K(F8), K(F9), K(F10),
    K(PAUSE), K(SCROLLLOCK), K(KP_7), K(KP_8), K(KP_9), K(KP_MINUS), K(KP_4), K(KP_5), K(KP_6), K(KP_PLUS),
    K(KP_1), K(KP_2), K(KP_3), K(KP_0), K(KP_PERIOD), K(UNKNOWN), K(UNKNOWN), K(NONUSBACKSLASH), K(F11), K(F12),
    K(UNKNOWN), K(UNKNOWN), K(UNKNOWN), K(UNKNOWN), K(APPLICATION),
};
/// An extended key shares the scan code of a plain one.
constexpr SDL_Scancode kExtendedKeys[][2] = {
    {K(KP_ENTER), K(RETURN)}, {K(RCTRL), K(LCTRL)}, {K(KP_DIVIDE), K(SLASH)}, {K(RALT), K(LALT)}, {K(NUMLOCKCLEAR), K(PAUSE)},
    {K(HOME), K(KP_7)}, {K(UP), K(KP_8)}, {K(PAGEUP), K(KP_9)}, {K(LEFT), K(KP_4)}, {K(RIGHT), K(KP_6)},
    {K(END), K(KP_1)}, {K(DOWN), K(KP_2)}, {K(PAGEDOWN), K(KP_3)}, {K(INSERT), K(KP_0)}, {K(DELETE), K(KP_PERIOD)},
};
// clang-format on
#undef K
// A key's position in the table is its scan code, so a missing or extra entry further up would
// shift this one and stop the build.
static_assert(kPlainKeys[kScanPadDecimal] == SDL_SCANCODE_KP_PERIOD);

// Turns kPlainKeys around. The extended keys come second because they copy the code of their plain
// twin: right Ctrl gets left Ctrl's 0x1D with `extended` set.
constexpr auto kStrokes = [] {
    std::array<KeyStroke, SDL_NUM_SCANCODES> strokes{};
    for (size_t code = 0; code < std::size(kPlainKeys); ++code)
        strokes[kPlainKeys[code]].scanCode = static_cast<int>(code);
    for (const auto& [extended, plain] : kExtendedKeys) strokes[extended] = {strokes[plain].scanCode, true};
    // The gaps in kPlainKeys all write to this entry and would leave it at 0x5C, the last gap; an
    // unknown key must have code 0.
    strokes[SDL_SCANCODE_UNKNOWN] = {};
    return strokes;
}();

/// The text of a key comes in the event after it.
int lastScanCode;

void Type(int character) {
    const SDL_Keymod modifiers = SDL_GetModState();
    IN_CharacterEvent(character, lastScanCode, modifiers & KMOD_SHIFT, modifiers & KMOD_CAPS);
}

/// SDL sends no text for these; 0 for any other key.
int ControlCharacter(const SDL_Keysym& key) {
    if (key.sym == SDLK_BACKSPACE || key.sym == SDLK_TAB || key.sym == SDLK_RETURN) return key.sym;
    // Ctrl+C gives 3, the form in which TranslateCharacter recognises its editing letters.
    return (key.mod & KMOD_CTRL) && B_IsLower(key.sym) ? key.sym - 'a' + 1 : 0;
}

}  // namespace

void WIN_HandleKeyEvent(const SDL_KeyboardEvent& event) {
    KeyStroke stroke = kStrokes[event.keysym.scancode];
    stroke.repeat = event.repeat;
    // Num Lock sets this for keys outside the keypad as well; WIN_MapScanCode looks at it only for
    // the keypad's up and down arrows.
    stroke.typesDigit = event.keysym.mod & KMOD_NUM;
    if (event.type == SDL_KEYUP) {
        IN_KeyUp(stroke);
        return;
    }
    lastScanCode = stroke.scanCode;
    // True for Alt+Enter and for a repeat of Escape or the console key, so none of these types a
    // character.
    if (IN_KeyDown(stroke, event.keysym.mod & KMOD_ALT)) return;
    if (const int character = ControlCharacter(event.keysym)) Type(character);
}

void WIN_HandleTextEvent(const SDL_TextInputEvent& event) {
    // One event can carry several characters, and each goes out with the same scan code.
    for (std::string_view text = event.text; !text.empty();) {
        const DecodedCharacter character = B_DecodeUTF8(text);
        Type(static_cast<int>(character.codepoint));
        text.remove_prefix(character.length);
    }
}

int WIN_ReadModifierKeys() {
    constexpr std::pair<SDL_Keymod, ModifierKey> kModifiers[] = {{KMOD_LSHIFT, kLeftShift}, {KMOD_RSHIFT, kRightShift},
                                                                 {KMOD_LCTRL, kLeftCtrl},   {KMOD_RCTRL, kRightCtrl},
                                                                 {KMOD_LALT, kLeftAlt},     {KMOD_RALT, kRightAlt}};
    int held = 0;
    // SDL's bits differ from the ModifierKey bits that IN_ResetModifiers takes, so they are
    // translated one by one.
    for (const auto& [theirs, ours] : kModifiers) held |= SDL_GetModState() & theirs ? ours : 0;
    return held;
}

void IN_SetMinimizeHotkey(const char* text) {
    if (*text)
        Com_ConsolePrintf("in_minimize: this system has no global hotkeys; bind a key to \"minimize\" instead.\n");
}
