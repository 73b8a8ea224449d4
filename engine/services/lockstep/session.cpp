/*
 * Runs a lockstep session from its start to its end. Lockstep_BeginFrame starts it once a level is
 * running and plays the timeline events that are due, Lockstep_UpdateScriptedClients applies input
 * events and sends the clients' commands, and Lockstep_EndFrame records the frame and counts it.
 * The calls must come in that order within a frame, since they share one frame number. The session
 * ends at the frame limit or at a server shutdown, whichever is first.
 */
#include "engine/services/lockstep/session.h"

#include <algorithm>
#include <cstring>

#include "base/text/path.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/print.h"
#include "engine/server/client_slots.h"
#include "engine/server/level_view.h"
#include "engine/services/lockstep/lockstep.h"
#include "engine/services/lockstep/mode.h"
#include "engine/services/lockstep/recording.h"
#include "engine/services/lockstep/script_reader.h"
#include "engine/services/lockstep/scripted_clients.h"
#include "engine/services/lockstep/timeline.h"

namespace {

constexpr int kMaxScriptPathLength = kMaxGamePath - 1;
constexpr int kMaxScriptBytes = 4 << 20;

/// Nothing leads back, so a process runs at most one session.
enum class Stage { kWaiting, kRunning, kEnded };

// The spans and the scripted clients point into `script`, so it must not change once the session
// has started.
struct LockstepSession {
    Stage stage = Stage::kWaiting;
    int frame = 0;
    LockstepScript script;
    /// The events that have not been played yet.
    std::span<const TimelineEvent> timeline;
    std::span<const InputEvent> inputs;
};

LockstepSession session;

bool SessionRuns() { return session.stage == Stage::kRunning; }

LockstepScript LoadScript(const char* path) {
    // Without a path the script is empty, and the session runs with no clients or events.
    if (!*path) return {};
    if (std::strlen(path) > kMaxScriptPathLength) {
        Lockstep_Fail("sv_lockstepScript '%s' is longer than %d characters", path, kMaxScriptPathLength);
    }
    // The size is tested before the contents are loaded; the limit is 4194304 bytes.
    if (FS_FOpenFileRead(path, nullptr) > kMaxScriptBytes) {
        Lockstep_Fail("sv_lockstepScript '%s' is larger than %d bytes", path, kMaxScriptBytes);
    }
    const FileContents file(path);
    if (!file) Lockstep_Fail("cannot read sv_lockstepScript '%s' from the game path", path);

    // The reader only views the file's bytes, but the script keeps its own strings and so outlives
    // the file.
    LockstepScriptReader reader{.path = path, .text = AsText(file.Bytes())};
    LockstepScript script;
    if (!Lockstep_ReadScript(reader, script)) Lockstep_Fail("%s", reader.error.c_str());
    return script;
}

void CheckScriptAgainstServer(const LockstepScript& script) {
    // Checked before the first client connects, so a script with too many fails as a whole.
    if (script.clients.size() > SV_ClientSlotCount()) {
        Lockstep_Fail("the script declares %zu clients but sv_maxclients is %zu", script.clients.size(),
                      SV_ClientSlotCount());
    }
    if (Cvar_IntOf("sv_floodProtect") &&
        std::ranges::count(script.timeline, TimelineEvent::Kind::kClientCommand, &TimelineEvent::kind)) {
        Com_ConsolePrintf(
            "^3sv_lockstep: sv_floodProtect is on and measures wall-clock time; set sv_floodProtect 0 so scripted "
            "client commands are never dropped nondeterministically\n");
    }
}

void Lockstep_StartSession() {
    session.stage = Stage::kRunning;
    session.script = LoadScript(Lockstep_ScriptPath());
    // Taken only now that the script is in its final place; spans into a local copy would dangle.
    session.timeline = session.script.timeline;
    session.inputs = session.script.inputs;
    CheckScriptAgainstServer(session.script);

    // What the game says to the connecting clients belongs to the first frame, but the header needs their slots.
    const bool recording = *Lockstep_RecordPath();
    if (recording) Lockstep_PrepareRecording();
    Lockstep_ConnectScriptedClients(session.script.clients);
    if (recording) Lockstep_OpenRecording();

    Com_ConsolePrintf("sv_lockstep: session started on %s: seed %u, %zu scripted client(s), %s%s, frame limit %d\n",
                      Cvar_TextOf("mapname"), Lockstep_Settings().seed, session.script.clients.size(),
                      recording ? "recording to " : "not recording", Lockstep_RecordPath(),
                      Lockstep_Settings().frameLimit);
}

void Lockstep_EndSession(SessionEnd reason) {
    session.stage = Stage::kEnded;
    // `session.frame` is the number of finished frames: it grows only in Lockstep_EndFrame, so a
    // shutdown in the middle of frame 7 reports 7, for frames 0 to 6.
    Lockstep_CloseRecording(session.frame, reason);
    Com_ConsolePrintf("sv_lockstep: session ended after %d frame(s) (%s)\n", session.frame,
                      reason == SessionEnd::kFrameLimit ? "frame limit" : "server shutdown");
}

/// Takes the first event off the list if its frame has come.
template <typename Event>
const Event* TakeDue(std::span<const Event>& events) {
    // The stage is tested for each event, so if playing one ends the session, those behind it are
    // not played.
    if (!SessionRuns() || events.empty() || events.front().frame > session.frame) return nullptr;
    // The pointer stays good after the span moves on, because the event itself remains in the
    // script.
    const Event* due = &events.front();
    events = events.subspan(1);
    return due;
}

void Lockstep_InjectTimeline() {
    while (const TimelineEvent* event = TakeDue(session.timeline)) Lockstep_PlayTimelineEvent(*event, session.frame);
}

void Lockstep_ApplyInputEvents() {
    while (const InputEvent* event = TakeDue(session.inputs))
        event->ApplyTo(Lockstep_ScriptedClients()[event->client].input);
}

}  // namespace

int Lockstep_SessionFrame() { return session.frame; }

void Lockstep_BeginFrame() {
    if (!Lockstep_IsActive()) return;
    // Until a level runs this is tried again each frame. On the starting frame the clients connect
    // first, and then the events of frame 0 play.
    if (session.stage == Stage::kWaiting && SV_LevelIsRunning()) Lockstep_StartSession();
    Lockstep_InjectTimeline();
}

void Lockstep_UpdateScriptedClients() {
    if (!SessionRuns()) return;
    // Applied before the clients run, so an input event for frame 10 already shapes the command of
    // frame 10.
    Lockstep_ApplyInputEvents();
    for (ScriptedClientState& client : Lockstep_ScriptedClients()) Lockstep_RunScriptedClient(client);
}

void Lockstep_EndFrame() {
    if (!SessionRuns()) return;
    Lockstep_WriteFrame(session.frame);
    Lockstep_AcknowledgeScriptedClients();
    // With a limit of 3, frames 0, 1 and 2 are written, and the session ends when the count
    // becomes 3.
    if (++session.frame == Lockstep_Settings().frameLimit) {
        Lockstep_EndSession(SessionEnd::kFrameLimit);
        // The session is ended first, so a shutdown caused by this command finds it over and does
        // not close the recording again.
        Cbuf_ExecuteText(kExecNow, "quit\n");
    }
}

void Lockstep_OnServerShutdown() {
    if (SessionRuns()) Lockstep_EndSession(SessionEnd::kServerShutdown);
    // Done even if the session has ended before, so that from here on the queries by slot no
    // longer answer for these clients.
    for (ScriptedClientState& client : Lockstep_ScriptedClients()) client.inGame = false;
}
