#include "engine/sound/legacy/clock.h"

#include <algorithm>
#include <utility>

#include "base/math/scalar.h"
#include "engine/sound/host.h"
#include "engine/sound/legacy/cvars.h"

namespace {

/// A device that takes this many frames at once needs no further lead.
constexpr int kLargeChunk = 256;
/// Seconds to mix for each millisecond of the last frame.
constexpr double kFrameTimeCover = 0.0015;

}  // namespace

int MixClock::LeadFrames() const {
    const float offset = mixerCvars.mixOffset->value;
    return FramesIn(offset > 0 ? offset : mixerCvars.mixPreStep->value);
}

void MixClock::StepForCapture(float frameRate) {
    const float step = std::max(static_cast<float>(ring_.speed) / frameRate, 1.0f);
    const int frames = B_FloatToInt(step + captureCarry_);
    captureCarry_ += step - static_cast<float>(frames);
    sound += frames;
    painted = sound + LeadFrames();
    captureEnd = painted + B_FloatToInt(step + captureCarry_);
}

void MixClock::FollowDevice() {
    const int position = SNDDMA_CurrentPosition();
    if (ring_.frames == 0) return;

    // Times map onto the ring by their low bits, also after a capture has run ahead or the ring has changed its length.
    const MixTime heard = sound - sound % ring_.frames + position / ring_.channels;
    sound = heard < sound ? heard + ring_.frames : heard;
    painted = sound + (ring_.submissionChunk >= kLargeChunk ? ring_.submissionChunk : LeadFrames());
    captureEnd = 0;
}

bool MixClock::Advance() {
    if (const float frameRate = Snd_Host().captureFrameRate(); frameRate > 0) {
        StepForCapture(frameRate);
    } else {
        FollowDevice();
    }
    return std::exchange(previous_, sound) != sound && ring_.frames > 0;
}

MixTime MixClock::MixEnd(int frameMs) const {
    const int ahead =
        std::max(FramesIn(mixerCvars.mixAhead->value), B_FloatToInt(frameMs * kFrameTimeCover * ring_.speed));
    const MixTime chunk = ring_.submissionChunk;
    const MixTime end = (painted + ahead + chunk - 1) / chunk * chunk;
    // Beyond one ring from what is heard, the mix would overwrite frames that are about to be played.
    return std::min(end, std::max(sound + ring_.frames, painted + ring_.frames / 2));
}
