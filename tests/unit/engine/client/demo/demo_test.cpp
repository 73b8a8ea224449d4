/*
 * Records matches from made-up server messages, plays the files back and compares what the client
 * game could see. RecordMatch returns one state for each of its rounds and leaves the server,
 * after which the file can be played; PlayToEnd collects the states of a playback in the same
 * form, so two runs compare as lists of strings. Other tests cover the clock that playback
 * follows, damaged and outdated files, and the setting for the recording indicator.
 */
#include "engine/client/demo/demo.h"

#include <gmock/gmock.h>

#include "base/bytes/byte_writer.h"
#include "base/text/text.h"
#include "engine/client/client.h"
#include "engine/client/modules/cgame_time.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/common/cvar/cvar.h"
#include "tests/support/client/test_client.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Optional;

namespace {

/// All that the client game could see of the current snapshot.
std::string State() {
    const ClientSnapshot& snapshot = clActive.snapshot;
    std::string state = std::to_string(snapshot.serverTime) + CL_ConfigstringText(5) +
                        clConnection.serverCommands.At(snapshot.serverCommandSequence).text;
    // The structures go in as raw bytes, so a difference in any field shows up, not just in those
    // that a test thought of.
    state.append(reinterpret_cast<const char*>(&snapshot.player), sizeof(playerState));
    for (int i = 0; i < snapshot.entityCount; ++i)
        state.append(reinterpret_cast<const char*>(&clActive.EntityOf(snapshot, i)), sizeof(entityState));
    return state;
}

std::vector<std::string> RecordMatch(TestClient& client, const std::string& command) {
    client.EnterGame({Entity(1, 10)});
    client.Run(command);
    // Arrives while recording is already on but before the rounds, and is not among the returned
    // states.
    client.Deliver(ServerMessage().Snapshot(1025, 1, {}));

    std::vector<std::string> states;
    for (int i = 0; i < 8; ++i) {
        const std::vector<int> removed = i == 4 ? std::vector{1} : std::vector<int>{};
        // Something of each kind changes in every round: the command, the time from 1050 to 1400,
        // an entity number and bobCycle. No two states are alike, so a lost or repeated one is
        // noticed. Entity 1 is sent in round 0 and removed in round 4.
        client.Deliver(ServerMessage()
                           .Command(i + 1, "print " + std::to_string(i))
                           .Snapshot(1050 + 50 * i, i == 0 ? 0 : 1, {Entity(i == 0 ? 1 : 9, 0), Entity(20 + i, i + 1)},
                                     removed, {.bobCycle = i + 1}));
        states.push_back(State());
    }
    // Leaving also ends the recording, which the callers rely on when they open the file.
    CL_LeaveServer(false);
    return states;
}

/// The states from the current one on.
std::vector<std::string> PlayToEnd() {
    std::vector<std::string> states;
    // The state is taken before the next message is read, so the one that playback already stands
    // at is included.
    for (; clConnection.demo.playing; CL_ReadDemoMessage()) {
        if (clActive.snapshot.valid) states.push_back(State());
    }
    return states;
}

TEST(Demo, PlaysBackToTheSameStatesAlsoWhenRecordedAgain) {
    TestClient client;
    const std::vector<std::string> live = RecordMatch(client, "record match.dm_91");
    // The extension that was typed is replaced by the one for the protocol in use.
    EXPECT_THAT(client.FilesIn("demos"), ElementsAre("match.dm_68"));

    // Without an extension several are tried in turn; dm_68 is found after these two.
    EXPECT_THAT(client.Run("demo match"), HasSubstr("Not found: demos/match.dm_91\nNot found: demos/match.dm_66"));
    while (clStatic.state != CONN_ACTIVE) CL_SetCGameTime();
    client.Run("record copy");
    const std::vector<std::string> played = PlayToEnd();
    // Playback may have passed the first state by the time it is active, so the tail of the live
    // states is compared, and at most one may be missing.
    EXPECT_EQ(played, std::vector(live.end() - played.size(), live.end()));
    EXPECT_GE(played.size(), live.size() - 1);

    client.Run("demo copy.dm_68");
    // The copy was begun while a state was already current, so it starts with the one after it.
    EXPECT_EQ(PlayToEnd(), std::vector(played.begin() + 1, played.end()));
    EXPECT_EQ(clStatic.state, CONN_DISCONNECTED);
}

TEST(Demo, ANamedRecordingReplacesAnOlderOneAndAnUnnamedOneNever) {
    TestClient client;
    for (const char* command : {"record same", "record same", "record", "record"}) RecordMatch(client, command);
    // The second "same" overwrites the first, while both unnamed recordings get a file: 1 + 2 = 3.
    EXPECT_EQ(client.FilesIn("demos").size(), 3u);
}

TEST(Demo, FollowsSimulationTimeAndChainsToTheNext) {
    TestClient client;
    RecordMatch(client, "record match");
    client.Run("set nextdemo \"set chained 1\"; demo match");
    while (clStatic.state != CONN_ACTIVE) CL_SetCGameTime();

    clStatic.realTime += 1000;
    // The two clocks move by different amounts to tell which one counts: 1050 + 120 is 1170.
    // Messages are then read up to the first snapshot past that time, the one at 1200.
    clStatic.simulationTime += 120;
    CL_SetCGameTime();
    EXPECT_EQ(clActive.serverTime, 1170);
    EXPECT_EQ(clActive.snapshot.serverTime, 1200);

    // Goes well past the last snapshot at 1400, so the demo ends and nextdemo is run.
    clStatic.simulationTime += 1000;
    CL_SetCGameTime();
    EXPECT_EQ(Cvar_IntOf("chained"), 1);
}

TEST(Demo, ADamagedFileEndsPlayback) {
    TestClient client;
    RecordMatch(client, "record match");
    const std::string file = *client.ReadFile("demos/match.dm_68");

    client.AddFile("demos/cut.dm_68", file.substr(0, file.size() - 10));
    client.Run("demo cut");
    PlayToEnd();
    EXPECT_THAT(client.TakeOutput(), HasSubstr("Demo file was truncated."));

    // A sequence of 0, then the length with its low byte first: 01 80 is 0x8001, or 32769. The
    // size is passed along because the text holds zero bytes.
    client.AddFile("demos/huge.dm_68", std::string("\0\0\0\0\1\x80\0\0", 8));
    EXPECT_THAT(RaisedError([&] { client.Run("demo huge"); }),
                Optional(HasSubstr("invalid demo message length 32769")));
}

TEST(Demo, TheIndicatorSettingAndItsOlderAliasStayEqual) {
    TestClient client;
    EXPECT_EQ(CL_RecordingIndicatorMode(), kIndicatorCompact);

    client.Run("set cl_drawRecording 0");
    EXPECT_EQ(CL_RecordingIndicatorMode(), kIndicatorHidden);
    // The other name is looked at after the mode was asked for, and must have followed by then.
    EXPECT_STREQ(Cvar_TextOf("cl_demoRecordMessage"), "0");

    client.Run("set cl_demoRecordMessage 1");
    EXPECT_EQ(CL_RecordingIndicatorMode(), kIndicatorDetailed);
    EXPECT_STREQ(Cvar_TextOf("cl_drawRecording"), "1");

    client.Run("set cl_demoRecordMessage 0; set cl_drawRecording 2");
    EXPECT_EQ(CL_RecordingIndicatorMode(), kIndicatorHidden) << "when both changed, cl_demoRecordMessage wins";
    EXPECT_STREQ(Cvar_TextOf("cl_drawRecording"), "0");
}

/// Raw bits, as the demos of the oldest protocols hold them.
void AddOldRecord(ByteWriter& file, int32_t sequence, void (*write)(msg_t&)) {
    ServerMessage message;
    // Has to come before the first write, as it changes how the values are stored.
    MSG_UseRawBits(message.msg);
    write(message.msg);
    file.I32(sequence);
    file.I32(message.msg.size);
    file.Bytes(MSG_Bytes(message.msg));
}

TEST(OldDemo, IsRefusedForItsFieldTables) {
    ByteWriter file;
    AddOldRecord(file, 1, [](msg_t& msg) {
        MSG_WriteUInt8(msg, svc_gamestate);
        MSG_WriteInt32(msg, 0);
        MSG_WriteUInt8(msg, svc_configstring);
        MSG_WriteInt16(msg, 0);
        // The protocol number in configstring 0 is what the refusal names.
        MSG_WriteBigString(msg, "\\protocol\\44", kFlavourLegacy);
        MSG_WriteUInt8(msg, 0);
    });

    TestClient client;
    client.AddFile("demos/old.dm3", file.Data());
    EXPECT_THAT(client.Run("demo old"),
                HasSubstr("demos/old.dm3 is a demo of protocol 44, whose entity and player fields this engine cannot "
                          "read"));
    // The refusal is printed, not raised as an error, and must leave no playback half started.
    EXPECT_FALSE(clConnection.demo.playing);
    EXPECT_EQ(clStatic.state, CONN_DISCONNECTED);
}

}  // namespace
