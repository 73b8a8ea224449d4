/*
 * Defines the Vulkan function pointers and fills or clears them through tables. The same macro
 * lists produce the pointers and the table rows, so a function added to a list gets both. A row
 * holds the name to look up, the slot to write and whether the function may be absent. The load
 * functions walk a table and store each result, and the clear functions set the slots back to
 * null.
 */
#include "renderer/vulkan/api/entry_points.h"

#include "renderer/common/engine/services.h"

VK_GLOBAL_FUNCTIONS(ZARN_VK_DEFINE_ENTRY_POINT)
VK_INSTANCE_FUNCTIONS(ZARN_VK_DEFINE_ENTRY_POINT)
VK_OPTIONAL_INSTANCE_FUNCTIONS(ZARN_VK_DEFINE_ENTRY_POINT)
VK_DEVICE_FUNCTIONS(ZARN_VK_DEFINE_ENTRY_POINT)
VK_OPTIONAL_DEVICE_FUNCTIONS(ZARN_VK_DEFINE_ENTRY_POINT)

namespace {

const vk_entry_point kGlobalEntryPoints[] = {VK_GLOBAL_FUNCTIONS(ZARN_VK_REQUIRED_ENTRY)};
// Required and optional instance functions share one table, so a single load covers both, and the
// flag in each row decides whether absence is fatal.
const vk_entry_point kInstanceEntryPoints[] = {VK_INSTANCE_FUNCTIONS(ZARN_VK_REQUIRED_ENTRY)
                                                   VK_OPTIONAL_INSTANCE_FUNCTIONS(ZARN_VK_OPTIONAL_ENTRY)};
const vk_entry_point kDeviceEntryPoints[] = {VK_DEVICE_FUNCTIONS(ZARN_VK_REQUIRED_ENTRY)};
const vk_entry_point kOptionalDeviceEntryPoints[] = {VK_OPTIONAL_DEVICE_FUNCTIONS(ZARN_VK_OPTIONAL_ENTRY)};

// The instance-level table holds 21 entry points, 4 of them optional; the device-level one 87 and 12.
static_assert(std::size(kGlobalEntryPoints) + std::size(kInstanceEntryPoints) == 21);
// Adding or removing a function in a list changes these sizes and stops the build until the
// numbers are changed too.
static_assert(std::size(kDeviceEntryPoints) == 87 && std::size(kOptionalDeviceEntryPoints) == 12);

void Store(const vk_entry_point& entry, PFN_vkVoidFunction function) {
    // An optional function that was not found is stored as null, which is what callers such as
    // vk_begin_label test for.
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

// Optional and required slots are treated alike, so a later null test does not find a function
// left from an earlier load.
void vk_clear_table(std::span<const vk_entry_point> table) {
    for (const vk_entry_point& entry : table) *entry.slot = nullptr;
}

// Run this after the last call that uses the device, since the calls go through these pointers.
void vk_clear_function_table() {
    vk_clear_table(kDeviceEntryPoints);
    vk_clear_table(kOptionalDeviceEntryPoints);
}

// The global functions go as well, so their table must be loaded again before another instance can
// be created.
void vk_clear_instance_functions() {
    vk_clear_table(kGlobalEntryPoints);
    vk_clear_table(kInstanceEntryPoints);
}
