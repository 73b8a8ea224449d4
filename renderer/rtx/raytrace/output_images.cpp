#include <algorithm>

#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/rtx/raytrace/dispatch_state.h"
#include "renderer/rtx/raytrace/frame_inputs.h"
#include "renderer/rtx/raytrace/scene_state.h"
#include "renderer/rtx/raytrace/settings_read.h"
#include "renderer/rtx/raytrace/temporal.h"
#include "renderer/rtx/raytrace/uploads.h"
#include "renderer/rtx/resources/device_memory.h"
#include "renderer/rtx/spine/one_time.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/resources/image_info.h"
#include "renderer/vulkan/resources/memory.h"

vk_rt_output_images vk_rt_output;

namespace {

constexpr VkImageUsageFlags kTracedColorUsage = VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
constexpr VkImageUsageFlags kHistoryUsage = VK_IMAGE_USAGE_STORAGE_BIT;
constexpr const char* kImageNames[kRtOutputImageCount] = {"rt output", "rt history 0", "rt history 1"};

bool AnyImage() {
    return std::ranges::any_of(vk_rt_output.image, [](VkImage image) { return image != VK_NULL_HANDLE; });
}

bool Report(const char* format, int index, VkResult result) {
    services.Print(kPrintError, format, index, vk_result_name(result));
    return false;
}

bool CreateImage(int index, uint32_t width, uint32_t height) {
    const VkImageCreateInfo desc =
        vk_image_2d_info({.format = kRtOutputFormat,
                          .width = width,
                          .height = height,
                          .usage = index == kRtTracedColorImage ? kTracedColorUsage : kHistoryUsage});
    VkImage& image = vk_rt_output.image[index];
    VkResult result = vkCreateImage(vk.device, &desc, nullptr, &image);
    if (result != VK_SUCCESS) return Report("RTX RT: failed to create RT storage image %d: %s\n", index, result);

    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(vk.device, image, &requirements);
    result = rtx_try_allocate_memory(requirements, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, nullptr,
                                     &vk_rt_output.memory[index]);
    if (result != VK_SUCCESS)
        return Report("RTX RT: failed to allocate RT storage image memory %d: %s\n", index, result);
    result = vkBindImageMemory(vk.device, image, vk_rt_output.memory[index], 0);
    if (result != VK_SUCCESS) return Report("RTX RT: failed to bind RT storage image memory %d: %s\n", index, result);

    const VkImageViewCreateInfo view = vk_image_view_2d_info(image, kRtOutputFormat);
    result = vkCreateImageView(vk.device, &view, nullptr, &vk_rt_output.view[index]);
    if (result != VK_SUCCESS) return Report("RTX RT: failed to create RT storage image view %d: %s\n", index, result);
    vk_name(VK_OBJECT_TYPE_IMAGE, image, kImageNames[index]);
    return true;
}

/// All three from UNDEFINED to GENERAL, where they stay.
bool MoveToGeneral() {
    VkCommandBuffer commands = vk_begin_one_time_commands();
    std::array<VkImageMemoryBarrier, kRtOutputImageCount> barriers{};
    for (int i = 0; i < kRtOutputImageCount; ++i) {
        barriers[i] = vk_color_image_barrier(vk_rt_output.image[i], VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL,
                                             0, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT);
    }
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR, 0,
                         0, nullptr, 0, nullptr, uint32_t(barriers.size()), barriers.data());
    return vk_submit_one_time_commands(commands, "vk_rt_ensure_output_image", false);
}

void ForgetHistory() {
    vk_rt_temporal.history_index = 0;
    vk_rt_temporal.history_valid = false;
    vk_rt_temporal.reset_pending = true;
}

}  // namespace

bool vk_rt_ensure_output_image() {
    const uint32_t width = uint32_t(std::max(display.config.videoWidth, 1));
    const uint32_t height = uint32_t(std::max(display.config.videoHeight, 1));
    RtBudgetState& budget = vk_rt_dispatch_state.budget;
    const RtTraceSize trace = rtx_trace_size(vk_rt_budget_settings(), budget.resolution_current, width, height);
    budget.resolution_current = trace.scale;

    vk_rt_output_images& out = vk_rt_output;
    if (out.image[kRtTracedColorImage] && out.image[1] && out.image[2] && trace.width == out.width &&
        trace.height == out.height)
        return true;
    if (AnyImage() && !vk_rt_wait_gpu("RT output resize")) return false;
    vk_rt_destroy_output_images();
    vk_rt_scene.descriptors_written = false;
    vk_rt_dispatch_state.dispatched = false;

    for (int i = 0; i < kRtOutputImageCount; ++i) {
        if (!CreateImage(i, trace.width, trace.height)) {
            vk_rt_destroy_output_images();
            return false;
        }
    }
    if (!MoveToGeneral()) {
        vk_rt_destroy_output_images();
        return false;
    }
    out.width = trace.width;
    out.height = trace.height;
    vk_rt_dispatch_state.trace_width = trace.width;
    vk_rt_dispatch_state.trace_height = trace.height;
    ForgetHistory();
    vk_rt_dispatch_state.validation_printed = false;
    return true;
}

void vk_rt_destroy_output_images() {
    vk_rt_output_images& out = vk_rt_output;
    for (int i : {1, 2, kRtTracedColorImage}) {
        if (out.view[i]) vkDestroyImageView(vk.device, out.view[i], nullptr);
        if (out.image[i]) vkDestroyImage(vk.device, out.image[i], nullptr);
        if (out.memory[i]) vkFreeMemory(vk.device, out.memory[i], nullptr);
        out.view[i] = VK_NULL_HANDLE;
        out.image[i] = VK_NULL_HANDLE;
        out.memory[i] = VK_NULL_HANDLE;
    }
    out.width = out.height = 0;
    ForgetHistory();
}
