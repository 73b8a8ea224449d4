/*
 * Gives each sound name a handle, which is its index in samples_, and uploads the decoded file to
 * an OpenAL buffer. S_FindName looks the normalised name up in handles_ and, if it is new, goes
 * through Append, upload and FillBuffer. It calls beginRegistration first, so that the default
 * sound is the first entry. A name that fails to load keeps its entry without a buffer and
 * resolves to the default sound. The device must outlive the registry, whose destructor deletes
 * the buffers through it.
 */
#include "engine/sound/openal/samples/registry.h"

#include "base/math/trig.h"
#include "engine/common/error.h"
#include "engine/common/print.h"
#include "engine/sound/codecs/codec.h"

namespace {

constexpr int kToneRate = 22050;
constexpr int kToneMs = 250;
constexpr double kToneHertz = 440;
constexpr float kToneAmplitude = 12000;

// A tag counts only with a channel count that fits it: a file tagged uhj with 6 channels is
// treated as ordinary 5.1.
ChannelLayout LayoutOf(const std::string& name, int channels) {
    const ChannelLayout tagged = {OpenAL_DetectLayoutTag(name, channels), channels};
    if (tagged.kind == LayoutPcm || OpenAL_LayoutIsValid(tagged)) return tagged;
    Com_DeveloperPrintf(
        "^3WARNING: audio sample %s is tagged as %s but has %d channels; treating it as ordinary PCM if possible\n",
        name.c_str(), OpenAL_LayoutName(tagged), channels);
    return {LayoutPcm, channels};
}

}  // namespace

SampleRegistry::~SampleRegistry() {
    for (const OpenALSample& sample : samples_) {
        if (sample.buffer) device_.al.alDeleteBuffers(1, &sample.buffer);
    }
}

void SampleRegistry::beginRegistration() {
    if (!samples_.empty()) return;
    OpenALSample& standIn = Append(normalizeSampleName(kDefaultSoundName));
    if (!upload(standIn)) uploadPlaceholder(standIn);
}

SoundHandle SampleRegistry::S_FindName(const char* name) {
    beginRegistration();
    std::string normalized = normalizeSampleName(name);
    if (const auto known = handles_.find(normalized); known != handles_.end())
        return samples_[known->second].buffer ? known->second : kDefaultSound;

    if (samples_.size() == kMaxSamples) Com_RaiseError(kErrorFatal, "S_FindName: out of sfx_t");
    OpenALSample& sample = Append(std::move(normalized));
    if (upload(sample)) return static_cast<SoundHandle>(samples_.size() - 1);
    Com_DeveloperPrintf("^3WARNING: couldn't load sound: %s\n", name);
    return kDefaultSound;
}

OpenALSample& SampleRegistry::Append(std::string normalized) {
    // The handle is the size before the sample is added, so this must come before the
    // emplace_back. A deque keeps references to earlier samples valid as it grows.
    handles_.emplace(normalized, static_cast<SoundHandle>(samples_.size()));
    rules.load();
    // The sample holds its own copy of the rule, so rules parsed later do not change it.
    const SoundShaderRule rule = rules.find(normalized);
    return samples_.emplace_back(OpenALSample{std::move(normalized), rule});
}

bool SampleRegistry::FillBuffer(OpenALSample& sample, ChannelLayout layout, std::span<const int16_t> values,
                                int rate) const {
    const OpenALLibrary& al = device_.al;
    const ALuint buffer = values.empty() ? 0 : al.Generate(al.alGenBuffers);
    if (!buffer) return false;
    const ALenum format = alFormatFor(layout, device_.capabilities);
    if (!al.Try(
            [&] { al.alBufferData(buffer, format, values.data(), static_cast<ALsizei>(values.size_bytes()), rate); })) {
        al.alDeleteBuffers(1, &buffer);
        return false;
    }
    // The sample is written only once the upload has succeeded, so a rejected first format leaves
    // it untouched for the stereo attempt.
    sample.buffer = buffer;
    sample.layout = layout;
    sample.rate = rate;
    // Frames are counted, not values: 44100 stereo values at 22050 Hz are 22050 frames, or 1000
    // ms.
    sample.durationMs = B_FloatToInt(1000.0 * static_cast<double>(values.size() / layout.channels) / rate);
    return true;
}

bool SampleRegistry::upload(OpenALSample& sample) const {
    const std::optional<DecodedSound> file = SoundCodec_Load(sample.name.c_str());
    if (!file) return false;
    const PcmView pcm = file->View();
    const ChannelLayout layout = LayoutOf(sample.name, pcm.channels);
    if (pcm.frames == 0 || !OpenAL_LayoutIsValid(layout)) return false;

    std::vector<int16_t> values;
    const auto uploadAs = [&](ChannelLayout target) {
        OpenAL_ConvertRawPcm(pcm, layout.kind, 1, pcm.rate, target.channels, values);
        return FillBuffer(sample, target, values, pcm.rate);
    };
    if (alFormatFor(layout, device_.capabilities) != AL_NONE) {
        if (uploadAs(layout)) return true;
        if (pcm.channels > 2) {
            Com_DeveloperPrintf("^3WARNING: OpenAL rejected %s buffer for %s; retrying stereo fallback\n",
                                OpenAL_LayoutName(layout), sample.name.c_str());
        }
    }
    // Mono and stereo have no simpler form to fall back to. Two-channel UHJ does go on, since its
    // kind differs from kStereoLayout, and its two channels are then copied without mixing.
    if (layout == kMonoLayout || layout == kStereoLayout || !uploadAs(kStereoLayout)) return false;
    if (layout.kind != LayoutPcm) {
        Com_DeveloperPrintf("^3WARNING: using stereo fallback for %s sample %s because the active OpenAL runtime does "
                            "not accept that encoded format\n",
                            OpenAL_LayoutName(layout), sample.name.c_str());
    }
    return true;
}

void SampleRegistry::uploadPlaceholder(OpenALSample& sample) const {
    // 22050 * 250 / 1000 is 5512 in whole numbers.
    std::vector<int16_t> tone(kToneRate * kToneMs / 1000);
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] =
            Snd_SampleToInt16(B_Sin(static_cast<double>(i) * kToneHertz * 2 * kPiDouble / kToneRate) * kToneAmplitude);
    }
    sample.placeholder = FillBuffer(sample, kMonoLayout, tone, kToneRate);
    // Those 5512 values last slightly less than 250 ms, so the nominal length replaces the one
    // from FillBuffer.
    sample.durationMs = sample.placeholder ? kToneMs : 0;
}

void SampleRegistry::printSampleList() const {
    // Counts along with samples_, so the number printed is the handle of the sample.
    int handle = 0;
    for (const OpenALSample& sample : samples_) {
        if (sample.buffer) {
            Com_ConsolePrintf("%4d : %s [%s %d Hz %d ms%s]\n", handle, sample.name.c_str(),
                              OpenAL_LayoutName(sample.layout), sample.rate, sample.durationMs,
                              sample.placeholder ? " fallback" : "");
        } else {
            Com_ConsolePrintf("%4d : %s [%s]\n", handle, sample.name.c_str(), "missing");
        }
        ++handle;
    }
}
