/*
 * Replaces the measured length of a client frame with a fixed step while screenshots or video are
 * being captured. The screenshot sequence derives its step from a whole frame rate, while video
 * capture carries the fraction of a millisecond over to its next frame. A frame with no simulation
 * time is left alone by both.
 */
#include "engine/client/lifecycle/capture_pacing.h"

#include <algorithm>

#include "base/time_units.h"
#include "engine/client/capture/video_capture.h"
#include "engine/client/client.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"

namespace {

constexpr double kSlowestTimescale = 0.0001;

/// What the whole milliseconds of the last video frame left over.
double frameRemainder;

bool MayCapture() { return clStatic.state == CONN_ACTIVE || clCvars.forceAvidemo->integer; }

void TakeUpLatchedRate() {
    const int latched = clCvars.avidemoLatch->integer;
    const int start = clCvars.avidemoMinTime->integer;
    // A waiting rate is taken up once server time has passed the start time, or at once when no
    // start time is set. Clearing the latch afterwards makes this happen once per request.
    if (latched <= 0 || (start > 0 && clActive.serverTime <= start)) return;
    Cvar_StoreInt("cl_avidemo", latched);
    Cvar_Store("cl_avidemo_latch", "0");
}

}  // namespace

bool CL_PaceScreenshotSequence(FrameTimes& times) {
    TakeUpLatchedRate();
    const int rate = clCvars.avidemo->integer;
    if (rate <= 0 || times.simulation == 0) return true;

    if (MayCapture()) {
        const int start = clCvars.avidemoMinTime->integer;
        const int end = clCvars.avidemoMaxTime->integer;
        if (end > 0 && clActive.serverTime > end) return false;
        if (start <= 0 || clActive.serverTime >= start) Cbuf_ExecuteText(kExecNow, "screenshot silent\n");
    }
    // A rate of 25 at timescale 0.5 gives 1000 / 25 * 0.5 = 20 ms. Very high rates would round to
    // 0, so the step is at least 1.
    const int step = std::max(1, B_FloatToInt(kMsecPerSecond / rate * double{comCvars.timescale->value}));
    times = {step, step};
    return true;
}

void CL_PaceVideoCapture(FrameTimes& times) {
    if (!CL_VideoCaptureActive() || times.simulation == 0 || !MayCapture()) return;

    const double timescale = comCvars.timescale->value;
    const double step = timescale > kSlowestTimescale ? kMsecPerSecond / (clCvars.aviFrameRate->value / timescale) : 1;
    const double length = std::max(step, 1.0) + frameRemainder;
    CL_TakeVideoFrame();

    const int whole = B_FloatToInt(length);
    // At 30 frames per second and timescale 1 a frame lasts 33.33 ms: 33 are played now and the
    // third of a millisecond is added to the next frame.
    frameRemainder = length - whole;
    times = {whole, whole};
}

void CL_ResetCapturePacing() { frameRemainder = 0; }

bool CL_CaptureTimingActive() {
    return CL_IsRunning() && (CL_VideoCaptureActive() || clCvars.avidemo->integer > 0 ||
                              (comCvars.timedemo->integer && clConnection.demo.playback.file != kNoFile));
}

bool CL_CaptureHidesHud() { return clCvars.captureActive->integer && clCvars.levelshotHideHud->integer; }
