#include "engine/services/lockstep/timeline.h"

#include "base/text/info.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/print.h"
#include "engine/server/clients/client_commands.h"
#include "engine/server/clients/userinfo.h"
#include "engine/server/game/game_module.h"
#include "engine/server/state.h"
#include "engine/services/lockstep/mode.h"
#include "engine/services/lockstep/recording.h"
#include "engine/services/lockstep/scripted_clients.h"

namespace {

void ChangeUserinfo(const TimelineEvent& event, const ScriptedClientState& scripted, ServerClient& client) {
    Lockstep_RecordTimelineEvent(event.kind, scripted.slot, "\\" + event.text + "\\" + event.value);
    if (!Info_SetValueForKey(client.userinfo, event.text, event.value)) {
        Lockstep_Fail("script line %d: userinfo for '%s' does not fit", event.line, scripted.Identifier());
    }
    SV_ApplyClientUserinfo(client, /*updateIdentity=*/true, /*runFilter=*/true);
    if (client.state >= kSlotConnected) SV_CallGame(kGameClientUserinfoChanged, scripted.slot);
}

}  // namespace

void Lockstep_PlayTimelineEvent(const TimelineEvent& event, int frame) {
    if (event.kind == TimelineEvent::Kind::kConsoleCommand) {
        Com_ConsolePrintf("sv_lockstep: frame %d: %s\n", frame, event.text.c_str());
        Lockstep_RecordTimelineEvent(event.kind, TimelineEvent::kNoClient, event.text);
        Cmd_ExecuteLine(event.text.c_str());
        return;
    }

    const ScriptedClientState& scripted = Lockstep_ScriptedClients()[event.client];
    ServerClient* client = Lockstep_ScriptedClientRecord(scripted);
    if (!client || client->state < kSlotPrimed) {
        Com_ConsolePrintf("^3sv_lockstep: frame %d: script line %d skipped: client '%s' is not in the game\n", frame,
                          event.line, scripted.Identifier());
    } else if (event.kind == TimelineEvent::Kind::kUserinfo) {
        ChangeUserinfo(event, scripted, *client);
    } else {
        Lockstep_RecordTimelineEvent(event.kind, scripted.slot, event.text);
        SV_DispatchClientCommand(*client, event.text.c_str());
    }
}
