/*
 * Turns the engine's input into events for the page and hands them to the back end. Each
 * forwarding call first asks whether the browser takes input and drops the event if not. Keys go
 * through a table from engine keys to Windows virtual keys, characters are split into UTF-16
 * units, and pointer positions are scaled from window to surface pixels. While the page waits for
 * a key to bind, keyboard input is diverted to that capture. The last pointer position and the
 * window's focus are kept in the shared host state.
 */
#include <algorithm>
#include <array>

#include "abi/common/keys.h"
#include "base/text/utf16.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/host/host.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/webui.h"

// The player's keys, characters, buttons, wheel and pointer, for the page.

using zarn::webui::WebBackendCode;
using zarn::webui::WebKeyEventType;
using zarn::webui::WebMouseButton;
using zarn::webui::WebMouseButtonEvent;
using zarn::webui::WebMouseWheelEvent;

namespace {

// The size of the lookup table; CL_WebHost_VirtualKeyFor turns away any key outside 0 to 255
// before it indexes.
constexpr int kEngineKeyCount = 256;

/// Windows virtual keys.
enum VirtualKey : uint8_t {
    kVkNone = 0,
    kVkBack = 8,
    kVkTab = 9,
    kVkReturn = 13,
    kVkShift = 16,
    kVkControl = 17,
    kVkMenu = 18,
    kVkPause = 19,
    kVkCapital = 20,
    kVkEscape = 27,
    kVkSpace = 32,
    kVkPrior = 33,
    kVkNext = 34,
    kVkEnd = 35,
    kVkHome = 36,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkSnapshot = 44,
    kVkInsert = 45,
    kVkDelete = 46,
    kVkA = 65,
    kVkLeftWindows = 91,
    kVkApps = 93,
    kVkNumpad0 = 96,
    kVkMultiply = 106,
    kVkAdd = 107,
    kVkSubtract = 109,
    kVkDecimal = 110,
    kVkDivide = 111,
    kVkF1 = 112,
    kVkNumLock = 144,
    kVkScroll = 145,
    kVkSemicolon = 186,
    kVkEquals = 187,
    kVkComma = 188,
    kVkMinus = 189,
    kVkPeriod = 190,
    kVkSlash = 191,
    kVkOpenBracket = 219,
    kVkBackslash = 220,
    kVkCloseBracket = 221,
    kVkQuote = 222,
};

// Starts from a zeroed table, so an engine key without an entry maps to kVkNone and is not sent to
// the page.
constexpr std::array<VirtualKey, kEngineKeyCount> MakeKeyTable() {
    std::array<VirtualKey, kEngineKeyCount> table{};
    // Letters arrive in lower case but virtual keys count from the capital: 'c' is 99, which gives
    // 65 + 99 - 97 = 67.
    for (int key = 'a'; key <= 'z'; ++key) table[key] = static_cast<VirtualKey>(kVkA + key - 'a');
    // The virtual key of a digit equals its ASCII code, so '7' stays 55.
    for (int key = '0'; key <= '9'; ++key) table[key] = static_cast<VirtualKey>(key);
    for (int key = kKeyF1; key <= kKeyF15; ++key) table[key] = static_cast<VirtualKey>(kVkF1 + key - kKeyF1);
    table[kKeyTab] = kVkTab;
    table[kKeyEscape] = kVkEscape;
    table[kKeySpace] = kVkSpace;
    table[kKeyEnter] = kVkReturn;
    table[kKeyPadEnter] = kVkReturn;
    table['\''] = kVkQuote;
    table[','] = kVkComma;
    table['-'] = kVkMinus;
    table['.'] = kVkPeriod;
    table['/'] = kVkSlash;
    table[';'] = kVkSemicolon;
    table['='] = kVkEquals;
    table['['] = kVkOpenBracket;
    table['\\'] = kVkBackslash;
    table[']'] = kVkCloseBracket;
    table[kKeyBackspace] = kVkBack;
    table[kKeyCommand] = kVkLeftWindows;
    table[kKeySuper] = kVkLeftWindows;
    table[kKeyCapsLock] = kVkCapital;
    table[kKeyPause] = kVkPause;
    // Up, down, left, right; then alt, ctrl, shift; then insert, delete, page down, page up, home, end.
    constexpr VirtualKey kFromUp[] = {kVkUp,     kVkDown,   kVkLeft, kVkRight, kVkMenu, kVkControl, kVkShift,
                                      kVkInsert, kVkDelete, kVkNext, kVkPrior, kVkHome, kVkEnd};
    // Relies on the engine numbering these keys without a gap from kKeyUpArrow; a key inserted in
    // that run would shift every entry after it.
    for (int i = 0; i < static_cast<int>(std::size(kFromUp)); ++i) table[kKeyUpArrow + i] = kFromUp[i];
    // The keypad, from home (7) to page down (3); then 0, decimal, slash, minus, plus, num lock and star.
    constexpr uint8_t kKeypadDigits[] = {7, 8, 9, 4, 5, 6, 1, 2, 3};
    for (int i = 0; i < static_cast<int>(std::size(kKeypadDigits)); ++i) {
        // The first entry, home, is digit 7 and becomes 96 + 7 = 103, so the page sees keypad
        // digits and not the navigation keys.
        table[kKeyPadHome + i] = static_cast<VirtualKey>(kVkNumpad0 + kKeypadDigits[i]);
    }
    constexpr VirtualKey kAfterKeypadEnter[] = {kVkNumpad0, kVkDecimal, kVkDivide,  kVkSubtract,
                                                kVkAdd,     kVkNumLock, kVkMultiply};
    for (int i = 0; i < static_cast<int>(std::size(kAfterKeypadEnter)); ++i) {
        // Starts one past kKeyPadEnter, which has its own entry above, and again needs consecutive
        // engine keys.
        table[kKeyPadEnter + 1 + i] = kAfterKeypadEnter[i];
    }
    table[kKeyPrintScreen] = kVkSnapshot;
    table[kKeyScrollLock] = kVkScroll;
    table[kKeyMenu] = kVkApps;
    return table;
}

// Built at compile time, so an engine key that fell outside the table would stop the build.
constexpr std::array<VirtualKey, kEngineKeyCount> kVirtualKeys = MakeKeyTable();

/// The key data of a Control press that wakes the page's keyboard after the window comes back.
constexpr uint32_t kControlKeyData = 0x1D0001;

bool Capturing() { return CL_WebHost_State().page.keyCapture.active; }

void SendCharacter(uint32_t unit) { CL_WebHost_SendKeyEvent(static_cast<int>(WebKeyEventType::kCharacter), unit, 0); }

/// Rounded to the nearest page pixel, which is never past the page's last one: a page much smaller than the window
/// would otherwise round the window's last pixels to one beyond it.
int ToSurface(int position, int windowSize, int surfaceSize) {
    if (windowSize <= 0 || surfaceSize <= 0) return position;
    // The position is clamped into the window first, so a pointer outside it lands on the nearest
    // edge.
    const double scaled = static_cast<double>(std::clamp(position, 0, windowSize - 1)) / windowSize * surfaceSize;
    // With a window 1920 wide and a surface of 10, position 1919 scales to 9.99 and would round to
    // 10; the limit brings it back to 9, the last pixel.
    return std::min(static_cast<int>(scaled + 0.5), surfaceSize - 1);
}

/// While the page waits for a key, a keyboard press goes nowhere and the next release is the key it gets.
bool CaptureKeyboard(int key, bool down) {
    if (!CL_WebHost_KeyCaptureActive()) return false;
    if (!down) {
        // The capture is cleared before the key is published, so the state already shows no
        // capture while the page is told.
        CL_WebHost_State().page.keyCapture = {};
        CL_WebHost_PublishCapturedKey(key);
    }
    // Presses are swallowed as well, so the page does not act on the key that is being bound.
    return true;
}

}  // namespace

