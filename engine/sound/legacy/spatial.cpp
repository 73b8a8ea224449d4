/*
 * Scales a master volume by distance and by direction to give one volume per ear. The sound fades
 * linearly between the near and the far distance.
 */
#include "engine/sound/legacy/spatial.h"

#include <algorithm>

StereoVolume S_SpatialVolumes(const MixerListener& listener, Vec3 origin, int master) {
    constexpr float kFadePerUnit = 1 / (kSoundFarDistance - kSoundNearDistance);
    Vec3 direction = origin - listener.origin;
    const float fade = std::max(B_VecNormalize(direction) - kSoundNearDistance, 0.0f) * kFadePerUnit;
    const float leftward = Dot(direction, listener.axis[kAxisLeft]);

    const auto ear = [&](float towards) {
        // At full left `leftward` is 1, so the shares are 1 and 0; dead ahead both are 0.5.
        const float share = listener.mono ? 1 : B_ClampFloat(0, 1, 0.5f * (1 + towards));
        return std::max(B_FloatToInt(static_cast<float>(master) * (1 - fade) * share), 0);
    };
    return {ear(leftward), ear(-leftward)};
}
