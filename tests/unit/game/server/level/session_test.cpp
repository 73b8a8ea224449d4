/*
 * Stores text in the cvar session2, restores client 2 from it and saves it again, so each pair
 * shows what reading keeps, corrects or rejects. Texts of 7 and 12 numbers are rearranged into the
 * current 13.
 */
#include "game/server/level/session.h"

#include <gtest/gtest.h>

#include "tests/unit/game/server/support/fake_engine.h"

TEST(Session, StoredTextIsReadCheckedAndWrittenInTheCurrentLayout) {
    constexpr char kFresh[] = "3 0 1 0 0 0 0 0 2 0 0 0 0";
    // In the second pair, 010 is 10 as the second number but octal 8 as the seventh, and
    // out-of-range values are replaced one by one. In the fourth, 4 5 1 moves one place right to
    // make room for a new fifth number. A wrong count, a bare 0x or a number too big for an int
    // discards the whole text.
    const std::pair<const char*, const char*> cases[] = {
        {"1 500 0 -1 7 2 1 0 1 0 0 1 9", "1 500 0 -1 7 2 1 0 1 0 0 1 9"},
        {"9 010 4 64 15 0x10 010 5 0 0 0 0 0", "3 10 1 0 0 16 8 1 0 0 0 0 0"},
        {"3 10 2 -3 0 0 0 0 0 0 0 0 0", "3 10 2 0 0 0 0 0 0 0 0 0 0"},
        {"2 500 0 3 4 5 1", "2 500 0 3 0 4 5 1 2 0 0 0 0"},
        {"2 500 0 3 4 5 1 6 1 7 1 0", "2 500 0 3 6 4 5 1 0 1 7 1 0"},
        {"1 2 3 4 5 6", kFresh},
        {"1 0 0 0 0 0 0 0 0 0 0 0 0 0", kFresh},
        {"1 0 0 0 0 0 0x", kFresh},
        {"1 0 0 0 0 0 2147483648", kFresh},
    };
    FakeEngine engine;
    for (const auto& [stored, rewritten] : cases) {
        // All cases share one client, so the level is set again to give each the same start.
        gameClients[2].privilegeLevel = kPrivilegeAdmin;
        engine.Set("session2", stored);
        G_RestoreSessionData(gameClients[2]);
        G_SaveClientSession(gameClients[2]);
        EXPECT_EQ(engine.Cvar("session2"), rewritten) << stored;
    }
}
