/*
 * Builds sounds as float samples that are mixed by addition and may go beyond 1 until Normalised
 * scales them to 16 bits. AddVoice runs an oscillator through a filter and an envelope and adds
 * the result to what is there. The effects then rework the whole buffer in place, so their order
 * matters.
 */
#include "tools/datagen/sounds/synthesiser.h"

#include <algorithm>
#include <cmath>

#include "base/math/random.h"
#include "base/math/scalar.h"

namespace datagen {
namespace {

/// The ratio of the bending tone: far from any harmonic, like a bell's.
constexpr double kMetalRatio = 2.76;
constexpr float kQuietestEcho = 0.01f;
constexpr float kLoopBlendSeconds = 0.1f;
// The tangent in the filter grows without bound towards half the sample rate, so frequencies stop
// at 9922.5 Hz.
constexpr float kHighestFilter = 0.45f * kSampleRate;

size_t SampleCount(float seconds) { return static_cast<size_t>(std::lround(seconds * kSampleRate)); }

float SineOf(double cycles) { return static_cast<float>(std::sin(2 * kPiDouble * cycles)); }

/// A two-pole filter whose frequency may change from sample to sample.
class Filter {
public:
    float Apply(float input, float frequency, float resonance) {
        const float gain = std::tan(kPi * std::min(frequency, kHighestFilter) / kSampleRate);
        const float band = (band_ + gain * (input - low_)) / (1 + gain * (gain + 1 / resonance));
        const float low = low_ + gain * band;
        band_ = 2 * band - band_;
        low_ = 2 * low - low_;
        // The band alone would make its centre frequency `resonance` times as loud; after the
        // division a resonance of 4 doubles it.
        return resonance > 1 ? band / std::sqrt(resonance) : low;
    }

private:
    float band_ = 0, low_ = 0;
};

float Oscillate(Waveform waveform, double cycles, uint32_t& seed) {
    const auto phase = static_cast<float>(cycles - std::floor(cycles));
    switch (waveform) {
        case Waveform::kSine: return SineOf(cycles);
        case Waveform::kTriangle: return 4 * std::abs(phase - 0.5f) - 1;
        case Waveform::kSquare: return phase < 0.5f ? 0.6f : -0.6f;
        case Waveform::kSaw: return 1.6f * phase - 0.8f;
        case Waveform::kNoise: break;
    }
    return 2 * B_SeededCrandom(seed);
}

float Envelope(const Voice& voice, float time) {
    // With a length of 2 s and a hold of 0.5, the fade is half done at 1.5 s, and its cube leaves
    // an eighth of the level.
    const float faded = B_ClampFloat(0, 1, (time / voice.length - voice.hold) / (1 - voice.hold));
    const float left = 1 - faded;
    return std::min(time / voice.attack, 1.0f) * left * left * left;
}

float Peak(const Samples& samples) {
    // Starts above 0 so that callers can divide by the peak of silence.
    float peak = 1e-6f;
    for (const float sample : samples) peak = std::max(peak, std::abs(sample));
    return peak;
}

}  // namespace

void AddVoice(Samples& samples, const Voice& voice) {
    const size_t first = SampleCount(voice.start), count = SampleCount(voice.length);
    samples.resize(std::max(samples.size(), first + count));
    Filter filter;
    double cycles = 0;
    uint32_t seed = voice.seed;
    for (size_t i = 0; i < count; ++i) {
        const float time = static_cast<float>(i) / kSampleRate, wobble = SineOf(time * voice.wobble);
        const float envelope = Envelope(voice, time);
        // The slide is even in octaves, not in hertz: from 200 to 800 it passes 400 halfway.
        const float pitch =
            voice.pitch * std::pow(voice.endPitch / voice.pitch, time / voice.length) * (1 + voice.vibrato * wobble);
        // Adding up the cycles keeps the wave continuous while the pitch changes; time multiplied
        // by the current pitch would jump.
        cycles += static_cast<double>(pitch) / kSampleRate;

        // The bending follows the envelope, so the tone gets purer as it dies away.
        float value = Oscillate(voice.waveform, cycles + voice.metal * envelope * SineOf(cycles * kMetalRatio), seed);
        const float cutoff = voice.waveform == Waveform::kNoise ? pitch : voice.formant;
        if (cutoff > 0) value = filter.Apply(value, cutoff, voice.resonance);
        // A tremolo of 0.4 swings the level between 0.6 and 1.
        samples[first + i] += value * voice.gain * envelope * (1 - voice.tremolo * (0.5f + 0.5f * wobble));
    }
}

void AddEcho(Samples& samples, float delay, float feedback) {
    const size_t step = std::max<size_t>(SampleCount(delay), 1);
    // Makes room for the tail: a feedback of 0.5 adds six steps, the last at 0.0156.
    for (float level = feedback; level > kQuietestEcho; level *= feedback) samples.resize(samples.size() + step);
    // Going forwards, each sample reads one that already has its echo, so a single pass gives the
    // echoes of echoes too.
    for (size_t i = step; i < samples.size(); ++i) samples[i] += feedback * samples[i - step];
}

void Overdrive(Samples& samples, float amount) {
    // Scaling by the peak first makes the effect independent of loudness: an amount of 2 takes the
    // loudest sample to tanh(2), about 0.96.
    const float gain = amount / Peak(samples);
    for (float& sample : samples) sample = std::tanh(sample * gain);
}

void CloseLoop(Samples& samples, float length) {
    const size_t count = SampleCount(length), blend = std::min(SampleCount(kLoopBlendSeconds), count);
    samples.resize(count + blend);
    for (size_t i = 0; i < blend; ++i) {
        // The first sample becomes the one that followed the cut, so the step from the end back to
        // the start is as smooth as it was there.
        samples[i] = Lerp(samples[count + i], samples[i], static_cast<float>(i) / static_cast<float>(blend));
    }
    samples.resize(count);
}

std::vector<int16_t> Normalised(const Samples& samples, float peak) {
    const float gain = peak * INT16_MAX / Peak(samples);
    std::vector<int16_t> values;
    for (const float sample : samples) values.push_back(static_cast<int16_t>(std::lround(sample * gain)));
    return values;
}

}  // namespace datagen
