#pragma once

#include <string_view>
#include <vector>

#include "engine/sound/openal/device/capabilities.h"
#include "engine/sound/pcm.h"

enum LayoutKind { LayoutPcm, LayoutUhj, LayoutBFormat2D, LayoutBFormat3D };

/// What the channels of a sound mean.
struct ChannelLayout {
    LayoutKind kind = LayoutPcm;
    int channels = 0;

    bool operator==(const ChannelLayout&) const = default;
};

constexpr ChannelLayout kMonoLayout = {LayoutPcm, 1};
constexpr ChannelLayout kStereoLayout = {LayoutPcm, 2};

bool OpenAL_LayoutIsValid(ChannelLayout layout);
const char* OpenAL_LayoutName(ChannelLayout layout);
/// The format of 16-bit buffers; AL_NONE when the runtime does not take the layout.
ALenum alFormatFor(ChannelLayout layout, const OpenALCapabilities& capabilities);
/// A word such as "uhj" or "bformat" in a lower-case path says that the channels are not those of speakers.
LayoutKind OpenAL_DetectLayoutTag(std::string_view path, int channels);

/// Resamples, scales and maps a sound of a valid layout to 16 bits. `outChannels` is the input's number, or 2 for a
/// downmix. The result is empty when it would be absurdly large.
void OpenAL_ConvertRawPcm(const PcmView& pcm, LayoutKind kind, float volume, int outRate, int outChannels,
                          std::vector<int16_t>& out);
