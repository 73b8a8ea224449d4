#pragma once

#include <cstdint>
#include <span>
#include <string_view>

/// One shader module carried in the binary: the name it is created and labelled with, and its SPIR-V words.
struct SpirvModule {
    std::string_view name;
    std::span<const uint32_t> words;
};

/// Every module of the Vulkan renderer, in the order the device creates them. Each has the entry point "main".
std::span<const SpirvModule> vk_spirv_modules();

/// The programs of the start-up checks of the driver.
std::span<const SpirvModule> vk_check_spirv_modules();

/// The words of the module of that name ("single-texture+env+fog vertex module", "light fragment module", ...);
/// empty when there is none.
std::span<const uint32_t> vk_spirv_module(std::string_view name);

/// Looks a name up in a module list; empty when it holds none by that name.
std::span<const uint32_t> vk_spirv_module_in(std::span<const SpirvModule> modules, std::string_view name);
