#pragma once

#include <span>

#include "renderer/common/shaders/shader_pass.h"

/// The entries in one period of a wave.
constexpr int kWaveTableSize = 1024;

void R_InitWaveTables();
/// What the sine table holds at that entry, for tables of its own that must agree with it to the bit.
float R_SineTableEntry(size_t entry);
/// A drop error for a function without a table.
std::span<const float, kWaveTableSize> TableForFunc(WaveFunction function);

/// The entry of a table for a position that is counted in entries. It wraps around both ways.
inline size_t R_WaveIndex(double position) {
    constexpr double kLargestWhole = 9e18;
    if (!(position > -kLargestWhole && position < kLargestWhole)) return 0;
    return static_cast<size_t>(static_cast<int64_t>(position) & (kWaveTableSize - 1));
}

/// The wave at the batch's time, with some periods added to its phase.
float RB_EvaluateWave(const WaveParams& wave, float phaseShift = 0);

void R_InitNoiseTables();
/// Smooth noise in -1..1, which takes a new random value at each whole coordinate.
float R_Noise4D(float x, float y, float z, double t);
