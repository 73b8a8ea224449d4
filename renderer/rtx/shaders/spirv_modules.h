#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "renderer/vulkan/shaders/spirv_modules.h"

/// The modules that the ray-traced module builds its own way, then its ray-tracing modules.
std::span<const SpirvModule> rtx_spirv_own_modules();

/// Every module of the ray-traced renderer, in the order the device creates them: the Vulkan renderer's, with the
/// ray-traced module's own builds in their places, then "rt raygen module", "rt miss module", "rt shadow miss
/// module", "rt closest-hit module" and "rt any-hit module".
std::span<const SpirvModule> rtx_spirv_modules();

/// The words of the module of that name; empty when there is none.
std::span<const uint32_t> rtx_spirv_module(std::string_view name);
