/*
 * Turns pointer positions, buttons and wheel steps into events, and decides from the key catcher
 * who has the mouse. Positions are scaled from the client area to the rendered size before they
 * are queued. The last position and the wheel's state are kept together with their audience, so
 * that a new audience is sent the position again and starts with a fresh wheel.
 */
#include "engine/platform/input/pointer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "abi/common/keys.h"
#include "engine/client/input/keys.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/frame/events.h"
#include "engine/common/keys/keys.h"
#include "engine/platform/input/devices.h"
#include "engine/platform/input/input.h"
#include "engine/platform/window/activity.h"
#include "engine/platform/window/native.h"

namespace {

constexpr int kMaxNotches = 32;

/// Who is looking at the pointer.
struct Audience {
    CursorMode mode;
    int catcher;

    bool operator==(const Audience&) const = default;
};

/// Steps of the wheel that go to the same audience.
struct WheelSequence {
    Audience audience;
    WheelSteps steps;
    int heldKey = kKeyNone;
};

std::optional<std::pair<PointerPosition, Audience>> lastPosition;
std::optional<WheelSequence> wheel;

Audience CurrentAudience() {
    // The order is the priority: with the console and a menu both open, the console is the
    // audience.
    for (const int catcher : {kKeyCatchConsole, kKeyCatchWebUi, kKeyCatchUi, kKeyCatchClientGame}) {
        if (CL_GetKeyCatcher() & catcher) return {IN_CursorMode(), catcher};
    }
    return {IN_CursorMode(), 0};
}

void QueueKey(int key, bool down) { Sys_QueEvent(windowState.messageTime, SE_KEY, key, down); }

int WheelKey(int notches) { return notches > 0 ? kKeyWheelUp : kKeyWheelDown; }

void ReleaseWheelKey() {
    if (wheel && wheel->heldKey != kKeyNone) QueueKey(std::exchange(wheel->heldKey, kKeyNone), false);
}

/// Some drivers report each notch twice, so every other one is taken as the release.
void AlternateWheelKey(int key) {
    const bool wasHeld = wheel->heldKey == key;
    ReleaseWheelKey();
    // `wheel` must hold a sequence here. Two reports upward give a press and then a release; a
    // turn the other way releases the held key and presses the opposite one.
    if (!wasHeld) QueueKey(wheel->heldKey = key, true);
}

}  // namespace

CursorMode IN_CursorMode() {
    const int catcher = CL_GetKeyCatcher();
    if (catcher & kKeyCatchConsole) return windowState.fullscreen ? CursorMode::kGame : CursorMode::kConsole;
    return catcher & (kKeyCatchUi | kKeyCatchClientGame | kKeyCatchWebUi) ? CursorMode::kMenu : CursorMode::kGame;
}

PointerPosition IN_ScaleToRenderSize(PointerPosition position) {
    const PixelSize client = WIN_ClientSize();
    const GlConfig& render = clVideo.config;
    // Without a usable size on both sides the position stays unscaled, which also keeps zero out
    // of the divisions. Otherwise x = 400 in a client 800 wide becomes 960 at a render width of
    // 1920.
    if (std::min({client.width, client.height, render.videoWidth, render.videoHeight}) <= 0) return position;
    return {IN_ClampToInt(int64_t{position.x} * render.videoWidth / client.width),
            IN_ClampToInt(int64_t{position.y} * render.videoHeight / client.height)};
}

void IN_QueuePointer(PointerPosition client) {
    const PointerPosition position = IN_ScaleToRenderSize(client);
    Sys_QueEvent(windowState.messageTime, SE_MOUSE_ABSOLUTE, position.x, position.y);
}

void IN_QueueAbsolutePosition(bool force) {
    const std::optional<PointerPosition> position = IN_ReadPointer();
    if (!position) return;
    const std::pair seen(*position, CurrentAudience());
    // The exchange stands before `force` so that the position is recorded in either case.
    if (std::exchange(lastPosition, seen) != seen || force) IN_QueuePointer(*position);
}

void IN_ForgetAbsolutePosition() { lastPosition.reset(); }

void IN_QueueMouseButton(int button, bool down) { QueueKey(kKeyMouse1 + button, down); }

bool IN_MouseButtonIsHeld() {
    for (int key = kKeyMouse1; key <= kKeyMouse9; ++key) {
        if (Key_IsPressed(key)) return true;
    }
    return false;
}

int WheelSteps::Add(int delta) {
    const int sum = IN_SaturatingAddInt(remainder_, delta);
    // The remainder keeps its sign and waits for the next call: three steps of 50 return 0, 0 and
    // 1 and leave 30. Notches cut off by the clamp are dropped, not carried over.
    remainder_ = sum % kWheelNotch;
    return std::clamp(sum / kWheelNotch, -kMaxNotches, kMaxNotches);
}

void IN_QueueWheelNotches(int notches) {
    for (int i = 0; i < std::abs(notches); ++i) {
        QueueKey(WheelKey(notches), true);
        QueueKey(WheelKey(notches), false);
    }
}

void IN_WheelEvent(int delta, PointerPosition client) {
    if (!wheel || wheel->audience != CurrentAudience()) {
        ReleaseWheelKey();
        // Steps left over from one audience must not complete a notch for the next.
        wheel = {CurrentAudience()};
    }
    const int notches = wheel->steps.Add(delta);
    IN_QueuePointer(client);
    if (inCvars.logitechBug->integer) {
        for (int i = 0; i < std::abs(notches); ++i) AlternateWheelKey(WheelKey(notches));
    } else if (notches != 0) {
        ReleaseWheelKey();
        IN_QueueWheelNotches(notches);
    }
}

void IN_EndWheelSequence() {
    ReleaseWheelKey();
    IN_ClearWheel();
}

// Unlike IN_EndWheelSequence, this queues no release for a key that is still held.
void IN_ClearWheel() { wheel.reset(); }
