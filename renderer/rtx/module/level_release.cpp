#include "renderer/rtx/module/level_release.h"

#include "renderer/rtx/draw/portal_views.h"
#include "renderer/rtx/raytrace/dispatch.h"
#include "renderer/rtx/spine/upload_stream.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/resources/textures.h"

void rtx_begin_level_release(bool device_stays) {
    vk_wait_device_idle();
    if (device_stays) {
        rtx_reset_staging_commands();
        vk_destroy_sync_primitives();
    }
    // The tracer's descriptor sets and the portal view copy's hold samplers of the cache, which go next.
    vk_rt_shutdown();
    rtx_destroy_portal_view_copy();
    vk_destroy_samplers();
}

void rtx_end_level_release(bool device_stays) {
    if (device_stays) vk_create_sync_primitives();
}
