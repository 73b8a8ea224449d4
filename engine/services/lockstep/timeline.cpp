/*
 * Carries out one scripted event at a given frame, passing it either to the server's console or to
 * one scripted client. A console command needs no client; the other kinds need one that is in the
 * game. An event that is carried out is recorded first, so the recording holds it before its
 * effects begin.
 */
#include "engine/services/lockstep/timeline.h"

#include "engine/common/cmd/commands.h"
#include "engine/common/print.h"
#include "engine/server/client_slots.h"
#include "engine/services/lockstep/mode.h"
#include "engine/services/lockstep/recording.h"
#include "engine/services/lockstep/scripted_clients.h"

namespace {

void ChangeUserinfo(const TimelineEvent& event, const ScriptedClientState& scripted) {
    // Setting the key name to foo is recorded as \name\foo.
    Lockstep_RecordTimelineEvent(event.kind, scripted.slot, "\\" + event.text + "\\" + event.value);
    if (!SV_SetDrivenUserinfoKey(scripted.slot, event.text, event.value)) {
        Lockstep_Fail("script line %d: userinfo for '%s' does not fit", event.line, scripted.Identifier());
    }
}

}  // namespace

void Lockstep_PlayTimelineEvent(const TimelineEvent& event, int frame) {
    if (event.kind == TimelineEvent::Kind::kConsoleCommand) {
        Com_ConsolePrintf("sv_lockstep: frame %d: %s\n", frame, event.text.c_str());
        Lockstep_RecordTimelineEvent(event.kind, TimelineEvent::kNoClient, event.text);
        Cmd_ExecuteLine(event.text.c_str());
        return;
    }

    // Console commands have returned above, since they belong to no client and have no index to
    // look up here.
    const ScriptedClientState& scripted = Lockstep_ScriptedClients()[event.client];
    if (Lockstep_ScriptedSlotState(scripted) < kSlotPrimed) {
        Com_ConsolePrintf("^3sv_lockstep: frame %d: script line %d skipped: client '%s' is not in the game\n", frame,
                          event.line, scripted.Identifier());
    } else if (event.kind == TimelineEvent::Kind::kUserinfo) {
        ChangeUserinfo(event, scripted);
    } else {
        Lockstep_RecordTimelineEvent(event.kind, scripted.slot, event.text);
        SV_ExecuteDrivenCommand(scripted.slot, event.text.c_str());
    }
}
