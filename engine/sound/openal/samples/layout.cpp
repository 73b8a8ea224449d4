/*
 * Works out what the channels of a sound mean from words in its path, finds the OpenAL format for
 * that layout and converts decoded PCM to 16-bit values. One constant table, kLayouts, ties each
 * pairing of kind and channel count to its name, format, required capability and downmix shares.
 * Detection can return a pairing that the table lacks, so a caller checks OpenAL_LayoutIsValid
 * before it converts. Nothing is kept between calls.
 */
#include "engine/sound/openal/samples/layout.h"

#include <algorithm>
#include <array>

#include "base/math/scalar.h"

namespace {

constexpr int kMaxChannels = 8;
constexpr float kMaxStreamVolume = 8;
/// Many minutes at any rate that makes sense.
constexpr int64_t kMaxConvertedValues = 64 << 20;

constexpr float kCentre = 0.7071f, kBass = 0.25f, kRear = 0.5f, kRearCentre = 0.35f;

struct LayoutRow {
    ChannelLayout layout;
    const char* name;
    ALenum format;
    bool OpenALCapabilities::*extension;
    /// The share of each channel in the two sides of a stereo downmix.
    std::array<float, kMaxChannels> left, right;
};

constexpr auto kSurround = &OpenALCapabilities::multichannel;
constexpr auto kUhj = &OpenALCapabilities::uhj;
constexpr auto kBFormat = &OpenALCapabilities::bFormat;

// The shares follow the channel order of each format: in quad, the left side takes channel 0 in
// full and channel 2 at half. Shares left out are 0, so a B-Format downmix puts the first channel
// on both sides, and a UHJ one keeps just the first two channels.
constexpr LayoutRow kLayouts[] = {
    {{LayoutPcm, 1}, "mono", AL_FORMAT_MONO16, nullptr, {1}, {1}},
    {{LayoutPcm, 2}, "stereo", AL_FORMAT_STEREO16, nullptr, {1, 0}, {0, 1}},
    {{LayoutPcm, 4}, "quad", AL_FORMAT_QUAD16, kSurround, {1, 0, kRear, 0}, {0, 1, 0, kRear}},
    {{LayoutPcm, 6},
     "5.1",
     AL_FORMAT_51CHN16,
     kSurround,
     {1, 0, kCentre, kBass, kRear, 0},
     {0, 1, kCentre, kBass, 0, kRear}},
    {{LayoutPcm, 7},
     "6.1",
     AL_FORMAT_61CHN16,
     kSurround,
     {1, 0, kCentre, kBass, kRearCentre, kRear, 0},
     {0, 1, kCentre, kBass, kRearCentre, 0, kRear}},
    {{LayoutPcm, 8},
     "7.1",
     AL_FORMAT_71CHN16,
     kSurround,
     {1, 0, kCentre, kBass, kRear, 0, kRear, 0},
     {0, 1, kCentre, kBass, 0, kRear, 0, kRear}},
    {{LayoutUhj, 2}, "UHJ 2-channel", AL_FORMAT_UHJ2CHN16_SOFT, kUhj, {1, 0}, {0, 1}},
    {{LayoutUhj, 3}, "UHJ 3-channel", AL_FORMAT_UHJ3CHN16_SOFT, kUhj, {1, 0}, {0, 1}},
    {{LayoutUhj, 4}, "UHJ 4-channel", AL_FORMAT_UHJ4CHN16_SOFT, kUhj, {1, 0}, {0, 1}},
    {{LayoutBFormat2D, 3}, "B-Format 2D", AL_FORMAT_BFORMAT2D_16, kBFormat, {1}, {1}},
    {{LayoutBFormat3D, 4}, "B-Format 3D", AL_FORMAT_BFORMAT3D_16, kBFormat, {1}, {1}},
};

const LayoutRow* RowOf(ChannelLayout layout) {
    const LayoutRow* row = std::ranges::find(kLayouts, layout, &LayoutRow::layout);
    return row == std::end(kLayouts) ? nullptr : row;
}

// A word counts only when each end touches a separator or an end of the path: "sound/uhj_wind.wav"
// has the tag uhj, "sound/uhjelm.wav" does not. The comparison is case-sensitive.
bool OpenAL_ContainsTagWord(std::string_view path, std::initializer_list<std::string_view> words) {
    const auto isEdge = [&](size_t at) {
        return at >= path.size() || std::string_view(" +-./\\_").find(path[at]) != path.npos;
    };
    for (const std::string_view word : words) {
        for (size_t at = path.find(word); at != path.npos; at = path.find(word, at + 1)) {
            if ((at == 0 || isEdge(at - 1)) && isEdge(at + word.size())) return true;
        }
    }
    return false;
}

/// A Catmull-Rom curve through the four values around the position.
double OpenAL_CubicSample(const PcmView& pcm, int channel, double position) {
    const auto index = static_cast<int>(position);
    // Neighbours outside the sound repeat its first or last frame. This needs at least one frame,
    // or the limits of the clamp would be reversed.
    const auto at = [&](int offset) -> double {
        return pcm.Value(std::clamp(index + offset, 0, pcm.frames - 1), channel);
    };
    const double f = position - index;
    // On a whole position the stored value is returned, so a sound that keeps its rate is not
    // altered by the curve.
    if (f == 0) return at(0);
    const double p0 = at(-1), p1 = at(0), p2 = at(1), p3 = at(2);
    // The curve can pass beyond its neighbours: the values 0, 100, 100, 0 at f = 0.5 give 100 +
    // 0.25 * (100 - 50) = 112.5.
    return p1 + 0.5 * f * (p2 - p0 + f * (2 * p0 - 5 * p1 + 4 * p2 - p3 + f * (3 * (p1 - p2) + p3 - p0)));
}

double Weighted(const std::array<double, kMaxChannels>& frame, const std::array<float, kMaxChannels>& weights) {
    double sum = 0;
    for (size_t i = 0; i < frame.size(); ++i) sum += frame[i] * weights[i];
    return sum;
}

}  // namespace