int CL_WebHost_VirtualKeyFor(int key) {
    if (key < 0 || key >= kEngineKeyCount) return kVkNone;
    return kVirtualKeys[key];
}

void CL_WebHost_ForwardKey(int key, bool down) {
    // Events flagged as characters are dropped here; text reaches the page through
    // CL_WebHost_ForwardChar.
    if (!CL_WebHost_BrowserInteractive() || (key & kKeyCharacterFlag)) return;
    // Comes before the virtual key lookup, so a key that the page would not otherwise get can
    // still be captured. The capture receives the engine's key number, not the virtual key.
    if (CaptureKeyboard(key, down)) return;
    const int virtualKey = CL_WebHost_VirtualKeyFor(key);
    if (virtualKey == kVkNone || !CL_WebHost_BackendAvailable()) return;
    const auto type = down ? WebKeyEventType::kKeyDown : WebKeyEventType::kKeyUp;
    CL_WebHost_SendKeyEvent(static_cast<int>(type), static_cast<uint32_t>(virtualKey), 0);
}

void CL_WebHost_ForwardChar(int codePoint) {
    if (!CL_WebHost_BrowserInteractive() || codePoint < 1) return;
    const auto character = static_cast<char32_t>(codePoint);
    // Values past Unicode's last code point and lone surrogates are no characters, and could not
    // be split into valid UTF-16.
    if (character > kLastCodepoint || B_IsSurrogate(character)) return;
    if (Capturing() || !CL_WebHost_BackendAvailable()) return;
    if (character < kFirstPairedCodepoint) {
        SendCharacter(character);
        return;
    }
    // Beyond the first 65536 code points a character takes two events, high half first: 0x1F600 is
    // sent as 0xD83D and then 0xDE00.
    const SurrogatePair pair = B_SplitSurrogates(character);
    SendCharacter(pair.high);
    SendCharacter(pair.low);
}

