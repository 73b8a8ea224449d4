/*
 * Turns what a device reports into choices, without a Vulkan call of its own: where the device
 * search starts, which extensions were found, which are enabled and which depth resolve mode is
 * used. The flags come first: vk_note_device_extensions fills them through a table, the two
 * availability checks read them, and vk_enabled_device_extensions joins them with the caller's use
 * flags into a list of names. Apart from the text buffer of vk_device_type_name, no state is kept
 * between calls.
 */
#include <cstring>
#include <string_view>

#include "base/text/format.h"
#include "renderer/vulkan/api/enum_names.h"
#include "renderer/vulkan/device/extension_notes.h"
#include "renderer/vulkan/device/physical_device.h"

namespace {

// VK_PHYSICAL_DEVICE_TYPE_OTHER has no row, so its lookup fails and it takes kOtherTypeName, as
// does a type unknown to the table.
constexpr vk_enum_name<VkPhysicalDeviceType> kTypeNames[] = {
    {VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, "Integrated"},
    {VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, "Discrete"},
    {VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU, "Virtual"},
    {VK_PHYSICAL_DEVICE_TYPE_CPU, "CPU"},
};
constexpr const char* kOtherTypeName = "OTHER";
// The longest text fits: "Integrated" 10, a blank 1, a name of up to 255, ", 0x" 4 and eight hex
// digits make 278 characters, 279 with the terminator.
constexpr int kDeviceDescriptionSize = 320;

/// Each extension that vk_try_device looks for, and where it notes it.
constexpr vk_noted_extension<vk_device_extensions> kNotedExtensions[] = {
    {VK_KHR_SWAPCHAIN_EXTENSION_NAME, &vk_device_extensions::swapchain},
    {"VK_KHR_portability_subset", &vk_device_extensions::portability_subset},
    {VK_KHR_DEDICATED_ALLOCATION_EXTENSION_NAME, &vk_device_extensions::dedicated_allocation},
    {VK_KHR_GET_MEMORY_REQUIREMENTS_2_EXTENSION_NAME, &vk_device_extensions::get_memory_requirements2},
    {VK_EXT_DEBUG_MARKER_EXTENSION_NAME, &vk_device_extensions::debug_marker},
    {VK_EXT_HDR_METADATA_EXTENSION_NAME, &vk_device_extensions::hdr_metadata},
    {VK_KHR_SYNCHRONIZATION_2_EXTENSION_NAME, &vk_device_extensions::synchronization2},
    {VK_KHR_DYNAMIC_RENDERING_EXTENSION_NAME, &vk_device_extensions::dynamic_rendering},
    {VK_KHR_CREATE_RENDERPASS_2_EXTENSION_NAME, &vk_device_extensions::create_renderpass2},
    {VK_KHR_DEPTH_STENCIL_RESOLVE_EXTENSION_NAME, &vk_device_extensions::depth_stencil_resolve},
    {VK_KHR_MULTIVIEW_EXTENSION_NAME, &vk_device_extensions::multiview},
    {VK_KHR_MAINTENANCE_2_EXTENSION_NAME, &vk_device_extensions::maintenance2},
};

/// Appends names to the list while it has room.
class NameList {
public:
    explicit NameList(std::span<const char*, kMaxDeviceExtensions> names) : names_(names) {}
    // A name beyond the room is dropped and not counted. The pointer is stored, not the text, so
    // the name must outlive the list; the callers here pass literals.
    void Add(const char* name) {
        if (count_ < names_.size()) names_[count_++] = name;
    }
    int Count() const { return static_cast<int>(count_); }

private:
    std::span<const char*, kMaxDeviceExtensions> names_;
    size_t count_ = 0;
};

}  // namespace