bool OpenAL_LayoutIsValid(ChannelLayout layout) { return RowOf(layout) != nullptr; }

const char* OpenAL_LayoutName(ChannelLayout layout) {
    if (layout.kind == LayoutBFormat2D || layout.kind == LayoutBFormat3D) {
        return std::ranges::find(kLayouts, layout.kind, [](const LayoutRow& row) { return row.layout.kind; })->name;
    }
    const LayoutRow* row = RowOf(layout);
    return row ? row->name : layout.kind == LayoutUhj ? "UHJ unsupported" : "unsupported";
}

ALenum alFormatFor(ChannelLayout layout, const OpenALCapabilities& capabilities) {
    const LayoutRow* row = RowOf(layout);
    return row && (!row->extension || capabilities.*row->extension) ? row->format : AL_NONE;
}

LayoutKind OpenAL_DetectLayoutTag(std::string_view path, int channels) {
    // Tags with a dimension are tested first. The hyphen is a separator, so "b-format" is also
    // found in "b-format-2d", and with 4 channels the general test below would choose 3D.
    if (OpenAL_ContainsTagWord(path, {"bformat2d", "b-format2d", "bformat-2d", "b-format-2d", "ambi2d", "ambisonic2d"}))
        return LayoutBFormat2D;
    if (OpenAL_ContainsTagWord(path, {"bformat3d", "b-format3d", "bformat-3d", "b-format-3d", "ambi3d", "ambisonic3d"}))
        return LayoutBFormat3D;
    if (OpenAL_ContainsTagWord(path, {"bformat", "b-format", "ambisonic"})) {
        // Without a dimension the channel count decides: 3 channels mean 2D and 4 mean 3D. With
        // another count this tag is passed over.
        for (const LayoutKind kind : {LayoutBFormat2D, LayoutBFormat3D}) {
            if (OpenAL_LayoutIsValid({kind, channels})) return kind;
        }
    }
    const bool isUhj = OpenAL_ContainsTagWord(
        path, {"uhj", "uhj2", "uhj2ch", "uhj2chn", "uhj3", "uhj3ch", "uhj3chn", "uhj4", "uhj4ch", "uhj4chn"});
    return isUhj ? LayoutUhj : LayoutPcm;
}

void OpenAL_ConvertRawPcm(const PcmView& pcm, LayoutKind kind, float volume, int outRate, int outChannels,
                          std::vector<int16_t>& out) {
    out.clear();
    // RowOf gives null for an unknown pairing, so the layout must be valid even when no downmix
    // follows.
    const LayoutRow& layout = *RowOf({kind, pcm.channels});
    const int64_t frames = S_ScaledSampleCount(pcm.frames, pcm.rate, outRate);
    // `out` is already cleared, and SampleRegistry::FillBuffer takes the empty result as a
    // failure.
    if (frames * outChannels > kMaxConvertedValues) return;
    out.reserve(static_cast<size_t>(frames * outChannels));
    volume = B_ClampFloat(0, kMaxStreamVolume, volume);

    std::array<double, kMaxChannels> frame{};
    for (int64_t i = 0; i < frames; ++i) {
        // From 11025 to 22050 Hz, output frame 5 lies at input position 2.5. In a sound of 3
        // frames it is held at 2, the last one.
        const double position = std::min<double>(static_cast<double>(i) * pcm.rate / outRate, pcm.frames - 1);
        for (int channel = 0; channel < pcm.channels; ++channel)
            frame[channel] = OpenAL_CubicSample(pcm, channel, position) * volume;
        if (outChannels == pcm.channels) {
            for (int channel = 0; channel < outChannels; ++channel) out.push_back(Snd_SampleToInt16(frame[channel]));
        } else {
            out.push_back(Snd_SampleToInt16(Weighted(frame, layout.left)));
            out.push_back(Snd_SampleToInt16(Weighted(frame, layout.right)));
        }
    }
}
