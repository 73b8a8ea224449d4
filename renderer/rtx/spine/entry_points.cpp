/*
 * Defines the function pointers that this module adds to the Vulkan back end and builds the tables
 * that fill them. The global and device tables are the back end's own entries, less the unused
 * ones, with this module's appended. Optional groups are looked up separately once vk.device
 * exists, guided by the capability flags and the active mode. A missing optional function may
 * clear its flag, but a gap in the ray-tracing group is fatal.
 */
#include "renderer/rtx/spine/entry_points.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/rtx/spine/device_gate.h"
#include "renderer/vulkan/core/vk.h"

RTX_GLOBAL_FUNCTIONS(ZARN_VK_DEFINE_ENTRY_POINT)
RTX_DEVICE_FUNCTIONS(ZARN_VK_DEFINE_ENTRY_POINT)
RTX_RAY_TRACING_FUNCTIONS(ZARN_VK_DEFINE_ENTRY_POINT)
RTX_MARKER_FUNCTIONS(ZARN_VK_DEFINE_ENTRY_POINT)

namespace {

// Optional because a Vulkan 1.0 loader doesn't have the version query.
const vk_entry_point kOwnGlobal[] = {RTX_GLOBAL_FUNCTIONS(ZARN_VK_OPTIONAL_ENTRY)};
const vk_entry_point kOwnDevice[] = {RTX_DEVICE_FUNCTIONS(ZARN_VK_REQUIRED_ENTRY)};
const vk_entry_point kRayTracing[] = {RTX_RAY_TRACING_FUNCTIONS(ZARN_VK_OPTIONAL_ENTRY)};
const vk_entry_point kMarkerNames[] = {ZARN_VK_OPTIONAL_ENTRY(vkDebugMarkerSetObjectNameEXT)};
const vk_entry_point kMarkers[] = {RTX_MARKER_FUNCTIONS(ZARN_VK_OPTIONAL_ENTRY)};
const vk_entry_point kDedicatedAllocation[] = {ZARN_VK_OPTIONAL_ENTRY(vkGetBufferMemoryRequirements2KHR)
                                                   ZARN_VK_OPTIONAL_ENTRY(vkGetImageMemoryRequirements2KHR)};
const vk_entry_point kHdrMetadata[] = {ZARN_VK_OPTIONAL_ENTRY(vkSetHdrMetadataEXT)};

/// The back end's device calls that this module never makes: it keeps no pipeline cache file, reads frames back
/// through a mapped image and resets its command buffers one by one.
constexpr std::string_view kUnusedDeviceFunctions[] = {"vkCmdCopyImageToBuffer", "vkGetPipelineCacheData",
                                                       "vkResetCommandPool"};

/// The marker level at which passes are bracketed.
constexpr int kPassMarkerLevel = 2;

// Keeps the base order and puts the own entries last. Entries are copied, but their slots still
// point at the same global pointers. Names are compared by text, not by address.
std::vector<vk_entry_point> Joined(std::span<const vk_entry_point> base, std::span<const vk_entry_point> own,
                                   std::span<const std::string_view> left_out) {
    std::vector<vk_entry_point> table;
    for (const vk_entry_point& entry : base) {
        if (std::ranges::find(left_out, std::string_view(entry.name)) == left_out.end()) table.push_back(entry);
    }
    table.insert(table.end(), own.begin(), own.end());
    return table;
}

bool AllFound(std::span<const vk_entry_point> table) {
    return std::ranges::all_of(table, [](const vk_entry_point& entry) { return *entry.slot != nullptr; });
}

// The flag goes in as a request and comes out as the result: one missing function turns the whole
// group off, so later code can rely on the flag alone.
void LoadIf(bool& capability, std::span<const vk_entry_point> group) {
    if (!capability) return;
    vk_load_device_table(group, vk.device);
    if (!AllFound(group)) capability = false;
}

// The group is loaded as optional because either name of the address query will do, and the check
// for the rest follows here. It skips the first two entries by position, so those two names must
// stay at the head of RTX_RAY_TRACING_FUNCTIONS.
void LoadRayTracing() {
    vk_load_device_table(kRayTracing, vk.device);
    const bool address = vkGetBufferDeviceAddress || vkGetBufferDeviceAddressKHR;
    // Past the two names of the buffer-address query, every entry point is needed.
    const bool rest = AllFound(std::span(kRayTracing).subspan(2));
    if (!address || !rest) {
        R_Fatal("Vulkan: ray tracing mode requested, but one or more required RT device entry points are "
                "unavailable");
    }
}

void LoadMarkers() {
    vk_load_device_table(kMarkerNames, vk.device);
    vk_load_device_table(kMarkers, vk.device);
    // Only a warning: the two pointers can still be null afterwards.
    if (rtx_setting("rtx_debug_gpu_markers") >= kPassMarkerLevel &&
        (!vkCmdDebugMarkerBeginEXT || !vkCmdDebugMarkerEndEXT)) {
        R_Warn("Vulkan: pass markers requested, but debug marker command entry points are unavailable\n");
    }
}

}  // namespace

std::span<const vk_entry_point> rtx_global_entry_points() {
    // Built on the first call and never changed, so the returned span stays valid.
    static const std::vector<vk_entry_point> table = Joined(vk_global_entry_points(), kOwnGlobal, {});
    return table;
}

std::span<const vk_entry_point> rtx_device_entry_points() {
    static const std::vector<vk_entry_point> table =
        Joined(vk_device_entry_points(), kOwnDevice, kUnusedDeviceFunctions);
    return table;
}

void rtx_load_optional_device_functions() {
    LoadIf(vk.dedicated_allocation, kDedicatedAllocation);
    LoadIf(vk.hdr_metadata, kHdrMetadata);
    // Tests the active mode, not the requested one, so a device that the gate turned down doesn't
    // end in the fatal error.
    if (rtx_device.active_mode == kRtModePipeline) LoadRayTracing();
    if (vk.debug_markers) LoadMarkers();
}

// The version query keeps its pointer, since it belongs to the loader and not to a device.
void rtx_clear_device_functions() {
    vk_clear_table(kOwnDevice);
    vk_clear_table(kRayTracing);
    vk_clear_table(kMarkerNames);
    vk_clear_table(kMarkers);
}
