#pragma once

#include <cstdint>
#include <vector>

namespace datagen {

constexpr int kSampleRate = 22050;

using Samples = std::vector<float>;

enum class Waveform { kSine, kTriangle, kSquare, kSaw, kNoise };

/// One oscillator, through a filter and an envelope. Times are in seconds, and frequencies in hertz.
struct Voice {
    Waveform waveform;
    float pitch, endPitch;  ///< For noise, the filter's frequency.
    float start, length;
    float gain;
    float attack;
    float hold;  ///< The share of the length before it starts to die away.

    float formant;    ///< A tone's filter; 0 without one.
    float resonance;  ///< Above 1 the filter lets only a band through; else all below it.
    float metal;      ///< How strongly a second, unrelated tone bends this one.
    float wobble;     ///< The rate of the next two.
    float vibrato, tremolo;
    uint32_t seed;
};

/// Lengthens the samples as needed.
void AddVoice(Samples& samples, const Voice& voice);
void AddEcho(Samples& samples, float delay, float feedback);
/// Rounds the peaks off, which makes it louder and rougher.
void Overdrive(Samples& samples, float amount);
/// Cuts to a length, and blends what came after it into the start.
void CloseLoop(Samples& samples, float length);
/// `peak` is in 0..1.
std::vector<int16_t> Normalised(const Samples& samples, float peak);

}  // namespace datagen
