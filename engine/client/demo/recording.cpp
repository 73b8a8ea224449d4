/*
 * Starts, feeds and ends the recording of a demo, on a console command or by itself when automatic
 * recording is on. The data goes to a temporary name, and the file gets its final name, with a
 * protocol number in the extension, once it has been ended and closed without an error.
 * `demo.recording` and `demo.record`, both part of the connection's state, carry everything from
 * one call to the next. A recording therefore has to end through CL_StopRecord_f, which finishes
 * the file before it clears them. The last two functions keep the indicator's two cvars equal.
 */
#include <string>

#include "base/text/format.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "engine/client/demo/demo.h"
#include "engine/client/demo/demo_files.h"
#include "engine/client/demo/demo_writer.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/net/address.h"
#include "engine/common/print.h"
#include "engine/webui/webui.h"

namespace {

constexpr int kMaxNameSuffix = 999;

DemoState& demo = clConnection.demo;

/// The modification counts of the indicator's two cvars when they were last made equal.
int seenMessageCount;
int seenAliasCount;

// Every part is padded with zeros, so names made this way sort by time. With "-" as the separator,
// 5 March at 07:08:09 ends in "0305-070809"; the month counts from 0, hence the + 1.
std::string LocalTimeStamp(const char* separator) {
    CalendarTime now;
    Com_WallClock(&now);
    return B_FormatTemp("%04d%02d%02d%s%02d%02d%02d", now.yearsSince1900 + kCalendarBaseYear, now.month + 1,
                        now.dayOfMonth, separator, now.hour, now.minute, now.second);
}

std::string TemporaryPath() { return std::string(demo.record.name) + ".tmp"; }

void StartRecording(std::string_view name, bool namedExplicitly) {
    if (NET_AddressIsLoopback(clConnection.serverAddress) && !Cvar_IntOf("g_synchronousClients")) {
        Com_ConsolePrintf("^3WARNING: You should set 'g_synchronousClients 1' for smoother demo recording\n");
    }
    // Replaces the whole record, so fields not listed, `writeFailed` among them, return to their
    // defaults. The name has to be filled in after this, or it would be wiped.
    demo.record = {.namedExplicitly = namedExplicitly,
                   .singlePlayer = Cvar_IntOf("ui_recordSPDemo") != 0,
                   .waitingForFullSnapshot = true,
                   .legacyExtension = true};
    B_Format(demo.record.name, "%s/%.*s", kDemoDirectory, ZARN_VIEW_ARGS(name));
    Com_ConsolePrintf("recording to %s.\n", demo.record.name);

    demo.record.file = FS_FOpenFileWrite(TemporaryPath().c_str());
    if (demo.record.file == kNoFile) {
        Com_ConsolePrintf("ERROR: couldn't open.\n");
        demo.record = {};
        return;
    }
    // Set once the file is open, so the recording functions can take this flag to mean that the
    // handle is usable.
    demo.recording = true;

    char displayName[kMaxGamePath];
    B_ShortenMiddle(demo.record.name, displayName);
    CL_WebHost_PublishDemo(demo.record.name, displayName);
    CL_WriteDemoGamestate(true);
}

/// A name that the player gave replaces an older demo; one made from the time never does.
std::string FinalPath() {
    // `legacyExtension` is read when the recording ends, not when it starts, so its value at that
    // moment decides the extension.
    const int protocol =
        demo.record.legacyExtension ? kProtocolLegacy : kProtocolProfiles[clConnection.channel.flavour].protocol;
    std::string path = B_FormatTemp("%s.%s%d", demo.record.name, kDemoExtensionPrefix, protocol);
    if (demo.record.namedExplicitly) return path;

    // Stops at the first name that is free: when "demo-x" with its extension exists, "demo-x-01"
    // is tried, then "demo-x-02".
    for (int suffix = 1; suffix <= kMaxNameSuffix && FS_ExistsInHome(path.c_str()); ++suffix) {
        path = B_FormatTemp("%s-%02d.%s%d", demo.record.name, suffix, kDemoExtensionPrefix, protocol);
    }
    return path;
}

void FinishFile() {
    const bool ended = CL_WriteDemoEnd(demo.record.file);
    // The close comes first in the condition, so the file is closed even when the end could not be
    // written. The rename below needs it closed and needs `demo.record` still filled in, because
    // both paths are built from its name.
    const bool whole = FS_CloseHandle(demo.record.file) && ended && !demo.record.writeFailed;
    const std::string temporary = TemporaryPath();
    if (!whole || !FS_Rename(temporary.c_str(), FinalPath().c_str())) {
        Com_ConsolePrintf("^1ERROR: the demo could not be written whole; what there is of it is in %s\n",
                          temporary.c_str());
    }
}

void StartAutoRecording() {
    char server[sizeof(clStatic.serverName)];
    B_strncpyz(server, clStatic.serverName);
    // A server name may carry a port, and a colon is not allowed in Windows file names:
    // "host:1234" becomes "host.1234".
    B_ReplaceChar(':', '.', server);
    const std::string map(B_WithoutExtension(B_FileNamePart(clActive.mapName)));
    // The name counts as given by the player, so FinalPath does not look for a free suffix.
    StartRecording(LocalTimeStamp("") + "-" + server + "-" + map, true);
}

}  // namespace

