/*
 * Lays the ray-traced module's own shader builds over the Vulkan renderer's list and answers name
 * lookups from the merged result, which is built once, on first use.
 */
#include "renderer/rtx/shaders/spirv_modules.h"

#include <vector>

namespace {

std::vector<SpirvModule> MergeModules() {
    std::span<const SpirvModule> own = rtx_spirv_own_modules();
    std::vector<SpirvModule> modules;
    modules.reserve(vk_spirv_modules().size() + own.size());
    for (const SpirvModule& shared : vk_spirv_modules()) {
        // An own build takes the shared one's slot, so the shared order holds.
        std::span<const uint32_t> replacement = vk_spirv_module_in(own, shared.name);
        modules.push_back({shared.name, replacement.empty() ? shared.words : replacement});
    }
    for (const SpirvModule& added : own) {
        // Replacements are already placed above; only new names go at the end.
        if (vk_spirv_module(added.name).empty()) modules.push_back(added);
    }
    return modules;
}

}  // namespace

std::span<const SpirvModule> rtx_spirv_modules() {
    static const std::vector<SpirvModule> modules = MergeModules();
    return modules;
}

std::span<const uint32_t> rtx_spirv_module(std::string_view name) {
    return vk_spirv_module_in(rtx_spirv_modules(), name);
}
