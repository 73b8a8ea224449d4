/*
 * Negative results end in R_Fatal; positive codes such as VK_TIMEOUT pass.
 */
#include "renderer/common/engine/services.h"
#include "renderer/vulkan/api/result.h"

void vk_check(VkResult result, const char* call) {
    if (result < 0) R_Fatal("Vulkan: %s returned %s", call, vk_result_name(result));
}
