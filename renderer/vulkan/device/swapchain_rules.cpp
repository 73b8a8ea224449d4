/*
 * Turns what a surface and device report, together with the user's settings, into the values a
 * swapchain is made with: formats, presentation mode, image count, extent, composite alpha, sample
 * count and HDR10 light levels. The choosers work on their arguments alone and make no Vulkan
 * calls; the only state kept is the text buffers of the two name functions. Most of them walk a
 * preference list and end in a fixed fallback. Two results feed other choosers: the format pair is
 * the candidate list for vk_choose_formats, and the presentation mode must be known before the
 * image count.
 */
#include <algorithm>
#include <array>

#include "base/text/format.h"
#include "renderer/vulkan/api/enum_names.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/device/swapchain_state.h"

namespace {

/// r_presentBits from which each pair of formats is asked for.
constexpr int kTenBitPresentation = 30;
constexpr int kEightBitPresentation = 24;
constexpr int kSixteenBitPresentation = 16;

/// The count of images that most presentation modes are given, and FIFO's when the surface sets no limit.
constexpr uint32_t kWantedImages = 3;
constexpr uint32_t kFifoImagesWithoutLimit = 4;
/// The special extent: the surface takes the swapchain's size.
constexpr uint32_t kExtentFromSwapchain = UINT32_MAX;

constexpr int kSwapIntervalMailbox = 2;

// Order is preference: vk_choose_composite_alpha returns the first entry whose bit is supported,
// so opaque wins whenever it is offered.
constexpr VkCompositeAlphaFlagBitsKHR kCompositeAlphaPreference[] = {
    VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR,
    VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR,
    VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR,
    VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR,
};

// HDR10 metadata limits, in nits.
constexpr float kMinPeakNits = 200;
constexpr float kMaxPeakNits = 10000;
// Must stay at or below kMinPeakNits: the content light level is never under that, so the frame
// average's clamp keeps its bounds in order.
constexpr float kMinFrameAverageNits = 80;

// Must run from largest to smallest, since the first acceptable entry is taken as the best one.
constexpr VkSampleCountFlagBits kSampleCountsDescending[] = {
    VK_SAMPLE_COUNT_64_BIT, VK_SAMPLE_COUNT_32_BIT, VK_SAMPLE_COUNT_16_BIT, VK_SAMPLE_COUNT_8_BIT,
    VK_SAMPLE_COUNT_4_BIT,  VK_SAMPLE_COUNT_2_BIT,  VK_SAMPLE_COUNT_1_BIT,
};

/// Presentation modes that the headers of this system may not name.
constexpr VkPresentModeKHR kPresentModeFifoLatestReady = static_cast<VkPresentModeKHR>(1000361000);

constexpr vk_enum_name<VkPresentModeKHR> kPresentModeNames[] = {
    {VK_PRESENT_MODE_IMMEDIATE_KHR, "IMMEDIATE"},
    {VK_PRESENT_MODE_MAILBOX_KHR, "MAILBOX"},
    {VK_PRESENT_MODE_FIFO_KHR, "FIFO"},
    {VK_PRESENT_MODE_FIFO_RELAXED_KHR, "FIFO_RELAXED"},
    {kPresentModeFifoLatestReady, "FIFO_LATEST_READY"},
};

constexpr vk_enum_name<VkColorSpaceKHR> kColorSpaceNames[] = {
    ZARN_VK_ENUM_NAME(VK_COLOR_SPACE_SRGB_NONLINEAR_KHR),
    ZARN_VK_ENUM_NAME(VK_COLOR_SPACE_DISPLAY_P3_NONLINEAR_EXT),
    ZARN_VK_ENUM_NAME(VK_COLOR_SPACE_EXTENDED_SRGB_LINEAR_EXT),
    ZARN_VK_ENUM_NAME(VK_COLOR_SPACE_DISPLAY_P3_LINEAR_EXT),
    ZARN_VK_ENUM_NAME(VK_COLOR_SPACE_DCI_P3_NONLINEAR_EXT),
    ZARN_VK_ENUM_NAME(VK_COLOR_SPACE_BT709_LINEAR_EXT),
    ZARN_VK_ENUM_NAME(VK_COLOR_SPACE_BT709_NONLINEAR_EXT),
    ZARN_VK_ENUM_NAME(VK_COLOR_SPACE_BT2020_LINEAR_EXT),
    ZARN_VK_ENUM_NAME(VK_COLOR_SPACE_HDR10_ST2084_EXT),
    ZARN_VK_ENUM_NAME(VK_COLOR_SPACE_HDR10_HLG_EXT),
    ZARN_VK_ENUM_NAME(VK_COLOR_SPACE_PASS_THROUGH_EXT),
    ZARN_VK_ENUM_NAME(VK_COLOR_SPACE_EXTENDED_SRGB_NONLINEAR_EXT),
    ZARN_VK_ENUM_NAME(VK_COLOR_SPACE_DISPLAY_NATIVE_AMD),
};
// Fits the longest fallback text: "colorspace#" with "-2147483648" and the terminator takes 23
// bytes.
constexpr int kUnknownNameSize = 32;

bool Offers(std::span<const VkPresentModeKHR> modes, VkPresentModeKHR mode) {
    return std::ranges::find(modes, mode) != modes.end();
}

// Only the two 8-bit UNORM orders count. The _SRGB variants and the 10-bit and 16-bit formats do
// not match.
bool IsPlainSdrFormat(VkFormat format) {
    return format == VK_FORMAT_R8G8B8A8_UNORM || format == VK_FORMAT_B8G8R8A8_UNORM;
}

}  // namespace

