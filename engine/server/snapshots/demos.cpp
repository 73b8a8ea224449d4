/*
 * Records what one client is shown into a file, from a gamestate through one snapshot per captured
 * frame to an end mark. Starting puts a Recording in the client's slot and writes the gamestate;
 * snapshot delivery then adds frames while the slot is filled, and stopping ends the file and
 * empties the slot. Messages go through WriteMessage, which itself stops the recording when a
 * write fails.
 */
#include "engine/server/snapshots/demos.h"

#include <optional>
#include <string>

#include "base/text/format.h"
#include "engine/common/files/demo_format.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"
#include "engine/server/snapshots/snapshot.h"
#include "engine/server/state.h"

namespace {

constexpr WireFlavour kDemoFlavour = kFlavourRetail;

struct Recording {
    FileHandle file;
    std::string path;
    int32_t lastCommand;  ///< Of those that the client has been given.
    int32_t messageNumber = 0;
    // Begins with world frame 0, which SV_FindWorldFrame never finds, so the first snapshot after
    // the gamestate is written whole.
    Snapshot previous{};
};

std::array<std::optional<Recording>, kMaxClients> recordings;

std::optional<Recording>& RecordingOf(const ServerClient& client) {
    return recordings[static_cast<size_t>(SV_ClientNumber(client))];
}

/// Writes one message around what `fill` adds. The recording ends if that fails.
template <typename Fill>
void WriteMessage(const ServerClient& client, Fill fill) {
    // The slot must be filled by now: SV_StartServerDemo stores the Recording first, and delivery
    // asks SV_IsRecordingServerDemo before it records a frame.
    Recording& recording = *RecordingOf(client);
    uint8_t buffer[kMaxMessageBytes];
    msg_t msg;
    MSG_Init(msg, buffer);
    // Whoever plays a demo has sent no commands to acknowledge.
    MSG_WriteInt32(msg, 0);
    fill(recording, msg);
    MSG_WriteUInt8(msg, svc_EOF);

    // An overflowed message is caught before any of it reaches the file. The gamestate becomes
    // message 1 and the frames 2, 3 and so on without gaps, so a frame's base is always 1 message
    // old.
    if (!msg.overflowed && Demo_WriteRecordHead(recording.file, ++recording.messageNumber, msg.size) &&
        FS_Write(buffer, msg.size, recording.file) == msg.size) {
        return;
    }
    // The path is printed before the stop, which destroys the Recording that it belongs to.
    Com_ConsolePrintf("^3Cannot write any more to %s.\n", recording.path.c_str());
    SV_StopServerDemo(client);
}

}  // namespace

void SV_StartServerDemo(const ServerClient& client, std::string_view name) {
    if (client.state != kSlotActive) return Com_ConsolePrintf("%s^7 is not in the game.\n", client.name);
    if (SV_IsRecordingServerDemo(client)) return Com_ConsolePrintf("%s^7 is already being recorded.\n", client.name);

    const std::string path = B_FormatTemp("%s/%.*s.%s%d", kDemoDirectory, ZARN_VIEW_ARGS(name), kDemoExtensionPrefix,
                                          kProtocolProfiles[kDemoFlavour].protocol);
    const FileHandle file = FS_FOpenFileWrite(path.c_str());
    if (file == kNoFile) return Com_ConsolePrintf("^3Cannot create %s.\n", path.c_str());

    Com_ConsolePrintf("Recording %s^7 to %s.\n", client.name, path.c_str());
    // Commands up to the newest count as given, so the frames carry on from there.
    RecordingOf(client) = Recording{file, path, client.commands.Newest()};
    WriteMessage(client, [&](const Recording& recording, msg_t& msg) {
        SV_WriteGamestate(msg, kDemoFlavour, SV_ClientNumber(client), recording.lastCommand);
    });
}

void SV_StopServerDemo(const ServerClient& client) {
    std::optional<Recording>& recording = RecordingOf(client);
    if (!recording) return;
    const bool ended = Demo_WriteRecordHead(recording->file, kEndOfDemo, kEndOfDemo);
    // The close stands first in the condition, so that the file is closed even when the end mark
    // failed.
    const bool whole = FS_CloseHandle(recording->file) && ended;
    Com_ConsolePrintf(whole ? "Stopped recording to %s.\n" : "^3The end of %s could not be written.\n",
                      recording->path.c_str());
    recording.reset();
}

bool SV_IsRecordingServerDemo(const ServerClient& client) { return RecordingOf(client).has_value(); }

void SV_RecordServerDemoFrame(const ServerClient& client, const WorldFrame& world) {
    WriteMessage(client, [&](Recording& recording, msg_t& msg) {
        const int32_t last = client.commands.WindowEnd(recording.lastCommand, recording.lastCommand);
        client.commands.Write(msg, kDemoFlavour, recording.lastCommand, last);
        recording.lastCommand = last;

        Snapshot snapshot;
        SV_BuildSnapshot(SV_ClientNumber(client), world, snapshot);
        // The base is the message just before in the file, whatever the live client has
        // acknowledged. `previous` may move on before the write is known to succeed, because a
        // failure ends the recording.
        SV_WriteSnapshot(msg, snapshot, &recording.previous, 1, 0);
        recording.previous = snapshot;
    });
}
