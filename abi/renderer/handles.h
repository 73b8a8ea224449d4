#pragma once

#include <cstdint>

// What a renderer gives for a registered asset. A handle is good until the renderer restarts, and 0 stands for the
// default entry or for a failure.

using ShaderHandle = int32_t;
using ModelHandle = int32_t;
using SkinHandle = int32_t;