void vk_present_format_pair(int present_bits, VkFormat* first, VkFormat* second) {
    // Each threshold is a lower bound, so values in between fall to the pair below: 29 gives the
    // 8-bit pair and 23 the 16-bit one. Anything under 16 gets the 8-bit pair again, with BGRA
    // first.
    if (present_bits >= kTenBitPresentation) {
        *first = VK_FORMAT_A2B10G10R10_UNORM_PACK32;
        *second = VK_FORMAT_A2R10G10B10_UNORM_PACK32;
    } else if (present_bits >= kEightBitPresentation) {
        *first = VK_FORMAT_R8G8B8A8_UNORM;
        *second = VK_FORMAT_B8G8R8A8_UNORM;
    } else if (present_bits >= kSixteenBitPresentation) {
        *first = VK_FORMAT_R5G6B5_UNORM_PACK16;
        *second = VK_FORMAT_B5G6R5_UNORM_PACK16;
    } else {
        *first = VK_FORMAT_B8G8R8A8_UNORM;
        *second = VK_FORMAT_R8G8B8A8_UNORM;
    }
}

// The surface's own order decides, not that of format_a and format_b: the earliest entry matching
// either one wins. When nothing matches, `out` is left untouched.
bool vk_find_surface_format(const VkSurfaceFormatKHR* formats, uint32_t count, VkFormat format_a, VkFormat format_b,
                            VkColorSpaceKHR color_space, VkSurfaceFormatKHR* out) {
    for (uint32_t i = 0; i < count; ++i) {
        const bool either = formats[i].format == format_a || formats[i].format == format_b;
        if (either && formats[i].colorSpace == color_space) {
            *out = formats[i];
            return true;
        }
    }
    return false;
}

