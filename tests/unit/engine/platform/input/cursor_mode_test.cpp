/*
 * Sets the key catcher bits and the fullscreen flag, and checks the mode that IN_CursorMode
 * derives from the two. Both are global state that outlives the test, so they are put back at the
 * end.
 */
#include <gtest/gtest.h>

#include "abi/common/keys.h"
#include "engine/client/input/keys.h"
#include "engine/platform/input/pointer.h"
#include "engine/platform/window/activity.h"

namespace {

// Who takes the pointer: the console shows the system cursor only in a window, and the menus always do.
TEST(CursorMode, FollowsWhatCatchesTheKeys) {
    struct Case {
        int catcher;
        bool fullscreen;
        CursorMode mode;
    };
    // The console bit outranks the menu bit: with both set, the result is kConsole in a window and
    // kGame in fullscreen, just as for the console alone. Chat takes keys but leaves the pointer
    // to the game.
    constexpr Case kCases[] = {
        {0, false, CursorMode::kGame},
        {kKeyCatchChat, false, CursorMode::kGame},
        {kKeyCatchConsole, false, CursorMode::kConsole},
        {kKeyCatchConsole, true, CursorMode::kGame},
        {kKeyCatchConsole | kKeyCatchUi, true, CursorMode::kGame},
        {kKeyCatchConsole | kKeyCatchUi, false, CursorMode::kConsole},
        {kKeyCatchUi, true, CursorMode::kMenu},
        {kKeyCatchClientGame, false, CursorMode::kMenu},
        {kKeyCatchWebUi, true, CursorMode::kMenu},
    };
    for (const Case& c : kCases) {
        CL_SetKeyCatcher(c.catcher);
        windowState.fullscreen = c.fullscreen;
        EXPECT_EQ(IN_CursorMode(), c.mode) << "catcher " << c.catcher << " fullscreen " << c.fullscreen;
    }
    CL_SetKeyCatcher(0);
    windowState.fullscreen = false;
}

}  // namespace
