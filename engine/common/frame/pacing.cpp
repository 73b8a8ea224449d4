#include "engine/common/frame/pacing.h"

#include <algorithm>

#include "base/math/scalar.h"
#include "base/time_units.h"
#include "engine/common/common_cvars.h"
#include "engine/common/hooks.h"
#include "engine/common/net/net.h"
#include "engine/platform/system.h"

namespace {

/// A local game slows down when its machine stalls; a connection to others has to keep up with real time.
constexpr int kLongestListenServerFrame = 200;
constexpr int kLongestFrame = 5000;

/// When the last wait ended, and by how much that was too late.
int lastFrameStart;
int overshoot;

int ClientFrameMsec() {
    const int unfocused = Com_Client().WindowIsActive() ? 0 : comCvars.maxFpsUnfocused->integer;
    const int framesPerSecond = unfocused > 0 ? unfocused : comCvars.maxFps->integer;
    const int wanted = framesPerSecond > 0 ? kMsecPerSecond / framesPerSecond : 1;
    return std::max(wanted - overshoot, 1);
}

/// A client wakes often, because a long sleep ends less punctually. A dedicated server carries its lateness over.
int NextSleepMsec(int remaining) {
    if (comCvars.serverRunning->integer) remaining = std::min(remaining, Com_Server().SendQueuedPackets());
    return std::max(Com_IsDedicated() ? remaining : std::min(remaining, comCvars.yieldCpu->integer), 0);
}

}  // namespace

void Com_WaitForFrame(bool unpaced) {
    int length = Com_IsDedicated() ? Com_Server().MsecToNextFrame() : ClientFrameMsec();
    if (unpaced || Com_Server().LockstepFrameMsec() > 0) length = 0;

    const auto remaining = [&] { return length - B_WrappingSub(Sys_ElapsedMilliseconds(), lastFrameStart); };
    do {
        NET_WaitForPackets(NextSleepMsec(remaining()) * kMicrosecondsPerMsec);
        NET_SendDuePackets();
    } while (remaining() > 0);

    overshoot = std::min(-remaining(), length);
    lastFrameStart = Sys_ElapsedMilliseconds();
}

int Com_GameMsec(int realMsec) {
    if (Com_Server().LockstepFrameMsec() > 0) return realMsec;

    int msec = realMsec;
    if (comCvars.fixedtime->integer > 0) {
        msec = comCvars.fixedtime->integer;
    } else if (const float scale = comCvars.timescale->value; scale != 1) {
        // Slow motion lives in the fractions of a millisecond, which must not be lost from frame to frame.
        static double fraction;
        const double scaled = std::min<double>(fraction + double{scale} * realMsec, kLongestFrame);
        msec = B_FloatToInt(scaled);
        fraction = scaled - msec;
    }
    const bool listenServer = comCvars.serverRunning->integer && !Com_IsDedicated();
    return std::clamp(msec, 0, listenServer ? kLongestListenServerFrame : kLongestFrame);
}