// The list must not be empty, because its first entry is the last resort for the base format.
vk_format_choice vk_choose_formats(std::span<const VkSurfaceFormatKHR> formats, const VkFormat (&candidates)[2]) {
    constexpr VkColorSpaceKHR kSrgb = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    // A lone UNDEFINED entry is Vulkan's way of saying that the surface has no preferred format,
    // so the first candidate can be taken without a search.
    if (formats.size() == 1 && formats[0].format == VK_FORMAT_UNDEFINED) {
        return {.base = {VK_FORMAT_R8G8B8A8_UNORM, kSrgb}, .present = {candidates[0], kSrgb}};
    }
    vk_format_choice choice{};
    const auto base = std::ranges::find_if(formats, [](const VkSurfaceFormatKHR& format) {
        return IsPlainSdrFormat(format.format) && format.colorSpace == kSrgb;
    });
    const VkSurfaceFormatKHR& chosen = base != formats.end() ? *base : formats[0];
    choice.base = {chosen.format, chosen.colorSpace};
    VkSurfaceFormatKHR present{};
    const bool found = vk_find_surface_format(formats.data(), static_cast<uint32_t>(formats.size()), candidates[0],
                                              candidates[1], kSrgb, &present);
    // Without a candidate in sRGB, the swapchain takes the base format, which came from the
    // surface's list. With 10-bit candidates and a surface listing only B8G8R8A8_UNORM in sRGB,
    // both become B8G8R8A8_UNORM.
    choice.present = found ? vk_surface_format{present.format, present.colorSpace} : choice.base;
    return choice;
}

bool vk_find_hdr10_format(std::span<const VkSurfaceFormatKHR> formats, vk_surface_format* found) {
    // The format is the outer loop, so A2B10G10R10 wins over A2R10G10B10 wherever each stands in
    // the surface's list.
    for (const VkFormat format : {VK_FORMAT_A2B10G10R10_UNORM_PACK32, VK_FORMAT_A2R10G10B10_UNORM_PACK32}) {
        const bool offered = std::ranges::any_of(formats, [format](const VkSurfaceFormatKHR& surface) {
            return surface.format == format && surface.colorSpace == VK_COLOR_SPACE_HDR10_ST2084_EXT;
        });
        if (offered) {
            *found = {format, VK_COLOR_SPACE_HDR10_ST2084_EXT};
            return true;
        }
    }
    return false;
}

VkPresentModeKHR vk_choose_present_mode(int swap_interval, std::span<const VkPresentModeKHR> modes) {
    // Any nonzero interval, negative ones included, ends in relaxed or plain FIFO, unless it is 2
    // and mailbox is offered.
    if (swap_interval != 0) {
        if (swap_interval == kSwapIntervalMailbox && Offers(modes, VK_PRESENT_MODE_MAILBOX_KHR)) {
            return VK_PRESENT_MODE_MAILBOX_KHR;
        }
        return Offers(modes, VK_PRESENT_MODE_FIFO_RELAXED_KHR) ? VK_PRESENT_MODE_FIFO_RELAXED_KHR
                                                               : VK_PRESENT_MODE_FIFO_KHR;
    }
    for (const VkPresentModeKHR mode :
         {VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_FIFO_RELAXED_KHR}) {
        if (Offers(modes, mode)) return mode;
    }
    // Vulkan requires every surface to support FIFO, so it needs no check.
    return VK_PRESENT_MODE_FIFO_KHR;
}

// A maxImageCount of 0 means no upper limit. With a minimum of 2 and no limit, FIFO asks for 4
// images and the other modes for 3; with a maximum of 2, every mode asks for 2.
uint32_t vk_choose_image_count(const VkSurfaceCapabilitiesKHR& capabilities, VkPresentModeKHR mode) {
    const uint32_t desired = std::max(capabilities.minImageCount, kWantedImages);
    uint32_t count;
    if (capabilities.maxImageCount == 0) {
        count =
            mode == VK_PRESENT_MODE_FIFO_KHR ? std::max(capabilities.minImageCount, kFifoImagesWithoutLimit) : desired;
    } else {
        count = std::min({desired, capabilities.maxImageCount, kMaxSwapchainImages});
    }
    // kMaxSwapchainImages may have cut the count below what the surface demands: a minimum of 10
    // and a maximum of 16 give 8 above, raised to 10 here.
    return std::max(count, capabilities.minImageCount);
}

