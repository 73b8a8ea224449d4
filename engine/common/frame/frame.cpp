/*
 * Runs the engine's frames: changed settings, the wait, commands, the server, the client, and then
 * the packets that are due. RunCommands feeds events to the client or the command buffer, delivers
 * loopback packets and executes the buffer; a frame with a client does so twice. Com_RunMainLoop
 * repeats this for good, and an error ends only the pass in which it occurs.
 */
#include "engine/common/frame/frame.h"

#include <memory>
#include <utility>

#include "base/math/scalar.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/common_cvars.h"
#include "engine/common/console/config.h"
#include "engine/common/frame/events.h"
#include "engine/common/frame/journal.h"
#include "engine/common/frame/lifecycle.h"
#include "engine/common/frame/pacing.h"
#include "engine/common/frame/recovery.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/hooks.h"
#include "engine/common/memory/zone.h"
#include "engine/common/net/net.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"

FrameTimings comFrameTimings;

namespace {

/// Measures the parts of a frame, one after another.
class Stopwatch {
public:
    // The time since the last call, or since construction: started at 1000, calls at 1004 and 1010
    // return 4 and 6. The wrapping subtraction keeps this right when the clock overflows.
    int Lap() {
        const int previous = last_;
        last_ = Sys_ElapsedMilliseconds();
        return B_WrappingSub(last_, previous);
    }

private:
    int last_ = Sys_ElapsedMilliseconds();
};

// Reading the flag clears it, so callers test it first in their conditions; a change that does not
// apply now is then not acted on later.
bool TakeModified(CvarRecord& cvar) { return std::exchange(cvar.modified, false); }

void DeliverLoopbackPackets();

void DispatchEvents(EventSource source) {
    // Every event passes through the journal, the closing SE_NONE too, and it is the journal's
    // answer that ends the loop.
    for (SystemEvent event; (event = Journal_Event(Sys_NextQueuedEvent(source))).type != SE_NONE;) {
        // Owns the payload for the rest of the pass, for events of every type.
        const std::unique_ptr<void, ZoneDeleter> payload(event.payload);
        if (event.type == SE_CONSOLE) {
            Cbuf_AddText(static_cast<const char*>(payload.get()));
            // Ends the command, so that two queued lines do not run together.
            Cbuf_AddText("\n");
        } else {
            Com_Client().InputEvent(event);
        }
    }
}

void ApplyAffinity() {
    // Taken on the first call, before any mask is set here, so that a later, wider mask can give
    // processors back.
    static const uint64_t initial = Sys_ProcessAffinity();
    const std::string_view text = comCvars.affinityMask->text;
    const uint64_t asked =
        B_HasPrefix(text, "0x") ? B_ParseHex(text.substr(2)).value_or(0) : B_ParseUInt64(text).value_or(0);
    // Processors outside the initial set are dropped, and if none is left the initial set applies.
    // With 0xF at first, 0x3 gives 0x3, while 0x30 or unreadable text gives 0xF.
    const uint64_t mask = (asked & initial) ? asked & initial : initial;
    if (mask != Sys_ProcessAffinity() && !Sys_ApplyProcessAffinity(mask)) {
        Com_ConsolePrintf("^3WARNING: couldn't set the processor affinity to 0x%llx\n",
                          static_cast<unsigned long long>(mask));
    }
}

void ApplyChangedSettings() {
    Com_SaveConfigIfChanged();
    if (TakeModified(*comCvars.viewlog) && !Com_IsDedicated()) Sys_ShowConsole(comCvars.viewlog->integer, false);
    if (TakeModified(*comCvars.affinityMask)) ApplyAffinity();
}

void FollowDedicatedCvar() {
    const bool dedicated = Com_IsDedicated();
    const bool clientRuns = comCvars.clientRunning->integer != 0;
    // A switch is due only when the two are equal: dedicated with a client still running, or not
    // dedicated with none. Otherwise the mode already fits.
    if (!TakeModified(*comCvars.dedicated) || dedicated != clientRuns) return;

    // Either way, the side that has to go is shut down before the other is told or started.
    if (dedicated) {
        Com_Client().Shutdown("Switching to a dedicated server", false);
        Sys_ShowConsole(kConsoleShown, true);
        Com_Server().ModeChanged();
    } else {
        Com_Server().Shutdown("Server is no longer dedicated");
        Com_Server().ModeChanged();
        Com_Client().Initialize();
        Sys_ShowConsole(comCvars.viewlog->integer, false);
        Com_Client().StartSubsystems();
    }
}

void RunCommands(EventSource source) {
    DispatchEvents(source);
    DeliverLoopbackPackets();
    Cbuf_ExecutePending();
    // Asked after the buffer has run, so that a quit requested by one of its commands takes effect
    // here. The arguments are cleared so that the quit command does not see those of the command
    // before it.
    if (!Com_QuitIsRequested()) return;
    Cmd_ClearArgs();
    Com_QuitCommand();
}

void RunFrame(bool unpaced) {
    ApplyChangedSettings();
    Com_WaitForFrame(unpaced);

    // Started after the wait, so that idle time is not counted.
    Stopwatch watch;
    RunCommands(EventSource::kSystem);
    Com_Server().RunServices();
    int eventsMsec = watch.Lap();

    const int realMsec = Com_AdvanceFrameClock();
    const int msec = Com_GameMsec(realMsec);
    // Cleared before the server's frame, because the game's share, which is subtracted from the
    // server's time below, falls within it.
    comFrameTimings = {};
    Com_Server().RunFrame(msec, realMsec);
    // Between the two frames, so that a client started here gets its first frame below, and one
    // shut down here gets none.
    FollowDedicatedCvar();
    const int serverMsec = watch.Lap();

    if (!Com_IsDedicated()) {
        // Again, so that the client sees in this frame what its own server has just sent. The window and the system
        // console were asked a moment ago; only the time that the own server's frame takes can have brought them more.
        RunCommands(comCvars.serverRunning->integer ? EventSource::kSystem : EventSource::kQueue);
        eventsMsec += watch.Lap();
        Com_Client().RunWebFrame();
        Com_Client().RunFrame(msec, realMsec);
    }
    const int clientMsec = watch.Lap();
    NET_SendDuePackets();
    Cbuf_EndFrame();

    if (!comCvars.speeds->integer) return;
    // Bound by position, so the names must follow the order of the fields in FrameTimings. Inner
    // times are taken out of the outer ones: 10 ms for the server with 6 in the game prints as 4
    // and 6, and the total counts them once.
    const auto [game, frontEnd, backEnd] = comFrameTimings;
    Com_ConsolePrintf("all:%3i events:%3i server:%3i game:%3i client:%3i front end:%3i back end:%3i\n",
                      eventsMsec + serverMsec + clientMsec, eventsMsec, serverMsec - game, game,
                      clientMsec - frontEnd - backEnd, frontEnd, backEnd);
}

/// The buffer is on the stack, because the client runs the event loop again while it is still reading a packet. It
/// is kept out of the caller's frame, where the window's events are handled, so that a sampled stack of those still
/// reaches the frame loop.
[[gnu::noinline]] void DeliverLoopbackPackets() {
    uint8_t buffer[kReceiveBufferBytes];
    net_address_t from;
    msg_t packet;
    const auto take = [&](NetSide receiver) {
        // Set up anew for each packet, since the handler before has read from it.
        MSG_Init(packet, buffer);
        return NET_TakeLoopbackPacket(receiver, from, packet);
    };
    while (take(kClientSide)) Com_Client().PacketEvent(from, packet);
    // Packets for a server that is not running are still taken, and dropped, so that they do not
    // wait for the next one.
    while (take(kServerSide)) {
        if (comCvars.serverRunning->integer) Com_Server().PacketEvent(from, packet);
    }
}

}  // namespace

// Commands that arrive here are only added to the buffer; they are not executed by this call.
void Com_EventLoop() {
    DispatchEvents(EventSource::kSystem);
    DeliverLoopbackPackets();
}

// After an error the rest of the frame is skipped, including NET_SendDuePackets and Cbuf_EndFrame.
void Com_RunFrame(bool unpaced) {
    EngineError error;
    if (!Com_CatchErrors([=] { RunFrame(unpaced); }, error)) Com_RecoverFromError(error);
}

// Does not return. The client's input frame runs inside the same guard as the frame, and whether
// to skip pacing is asked afresh on each pass.
void Com_RunMainLoop() {
    const auto pass = [] {
        if (!Com_IsDedicated()) Com_Client().RunInputFrame();
        RunFrame(Com_Client().CaptureTimingActive());
    };
    for (EngineError error;;) {
        if (!Com_CatchErrors(pass, error)) Com_RecoverFromError(error);
    }
}
