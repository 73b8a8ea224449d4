#include "renderer/vulkan/api/entry_points.h"

#include "renderer/common/engine/services.h"

#define ZARN_DEFINE_ENTRY_POINT(name) PFN_##name name;
VK_GLOBAL_FUNCTIONS(ZARN_DEFINE_ENTRY_POINT)
VK_INSTANCE_FUNCTIONS(ZARN_DEFINE_ENTRY_POINT)
VK_OPTIONAL_INSTANCE_FUNCTIONS(ZARN_DEFINE_ENTRY_POINT)
VK_DEVICE_FUNCTIONS(ZARN_DEFINE_ENTRY_POINT)
VK_OPTIONAL_DEVICE_FUNCTIONS(ZARN_DEFINE_ENTRY_POINT)
#undef ZARN_DEFINE_ENTRY_POINT

namespace {

#define ZARN_REQUIRED(name) {#name, reinterpret_cast<PFN_vkVoidFunction*>(&name), false},
#define ZARN_OPTIONAL(name) {#name, reinterpret_cast<PFN_vkVoidFunction*>(&name), true},

const vk_entry_point kGlobalEntryPoints[] = {VK_GLOBAL_FUNCTIONS(ZARN_REQUIRED)};
const vk_entry_point kInstanceEntryPoints[] = {VK_INSTANCE_FUNCTIONS(ZARN_REQUIRED)
                                                   VK_OPTIONAL_INSTANCE_FUNCTIONS(ZARN_OPTIONAL)};
const vk_entry_point kDeviceEntryPoints[] = {VK_DEVICE_FUNCTIONS(ZARN_REQUIRED)};
const vk_entry_point kOptionalDeviceEntryPoints[] = {VK_OPTIONAL_DEVICE_FUNCTIONS(ZARN_OPTIONAL)};

#undef ZARN_REQUIRED
#undef ZARN_OPTIONAL

// The instance-level table holds 21 entry points, 4 of them optional; the device-level one 87 and 12.
static_assert(std::size(kGlobalEntryPoints) + std::size(kInstanceEntryPoints) == 21);
static_assert(std::size(kDeviceEntryPoints) == 87 && std::size(kOptionalDeviceEntryPoints) == 12);

void Store(const vk_entry_point& entry, PFN_vkVoidFunction function) {
    if (!function && !entry.optional) R_Fatal("Failed to find entrypoint %s", entry.name);
    *entry.slot = function;
}

}  // namespace

std::span<const vk_entry_point> vk_global_entry_points() { return kGlobalEntryPoints; }
std::span<const vk_entry_point> vk_instance_entry_points() { return kInstanceEntryPoints; }
std::span<const vk_entry_point> vk_device_entry_points() { return kDeviceEntryPoints; }

void vk_load_instance_table(std::span<const vk_entry_point> table, VkInstance instance) {
    for (const vk_entry_point& entry : table) {
        Store(entry, reinterpret_cast<PFN_vkVoidFunction>(services.LookupVulkanFunction(instance, entry.name)));
    }
}

void vk_load_device_table(std::span<const vk_entry_point> table, VkDevice device) {
    for (const vk_entry_point& entry : table) Store(entry, vkGetDeviceProcAddr(device, entry.name));
}

void vk_clear_table(std::span<const vk_entry_point> table) {
    for (const vk_entry_point& entry : table) *entry.slot = nullptr;
}

void vk_clear_function_table() {
    vk_clear_table(kDeviceEntryPoints);
    vk_clear_table(kOptionalDeviceEntryPoints);
}

void vk_clear_instance_functions() {
    vk_clear_table(kGlobalEntryPoints);
    vk_clear_table(kInstanceEntryPoints);
}