VkExtent2D vk_choose_extent(const VkSurfaceCapabilitiesKHR& capabilities, VkExtent2D window) {
    const VkExtent2D& largest = capabilities.maxImageExtent;
    // A minimized window's surface has no room at all.
    if (largest.width == 0 || largest.height == 0) return {0, 0};
    VkExtent2D extent = capabilities.currentExtent;
    const bool fromSwapchain = extent.width == kExtentFromSwapchain && extent.height == kExtentFromSwapchain;
    if (fromSwapchain || extent.width == 0 || extent.height == 0) extent = window;
    const VkExtent2D& smallest = capabilities.minImageExtent;
    // The lower bound is itself held to the upper one, since std::clamp is undefined when its
    // bounds are reversed. A window 5000 wide with a largest width of 4096 gives 4096.
    extent.width = std::clamp(extent.width, std::min(smallest.width, largest.width), largest.width);
    extent.height = std::clamp(extent.height, std::min(smallest.height, largest.height), largest.height);
    return extent;
}

VkCompositeAlphaFlagBitsKHR vk_choose_composite_alpha(VkCompositeAlphaFlagsKHR supported) {
    for (const VkCompositeAlphaFlagBitsKHR alpha : kCompositeAlphaPreference) {
        if (supported & alpha) return alpha;
    }
    // Reached when none of the four bits is set, as with a mask of 0.
    return VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
}

vk_hdr_levels vk_hdr_metadata_levels(float max_luminance_setting, float max_cll_setting, float max_fall_setting,
                                     float display_peak) {
    float peak = std::clamp(max_luminance_setting, kMinPeakNits, kMaxPeakNits);
    // The display can only lower the setting. A reported peak under 200, 0 included, is ignored
    // and the setting stands.
    if (display_peak >= kMinPeakNits) peak = std::clamp(display_peak, kMinPeakNits, peak);
    // Each level is capped by the one before it. Settings of 1000, 800 and 700 on a 600-nit
    // display all come out as 600.
    const float contentLevel = std::min(peak, std::clamp(max_cll_setting, kMinPeakNits, kMaxPeakNits));
    const float frameAverage = std::clamp(max_fall_setting, kMinFrameAverageNits, contentLevel);
    return {peak, contentLevel, frameAverage};
}

VkSampleCountFlagBits vk_choose_sample_count(int requested, VkSampleCountFlags supported) {
    if (requested <= 0) return VK_SAMPLE_COUNT_1_BIT;
    // A request of 1 is raised to 2, so any positive request can turn multisampling on. A request
    // of 6 with 8, 4 and 1 supported gives 4.
    const int most = std::max(requested, 2);
    for (const VkSampleCountFlagBits count : kSampleCountsDescending) {
        // The comparison works because each Vulkan sample-count bit has the value of the count it
        // names.
        if (int(count) <= most && (supported & count)) return count;
    }
    return VK_SAMPLE_COUNT_1_BIT;
}

const char* vk_present_mode_name(VkPresentModeKHR mode) {
    if (const char* known = vk_find_enum_name<VkPresentModeKHR>(kPresentModeNames, mode)) return known;
    static char unknown[kUnknownNameSize];
    // The buffer is shared by all calls, so the next unknown mode overwrites this text. Use or
    // copy it before asking for another name.
    B_Format(unknown, "mode#%x", static_cast<unsigned>(mode));
    return unknown;
}

const char* vk_color_space_name(VkColorSpaceKHR space) {
    if (const char* known = vk_find_enum_name<VkColorSpaceKHR>(kColorSpaceNames, space)) return known;
    // A buffer separate from the presentation mode's, so an unknown mode and an unknown colour
    // space can appear in the same message.
    static char unknown[kUnknownNameSize];
    B_Format(unknown, "colorspace#%i", static_cast<int>(space));
    return unknown;
}
