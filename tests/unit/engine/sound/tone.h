#pragma once

#include <cmath>
#include <string>

#include "base/bytes/byte_writer.h"

constexpr int kToneRate = 22050;
constexpr int kToneHertz = 450;

inline int16_t ToneSample(int frame) {
    return static_cast<int16_t>(12000 * std::sin(2 * kPiDouble * kToneHertz * frame / kToneRate));
}

/// A mono WAV file of a sine. A multiple of 20 ms loops without a seam.
inline std::string ToneFile(int msec) {
    const int frames = kToneRate * msec / 1000;
    ByteWriter file;
    file.Text("RIFF");
    file.I32(36 + 2 * frames);
    file.Text("WAVEfmt ");
    for (const int word : {16, 0x10001, kToneRate, 2 * kToneRate, 0x100002}) file.I32(word);
    file.Text("data");
    file.I32(2 * frames);
    for (int frame = 0; frame < frames; ++frame) file.I16(ToneSample(frame));
    return std::string(AsText(file.Data()));
}
