#pragma once

#include <span>

#include "renderer/common/shaders/shader_pass.h"

/// The entries in one period of a wave.
constexpr int kWaveTableSize = 1024;

void R_InitWaveTables();
/// A drop error for a function without a table.
std::span<const float, kWaveTableSize> TableForFunc(WaveFunction function);
