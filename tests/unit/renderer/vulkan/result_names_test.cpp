#include <gtest/gtest.h>

#include "renderer/vulkan/api/result.h"

namespace {

TEST(VulkanResultNames, NamesEnumerantsAndFormatsOtherCodes) {
    EXPECT_STREQ(vk_result_name(VK_SUCCESS), "VK_SUCCESS");
    EXPECT_STREQ(vk_result_name(VK_ERROR_FRAGMENTED_POOL), "VK_ERROR_FRAGMENTED_POOL");
    EXPECT_STREQ(vk_result_name(VK_ERROR_OUT_OF_DATE_KHR), "VK_ERROR_OUT_OF_DATE_KHR");
    EXPECT_STREQ(vk_result_name(VK_PIPELINE_COMPILE_REQUIRED_EXT), "VK_PIPELINE_COMPILE_REQUIRED_EXT");
    EXPECT_STREQ(vk_result_name(static_cast<VkResult>(42)), "code 42");
    EXPECT_STREQ(vk_result_name(static_cast<VkResult>(-1000)), "code -1000");
}

}  // namespace
