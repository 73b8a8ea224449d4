/*
 * Keeps serverTimeDelta, the offset that turns the client's own clock into server time, and
 * derives the shown time from it once a frame. The first active snapshot sets the offset; after
 * that each frame first advances the time with the current offset, then either reads a demo up to
 * that time or corrects the offset against a new snapshot. A correction therefore shows from the
 * next frame on. The advance also leaves a mark when the time ran too close to the newest
 * snapshot, and the correction uses it up.
 */
#include "engine/client/modules/cgame_time.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/fixed_vector.h"
#include "engine/client/client.h"
#include "engine/client/demo/demo.h"
#include "engine/client/net/game_directory.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/net/address.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/webui/webui.h"

namespace {

// An error of the clock beyond the first limit is mended at once, one beyond the second by halves, and a smaller one
// by drifting: forward a little with each snapshot, and back by more whenever the shown time came too close to it.
constexpr int kResetErrorMsec = 500;
constexpr int kFastErrorMsec = 100;
constexpr int kDriftForwardMsec = 1;
constexpr int kDriftBackMsec = 2;
// With the newest snapshot at 1000, an estimate of 995 or later counts as too close.
constexpr int kExtrapolationMarginMsec = 5;

constexpr int kLargestNudgeMsec = 20;
constexpr int kTimedemoStepMsec = 50;

/// The automatic nudge keeps its first value, so that time does not wobble with the ping.
int rememberedNudge;

/// 0 when no stored snapshot has a ping.
double MedianPing() {
    FixedVector<int, kSnapshotSlots> pings;
    for (const ClientSnapshot& snapshot : clActive.snapshots) {
        if (snapshot.ping > 0 && snapshot.ping < kUnknownPing) pings.push_back(snapshot.ping);
    }
    if (pings.empty()) return 0;
    std::ranges::sort(pings);
    // With an odd count both indices meet at the middle value; with an even one the two middle
    // values are averaged, so 40, 50, 60 and 80 give 55.
    return (pings[(pings.size() - 1) / 2] + pings[pings.size() / 2]) / 2.0;
}

int RememberNudge(int nudge) { return rememberedNudge = std::clamp(nudge, -kLargestNudgeMsec, 0); }

// Chooses the offset so that the client's clock plus the offset equals the snapshot's time at this
// moment. The same time becomes the floor below which the shown time may not fall.
void EnterGame() {
    const int32_t time = clActive.snapshot.serverTime;
    clStatic.state = CONN_ACTIVE;
    CL_ForgetSavedGameDir();
    clActive.serverTimeDelta = B_WrappingSub(time, clStatic.simulationTime);
    clActive.oldServerTime = time;
    clConnection.demo.playback.timedemoBaseTime = time;
    CL_WebHost_PublishGameStartOnSnapshot();

    if (clCvars.activeAction->text[0]) {
        Cbuf_AddText(clCvars.activeAction->text);
        Cbuf_AddText("\n");
        // Cleared once queued, so that the action runs for one game start and not again at the
        // next.
        Cvar_Store("activeAction", "");
    }
}

// In a demo the first call only sets the flag, and each later one reads a single message. The mark
// for new snapshots is cleared even when the snapshot is not active yet, so entering the game
// waits for another one.
void AwaitFirstSnapshot() {
    if (clConnection.demo.playing) {
        if (!std::exchange(clConnection.demo.playback.firstFrameSkipped, true)) return;
        CL_ReadDemoMessage();
    }
    if (std::exchange(clActive.newSnapshots, false) && !(clActive.snapshot.flags & kSnapshotNotActive)) EnterGame();
}

void AdvanceServerTime() {
    const bool frozen = clConnection.demo.playing && (clCvars.freezeDemo->integer || comCvars.timescale->value == 0);
    if (frozen) {
        // The client's clock runs on while the demo stands still, so the offset shrinks by the
        // same amount and their sum stays put.
        clActive.serverTimeDelta = B_WrappingSub(clActive.serverTimeDelta, clStatic.frameTime);
        return;
    }
    const int32_t estimate = B_WrappingAdd(clStatic.simulationTime, clActive.serverTimeDelta);
    // The nudge is 0 or negative, so subtracting it makes the time later: an estimate of 1000 with
    // a nudge of -15 gives 1015. The maximum keeps the shown time from running backward when the
    // offset drops.
    clActive.serverTime = std::max(B_WrappingSub(estimate, CL_TimeNudge()), clActive.oldServerTime);
    clActive.oldServerTime = clActive.serverTime;
    // This tests the estimate without the nudge, so a nudge does not by itself cause drifting
    // back.
    if (B_WrappingSub(estimate, clActive.snapshot.serverTime) >= -kExtrapolationMarginMsec)
        clActive.extrapolatedSnapshot = true;
}

void CorrectTimeDelta() {
    const bool show = clCvars.showTimeDelta->integer;
    int32_t& delta = clActive.serverTimeDelta;
    const int32_t measured = B_WrappingSub(clActive.snapshot.serverTime, clStatic.simulationTime);
    // Widened to 64 bits, because the difference of two 32-bit values may not fit in 32.
    const int64_t error = std::abs(int64_t{measured} - delta);

    if (error > kResetErrorMsec) {
        delta = measured;
        clActive.serverTime = clActive.oldServerTime = clActive.snapshot.serverTime;
        if (show) Com_ConsolePrintf("<RESET> ");
    } else if (error > kFastErrorMsec) {
        // An offset of 1000 against a measured 1200 is off by 200 and becomes 1100.
        delta = static_cast<int32_t>((int64_t{delta} + measured) >> 1);
        if (show) Com_ConsolePrintf("<FAST> ");
    } else if (comCvars.timescale->value == 1) {
        // Drifting is left out at any other timescale. The mark is cleared only here, so it
        // outlasts a reset or a halving.
        delta = B_WrappingAdd(
            delta, std::exchange(clActive.extrapolatedSnapshot, false) ? -kDriftBackMsec : kDriftForwardMsec);
    }
    if (show) Com_ConsolePrintf("%i ", delta);
}

void ReadDemoUpToServerTime() {
    if (DemoPlayback& playback = clConnection.demo.playback; comCvars.timedemo->integer) {
        if (playback.timedemoFrames++ == 0) playback.timedemoStart = Sys_ElapsedMilliseconds();
        // A timed demo replaces the time just computed with fixed steps, whatever the real frame
        // rate: the first frame shows the base time plus 50, the second plus 100.
        clActive.serverTime = B_WrappingAdd(playback.timedemoBaseTime, playback.timedemoFrames * kTimedemoStepMsec);
    }
    while (clStatic.state == CONN_ACTIVE && clActive.serverTime >= clActive.snapshot.serverTime) CL_ReadDemoMessage();
}

}  // namespace

