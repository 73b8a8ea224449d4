/*
 * Checks three small window decisions that need no real window: whether a crash hides it, which
 * pixel format is better, and how much of the clipboard is pasted. Each test walks a table of
 * inputs and expected answers. The format table compares two candidates at a time, the way a
 * search does that carries its best find along.
 */
#include <gtest/gtest.h>

#include "engine/platform/window/activity.h"
#include "engine/platform/window/clipboard.h"
#include "engine/platform/window/modes.h"

namespace {

TEST(CrashDisplay, HidesOnlyAFullscreenWindowThatNoRunningClientExplains) {
    struct Case {
        bool windowExists, fullscreen, clientRunning, hides;
    };
    // The first row is the one that hides. Each later row breaks at least one of the conditions:
    // an existing window, fullscreen, and no running client.
    constexpr Case kCases[] = {
        {true, true, false, true},
        // The client goes on after the error and shows it in the window, which must stay visible.
        {true, true, true, false},
        {true, false, false, false},
        {true, false, true, false},
        {false, true, false, false},
        {false, false, false, false},
    };
    for (const auto& [windowExists, fullscreen, clientRunning, hides] : kCases) {
        EXPECT_EQ(WIN_HidesWindowAfterCrash(windowExists, fullscreen, clientRunning), hides)
            << windowExists << fullscreen << clientRunning;
    }
}

TEST(PixelFormatRanking, ColourComesFirstThenDepthThenStencil) {
    struct Case {
        const char* what;
        // Each triple is colour, depth and stencil bits. The candidate is weighed against the best
        // format so far, not against the request alone.
        BufferDepths request, best, candidate;
        bool better;
    };
    // A later field counts only when the earlier ones tie. In the first row the candidate has the
    // exact depth of 24, but its 16 colour bits lose to the exact 32, so depth is not considered.
    // A request for no stencil makes zero the one improvement: going from 8 to 0 wins, going from
    // 8 to 16 does not. Equal formats give false, so the first one found stays.
    const Case kCases[] = {
        {"the exact colour is kept against a better depth", {32, 24, 0}, {32, 16, 0}, {16, 24, 0}, false},
        {"the exact colour wins over a better depth", {32, 24, 0}, {16, 24, 0}, {32, 16, 0}, true},
        {"more colour is better than too little", {32, 24, 0}, {16, 24, 0}, {24, 24, 0}, true},
        {"more colour does not displace the exact colour", {24, 24, 0}, {24, 24, 0}, {32, 24, 0}, false},
        {"the exact depth wins at the same colour", {32, 24, 8}, {32, 16, 8}, {32, 24, 8}, true},
        {"more depth is better than too little", {32, 24, 8}, {32, 16, 8}, {32, 32, 8}, true},
        {"more depth does not displace the exact depth", {32, 24, 8}, {32, 24, 8}, {32, 32, 8}, false},
        {"the exact depth is kept against a better stencil", {32, 24, 8}, {32, 24, 4}, {32, 16, 8}, false},
        {"the exact stencil wins at the same colour and depth", {32, 24, 8}, {32, 24, 4}, {32, 24, 8}, true},
        {"more stencil is better when stencil was asked for", {32, 24, 8}, {32, 24, 4}, {32, 24, 6}, true},
        {"no stencil is best when none was asked for", {32, 24, 0}, {32, 24, 8}, {32, 24, 0}, true},
        {"more stencil is not better when none was asked for", {32, 24, 0}, {32, 24, 8}, {32, 24, 16}, false},
        {"a tie keeps the earlier format", {32, 24, 8}, {24, 16, 4}, {24, 16, 4}, false},
    };
    for (const Case& test : kCases)
        EXPECT_EQ(GLW_IsBetterFormat(test.candidate, test.best, test.request), test.better) << test.what;
}

TEST(Clipboard, PastesTheFirstLineOnly) {
    struct Case {
        std::string_view text, pasted;
    };
    // The cut falls at the first break or backspace that follows some text. In the fifth case the
    // two leading breaks are kept and the one after "after" ends the paste. Text made up of breaks
    // alone comes back whole.
    constexpr Case kCases[] = {
        {"one\ntwo", "one"},
        {"one\r\ntwo", "one"},
        {"one\btwo", "one"},
        {"one line", "one line"},
        {"\n\rafter\nmore", "\n\rafter"},  // breaks before any text do not end it
        {"\n\n", "\n\n"},
        {"", ""},
    };
    for (const auto& [text, pasted] : kCases) EXPECT_EQ(WIN_FirstClipboardLine(text), pasted) << text;
}

}  // namespace
