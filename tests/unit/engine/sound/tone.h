#pragma once

#include <cmath>
#include <string>

#include "base/bytes/byte_reader.h"
#include "base/math/scalar.h"
#include "tools/datagen/formats/wav_writer.h"

constexpr int kToneRate = 22050;
constexpr int kToneHertz = 450;

inline int16_t ToneSample(int frame) {
    return static_cast<int16_t>(12000 * std::sin(2 * kPiDouble * kToneHertz * frame / kToneRate));
}

/// A mono WAV file of a sine. A multiple of 20 ms loops without a seam.
inline std::string ToneFile(int msec) {
    std::vector<int16_t> samples;
    for (int frame = 0; frame < kToneRate * msec / 1000; ++frame) samples.push_back(ToneSample(frame));
    return std::string(AsText(datagen::WriteWav(samples, kToneRate)));
}
