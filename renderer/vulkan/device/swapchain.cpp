/*
 * Creates, presents and rebuilds the swapchain, along with the semaphores, fences and query pools
 * of the frames, all kept in the shared vk state. A surface format is chosen first, which also
 * settles whether HDR10 is presented, and the swapchain is then made with it. vk_present_frame
 * queues a finished image and, by the result, moves to the next frame or calls
 * vk_restart_swapchain. A restart idles the device, destroys what depends on the surface and
 * builds it again; when the window has no extent, a restart is already running or no format can be
 * read, it only records that a rebuild is pending.
 */
#include "renderer/vulkan/device/swapchain.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/instance.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/frame/frame_rules.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/module/life_cycle.h"
#include "renderer/vulkan/module/settings.h"
#include "renderer/vulkan/pipelines/pipeline_cache.h"
#include "renderer/vulkan/post/post_pipelines.h"
#include "renderer/vulkan/resources/image_info.h"

namespace {

/// Why a rebuild waits, as a module that reports it says.
constexpr const char* kNoExtentDetail = "window is minimized or has zero extent";
constexpr const char* kNoSurfaceFormatDetail = "surface format query failed";
constexpr const char* kRestartRunningDetail = "restart already in progress";

/// What the display record says until the platform fills it.
constexpr float kDefaultWhiteNits = 203;
// Peak and full-frame levels start at the white level too, so the defaults describe a display with
// nothing above white.
constexpr float kDefaultHeadroom = 1.0f;
constexpr int kUnknownDisplay = -1;
constexpr const char* kNoDisplayQuery = "display output query unavailable";

/// r_outputBackend's choices that may present HDR10.
enum OutputBackend : int {
    kBackendAuto = 0,
    kBackendHdr10Pq = 3,
    kBackendLinuxExperimentalHdr = 5,
    // The bound of the range check in vk_choose_surface_format. The values 1, 2 and 4 pass that
    // check without a name here, and HdrAttempted answers false for them.
    kBackendCount = 6,
};

constexpr const char* kSwapIntervalCvar = "r_swapInterval";
constexpr const char* kCreateSwapchainSite = "vk_create_swapchain";

// BT.2020 primaries with a D65 white, for the HDR10 metadata.
constexpr VkXYColorEXT kPrimaryRed = {0.708f, 0.292f};
constexpr VkXYColorEXT kPrimaryGreen = {0.170f, 0.797f};
constexpr VkXYColorEXT kPrimaryBlue = {0.131f, 0.046f};
constexpr VkXYColorEXT kWhitePoint = {0.3127f, 0.3290f};
constexpr float kMinLuminanceNits = 0.005f;

// An empty list has two causes, told apart by result: negative when the query failed, otherwise
// the surface reported no formats.
std::vector<VkSurfaceFormatKHR> SurfaceFormats(VkPhysicalDevice physical_device, VkSurfaceKHR surface,
                                               VkResult* result) {
    uint32_t count = 0;
    *result = vkGetPhysicalDeviceSurfaceFormatsKHR(physical_device, surface, &count, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(count);
    if (*result < 0 || count == 0) return {};
    VK_CHECK(vkGetPhysicalDeviceSurfaceFormatsKHR(physical_device, surface, &count, formats.data()));
    // The second query writes back how many entries it filled, which may be fewer than the first
    // one announced.
    formats.resize(count);
    return formats;
}

// The record is cleared and given defaults before the platform is asked, so nothing of an earlier
// display survives and a query that fills only some fields leaves usable values in the rest.
void ReadDisplayOutput() {
    DisplayOutputInfo& info = vk.display_output;
    info = {};
    info.displayId = kUnknownDisplay;
    info.sdrWhiteNits = kDefaultWhiteNits;
    info.headroom = kDefaultHeadroom;
    info.peakNits = kDefaultWhiteNits;
    info.fullFrameNits = kDefaultWhiteNits;
    B_Format(info.note, "%s", kNoDisplayQuery);
    // The query is optional; without it the defaults stand, and the note says that there was none.
    if (services.QueryDisplayOutput) services.QueryDisplayOutput(&info);
}

// Reads vk.output_backend and vk.display_output, so both must be up to date before the call.
// Automatic follows r_hdrDisplay, the HDR10 choice ignores that setting, and the experimental one
// needs its own setting and two facts reported about the display.
bool HdrAttempted() {
    switch (vk.output_backend) {
        case kBackendAuto: return r_hdrDisplay->integer != 0;
        case kBackendHdr10Pq: return true;
        case kBackendLinuxExperimentalHdr:
            return r_outputAllowExperimentalLinuxHDR->integer && vk.display_output.headroomKnown &&
                   vk.display_output.linuxCompositorPath;
        default: return false;
    }
}

// Each refusal only warns and leaves the SDR state that the caller has set. The format, hdr_active
// and the transfer function change together in the last branch, so they cannot disagree.
void TryHdrPresentation(std::span<const VkSurfaceFormatKHR> formats) {
    vk_surface_format hdr{};
    if (!r_fbo->integer) {
        R_Warn("...native HDR presentation requires \\r_fbo 1, using SDR presentation\n");
    } else if (!vk.swapchain_colorspace) {
        R_Warn("...%s is not available, using SDR presentation\n", VK_EXT_SWAPCHAIN_COLOR_SPACE_EXTENSION_NAME);
    } else if (formats.size() == 1 && formats[0].format == VK_FORMAT_UNDEFINED) {
        // A single VK_FORMAT_UNDEFINED entry means that the surface has no preferred format, so
        // there is no HDR10 pair listed to pick.
        R_Warn("...surface reports arbitrary SDR format selection only, using SDR presentation\n");
    } else if (!vk_find_hdr10_format(formats, &hdr)) {
        R_Warn("...HDR10 ST2084 surface format is not available, using SDR presentation\n");
    } else {
        vk.present_format = hdr;
        vk.hdr_active = true;
        vk.output_transfer = kTransferHdr10Pq;
    }
}

/// The window's size in pixels: the swapchain's own when it says, else the window's, else the video size.
VkExtent2D WindowExtent() {
    // Both sides must be positive, or both are replaced: a window noted as 1920x0 gives the whole
    // video size, not a mix of the two.
    const bool known = display.windowWidth > 0 && display.windowHeight > 0;
    return {uint32_t(known ? display.windowWidth : display.config.videoWidth),
            uint32_t(known ? display.windowHeight : display.config.videoHeight)};
}

VkSurfaceCapabilitiesKHR SurfaceCapabilities(VkPhysicalDevice physical_device, VkSurfaceKHR surface) {
    VkSurfaceCapabilitiesKHR capabilities{};
    VK_CHECK(vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physical_device, surface, &capabilities));
    return capabilities;
}

std::vector<VkPresentModeKHR> PresentModes(VkPhysicalDevice physical_device, VkSurfaceKHR surface, bool report) {
    uint32_t count = 0;
    VK_CHECK(vkGetPhysicalDeviceSurfacePresentModesKHR(physical_device, surface, &count, nullptr));
    std::vector<VkPresentModeKHR> modes(count);
    VK_CHECK(vkGetPhysicalDeviceSurfacePresentModesKHR(physical_device, surface, &count, modes.data()));
    // The list may have shrunk between the two queries; without this, zeroed entries at the end
    // would read as VK_PRESENT_MODE_IMMEDIATE_KHR.
    modes.resize(count);
    if (report) {
        R_Print("...presentation modes:");
        for (const VkPresentModeKHR mode : modes) R_Print(" %s", vk_present_mode_name(mode));
        R_Print("\n");
    }
    return modes;
}

/// Without r_fbo the frame is drawn into the swapchain images, which must then be read and may be cleared.
VkImageUsageFlags DirectDrawUsage(const VkSurfaceCapabilitiesKHR& capabilities) {
    // Set ahead of the early return, so that a false left by an earlier swapchain does not outlast
    // a change to r_fbo.
    vk.clear_by_transfer = true;
    if (r_fbo->integer) return 0;
    if (!(capabilities.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_DST_BIT)) {
        R_Warn("VK_IMAGE_USAGE_TRANSFER_DST_BIT is not supported by the swapchain, \\r_clear might not work\n");
        vk.clear_by_transfer = false;
    }
    if (!(capabilities.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_SRC_BIT)) {
        // Unlike the missing clear, this ends in an error, as the frame could not be read back
        // from the swapchain images.
        R_Fatal("create_swapchain: VK_IMAGE_USAGE_TRANSFER_SRC_BIT is not supported by the swapchain");
    }
    // Only supported bits are passed on, since creation with an unsupported usage is invalid: a
    // surface without TRANSFER_DST yields TRANSFER_SRC alone.
    return capabilities.supportedUsageFlags & (VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
}

/// The window is as large as the swapchain; without r_fbo the scene is drawn at that size too.
void NoteSwapchainExtent(VkExtent2D extent) {
    // WindowExtent offers these values at the next rebuild, so a surface that leaves the size to
    // the application gets the last one used until a newer size is stored.
    display.windowWidth = int(extent.width);
    display.windowHeight = int(extent.height);
    if (vk.fbo) return;
    display.config.videoWidth = display.captureWidth = int(extent.width);
    display.config.videoHeight = display.captureHeight = int(extent.height);
}

// Makes a view and a semaphore for each image. It depends on vk.swapchain_images and the count
// that ReadSwapchainImages has filled in.
void CreateImageViews(VkDevice device, VkFormat format) {
    for (uint32_t i = 0; i < vk.swapchain_image_count; ++i) {
        const VkImageViewCreateInfo description = vk_image_view_2d_info(vk.swapchain_images[i], format);
        VK_CHECK(vkCreateImageView(device, &description, nullptr, &vk.swapchain_image_views[i]));
        const char* name = B_FormatTemp("swapchain image %i", int(i));
        vk_name(VK_OBJECT_TYPE_IMAGE, vk.swapchain_images[i], name);
        vk_name(VK_OBJECT_TYPE_IMAGE_VIEW, vk.swapchain_image_views[i], name);
    }
    // These semaphores belong to images, not to frames in flight. Presentation may still be
    // waiting on one after the frame's fence has signalled, and only getting the same image back
    // from an acquisition shows that its semaphore is free again.
    for (uint32_t i = 0; i < vk.swapchain_image_count; ++i) {
        const VkSemaphoreCreateInfo description = {.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
        VK_CHECK(vkCreateSemaphore(device, &description, nullptr, &vk.swapchain_rendering_finished[i]));
        vk_name(VK_OBJECT_TYPE_SEMAPHORE, vk.swapchain_rendering_finished[i],
                B_FormatTemp("swapchain_rendering_finished semaphore %i", int(i)));
    }
}

void ReadSwapchainImages(VkDevice device) {
    uint32_t count = 0;
    // The count asked for at creation is a minimum, so the number really made has to be read back.
    VK_CHECK(vkGetSwapchainImagesKHR(device, vk.swapchain, &count, nullptr));
    // Every image that the swapchain made can come back from an acquisition, so each needs its slot.
    if (count > kSwapchainImageSlots) {
        R_Fatal("create_swapchain: the swapchain made %u images, more than the %u it can use", count,
                kSwapchainImageSlots);
    }
    // count still holds the number checked above, which limits how many handles are written to the
    // array.
    VK_CHECK(vkGetSwapchainImagesKHR(device, vk.swapchain, &count, vk.swapchain_images.data()));
    vk.swapchain_image_count = count;
}

void MoveImagesToInitialLayout() {
    // Zero is VK_IMAGE_LAYOUT_UNDEFINED, the layout new images are already in, so there is nothing
    // to move. Otherwise one command buffer takes all the images across; starting from UNDEFINED
    // discards contents, and new images have none worth keeping.
    if (!vk.initial_swapchain_layout) return;
    const VkCommandBuffer command_buffer = vk_begin_one_shot_commands();
    for (uint32_t i = 0; i < vk.swapchain_image_count; ++i) {
        vk_change_image_layout(command_buffer, vk.swapchain_images[i], VK_IMAGE_ASPECT_COLOR_BIT,
                               VK_IMAGE_LAYOUT_UNDEFINED, vk.initial_swapchain_layout, 0);
    }
    vk_submit_one_shot_commands(command_buffer, kCreateSwapchainSite);
}

// Call it only when the device is idle, because a pool must not be reset while its commands are
// pending. Frames that have no command buffer yet are passed over.
void ResetFramePools() {
    for (vk_frame& frame : vk.tess) {
        if (frame.command_buffer) {
            vk_reset_commands(frame.command_pool, frame.command_buffer, vk.stats.command_pool_resets.frame);
        }
    }
}

void ReportSwapchainChoice(VkPresentModeKHR mode, uint32_t imageCount, VkExtent2D extent, VkFormat format,
                           VkColorSpaceKHR color_space) {
    if (!vk_hooks().swapchain_report_names_format) {
        R_Print("...selected presentation mode: %s, image count: %i, extent: %ux%u\n", vk_present_mode_name(mode),
                int(imageCount), extent.width, extent.height);
        return;
    }
    R_Print("...selected presentation mode: %s, image count: %i, extent: %ux%u, format: %s, %s%s\n",
            vk_present_mode_name(mode), int(imageCount), extent.width, extent.height, vk_format_name(format),
            vk_color_space_name(color_space), vk.hdr_active ? " (native HDR)" : "");
}

/// `format_chosen`: the restart has already asked the surface for its format.
void CreateSurfaceObjects(bool format_chosen) {
    // The format comes first because the swapchain below is created with vk.present_format.
    if (!format_chosen) vk_choose_surface_format(vk.physical_device, vk_surface);
    vk_hooks().choose_formats(vk.physical_device);
    vk_create_sync_primitives();
    // The last argument keeps a rebuild from printing the mode list and the choice again.
    create_swapchain(vk.physical_device, vk.device, vk_surface, vk.present_format.format, vk.present_format.color_space,
                     &vk.swapchain, false);
    // The window may have a new size, and the gamma pass places the picture in it.
    vk_choose_scaled_output();
    // The order follows what each step needs: a framebuffer is made from a render pass and image
    // views, so the attachments and passes precede it, and the post pipelines come last.
    vk_alloc_attachments();
    vk_create_render_passes();
    vk_create_framebuffers();
    vk_update_attachment_descriptors();
    vk_create_post_pipelines();
}

// Computes the extent just as create_swapchain does. A restart asks here before it destroys
// anything, because create_swapchain treats a zero extent as fatal.
bool SurfaceHasExtent() {
    const VkExtent2D extent = vk_choose_extent(SurfaceCapabilities(vk.physical_device, vk_surface), WindowExtent());
    return extent.width && extent.height;
}

/// The new surface must still be one that the device's queue can present to.
void ReplaceLostSurface() {
    vk_replace_lost_surface();
    VkBool32 presentable = VK_FALSE;
    // Support for presenting belongs to a pair of queue family and surface, so the answer given
    // for the old surface says nothing about this one.
    VK_CHECK(vkGetPhysicalDeviceSurfaceSupportKHR(vk.physical_device, vk.queue_family_index, vk_surface, &presentable));
    if (!presentable) R_Fatal("Vulkan: the window's new surface cannot be presented to by the device's queue");
}

// Users go before what they use: framebuffers before the render passes and image views they were
// made from. Nothing here waits for the frames, so the device must be idle already.
void DestroySurfaceObjects() {
    vk_release_pipelines(false);
    vk_destroy_framebuffers();
    vk_destroy_render_passes();
    vk_destroy_attachments();
    vk_destroy_swapchain();
    vk_destroy_sync_primitives();
}

}  // namespace

// Returns 1 when a format was chosen and 0 when the surface gave none. On 0 nothing in vk has been
// written, so the formats and HDR state of the previous choice remain.
int vk_choose_surface_format(VkPhysicalDevice physical_device, VkSurfaceKHR surface) {
    VkResult result = VK_SUCCESS;
    const std::vector<VkSurfaceFormatKHR> formats = SurfaceFormats(physical_device, surface, &result);
    if (result < 0) {
        services.Print(kPrintError, "vkGetPhysicalDeviceSurfaceFormatsKHR returned %s\n", vk_result_name(result));
        return 0;
    }
    if (formats.empty()) {
        services.Print(kPrintError, "...no surface formats found\n");
        return 0;
    }
    // The two 8-bit orders serve unless r_fbo is on, when r_presentBits picks the pair instead.
    VkFormat candidates[2] = {VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_B8G8R8A8_UNORM};
    if (r_fbo->integer) vk_present_format_pair(r_presentBits->integer, &candidates[0], &candidates[1]);
    const vk_format_choice choice = vk_choose_formats(formats, candidates);
    vk.base_format = choice.base;
    vk.present_format = choice.present;

    ReadDisplayOutput();
    // SDR is set before the HDR attempt, so that a refused attempt, or none at all, leaves no HDR
    // state from an earlier choice.
    vk.hdr_active = false;
    vk.output_transfer = kTransferSdrSrgb;
    const int backend = r_outputBackend->integer;
    // A setting out of range counts as automatic: -1 and 6 become 0, while 5 is kept.
    vk.output_backend = backend >= 0 && backend < kBackendCount ? uint32_t(backend) : 0;
    if (HdrAttempted()) TryHdrPresentation(formats);
    // Without r_fbo the scene is drawn straight into the swapchain images, so they must have the
    // base format. No HDR choice is lost by this, as TryHdrPresentation refuses HDR without r_fbo.
    if (!r_fbo->integer) vk.present_format = vk.base_format;
    return 1;
}

// The steps after creation read vk.swapchain and not the parameter, so swapchain has to point to
// vk.swapchain. The former swapchain must be destroyed beforehand, since its views and semaphores
// would be overwritten.
void create_swapchain(VkPhysicalDevice physical_device, VkDevice device, VkSurfaceKHR surface, VkFormat format,
                      VkColorSpaceKHR color_space, VkSwapchainKHR* swapchain, bool report) {
    const VkSurfaceCapabilitiesKHR capabilities = SurfaceCapabilities(physical_device, surface);
    const VkExtent2D extent = vk_choose_extent(capabilities, WindowExtent());
    // Vulkan does not allow a swapchain with a zero side. vk_restart_swapchain looks for this case
    // first and defers instead.
    if (extent.width == 0 || extent.height == 0) {
        R_Fatal("create_swapchain: surface has no drawable extent (current %ux%u, max %ux%u)",
                capabilities.currentExtent.width, capabilities.currentExtent.height, capabilities.maxImageExtent.width,
                capabilities.maxImageExtent.height);
    }
    const VkImageUsageFlags directUsage = DirectDrawUsage(capabilities);

    const std::vector<VkPresentModeKHR> modes = PresentModes(physical_device, surface, report);
    // The setting is read at each creation, so a changed swap interval takes hold with the next
    // rebuild.
    const VkPresentModeKHR mode = vk_choose_present_mode(services.GetCvarInteger(kSwapIntervalCvar), modes);
    // Comes after the mode, because the number of images depends on it.
    const uint32_t imageCount = vk_choose_image_count(capabilities, mode);
    if (report) ReportSwapchainChoice(mode, imageCount, extent, format, color_space);

    // No oldSwapchain is named, as a restart has destroyed the former one by now. Exclusive
    // sharing is enough because one queue family both draws and presents, and taking the current
    // transform means that no rotation is asked of the presentation engine.
    const VkSwapchainCreateInfoKHR description = {
        .sType = VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR,
        .surface = surface,
        .minImageCount = imageCount,
        .imageFormat = format,
        .imageColorSpace = color_space,
        .imageExtent = extent,
        .imageArrayLayers = 1,
        .imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | directUsage,
        .imageSharingMode = VK_SHARING_MODE_EXCLUSIVE,
        .preTransform = capabilities.currentTransform,
        .compositeAlpha = vk_choose_composite_alpha(capabilities.supportedCompositeAlpha),
        .presentMode = mode,
        .clipped = VK_TRUE,
    };
    vk_check(vkCreateSwapchainKHR(device, &description, nullptr, swapchain),
             "vkCreateSwapchainKHR( device, &desc, NULL, swapchain )");
    NoteSwapchainExtent(extent);

    // Needs the new swapchain's handle: metadata is attached to a swapchain, so each new one has
    // to be given it again.
    vk_apply_hdr_metadata();
    // Missing metadata support does not switch HDR off; the output stays HDR10 and the report only
    // mentions it.
    if (report && vk.hdr_active && !vk.hdr_metadata) {
        R_Warn("...%s is not available, presenting HDR10 without static HDR metadata\n",
               VK_EXT_HDR_METADATA_EXTENSION_NAME);
    }
    // The images are read first, because the views, the semaphores and the layout change all loop
    // over the count stored here.
    ReadSwapchainImages(device);
    CreateImageViews(device, format);
    MoveImagesToInitialLayout();
    vk_hooks().note_objects(vk_object_group::kSwapchain, vk_object_event::kCreate, kCreateSwapchainSite);
}

// Goes through every slot rather than the stored count, and tests each handle, so a swapchain that
// was only partly set up is cleared as well. A second call finds null handles and destroys
// nothing.
void vk_destroy_swapchain() {
    for (uint32_t i = 0; i < kSwapchainImageSlots; ++i) {
        if (vk.swapchain_image_views[i]) vkDestroyImageView(vk.device, vk.swapchain_image_views[i], nullptr);
        if (vk.swapchain_rendering_finished[i]) {
            vkDestroySemaphore(vk.device, vk.swapchain_rendering_finished[i], nullptr);
        }
        vk.swapchain_image_views[i] = VK_NULL_HANDLE;
        vk.swapchain_rendering_finished[i] = VK_NULL_HANDLE;
        // The image handles are only forgotten: the images belong to the swapchain and go with it.
        vk.swapchain_images[i] = VK_NULL_HANDLE;
    }
    if (vk.swapchain) vkDestroySwapchainKHR(vk.device, vk.swapchain, nullptr);
    vk.swapchain = VK_NULL_HANDLE;
    vk.swapchain_image_count = 0;
    vk_hooks().note_objects(vk_object_group::kSwapchain, vk_object_event::kDestroy, "vk_destroy_swapchain");
}

void vk_apply_hdr_metadata() {
    // Does nothing unless HDR is active, the extension is in use, its entry point was loaded and a
    // swapchain exists, so it may be called at times when there is none.
    if (!vk.hdr_active || !vk.hdr_metadata || !vkSetHdrMetadataEXT || !vk.swapchain) return;
    // The levels are worked out from three settings and the display's reported peak, so
    // vk.display_output must have been read by then.
    const vk_hdr_levels levels = vk_hdr_metadata_levels(r_hdrDisplayMaxLuminance->value, r_hdrDisplayMaxCLL->value,
                                                        r_hdrDisplayMaxFALL->value, vk.display_output.peakNits);
    const VkHdrMetadataEXT metadata = {.sType = VK_STRUCTURE_TYPE_HDR_METADATA_EXT,
                                       .displayPrimaryRed = kPrimaryRed,
                                       .displayPrimaryGreen = kPrimaryGreen,
                                       .displayPrimaryBlue = kPrimaryBlue,
                                       .whitePoint = kWhitePoint,
                                       .maxLuminance = levels.max_luminance,
                                       .minLuminance = kMinLuminanceNits,
                                       .maxContentLightLevel = levels.max_content_light_level,
                                       .maxFrameAverageLightLevel = levels.max_frame_average_light_level};
    vkSetHdrMetadataEXT(vk.device, 1, &vk.swapchain, &metadata);
}

// Expects the earlier objects to be destroyed, since the handles are overwritten without a test.
// The restart makes these before the swapchain and destroys them after it.
void vk_create_sync_primitives() {
    const VkSemaphoreCreateInfo semaphore = {.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    const VkFenceCreateInfo fence = {.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    const VkQueryPoolCreateInfo queries = {.sType = VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO,
                                           .queryType = VK_QUERY_TYPE_TIMESTAMP,
                                           .queryCount = kMaxFrameTimestamps};
    for (int i = 0; i < kFramesInFlight; ++i) {
        vk_frame& frame = vk.tess[i];
        VK_CHECK(vkCreateSemaphore(vk.device, &semaphore, nullptr, &frame.image_acquired));
        VK_CHECK(vkCreateFence(vk.device, &fence, nullptr, &frame.rendering_finished_fence));
        // The fence is created unsignalled, and waiting on it before a submission would not end.
        // This flag records that nothing has been submitted with it yet.
        frame.fence_submitted = false;
        frame.image_acquired_valid = frame.acquire_wait_pending = false;
        vk_name(VK_OBJECT_TYPE_SEMAPHORE, frame.image_acquired, B_FormatTemp("image_acquired semaphore %i", i));
        vk_name(VK_OBJECT_TYPE_FENCE, frame.rendering_finished_fence, B_FormatTemp("rendering_finished fence %i", i));
        // Without timestamps no pool is made; vk_destroy_sync_primitives tests the handle rather
        // than this setting.
        if (vk.timestamps) {
            VK_CHECK(vkCreateQueryPool(vk.device, &queries, nullptr, &frame.timestamp_query_pool));
            frame.timestamp_count = 0;
            frame.timestamps_written = false;
            vk_name(VK_OBJECT_TYPE_QUERY_POOL, frame.timestamp_query_pool, B_FormatTemp("timestamp query pool %i", i));
        }
    }
    // Uploads have fences of their own, apart from those of the frames, and start over at the
    // first context.
    for (int i = 0; i < kUploadContextCount; ++i) {
        vk_upload_context& context = vk.upload_contexts[i];
        VK_CHECK(vkCreateFence(vk.device, &fence, nullptr, &context.fence));
        context.fence_submitted = false;
        vk_name(VK_OBJECT_TYPE_FENCE, context.fence, B_FormatTemp("upload command fence %i", i));
    }
    vk.upload_context_index = 0;
    // The module's own objects are made after the shared ones and destroyed before them.
    vk_hooks().create_sync_objects();
    vk_hooks().note_objects(vk_object_group::kSyncPrimitives, vk_object_event::kCreate, "vk_create_sync_primitives");
}

void vk_destroy_sync_primitives() {
    // A fence must not be destroyed while a submission still uses it. This covers the uploads
    // only; for the frames, the caller must have waited, as vk_restart_swapchain does.
    vk_wait_upload_contexts("vk_destroy_sync_primitives");
    vk_hooks().destroy_sync_objects();
    for (vk_frame& frame : vk.tess) {
        if (frame.image_acquired) vkDestroySemaphore(vk.device, frame.image_acquired, nullptr);
        if (frame.rendering_finished_fence) vkDestroyFence(vk.device, frame.rendering_finished_fence, nullptr);
        if (frame.timestamp_query_pool) vkDestroyQueryPool(vk.device, frame.timestamp_query_pool, nullptr);
        frame.image_acquired = VK_NULL_HANDLE;
        frame.rendering_finished_fence = VK_NULL_HANDLE;
        frame.timestamp_query_pool = VK_NULL_HANDLE;
        frame.fence_submitted = false;
        // The semaphore that a submission would have waited on is gone with the image it was acquired for.
        frame.image_acquired_valid = frame.acquire_wait_pending = false;
        frame.timestamp_count = 0;
        frame.timestamps_written = false;
    }
    for (vk_upload_context& context : vk.upload_contexts) {
        if (context.fence) vkDestroyFence(vk.device, context.fence, nullptr);
        context.fence = VK_NULL_HANDLE;
        context.fence_submitted = false;
    }
    // Agrees with the cleared contexts, so the next upload begins with the first one.
    vk.upload_context_index = 0;
    vk_hooks().note_objects(vk_object_group::kSyncPrimitives, vk_object_event::kDestroy, "vk_destroy_sync_primitives");
}

// The transient bit is added whatever the flags, telling the driver that the buffers are
// short-lived. They can be submitted only to queues of vk.queue_family_index. The caller owns the
// pool, and a null name leaves it unnamed.
VkCommandPool vk_create_command_pool(const char* name, VkCommandPoolCreateFlags flags) {
    const VkCommandPoolCreateInfo description = {.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO,
                                                 .flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT | flags,
                                                 .queueFamilyIndex = vk.queue_family_index};
    VkCommandPool pool = VK_NULL_HANDLE;
    VK_CHECK(vkCreateCommandPool(vk.device, &description, nullptr, &pool));
    if (name) vk_name(VK_OBJECT_TYPE_COMMAND_POOL, pool, name);
    return pool;
}

// A return at the first test leaves vk.cmd and vk.frame_index where they are, so the same frame is
// used again.
void vk_present_frame() {
    vk_frame& frame = *vk.cmd;
    // An image is acquired only while the window shows, but the window may have been minimized since: a submission
    // that signalled for its image is presented all the same, or the image and its semaphore would stay taken.
    if (!frame.image_acquired_valid || !frame.fence_submitted || frame.acquire_wait_pending) return;
    // Cleared before the image is handed over, so a second call for this frame returns early
    // instead of presenting the image twice.
    frame.image_acquired_valid = false;
    const VkPresentInfoKHR present = {.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR,
                                      .waitSemaphoreCount = 1,
                                      .pWaitSemaphores = &vk.swapchain_rendering_finished[frame.swapchain_image_index],
                                      .swapchainCount = 1,
                                      .pSwapchains = &vk.swapchain,
                                      .pImageIndices = &frame.swapchain_image_index};
    const VkResult result = vkQueuePresentKHR(vk.queue, &present);
    vk_hooks().note_objects(vk_object_group::kSwapchain, vk_object_event::kUse, "vkQueuePresentKHR");
    // Looked at before the outcome is classified, so that a module able to replace its surface
    // gets a restart whatever vk_classify_present makes of this result.
    if (result == VK_ERROR_SURFACE_LOST_KHR && vk_hooks().remake_lost_surface) {
        vk_restart_swapchain("vk_present_frame", result);
        return;
    }
    switch (vk_classify_present(result)) {
        case vk_present_outcome::kAdvance: break;
        // Returns without moving on: after a rebuild the current frame has new sync objects, and
        // after a deferral the next frame begins with the same one.
        case vk_present_outcome::kRestart: vk_restart_swapchain("vk_present_frame", result); return;
        // Only logged; the frame index moves on as it does after a success.
        case vk_present_outcome::kDeviceLost: R_DeveloperPrint("vkQueuePresentKHR: device lost\n"); break;
        case vk_present_outcome::kFatal: R_Fatal("vkQueuePresentKHR returned %s", vk_result_name(result));
    }
    // The index and vk.cmd must change together, because the pointer has to name the frame at that
    // index.
    vk.frame_index = vk_next_frame_index(vk.frame_index);
    vk.cmd = &vk.tess[vk.frame_index];
}

// Rebuilds nothing: it leaves a mark and the reason for a later attempt. When called again before
// that, the newer reason replaces the older.
void vk_defer_swapchain_restart(const char* caller, VkResult reason, const char* detail) {
    vk.swapchain_rebuild_pending = true;
    vk.swapchain_rebuild_reason = reason;
    vk_hooks().note_restart_deferred(caller, reason, detail);
}

// Returns true once the swapchain has been rebuilt, and false when the rebuild was put off with
// the old objects still in place. The caller's name serves only for messages and notes.
bool vk_restart_swapchain(const char* caller, VkResult result) {
    // Asked for from within a rebuild, the swapchain is half made: the next frame asks again.
    if (vk_hooks().restart_in_progress()) {
        vk_defer_swapchain_restart(caller, result, kRestartRunningDetail);
        return false;
    }
    // A lost surface can be asked nothing; it is replaced once the objects on it are gone.
    const bool surfaceLost = result == VK_ERROR_SURFACE_LOST_KHR && vk_hooks().remake_lost_surface;
    // A minimized window's surface has no size: keep what exists and try again when the next frame begins.
    if (surfaceLost ? services.WindowIsMinimized() : !SurfaceHasExtent()) {
        vk_defer_swapchain_restart(caller, result, kNoExtentDetail);
        return false;
    }
    // The request is taken as met from here on; if the format query below fails, the deferral sets
    // both values again.
    vk.swapchain_rebuild_pending = false;
    vk.swapchain_rebuild_reason = VK_SUCCESS;

    // A minimized window whose surface still has a size is rebuilt as well, but without the
    // message.
    if (!services.WindowIsMinimized()) R_Warn("%s(): restarting swapchain...\n", caller);
    // A lost surface has no formats to report until it is made again.
    const bool format_chosen = vk_hooks().format_gates_restart && !surfaceLost;
    // Where the module wants it, the format is read while the old swapchain still exists, so a
    // failure costs nothing. CreateSurfaceObjects is then told not to ask a second time.
    if (format_chosen && !vk_choose_surface_format(vk.physical_device, vk_surface)) {
        vk_defer_swapchain_restart(caller, result, kNoSurfaceFormatDetail);
        return false;
    }
    vk_hooks().note_life(vk_life_event::kRestartBegin, caller);
    // Everything below destroys or resets objects that submitted work may still be using, so this
    // wait has to come before all of it.
    vk_wait_device_idle();
    vk_release_unused_objects(true);
    vk_destroy_cubemap_capture();
    // Drops commands recorded with the objects that are about to be destroyed.
    ResetFramePools();
    DestroySurfaceObjects();
    // Has to stand between the two steps: a surface may be destroyed only after its swapchain, and
    // the new swapchain needs the new surface.
    if (surfaceLost) ReplaceLostSurface();
    CreateSurfaceObjects(format_chosen);

    // The teardown released pipelines, so a module can ask to have them warmed here, before the
    // next frame needs them.
    if (vk_hooks().warm_pipelines_after_restart) vk_warm_pipelines(true);
    vk_hooks().note_life(vk_life_event::kRestartEnd, caller);
    return true;
}

// Waits for vk.queue alone, while the device wait below covers every queue, which is what a
// restart needs before destroying objects.
void vk_wait_queue_idle() { vk_check(vkQueueWaitIdle(vk.queue), "vkQueueWaitIdle( vk.queue )"); }
void vk_wait_device_idle() { vk_check(vkDeviceWaitIdle(vk.device), "vkDeviceWaitIdle( vk.device )"); }
