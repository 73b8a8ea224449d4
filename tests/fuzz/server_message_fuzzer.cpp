/*
 * Plays a run of server messages from the input to a connected client. After each message it asks
 * for the newest server command and sets the cgame time, so what was just parsed is also used. The
 * messages of one input share a connection, so later ones build on the state of earlier ones.
 */
#include "engine/client/client.h"
#include "engine/client/modules/cgame_time.h"
#include "engine/client/net/server_commands.h"
#include "engine/client/net/server_message.h"
#include "engine/client/state/connection.h"
#include "engine/common/cvar/cvar.h"
#include "tests/support/client/test_client.h"

// The input is a run of messages, each after its length as 16 bits.

namespace {

void ParseAll(ByteReader input) {
    while (!input.AtEnd()) {
        const ByteSpan bytes = input.Bytes(input.U16());
        std::vector<uint8_t> copy(bytes.begin(), bytes.end());
        msg_t msg;
        MSG_Init(msg, copy);
        // Marks the whole copy as received data.
        msg.size = msg.capacity;
        ++clConnection.serverMessageSequence;
        CL_ParseServerMessage(msg);

        CL_GetServerCommand(clConnection.serverCommands.sequence);
        CL_SetCGameTime();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TestClient& client = ReusedTestClient();
    Cvar_Store("cl_allowDownload", "3");
    client.Connect();
    // An error that leaves ParseAll abandons the remaining messages of this input.
    RaisedError([&] { ParseAll(ByteReader({data, size})); });
    return 0;
}
