/*
 * Checks how result codes turn into text and which formats count as blue-first, comparing both
 * lookups with literal expectations.
 */
#include <gtest/gtest.h>

#include "renderer/vulkan/api/formats.h"
#include "renderer/vulkan/api/result.h"

namespace {

TEST(VulkanResultNames, NamesEnumerantsAndFormatsOtherCodes) {
    EXPECT_STREQ(vk_result_name(VK_SUCCESS), "VK_SUCCESS");
    EXPECT_STREQ(vk_result_name(VK_ERROR_FRAGMENTED_POOL), "VK_ERROR_FRAGMENTED_POOL");
    EXPECT_STREQ(vk_result_name(VK_ERROR_OUT_OF_DATE_KHR), "VK_ERROR_OUT_OF_DATE_KHR");
    EXPECT_STREQ(vk_result_name(VK_PIPELINE_COMPILE_REQUIRED_EXT), "VK_PIPELINE_COMPILE_REQUIRED_EXT");
    // Codes without an enumerant come back as "code" and the signed decimal number, so -1000 must
    // keep its minus sign.
    EXPECT_STREQ(vk_result_name(static_cast<VkResult>(42)), "code 42");
    EXPECT_STREQ(vk_result_name(static_cast<VkResult>(-1000)), "code -1000");
}

TEST(VulkanFormats, BlueFirstFormatsAreSwappedOnReadBack) {
    for (const VkFormat format : {VK_FORMAT_B4G4R4A4_UNORM_PACK16, VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_B8G8R8A8_SRGB}) {
        // The format is streamed as its number, which tells which pass of the loop failed.
        EXPECT_TRUE(vk_format_is_bgr(format)) << format;
    }
    // 46 and 47 are the scaled forms, which the read-back never meets.
    for (const VkFormat format : {VK_FORMAT_B8G8R8A8_USCALED, VK_FORMAT_B8G8R8A8_SSCALED, VK_FORMAT_R8G8B8A8_UNORM}) {
        EXPECT_FALSE(vk_format_is_bgr(format)) << format;
    }
}

}  // namespace
