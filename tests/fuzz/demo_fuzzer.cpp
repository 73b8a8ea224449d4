/*
 * Plays the input as a demo under two file names, and starts recording a copy once playback
 * reaches the active state. The client is shared by both rounds and by later inputs, so each round
 * ends by leaving the server.
 */
#include "engine/client/client.h"
#include "engine/client/modules/cgame_time.h"
#include "engine/client/net/server_commands.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "tests/support/client/test_client.h"

namespace {

constexpr int kFrameMsec = 50;
constexpr int kMaxFrames = 100;

/// Records it again meanwhile, so that the writer meets whatever the reader lets through.
void Play(TestClient& client, const std::string& name) {
    client.Run("demo " + name);
    // The frame limit ends a demo that never stops by itself: 100 frames of 50 ms are 5 seconds of
    // simulated time.
    for (int frame = 0; frame < kMaxFrames && clConnection.demo.playing; ++frame) {
        if (clStatic.state == CONN_ACTIVE && !clConnection.demo.recording) client.Run("record copy");
        clStatic.simulationTime += kFrameMsec;
        CL_SetCGameTime();
        CL_GetServerCommand(clConnection.serverCommands.sequence);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestClient& client = ReusedTestClient();
    for (const std::string name : {"input.dm_91", "input.dm3"}) {
        client.AddFile("demos/" + name, ByteSpan(data, size));
        RaisedError([&] { Play(client, name); });
        CL_LeaveServer(false);
    }
    return 0;
}