int vk_first_device_to_try(int requested, std::span<const VkPhysicalDeviceType> types) {
    int start = requested;
    // The first match replaces the negative request with its index, which no longer equals either
    // constant, so later devices of that kind are passed over. For integrated, discrete, discrete,
    // a request of -1 gives 1.
    for (size_t i = 0; i < types.size(); ++i) {
        if (start == kFirstDiscreteDevice && types[i] == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU) start = int(i);
        if (start == kFirstIntegratedDevice && types[i] == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU) start = int(i);
    }
    // A kind that was not found is still negative here and becomes 0. An empty list gives 0 too,
    // so the result is an index only when there is a device.
    return start < 0 || start >= int(types.size()) ? 0 : start;
}

const char* vk_device_type_name(const VkPhysicalDeviceProperties& properties) {
    const char* known = vk_find_enum_name<VkPhysicalDeviceType>(kTypeNames, properties.deviceType);
    const char* type = known ? known : kOtherTypeName;
    // The next call overwrites the text, so a caller that needs two descriptions at once must copy
    // the first.
    static char description[kDeviceDescriptionSize];
    B_Format(description, "%s %s, 0x%04x", type, properties.deviceName, properties.deviceID);
    return description;
}

vk_device_extensions vk_note_device_extensions(std::span<const VkExtensionProperties> reported) {
    return vk_note_extensions<vk_device_extensions>(reported, kNotedExtensions);
}

// depth_stencil_resolve is not tested here: a caller that wants the depth resolve has to look at
// that flag as well.
bool vk_render_pass2_available(const vk_device_extensions& found) {
    return found.create_renderpass2 && found.multiview && found.maintenance2;
}

bool vk_dynamic_rendering_available(const vk_device_extensions& found) {
    return found.dynamic_rendering && found.depth_stencil_resolve && vk_render_pass2_available(found);
}

// The use flags are taken as they are and not compared with what was found. Setting one for an
// extension the device does not report makes vkCreateDevice fail with
// VK_ERROR_EXTENSION_NOT_PRESENT.
int vk_enabled_device_extensions(const vk_device_extensions& found, const vk_device_extension_use& use,
                                 std::span<const char*, kMaxDeviceExtensions> names) {
    NameList list(names);
    // Added without looking at found.swapchain, so the device must already be known to have it.
    list.Add(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
    // Vulkan demands that this extension be enabled on a device that advertises it.
    if (found.portability_subset) list.Add("VK_KHR_portability_subset");
    if (use.dedicated_allocation) {
        list.Add(VK_KHR_DEDICATED_ALLOCATION_EXTENSION_NAME);
        list.Add(VK_KHR_GET_MEMORY_REQUIREMENTS_2_EXTENSION_NAME);
    }
    if (found.debug_marker) list.Add(VK_EXT_DEBUG_MARKER_EXTENSION_NAME);
    if (found.hdr_metadata) list.Add(VK_EXT_HDR_METADATA_EXTENSION_NAME);
    if (use.sync2) list.Add(VK_KHR_SYNCHRONIZATION_2_EXTENSION_NAME);
    if (use.dynamic_rendering) list.Add(VK_KHR_DYNAMIC_RENDERING_EXTENSION_NAME);
    // The instance speaks 1.0, so what later versions made core is enabled by name under the extensions that need it.
    if (use.depth_resolve || use.dynamic_rendering) {
        list.Add(VK_KHR_CREATE_RENDERPASS_2_EXTENSION_NAME);
        list.Add(VK_KHR_DEPTH_STENCIL_RESOLVE_EXTENSION_NAME);
        list.Add(VK_KHR_MULTIVIEW_EXTENSION_NAME);
        list.Add(VK_KHR_MAINTENANCE_2_EXTENSION_NAME);
    }
    return list.Count();
}

VkResolveModeFlagBits vk_choose_depth_resolve_mode(VkResolveModeFlags supported) {
    // MAX wins when both are offered; a device with only SAMPLE_ZERO and MIN gets SAMPLE_ZERO.
    if (supported & VK_RESOLVE_MODE_MAX_BIT) return VK_RESOLVE_MODE_MAX_BIT;
    if (supported & VK_RESOLVE_MODE_SAMPLE_ZERO_BIT) return VK_RESOLVE_MODE_SAMPLE_ZERO_BIT;
    return VK_RESOLVE_MODE_NONE;
}
