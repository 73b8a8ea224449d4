#include <string>

#include "base/text/numbers.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "engine/client/client.h"
#include "engine/client/console/console.h"
#include "engine/client/demo/demo.h"
#include "engine/client/demo/demo_files.h"
#include "engine/client/download/background_download.h"
#include "engine/client/net/server_message.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/hooks.h"
#include "engine/common/net/message.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"

namespace {

DemoState& demo = clConnection.demo;

void ReportTimedemo() {
    constexpr int kShortRunMsec = 10000;
    const int frames = demo.playback.timedemoFrames;
    const int elapsed = Sys_ElapsedMilliseconds() - demo.playback.timedemoStart;
    if (!comCvars.timedemo->integer || frames == 0 || elapsed <= 0) return;

    const double seconds = elapsed / 1000.0;
    Com_ConsolePrintf("%i frames, %3.*f seconds: %3.1f fps\n", frames, elapsed <= kShortRunMsec ? 2 : 1, seconds,
                      frames / seconds);
}

void CL_NextDemo() {
    ReportTimedemo();
    CL_LeaveServer(true);

    const std::string next = Cvar_TextOf("nextdemo");
    Com_DeveloperPrintf("CL_NextDemo: %s\n", next.c_str());
    if (!next.empty()) {
        Cvar_Store("nextdemo", "");
        Cbuf_AddText((next + "\n").c_str());
        Cbuf_ExecutePending();
    }
    // The last demo of a chain is the one that quits.
    if (clCvars.quitOnDemoCompleted->integer && !demo.playing) Cbuf_AddText("quit\n");
}

/// The protocols of the "dm3" demos, which name theirs in the server info of their first message.
constexpr int kFirstOldProtocol = 43;
constexpr int kLastOldProtocol = 48;

int CL_DetectOldDemoProtocol(ByteSpan firstMessage) {
    constexpr std::string_view kKey = "protocol\\";
    const std::string_view text = AsText(firstMessage);
    for (size_t at = text.find(kKey); at != std::string_view::npos; at = text.find(kKey, at + 1)) {
        const auto protocol = static_cast<int>(B_ParseUnsignedDecimal(text.substr(at + kKey.size(), 2)).value_or(0));
        if (protocol >= kFirstOldProtocol && protocol <= kLastOldProtocol) return protocol;
    }
    return kFirstOldProtocol;
}

int ProtocolOfOldDemo(FileHandle file) {
    uint8_t message[kMaxMessageBytes];
    const DemoRecord first = CL_ReadDemoRecord(file, message);
    return CL_DetectOldDemoProtocol(
        ByteSpan(message).first(first.status == DemoRecord::Status::kMessage ? first.length : 0));
}

void OpenForPlayback(const DemoFileName& name) {
    const FileHandle file = CL_OpenDemoFile(name.path.c_str());
    if (file == kNoFile) Com_RaiseError(kErrorDrop, "couldn't open %s\n", name.path.c_str());

    demo.playing = true;
    demo.playback = {.file = file};
    clConnection.legacyProtocol = name.protocol <= kProtocolLegacy;
    // The texts are stored as they arrived, so the flavour that alters none reads those of every protocol.
    clConnection.channel.flavour = kFlavourRetail;
    B_strncpyz(clStatic.serverName, B_FileNamePart(name.path));
    clStatic.state = CONN_CONNECTED;
}

/// The engine reads entity and player deltas with the field tables of its own protocols only, which those of the old
/// demos do not share: read with them, such a demo would play garbage.
bool RefuseOldDemo(const DemoFileName& name) {
    if (!CL_IsOldDemoExtension(B_ExtensionOf(name.path))) return false;
    const FileHandle file = CL_OpenDemoFile(name.path.c_str());
    if (file == kNoFile) return false;
    const int protocol = ProtocolOfOldDemo(file);
    FS_CloseHandle(file);
    Com_ConsolePrintf("^3%s is a demo of protocol %d, whose entity and player fields this engine cannot read\n",
                      name.path.c_str(), protocol);
    return true;
}

}  // namespace

void CL_PlayDemo_f() {
    if (Cmd_CountArgs() != 2) return Com_ConsolePrintf("demo <demoname>\n");
    const DemoFileName name = CL_ResolveDemoName(Cmd_ArgText(1));
    if (name.protocol < 0) return Com_ConsolePrintf("^3couldn't open %s\n", name.path.c_str());
    if (RefuseOldDemo(name)) return;

    // A local server has to be gone before the demo's map takes the place of its own.
    Cvar_Store("sv_killserver", "2");
    Com_Server().RunFrame(0, 0);
    CL_LeaveServer(true);
    OpenForPlayback(name);
    Con_Close();

    while (demo.playing && (clStatic.state == CONN_CONNECTED || clStatic.state == CONN_LOADING) &&
           !Com_DL_ShowsProgress()) {
        CL_ReadDemoMessage();
    }
    // The load makes this frame long, and the first snapshot must not be timed by it.
    demo.playback.firstFrameSkipped = false;
}

void CL_ReadDemoMessage() {
    if (demo.playback.file == kNoFile) return CL_NextDemo();

    const DemoRecord record = CL_ReadDemoRecord(demo.playback.file, demo.playedMessage);
    if (record.status == DemoRecord::Status::kBadLength) {
        Com_RaiseError(kErrorDrop, "CL_ReadDemoMessage: invalid demo message length %d", record.length);
    }
    if (record.status == DemoRecord::Status::kTruncated) Com_ConsolePrintf("Demo file was truncated.\n");
    if (record.status != DemoRecord::Status::kMessage) return CL_NextDemo();

    clConnection.lastPacketReceivedTime = clStatic.realTime;
    clConnection.serverMessageSequence = record.sequence & kSequenceMask;
    demo.record.lastCommandWritten = clConnection.serverCommands.sequence;

    msg_t msg;
    MSG_Init(msg, demo.playedMessage);
    msg.size = record.length;
    CL_ParseServerMessage(msg);
    CL_RecordPlayedMessage();
}

void CL_ClosePlayedDemo() {
    FS_CloseHandle(demo.playback.file);
    demo.playback = {};
}
