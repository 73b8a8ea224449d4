/*
 * Builds server messages, delivers them to a test client and checks what the client keeps, refuses
 * or hands on to the client game. The path is the same throughout: ServerMessage chains the parts,
 * Deliver has them parsed into clActive and clConnection, and the test reads those globals or asks
 * for a snapshot or command as the client game would. Connect leaves the client waiting for a game
 * state, while EnterGame also gives it a first snapshot. Bad input has to surface as a raised
 * error, whose text RaisedError returns; std::nullopt means none was raised.
 */
#include <algorithm>
#include <array>
#include <span>

#include <gmock/gmock.h>

#include "engine/client/client.h"
#include "engine/client/modules/cgame_time.h"
#include "engine/client/modules/hand_over.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/net/server_commands.h"
#include "engine/client/net/snapshots.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/filesystem.h"
#include "engine/common/print.h"
#include "tests/support/client/test_client.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::Optional;
using testing::Pair;

namespace {

// The frame field serves as a marker: it shows which version of an entity a snapshot ended up
// with. Entities lie in a store shared by all snapshots, hence the lookup through EntityOf.
std::vector<std::pair<int, int>> NumbersAndFrames(const ClientSnapshot& snapshot) {
    std::vector<std::pair<int, int>> list;
    for (int i = 0; i < snapshot.entityCount; ++i)
        list.emplace_back(clActive.EntityOf(snapshot, i).number, clActive.EntityOf(snapshot, i).frame);
    return list;
}

// Each message gets a new client, so an error halfway through one message cannot influence the
// next.
std::optional<std::string> ErrorOf(ServerMessage& message) {
    TestClient client;
    client.Connect();
    return RaisedError([&] { client.Deliver(message); });
}

TEST(ServerMessage, AGameStateArrivesInEveryFlavour) {
    for (const WireFlavour flavour : {kFlavourLegacy, kFlavourExtended, kFlavourRetail}) {
        TestClient client;
        client.Connect(flavour);
        CL_AddReliableCommand("part of the scrambler's key");
        client.TakeCommands();
        // Index 1023 is the highest allowed, as 1024 is refused in the next test, and the server
        // id is read out of configstring 1.
        client.Deliver(
            ServerMessage().GameState({{1, "\\sv_serverid\\77"}, {1023, std::string(5000, 'x')}}, {Entity(4, 40)}, 3));

        EXPECT_EQ(clStatic.state, CONN_PRIMED);
        EXPECT_EQ(clActive.serverId, 77);
        EXPECT_EQ(clConnection.clientNum, 3);
        EXPECT_EQ(CL_ConfigstringText(1023), std::string(5000, 'x'));
        EXPECT_EQ(clActive.baselines[4].frame, 40);
    }
}

TEST(ServerMessage, MalformedOnesAreDropErrors) {
    // Two strings that take `total` characters with their terminators: 8000 + 1 and total - 8002 +
    // 1.
    const auto filled = [](int total) {
        return std::map<int, std::string>{{2, std::string(8000, 'a')}, {3, std::string(total - 8002, 'b')}};
    };
    // One character is in use before the first string, so 15999 fills the store to exactly 16000
    // and passes, while 16000 would need 16001.
    EXPECT_EQ(ErrorOf(ServerMessage().GameState(filled(15999))), std::nullopt);
    EXPECT_THAT(ErrorOf(ServerMessage().GameState(filled(16000))),
                Optional(HasSubstr("MAX_GAMESTATE_CHARS exceeded: 16001")));
    EXPECT_THAT(ErrorOf(ServerMessage().GameState({{1024, "x"}})), Optional(HasSubstr("MAX_CONFIGSTRINGS")));
    EXPECT_THAT(ErrorOf(ServerMessage().GameState({}, {}, 64)), Optional(HasSubstr("bad client number")));
    // Entity numbers must rise strictly, so a repeated number counts as out of order too.
    EXPECT_THAT(ErrorOf(ServerMessage().Snapshot(1, 0, {Entity(5, 1), Entity(5, 2)})),
                Optional(HasSubstr("out-of-order entity 5 after 5")));

    // A baseline is legal only inside a game state; standing alone it makes the message
    // unreadable.
    ServerMessage stray;
    MSG_WriteUInt8(stray.msg, svc_baseline);
    EXPECT_THAT(ErrorOf(stray), Optional(HasSubstr("Illegible")));
}

// Two kinds of name get through: a cvar marked as system info, like shared, and one that does not
// exist yet, like fresh. The others are refused whatever their case, and so is a game directory
// that leads upward.
TEST(SystemInfo, SetsOnlyWhatAServerMay) {
    TestClient client;
    client.Connect();
    Cvar_Get("shared", "0", kCvarSystemInfo);
    client.Run("set nextdemo mine");
    client.Deliver(
        ServerMessage().GameState({{1, "\\shared\\1\\fresh\\2\\rconAddress\\evil\\NextDemo\\quit\\nextmap\\quit"
                                       "\\cl_mapconfig_default\\quit\\fs_game\\../up"}}));

    EXPECT_EQ(Cvar_IntOf("shared"), 1);
    EXPECT_EQ(Cvar_IntOf("fresh"), 2);
    EXPECT_STREQ(Cvar_TextOf("nextdemo"), "mine");
    for (const char* name : {"rconAddress", "nextmap", "cl_mapConfig_default", "fs_game"})
        EXPECT_STREQ(Cvar_TextOf(name), "") << name;
}

TEST(SystemInfo, WarnsOnlyOfARefusalThatKeepsAValueFromChanging) {
    TestClient client;
    client.Connect();
    Cvar_Get("ownSame", "0", 0);
    Cvar_Get("ownOther", "0", 0);
    // Static because the callback captures nothing and so can reach no local variable; it is
    // cleared for the same reason.
    static std::string printed;
    printed.clear();
    std::array<char, 4096> buffer{};
    Com_StartPrintCapture(buffer, [](const char* text) { printed += text; });
    // Both cvars belong to the client and neither is set. Only ownOther gets a warning, since
    // ownSame already has the value the server wants.
    client.Deliver(ServerMessage().GameState({{1, "\\ownSame\\0\\ownOther\\1"}}));
    Com_StopPrintCapture();

    EXPECT_EQ(Cvar_IntOf("ownOther"), 0);
    EXPECT_THAT(printed, HasSubstr("server is not allowed to set ownOther=1"));
    EXPECT_THAT(printed, Not(HasSubstr("ownSame")));
}

TEST(SystemInfo, CannotFillTheCvarTable) {
    std::string info;
    // The text comes to 6890 characters, well below the game state's limit, so the limit met here
    // is the one on new cvars: v0 to v255 are made, 256 in all.
    for (int i = 0; i < 1000; ++i) info += "\\v" + std::to_string(i) + "\\1";
    TestClient client;
    client.Connect();
    client.Deliver(ServerMessage().GameState({{1, info}}));
    EXPECT_EQ(Cvar_IntOf("v255"), 1);
    EXPECT_EQ(Cvar_Find("v256"), nullptr);
}

TEST(SystemInfo, AModsDirectoryIsUndoneUnlessTheClientGotIntoTheGame) {
    for (const bool entered : {false, true}) {
        TestClient client;
        client.Connect();
        // The cvar behind fs_game shows that the rest of the string is still applied after the
        // directory has changed.
        client.Deliver(ServerMessage().GameState({{1, "\\fs_game\\mod\\afterRestart\\1"}}));
        EXPECT_STREQ(FS_ActiveGameDir(), "mod");
        EXPECT_EQ(Cvar_IntOf("afterRestart"), 1);
        EXPECT_EQ(clStatic.state, CONN_PRIMED);

        // Without a snapshot the client stays primed, and CL_SetCGameTime cannot bring it into the
        // game.
        if (entered) client.Deliver(ServerMessage().Snapshot(1000, 0, {}));
        CL_SetCGameTime();
        // The result tells whether the directory was put back: true for a client that never got
        // in, false for one that did, which keeps the mod.
        EXPECT_EQ(CL_LeaveServer(false), !entered);
        EXPECT_STREQ(FS_ActiveGameDir(), entered ? "mod" : "baseb3");
    }
}

TEST(Snapshots, DeltasKeepChangeRemoveAndAddFromBaselines) {
    TestClient client;
    client.EnterGame({Entity(1, 10), Entity(2, 20), Entity(3, 30), Entity(1022, 7)});
    // Relative to the message before, entity 1 is removed, 3 goes from frame 30 to 31, and 2 and
    // 1022 stay without being mentioned. Entity 9 is not in that snapshot, so it starts from its
    // baseline and has frame 90, although the message gives it 0.
    client.Deliver(ServerMessage().Snapshot(1050, 1, {Entity(3, 1), Entity(9, 0)}, {1}));
    EXPECT_THAT(NumbersAndFrames(clActive.snapshot), ElementsAre(Pair(2, 20), Pair(3, 31), Pair(9, 90), Pair(1022, 7)));
}

TEST(Snapshots, OneWhoseBaseIsGoneIsReadPastAndDropped) {
    TestClient client;
    client.EnterGame({Entity(1, 10)});
    const int32_t first = clActive.snapshot.messageNum;

    client.LoseMessages(1);
    // The base is the lost message. The snapshot must still be read to its end, or the command
    // behind it would be misread; that the command arrives proves it was.
    client.Deliver(ServerMessage().Snapshot(1100, 1, {Entity(2, 20)}).Command(1, "after"));
    EXPECT_EQ(clActive.snapshot.messageNum, first);
    EXPECT_EQ(clConnection.serverCommands.sequence, 1);
    // Asking beyond the newest usable snapshot is an error, while one that was dropped or has
    // grown too old gives null.
    EXPECT_THAT(RaisedError([&] { CL_GetSnapshot(first + 1); }), Optional(HasSubstr("snapshotNumber")));

    // This is message first + 3, and a base three back is first itself, which is still held.
    client.Deliver(ServerMessage().Snapshot(1150, 3, {}));
    EXPECT_NE(CL_GetSnapshot(first), nullptr);
    EXPECT_EQ(CL_GetSnapshot(first + 2), nullptr);

    // With 28 more lost, the next message is first + 32, and by then first is no longer available.
    client.LoseMessages(28);
    client.Deliver(ServerMessage().Snapshot(3000, 0, {}));
    EXPECT_EQ(CL_GetSnapshot(first), nullptr);
}

TEST(Snapshots, TheClientGameGetsAsManyEntitiesAsItsRecordHolds) {
    std::vector<entityState> crowd;
    // The frame is the number plus one, so entry 383 of the native record must show 384.
    for (int number = 0; number < 400; ++number) crowd.push_back(Entity(number, number + 1));
    TestClient client;
    client.EnterGame(crowd);
    const int32_t number = clActive.snapshot.messageNum;

    const auto native = std::make_unique<CGameSnapshot>();
    const auto classic = std::make_unique<ClassicCGameSnapshot>();
    ASSERT_TRUE(CL_GetRetailNativeSnapshot(number, native.get()) && CL_GetClassicSnapshot(number, classic.get()));
    EXPECT_EQ(native->entityCount, 384);
    EXPECT_EQ(native->entities[383].frame, 384);
    EXPECT_EQ(classic->entityCount, 256);
    // A copy is needed because the same record is filled again below.
    const std::vector<entityState> first(std::begin(native->entities), std::end(native->entities));

    // Twenty more of these fill the entity ring, although the first snapshot keeps its slot.
    for (int i = 0; i < 20; ++i) client.Deliver(ServerMessage().Snapshot(1050 + i, 1, {}));
    // Twenty snapshots of 400 entities write 8000 entries over the old ones. Refusing keeps the
    // client game from getting other snapshots' entities under this number.
    EXPECT_FALSE(CL_GetRetailNativeSnapshot(number, native.get()));

    // The newest one's entities, kept unchanged from the one before, run on past the ring's end.
    ASSERT_GT(clActive.snapshot.parseEntitiesNum % kParsedEntitySlots + 384, kParsedEntitySlots);
    ASSERT_TRUE(CL_GetRetailNativeSnapshot(clActive.snapshot.messageNum, native.get()));
    ASSERT_EQ(native->entityCount, 384);
    // Equal numbers and frames show that copying goes on at the ring's start after its last slot.
    for (int i = 0; i < native->entityCount; ++i) {
        ASSERT_EQ(native->entities[i].number, first[i].number);
        ASSERT_EQ(native->entities[i].frame, first[i].frame);
    }
}

TEST(Snapshots, TheNativeRecordHoldsZerosWhereverItIsNotFilled) {
    TestClient client;
    client.EnterGame({Entity(3, 30), Entity(7, 70)});
    const int32_t number = clActive.snapshot.messageNum;

    const auto native = std::make_unique<CGameSnapshot>();
    const auto bytes = std::as_writable_bytes(std::span(native.get(), 1));
    // Filling the record with a nonzero byte first makes every byte that the call leaves unwritten
    // show up in the zero checks below.
    std::ranges::fill(bytes, std::byte{0xAB});
    ASSERT_TRUE(CL_GetRetailNativeSnapshot(number, native.get()));
    EXPECT_THAT(NumbersAndFrames(clActive.snapshot), ElementsAre(Pair(3, 30), Pair(7, 70)));
    EXPECT_EQ(native->entityCount, 2);
    EXPECT_EQ(native->entities[1].frame, 70);
    EXPECT_EQ(native->serverTime, clActive.snapshot.serverTime);

    const auto zero = [](std::span<const std::byte> span) {
        return std::ranges::all_of(span, [](std::byte b) { return b == std::byte{0}; });
    };
    EXPECT_TRUE(zero(std::as_bytes(std::span(native->reserved))));
    // The whole tail of the array is checked, from the first entry after the two in use.
    EXPECT_TRUE(zero(std::as_bytes(std::span(native->entities).subspan(2))));
    EXPECT_EQ(native->serverCommandCount, 0);
}

TEST(ServerCommands, PiecesOfAConfigstringReachTheClientGameAsOne) {
    TestClient client;
    client.EnterGame();
    // Piece 0 opens the string, piece 1 adds to it and piece 2 closes it: "ab" + " c" + "d" is "ab
    // cd". The second command numbered 1 is a repeat and must be ignored, not stored over the
    // first.
    client.Deliver(ServerMessage()
                       .Command(1, "bcs0 7 \"ab\"")
                       .Command(1, "twice")
                       .Command(2, "bcs1 7 \" c\"")
                       .Command(3, "bcs2 7 \"d\""));

    // False means there is nothing for the client game to act on yet; only the closing piece
    // yields a command, rewritten as a plain cs.
    EXPECT_FALSE(CL_GetServerCommand(1));
    EXPECT_FALSE(CL_GetServerCommand(2));
    ASSERT_TRUE(CL_GetServerCommand(3));
    EXPECT_STREQ(Cmd_JoinArgsFrom(0), "cs 7 ab cd");
    EXPECT_STREQ(CL_ConfigstringText(7), "ab cd");
    EXPECT_STREQ(CL_ConfigstringText(0), "\\mapname\\arena");
    EXPECT_THAT(RaisedError([] { CL_GetServerCommand(4); }), Optional(HasSubstr("not received")));
}

TEST(ServerCommands, AGameStateVoidsEarlierChangesButNoOtherCommand) {
    TestClient client;
    client.EnterGame();
    // Both commands are older than the game state that follows. Applying the first afterwards
    // would put "stale" over "new", while the disconnect must still take effect.
    client.Deliver(ServerMessage().Command(1, "cs 7 stale").Command(2, "disconnect bye"));
    client.Deliver(ServerMessage().GameState({{7, "new"}}));

    EXPECT_FALSE(CL_GetServerCommand(1));
    EXPECT_STREQ(CL_ConfigstringText(7), "new");
    EXPECT_EQ(RaisedError([] { CL_GetServerCommand(2); }), "Server disconnected - bye");
}

TEST(ServerCommands, ADemoSkipsWhatTheServerSentBeforeTheRecordingBegan) {
    TestClient client;
    client.EnterGame();
    // Puts the client where a demo begins: the count stands at 6, but none of those six commands
    // is in the ring.
    clConnection.serverCommands = {};
    clConnection.serverCommands.sequence = 6;
    client.Deliver(ServerMessage().GameState({{0, "\\mapname\\arena"}}).Command(7, "print later"));
    clConnection.demo.playing = true;

    for (int number = 1; number <= 6; ++number) {
        // Leaves arguments behind on purpose: a skipped command must clear them, or the client
        // game would take the old line for a new command.
        Cmd_ParseLine("left over");
        EXPECT_FALSE(CL_GetServerCommand(number)) << number;
        EXPECT_EQ(Cmd_CountArgs(), 0) << number;
    }
    EXPECT_TRUE(CL_GetServerCommand(7));
    EXPECT_STREQ(Cmd_JoinArgsFrom(0), "print later");
    EXPECT_EQ(clConnection.serverCommands.lastExecuted, 7);
    clConnection.demo.playing = false;
}

// Above 500 the clock jumps by the whole error; from 101 to 500 it moves by half, rounded down, so
// 101 gives 50; up to 100 it creeps, 1 forward or 2 back.
TEST(ServerTime, FollowsTheSnapshotsByTheSizeOfItsError) {
    const struct { int error, correction; } kCases[] = {{501, 501}, {500, 250}, {101, 50}, {100, 1}, {0, -2}};
    for (const auto [error, correction] : kCases) {
        TestClient client;
        client.EnterGame();
        // Cleared so that the step below, not an earlier one, decides between creeping forward and
        // back.
        clActive.extrapolatedSnapshot = false;
        const int32_t before = clActive.serverTimeDelta;

        // The client's own clock gains 50 ms while the snapshot is stamped 1050 + error, so the
        // error is how far the server has run ahead.
        clStatic.simulationTime += 50;
        client.Deliver(ServerMessage().Snapshot(1050 + error, 0, {}));
        CL_SetCGameTime();
        EXPECT_EQ(clActive.serverTimeDelta - before, correction) << error;
    }
}

TEST(ServerTime, IsNudgedOnlyTowardARemoteServer) {
    TestClient client;
    client.EnterGame();
    Cvar_Store("cl_timeNudge", "-7");
    EXPECT_EQ(CL_TimeNudge(), 0);

    clConnection.serverAddress = Address("192.0.2.1");
    EXPECT_EQ(CL_TimeNudge(), -7);

    // Pings of 0 and 999 do not count. The mean of 40 and 60 is 50, and half of that gives a nudge
    // of -25, in place of the fixed -7.
    for (int i = 0; const int ping : {0, 40, 60, 999}) clActive.snapshots[i++].ping = ping;
    Cvar_Store("cl_autoNudge", "0.5");
    EXPECT_EQ(CL_TimeNudge(), -25);

    // This setting wins over cl_autoNudge, which is still 0.5, and gives -20 for a ping of 95 and
    // of 10 alike.
    Cvar_Store("cl_autoTimeNudge", "1");
    clActive.snapshot.ping = 95;
    EXPECT_EQ(CL_TimeNudge(), -20);
    clActive.snapshot.ping = 10;
    EXPECT_EQ(CL_TimeNudge(), -20);
}

}  // namespace