void CL_Record_f() {
    if (Cmd_CountArgs() > 2) {
        Com_ConsolePrintf("record <demoname>\n");
    } else if (demo.recording) {
        if (!demo.record.singlePlayer) Com_ConsolePrintf("Already recording.\n");
    } else if (clStatic.state != CONN_ACTIVE) {
        Com_ConsolePrintf("You must be in a level to record.\n");
    } else if (Cmd_CountArgs() == 2) {
        const char* name = Cmd_ArgText(1);
        // The count includes the command itself, so 2 means that one name was given. Its extension
        // is taken off because FinalPath adds one of its own.
        StartRecording(CL_HasPlayableDemoExtension(name) ? B_WithoutExtension(name) : name, true);
    } else {
        StartRecording("demo-" + LocalTimeStamp("-"), false);
    }
}

void CL_StopRecord_f() {
    if (!demo.recording) return Com_ConsolePrintf("Not recording a demo.\n");
    FinishFile();
    // The record is cleared after FinishFile, which still needs the handle, the name and the
    // failure flag.
    demo.recording = false;
    demo.record = {};
    Com_ConsolePrintf("Stopped demo recording.\n");
}

void CL_RecordServerMessage(ByteSpan message) {
    // While a demo is playing, CL_RecordPlayedMessage does the recording instead. Messages are
    // also skipped while the recording waits for a full snapshot, since a delta cannot be decoded
    // without the snapshot it builds on.
    if (!demo.recording || demo.playing || demo.record.waitingForFullSnapshot) return;
    if (!CL_WriteDemoRecord(demo.record.file, clConnection.serverMessageSequence, message))
        demo.record.writeFailed = true;
}

void CL_RecordPlayedMessage() {
    if (!demo.recording) return;
    const MessageContents& contents = clConnection.lastMessage;
    if (contents.gameState) {
        CL_WriteDemoGamestate(false);
    } else if (contents.snapshot || contents.newCommand) {
        CL_WriteDemoSnapshot();
    }
}

void CL_RunAutoRecord() {
    // Turning the cvar off during a level returns here, so a recording that is running goes on.
    // While the cvar is on, leaving the active state also ends a recording that was started by
    // hand.
    if (!clCvars.autoRecordDemo->integer || demo.playing) return;
    const bool inGame = clStatic.state == CONN_ACTIVE;
    if (inGame && !demo.recording) StartAutoRecording();
    if (!inGame && demo.recording) CL_StopRecord_f();
}

void CL_LatchRecordingIndicator() {
    seenMessageCount = clCvars.demoRecordMessage->modificationCount;
    seenAliasCount = clCvars.drawRecording->modificationCount;
}

int CL_RecordingIndicatorMode() {
    // The cvar whose count moved is copied to the other; when both moved, cl_demoRecordMessage
    // wins.
    if (clCvars.demoRecordMessage->modificationCount != seenMessageCount) {
        Cvar_StoreInt("cl_drawRecording", clCvars.demoRecordMessage->integer);
    } else if (clCvars.drawRecording->modificationCount != seenAliasCount) {
        Cvar_StoreInt("cl_demoRecordMessage", clCvars.drawRecording->integer);
    }
    // Latched after the stores, so that a count raised by a store is not taken for a new change on
    // the next call, which would copy the value back.
    CL_LatchRecordingIndicator();
    return clCvars.demoRecordMessage->integer;
}