void CL_WebHost_ForwardMouseButton(int key, bool down) {
    if (!CL_WebHost_BrowserInteractive()) return;
    WebMouseButton button;
    switch (key) {
        case kKeyMouse1: button = WebMouseButton::kLeft; break;
        case kKeyMouse3: button = WebMouseButton::kMiddle; break;
        case kKeyMouse2: button = WebMouseButton::kRight; break;
        // Other buttons and keys are ignored, which also keeps the unset button from being sent.
        default: return;
    }
    // The event's second field is the release flag, hence the inverted press.
    CL_WebHost_ReportBackendError(CL_WebHost_SendMouseButton(WebMouseButtonEvent{button, !down}));
}

void CL_WebHost_ForwardMouseWheel(int step) {
    if (!CL_WebHost_BrowserInteractive() || step == 0 || !CL_WebHost_BackendUsable()) return;
    if (!CL_WebHost_ReportBackendError(CL_WebHost_CheckBrowserView())) return;
    const WebMouseWheelEvent wheel{0, step};
    if (wheel.horizontalSteps == 0 && wheel.verticalSteps == 0) {
        CL_WebHost_ReportBackendError(WebBackendCode::kInvalidRequest, "WebUI mouse wheel event has no movement");
        return;
    }
    // This calls the back end directly, so the checks for a usable back end and a live view have
    // to come first.
    CL_WebHost_ReportBackendError(CL_WebHost_ActiveBackend().active->mouseWheel(wheel));
}

void CL_WebHost_ForwardMouseMove(int x, int y) {
    if (!CL_WebHost_BrowserInteractive() || !CL_WebHost_BackendRunning()) return;
    CL_WebHost_ReportBackendError(CL_WebHost_SendMouseMove({x, y}));
}

void CL_WebHost_ForwardPointer(int x, int y) {
    const WebSurfaceSize surface = CL_WebHost_SurfaceSize();
    x = ToSurface(x, CL_VideoConfig().videoWidth, surface.width);
    y = ToSurface(y, CL_VideoConfig().videoHeight, surface.height);
    // The position is stored even when the browser takes no input; only the move event after it is
    // held back then.
    CL_WebHost_SetCursorPosition(x, y);
    CL_WebHost_ForwardMouseMove(x, y);
}

void CL_WebHost_SetCursorPosition(int x, int y) {
    PageCursor& cursor = CL_WebHost_State().page.cursor;
    cursor = {true, x, y};
    CL_WebHost_SendCursorPosition(x, y);
}

bool CL_WebHost_GetCursorPosition(int& x, int& y) {
    // Both outputs are zeroed first, so a caller that ignores the result still reads 0, 0 and not
    // stale values.
    x = y = 0;
    const PageCursor& cursor = CL_WebHost_State().page.cursor;
    if (!cursor.known) return false;
    x = cursor.x;
    y = cursor.y;
    return true;
}

void* CL_WebHost_BrowserCursor() { return nullptr; }

void CL_WebHost_WindowFocusChanged(bool focused) {
    WebHostState& state = CL_WebHost_State();
    // Recorded before the early return, so the focus is right even while no back end runs.
    state.frame.windowFocused = focused;
    const BrowserView& view = state.page.view;
    // The wake-up key goes out only on gaining focus, and only to a live view that is shown or
    // takes input.
    if (!focused || !CL_WebHost_BackendRunning() || !CL_WebHost_ViewAlive() || !(view.visible || view.active)) return;
    CL_WebHost_SendKeyEvent(static_cast<int>(WebKeyEventType::kKeyDown), kVkControl, kControlKeyData);
}

void CL_WebHost_SetWindowActive(bool active) { CL_WebHost_WindowFocusChanged(active); }
