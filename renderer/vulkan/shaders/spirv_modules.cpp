/*
 * Finds a module's SPIR-V words by exact name in a linear scan, where the first match wins.
 */
#include "renderer/vulkan/shaders/spirv_modules.h"

std::span<const uint32_t> vk_spirv_module_in(std::span<const SpirvModule> modules, std::string_view name) {
    for (const SpirvModule& module : modules) {
        if (module.name == name) return module.words;
    }
    return {};
}

std::span<const uint32_t> vk_spirv_module(std::string_view name) {
    return vk_spirv_module_in(vk_spirv_modules(), name);
}