int CL_TimeNudge() {
    if (clCvars.spectating->integer || NET_AddressIsLocalNetwork(clConnection.serverAddress)) return RememberNudge(0);
    // A remembered 0 counts as not chosen yet, so the ping is tried again. A ping of 30 gives -15,
    // and one of 100 gives -50, which is limited to -20.
    if (clCvars.autoTimeNudge->integer)
        return RememberNudge(rememberedNudge ? rememberedNudge : -(clActive.snapshot.ping / 2));

    const double share = clCvars.autoNudge->value > 0 ? clCvars.autoNudge->value * MedianPing() : 0;
    if (share > 0) {
        // Forgetting the value lets the automatic nudge choose afresh later. This result is not
        // limited to 20: a share of 0.5 with a median of 45 gives -23.
        rememberedNudge = 0;
        return -B_FloatToInt(share + 0.5);
    }
    return RememberNudge(clCvars.timeNudge->integer);
}

void CL_SetCGameTime() {
    if (clStatic.state == CONN_PRIMED) AwaitFirstSnapshot();
    if (clStatic.state != CONN_ACTIVE) return;

    if (!clActive.snapshot.valid) Com_RaiseError(kErrorDrop, "CL_SetCGameTime: !cl.snap.valid");
    // Returning before the newSnapshots mark is taken leaves it set for the first frame after the
    // pause.
    if (comCvars.serverPaused->integer && CL_IsPaused() && comCvars.serverRunning->integer) return;
    if (clActive.snapshot.serverTime < clActive.oldFrameServerTime) {
        Com_RaiseError(kErrorDrop, "cl.snap.serverTime < cl.oldFrameServerTime");
    }
    clActive.oldFrameServerTime = clActive.snapshot.serverTime;

    AdvanceServerTime();
    const bool newSnapshots = std::exchange(clActive.newSnapshots, false);
    if (clConnection.demo.playing) {
        ReadDemoUpToServerTime();
    } else if (newSnapshots) {
        CorrectTimeDelta();
    }
}
