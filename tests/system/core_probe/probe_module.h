#pragma once

#include "abi/common/module.h"
#include "abi/game/game_api.h"

// What the three probe modules share. The number given to a module's bot frame chooses what it does.

enum ProbeAction { kCountCalls, kRaiseError, kTouchNull, kFillStack };

inline int Recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    return frame[0] != static_cast<char>(depth) ? 0 : Recurse(depth + 1) + frame[0];
}

inline int Act(int action, void (*raiseError)(const char*)) {
    static int calls;
    static volatile int* volatile nowhere;
    if (action == kRaiseError) raiseError("the module gave up");
    if (action == kTouchNull) return *nowhere;
    return action == kFillStack ? Recurse(0) : ++calls;
}

/// A table whose entries do nothing, apart from the bot frame.
constexpr GameExportTable ProbeExports(int (*botFrame)(int)) {
    constexpr auto kIgnore = [](int) {};
    return {kIgnore,
            kIgnore,
            [] {},
            [](int, int, int) {},
            [] { return 0; },
            kIgnore,
            kIgnore,
            kIgnore,
            [](int, int, int) -> const char* { return nullptr; },
            kIgnore,
            kIgnore,
            botFrame};
}
