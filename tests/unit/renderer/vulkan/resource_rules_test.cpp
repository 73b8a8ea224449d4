// The resource code's decisions that need no device: memory, passes, targets, textures, buffers, the draw area and
// read-back.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "renderer/vulkan/resources/area_rules.h"
#include "renderer/vulkan/resources/buffer_rules.h"
#include "renderer/vulkan/resources/memory_rules.h"
#include "renderer/vulkan/resources/pass_rules.h"
#include "renderer/vulkan/resources/read_back.h"
#include "renderer/vulkan/resources/read_back_rules.h"
#include "renderer/vulkan/resources/target_rules.h"
#include "renderer/vulkan/resources/texture_rules.h"

namespace {

// Typed as VkDeviceSize, so products such as 40 * kMiB are worked out in 64 bits.
constexpr VkDeviceSize kMiB = 1024 * 1024;

// Small requests are raised to 2 MiB and larger ones rounded up to a whole mebibyte: one byte over
// 2 MiB gives 3 MiB, while an exact 24 MiB stays as it is.
TEST(VulkanMemoryRules, StagingBufferIsAtLeastTwoMegabytesInWholeMegabytes) {
    EXPECT_EQ(vk_staging_buffer_size_for(1), 2 * kMiB);
    EXPECT_EQ(vk_staging_buffer_size_for(2 * kMiB), 2 * kMiB);
    EXPECT_EQ(vk_staging_buffer_size_for(2 * kMiB + 1), 3 * kMiB);
    EXPECT_EQ(vk_staging_buffer_size_for(24 * kMiB), 24 * kMiB);
}

// The peak is reached with both allocations live, 100 + 50 = 150 bytes. The release brings the
// live figure to 50 and leaves the peaks alone.
TEST(VulkanMemoryRules, AccountFollowsPeaksAndNeverGoesBelowZero) {
    vk_memory_account account{};
    vk_account_allocation(account, 100, vk_memory_category::kImages);
    vk_account_allocation(account, 50, vk_memory_category::kStaging);
    vk_account_release(account, 100, vk_memory_category::kImages);
    EXPECT_EQ(account.live_bytes, 50u);
    EXPECT_EQ(account.peak_bytes, 150u);
    EXPECT_EQ(account.peak_allocations, 2u);
    EXPECT_EQ(account.category_bytes[size_t(vk_memory_category::kImages)], 0u);
    // More than is live: every figure stops at zero.
    vk_account_release(account, 1000, vk_memory_category::kStaging);
    // The first release already took the 50 live bytes and the one allocation to zero. The figures
    // are unsigned, so a plain subtraction would wrap to a huge number.
    vk_account_release(account, 1000, vk_memory_category::kStaging);
    EXPECT_EQ(account.live_bytes, 0u);
    EXPECT_EQ(account.live_allocations, 0u);
    EXPECT_EQ(account.category_allocations[size_t(vk_memory_category::kStaging)], 0u);
}

// Bit i of the mask allows memory type i. The lowest allowed type that has the wanted properties
// wins, and -1 says that there is none.
TEST(VulkanMemoryRules, MemoryTypeIsTheFirstAllowedWithEveryProperty) {
    VkPhysicalDeviceMemoryProperties memory{};
    memory.memoryTypeCount = 3;
    memory.memoryTypes[0].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    memory.memoryTypes[1].propertyFlags = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    memory.memoryTypes[2].propertyFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    EXPECT_EQ(vk_pick_memory_type(memory, 0b111, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT), 0);
    // Type 0 is device local too, but the mask 0b110 leaves it out, so the search goes on to type
    // 2.
    EXPECT_EQ(vk_pick_memory_type(memory, 0b110, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT), 2);
    EXPECT_EQ(vk_pick_memory_type(memory, 0b111, VK_MEMORY_PROPERTY_HOST_COHERENT_BIT), 1);
    // The only allowed type is not visible to the host, so there is nothing to pick.
    EXPECT_EQ(vk_pick_memory_type(memory, 0b001, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT), -1);
}

TEST(VulkanMemoryRules, LayoutTransitionsTakeTheirAccessFromTheTable) {
    // The contents of an undefined image are discarded, so there is no earlier access to wait for.
    // The second argument replaces the table's stage when it is not 0, as the host stage below
    // shows.
    const vk_layout_access fromUndefined = vk_layout_source_access(VK_IMAGE_LAYOUT_UNDEFINED, 0);
    EXPECT_TRUE(fromUndefined.known);
    EXPECT_EQ(fromUndefined.access, 0u);
    EXPECT_EQ(fromUndefined.stages, VkPipelineStageFlags(VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT));
    EXPECT_EQ(vk_layout_source_access(VK_IMAGE_LAYOUT_UNDEFINED, VK_PIPELINE_STAGE_HOST_BIT).stages,
              VkPipelineStageFlags(VK_PIPELINE_STAGE_HOST_BIT));
    const vk_layout_access toShader = vk_layout_destination_access(VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    EXPECT_EQ(toShader.access, VkAccessFlags(VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_INPUT_ATTACHMENT_READ_BIT));
    // Depth can be written in the early or the late tests, so a transition out of this layout has
    // to wait for both.
    EXPECT_EQ(
        vk_layout_source_access(VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, 0).stages,
        VkPipelineStageFlags(VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT));
    // Neither side knows the general layout; colour attachments are only ever entered.
    EXPECT_FALSE(vk_layout_source_access(VK_IMAGE_LAYOUT_GENERAL, 0).known);
    EXPECT_FALSE(vk_layout_destination_access(VK_IMAGE_LAYOUT_GENERAL).known);
    EXPECT_FALSE(vk_layout_source_access(VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, 0).known);
    // Vulkan does not allow a transition into the undefined layout, so as a destination it is
    // reported as unknown.
    EXPECT_FALSE(vk_layout_destination_access(VK_IMAGE_LAYOUT_UNDEFINED).known);
}

TEST(VulkanPassRules, SceneDependenciesWidenForTheDepthResolveAndTheLiquids) {
    // The first argument stands for the depth resolve and the second for the liquids. Dependency 0
    // leads into the pass and dependency 1 out of it.
    const vk_dependency_set plain = vk_scene_dependencies(false, false);
    // The entries are read by index below, so a wrong count ends the test here.
    ASSERT_EQ(plain.count, 2u);
    EXPECT_EQ(plain.dependencies[0].srcSubpass, VK_SUBPASS_EXTERNAL);
    EXPECT_EQ(plain.dependencies[0].dstStageMask, VkPipelineStageFlags(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT));
    EXPECT_EQ(plain.dependencies[1].dstSubpass, VK_SUBPASS_EXTERNAL);
    EXPECT_EQ(plain.dependencies[1].dependencyFlags, VkDependencyFlags(VK_DEPENDENCY_BY_REGION_BIT));

    const vk_dependency_set widened = vk_scene_dependencies(true, false);
    EXPECT_TRUE(widened.dependencies[0].dstStageMask & VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT);
    EXPECT_TRUE(widened.dependencies[1].dstAccessMask & VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT);
    // The depth resolve widens what the pass waits with, but not the source stage, which is still
    // exactly the fragment shader.
    EXPECT_EQ(widened.dependencies[0].srcStageMask, VkPipelineStageFlags(VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT));

    const vk_dependency_set liquid = vk_scene_dependencies(true, true);
    // With liquids the pass also waits for earlier colour output, and the colour attachment may be
    // read afterwards.
    EXPECT_TRUE(liquid.dependencies[0].srcStageMask & VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    EXPECT_TRUE(liquid.dependencies[1].dstAccessMask & VK_ACCESS_COLOR_ATTACHMENT_READ_BIT);

    EXPECT_EQ(vk_present_dependencies().count, 1u);
    // A shadow map's depth is complete only after the late fragment tests, so whatever follows the
    // pass has to wait for that stage.
    EXPECT_EQ(vk_shadow_dependencies().dependencies[1].srcStageMask,
              VkPipelineStageFlags(VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT));
}

TEST(VulkanPassRules, DepthResolvePassRefusesWhatItCannotCarry) {
    VkSubpassDescription subpass{};
    VkRenderPassCreateInfo info{VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
    info.subpassCount = 1;
    // The create info keeps a pointer, so the change to subpass near the end is seen without
    // setting it again.
    info.pSubpasses = &subpass;
    info.attachmentCount = 4;
    info.dependencyCount = 3;
    // Four attachments and three dependencies are the largest counts accepted; the checks below go
    // one past each.
    EXPECT_EQ(vk_check_resolve_pass(true, &info), VK_SUCCESS);
    // A missing extension, a null description and too many attachments give the same error; too
    // many dependencies or colour attachments give the other one.
    EXPECT_EQ(vk_check_resolve_pass(false, &info), VK_ERROR_EXTENSION_NOT_PRESENT);
    EXPECT_EQ(vk_check_resolve_pass(true, nullptr), VK_ERROR_EXTENSION_NOT_PRESENT);
    info.attachmentCount = 5;
    EXPECT_EQ(vk_check_resolve_pass(true, &info), VK_ERROR_EXTENSION_NOT_PRESENT);
    // Each count is put back within its limit before the next is broken, so every refusal has one
    // cause.
    info.attachmentCount = 4;
    info.dependencyCount = 4;
    EXPECT_EQ(vk_check_resolve_pass(true, &info), VK_ERROR_INITIALIZATION_FAILED);
    info.dependencyCount = 2;
    subpass.colorAttachmentCount = 2;
    EXPECT_EQ(vk_check_resolve_pass(true, &info), VK_ERROR_INITIALIZATION_FAILED);
}

TEST(VulkanTargetRules, ColorFormatFollowsPrecisionThenHdr) {
    constexpr VkFormat base = VK_FORMAT_B8G8R8A8_UNORM;
    // The members stand in the order in which they decide. Rendering straight to the screen keeps
    // the base format, and native HDR outranks the precision.
    struct Case {
        bool off_screen, native_hdr;
        int precision, hdr;
        VkFormat expected;
    };
    // Precision 8 keeps the base format even with hdr 1, while precision 0 hands the choice to
    // hdr: 1 gives sixteen bits a channel, -1 gives four, and 0 the base. Precision 12 with hdr 0
    // also ends at the base.
    const Case cases[] = {
        {false, true, 16, 1, base},
        {true, true, 8, 0, VK_FORMAT_R16G16B16A16_UNORM},
        {true, false, 8, 1, base},
        {true, false, 0, 1, VK_FORMAT_R16G16B16A16_UNORM},
        {true, false, -1, 1, VK_FORMAT_B4G4R4A4_UNORM_PACK16},
        {true, false, 16, 0, VK_FORMAT_R16G16B16A16_UNORM},
        {true, false, 0, -1, VK_FORMAT_B4G4R4A4_UNORM_PACK16},
        {true, false, 0, 0, base},
        {true, false, 12, 0, base},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vk_choose_color_format(base, c.off_screen, c.native_hdr, c.precision, c.hdr), c.expected)
            << c.precision << " " << c.hdr;
    }
}

// The candidates are listed in order of preference. The depth bits choose the first entry, and a
// 32-bit float format stands second in the cases checked.
TEST(VulkanTargetRules, DepthCandidatesFollowStencilAndDepthBits) {
    EXPECT_EQ(vk_depth_format_candidates(true, 24).formats[0], VK_FORMAT_D24_UNORM_S8_UINT);
    EXPECT_EQ(vk_depth_format_candidates(true, 16).formats[0], VK_FORMAT_D16_UNORM_S8_UINT);
    EXPECT_EQ(vk_depth_format_candidates(true, 24).formats[1], VK_FORMAT_D32_SFLOAT_S8_UINT);
    EXPECT_EQ(vk_depth_format_candidates(false, 24).formats[0], VK_FORMAT_X8_D24_UNORM_PACK32);
    EXPECT_EQ(vk_depth_format_candidates(false, 16).formats[0], VK_FORMAT_D16_UNORM);
    EXPECT_EQ(vk_depth_format_candidates(false, 32).formats[1], VK_FORMAT_D32_SFLOAT);
}

TEST(VulkanTargetRules, MenuSoftFocusNeedsFourPixelsEachWay) {
    // The smaller levels are a quarter of the size, and 3 / 4 is 0 in whole numbers, which no
    // image can have as a side.
    EXPECT_FALSE(vk_plan_menu_blur(3, 480).valid);
    EXPECT_FALSE(vk_plan_menu_blur(640, 3).valid);
    const vk_menu_blur_plan plan = vk_plan_menu_blur(641, 481);
    ASSERT_TRUE(plan.valid);
    // Halves and quarters drop the remainder: 641 gives 320 and 160, and 481 gives 240 and 120.
    // The third level repeats the size of the second.
    EXPECT_EQ(plan.width, (std::array<uint32_t, 3>{320, 160, 160}));
    EXPECT_EQ(plan.height, (std::array<uint32_t, 3>{240, 120, 120}));
}

// The count runs until the shorter side is 1: 64, 32, 16, 8, 4, 2, 1 makes seven levels for 256 by
// 64, whichever side is the longer.
TEST(VulkanTextureRules, LevelCountsStopAtTheShorterSide) {
    EXPECT_EQ(vk_texture_level_count(true, 256, 64), 7u);
    EXPECT_EQ(vk_texture_level_count(true, 64, 256), 7u);
    EXPECT_EQ(vk_texture_level_count(true, 2, 2), 2u);
    EXPECT_EQ(vk_texture_level_count(true, 1, 64), 1u);
    EXPECT_EQ(vk_texture_level_count(false, 256, 256), 1u);
    // An update carries the levels of its area down to 1x1, never more than the image has.
    EXPECT_EQ(vk_update_level_count(4, 4, 9), 3u);
    // Going down to 1x1 from 256 would take nine levels, but the image has seven.
    EXPECT_EQ(vk_update_level_count(256, 64, 7), 7u);
    EXPECT_EQ(vk_update_level_count(16, 16, 1), 1u);
}

TEST(VulkanTextureRules, FormatDependsOnTextureBitsAndAlpha) {
    // Pixels are four bytes with alpha last. The two sets differ only in the second pixel's alpha,
    // 255 against 128.
    const std::vector<uint8_t> opaque = {1, 2, 3, 255, 4, 5, 6, 255};
    const std::vector<uint8_t> translucent = {1, 2, 3, 255, 4, 5, 6, 128};
    // Fully opaque pixels can do with a one-bit alpha and get five bits for each colour. One
    // translucent pixel is enough to move the texture to four bits a channel.
    EXPECT_EQ(vk_choose_texture_format(16, false, opaque), VK_FORMAT_A1R5G5B5_UNORM_PACK16);
    EXPECT_EQ(vk_choose_texture_format(16, false, translucent), VK_FORMAT_B4G4R4A4_UNORM_PACK16);
    // With no pixels to look at, the choice is the format that can hold alpha.
    EXPECT_EQ(vk_choose_texture_format(16, false, {}), VK_FORMAT_B4G4R4A4_UNORM_PACK16);
    EXPECT_EQ(vk_choose_texture_format(0, false, translucent), VK_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(vk_choose_texture_format(32, false, translucent), VK_FORMAT_R8G8B8A8_UNORM);
    // The second argument keeps eight bits a channel even when 16-bit textures are asked for.
    EXPECT_EQ(vk_choose_texture_format(16, true, translucent), VK_FORMAT_R8G8B8A8_UNORM);
}

TEST(VulkanTextureRules, PackingRoundsEachChannelToItsField) {
    const std::vector<uint8_t> rgba = {255, 128, 0, 17};
    uint8_t out[4] = {};
    ASSERT_TRUE(vk_pack_texture_pixels(VK_FORMAT_B4G4R4A4_UNORM_PACK16, rgba, out));
    // Blue 0, green 8 (128/255 of 15, rounded), red 15, alpha 1.
    EXPECT_EQ(out[0] | out[1] << 8, 0x08F1);
    ASSERT_TRUE(vk_pack_texture_pixels(VK_FORMAT_A1R5G5B5_UNORM_PACK16, rgba, out));
    // Green is 128 / 255 of 31, about 15.6, and rounds to 16. The top bit is set although alpha 17
    // would round to 0: this packing always marks the pixel opaque.
    EXPECT_EQ(out[0] | out[1] << 8, 0x8000 | 31 << 10 | 16 << 5 | 0);
    ASSERT_TRUE(vk_pack_texture_pixels(VK_FORMAT_B8G8R8A8_UNORM, rgba, out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0, 128, 255, 17}));
    ASSERT_TRUE(vk_pack_texture_pixels(VK_FORMAT_R8G8B8_UNORM, rgba, out));
    // Three bytes are written for each pixel and alpha is dropped, so the fourth byte of out is
    // not compared.
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{255, 128, 0}));
    // The source already has this layout, so the function reports that it has nothing to pack for
    // it.
    EXPECT_FALSE(vk_pack_texture_pixels(VK_FORMAT_R8G8B8A8_UNORM, rgba, out));
    EXPECT_EQ(vk_packed_pixel_size(VK_FORMAT_R8G8B8A8_UNORM), 4u);
    EXPECT_EQ(vk_packed_pixel_size(VK_FORMAT_A1R5G5B5_UNORM_PACK16), 2u);
}

TEST(VulkanTextureRules, SamplerDescriptionsFollowTheKey) {
    constexpr VkSamplerAddressMode edge = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    const vk_sampler_choice nearest =
        vk_describe_sampler({edge, vk_mag_filter::kNearest, vk_min_mode::kNearest, 0, 1}, 8);
    ASSERT_TRUE(nearest.valid_mag && nearest.valid_min);
    // Without mipmaps the level of detail stops at 0.25. That rounds to level 0, yet is above
    // zero, so the minifying filter can still come into use.
    EXPECT_EQ(nearest.info.maxLod, 0.25f);
    EXPECT_EQ(nearest.info.anisotropyEnable, VK_FALSE);

    const vk_sampler_choice trilinear = vk_describe_sampler(
        {VK_SAMPLER_ADDRESS_MODE_REPEAT, vk_mag_filter::kLinear, vk_min_mode::kLinearMipLinear, 0, 0}, 8);
    EXPECT_EQ(trilinear.info.mipmapMode, VK_SAMPLER_MIPMAP_MODE_LINEAR);
    EXPECT_EQ(trilinear.info.maxLod, VK_LOD_CLAMP_NONE);
    EXPECT_EQ(trilinear.info.anisotropyEnable, VK_TRUE);
    // The level is the device limit passed as the second argument.
    EXPECT_EQ(trilinear.info.maxAnisotropy, 8.0f);
    // Anisotropy needs blended levels, linear magnification, and a level above 1.
    EXPECT_EQ(vk_describe_sampler({edge, vk_mag_filter::kLinear, vk_min_mode::kLinearMipNearest, 0, 0}, 8)
                  .info.anisotropyEnable,
              VK_FALSE);
    // Here the filters qualify, but a level of 1 means no anisotropy, so the feature stays off.
    EXPECT_EQ(vk_describe_sampler({edge, vk_mag_filter::kLinear, vk_min_mode::kLinearMipLinear, 0, 0}, 1)
                  .info.anisotropyEnable,
              VK_FALSE);
    // The fourth key member limits sampling to the first two levels by setting the greatest level
    // of detail to 1.
    EXPECT_EQ(vk_describe_sampler({edge, vk_mag_filter::kLinear, vk_min_mode::kNearestMipLinear, 1, 1}, 1).info.maxLod,
              1.0f);
    // Values outside the enumerations are reported by a flag for each filter, so the caller can
    // tell which one was wrong.
    EXPECT_FALSE(vk_describe_sampler({edge, vk_mag_filter(2), vk_min_mode::kLinear, 0, 0}, 1).valid_mag);
    EXPECT_FALSE(vk_describe_sampler({edge, vk_mag_filter::kLinear, vk_min_mode(6), 0, 0}, 1).valid_min);
}

TEST(VulkanTextureRules, ImagesFillChunksOfTheirTypeInOrder) {
    std::array<vk_image_chunk, 3> chunks{};
    // Chunks 0 and 2 have memory type 1 and chunk 1 has type 2, so a search for type 1 has to step
    // over the middle one.
    chunks[0].allocation = {.size = 1000, .memory_type = 1};
    chunks[0].used = 900;
    chunks[1].allocation = {.size = 1000, .memory_type = 2};
    chunks[2].allocation = {.size = 1000, .memory_type = 1};
    chunks[2].used = 10;
    const VkMemoryRequirements small = {.size = 60, .alignment = 64, .memoryTypeBits = 0};
    // 900 aligns to 960, and 960 + 60 is past the end: the third chunk takes it at 64.
    const vk_chunk_place place = vk_place_image(chunks, 1, small);
    EXPECT_EQ(place.chunk, 2u);
    // The used 10 bytes round up to the alignment of 64, and 64 + 60 = 124 fits easily within
    // 1000.
    EXPECT_EQ(place.offset, 64u);
    EXPECT_EQ(vk_place_image(chunks, 2, small).chunk, 1u);
    // An index equal to the number of chunks means that none fits; no chunk here has memory type
    // 3.
    EXPECT_EQ(vk_place_image(chunks, 3, small).chunk, 3u);
    // An image larger than a chunk gets a chunk of its own size.
    EXPECT_EQ(vk_new_chunk_size({.size = 40 * kMiB, .alignment = 4096}, 32 * kMiB), 40 * kMiB);
    // Ordinary images get the standard chunk size, so later ones can share the chunk.
    EXPECT_EQ(vk_new_chunk_size(small, 32 * kMiB), 32 * kMiB);
}

TEST(VulkanTextureRules, KeysAndAddressModes) {
    // The first flag wins over the second: with both set, the border mode is chosen.
    EXPECT_EQ(vk_address_mode(true, true), VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER);
    EXPECT_EQ(vk_address_mode(false, true), VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE);
    EXPECT_EQ(vk_address_mode(false, false), VK_SAMPLER_ADDRESS_MODE_REPEAT);
    const vk_texture_filter filter = {vk_min_mode::kNearestMipLinear, vk_mag_filter::kNearest};
    // A texture without mipmaps ignores the given filter: it gets linear filtering both ways, and
    // the last member turns anisotropy off.
    const vk_sampler_key single = vk_texture_sampler_key(VK_SAMPLER_ADDRESS_MODE_REPEAT, false, filter);
    EXPECT_EQ(single,
              (vk_sampler_key{VK_SAMPLER_ADDRESS_MODE_REPEAT, vk_mag_filter::kLinear, vk_min_mode::kLinear, 0, 1}));
    const vk_sampler_key mipmapped = vk_texture_sampler_key(VK_SAMPLER_ADDRESS_MODE_REPEAT, true, filter);
    // With mipmaps the filter's own minifying mode is taken over and anisotropy is allowed again.
    EXPECT_EQ(mipmapped.min_mode, vk_min_mode::kNearestMipLinear);
    EXPECT_EQ(mipmapped.no_anisotropy, 0u);
}

TEST(VulkanTextureRules, FormatNames) {
    EXPECT_STREQ(vk_format_name(VK_FORMAT_B4G4R4A4_UNORM_PACK16), "VK_FORMAT_B4G4R4A4_UNORM_PACK16");
    EXPECT_STREQ(vk_format_name(VK_FORMAT_D32_SFLOAT_S8_UINT), "VK_FORMAT_D32_SFLOAT_S8_UINT");
    // Formats outside the name table are printed as their number in the Vulkan enumeration, where
    // R32_SFLOAT is 100.
    EXPECT_STREQ(vk_format_name(VK_FORMAT_R32_SFLOAT), "#100");
}

TEST(VulkanBufferRules, AppendFitsExactlyAndGrowsToAPowerOfTwo) {
    // Each element takes four bytes: 1000 + 6 * 4 = 1024 ends exactly at the capacity, and that
    // still fits.
    const vk_append_place exact = vk_plan_append(1000, 6, 1024);
    EXPECT_TRUE(exact.fits);
    EXPECT_EQ(exact.end, 1024u);
    // One more element ends at 1028, so the buffer has to grow to the next power of two, 2048.
    const vk_append_place over = vk_plan_append(1000, 7, 1024);
    EXPECT_FALSE(over.fits);
    EXPECT_EQ(over.growth, 2048u);
    // An end past 32 bits is never taken as a fit.
    EXPECT_FALSE(vk_plan_append(UINT32_MAX - 3, 2, UINT64_MAX).fits);
    // The start alone is already past 32 bits, so it is refused even with the largest capacity.
    EXPECT_FALSE(vk_plan_append(VkDeviceSize{1} << 33, 1, UINT64_MAX).fits);
    // Zero is answered with 1, the smallest power of two, so a size is never 0.
    EXPECT_EQ(vk_power_of_two_at_least(0), 1u);
    EXPECT_EQ(vk_power_of_two_at_least(4 * kMiB + 1), 8 * kMiB);
}

// An unscaled 640 by 480 view with three-dimensional drawing and no scissor, so each test changes
// only the members it is about.
vk_view_area Area(vk_rect viewport) {
    return {.two_d = false,
            .viewport = viewport,
            .scissor = {},
            .use_scissor = false,
            .render_width = 640,
            .render_height = 480,
            .scale_x = 1,
            .scale_y = 1,
            .video_height = 480};
}

TEST(VulkanAreaRules, ViewportTurnsOverAndScales) {
    vk_view_area area = Area({10, 20, 300, 200});
    // The view's y counts from the bottom and the result's from the top: 480 - 20 - 200 = 260.
    EXPECT_EQ(vk_viewport_rect(area), (vk_rect{10, 260, 300, 200}));
    area.scale_x = area.scale_y = 0.5f;
    // Scaling comes before the turn: the top edge at 220 becomes 110, and 480 - 110 = 370.
    EXPECT_EQ(vk_viewport_rect(area), (vk_rect{5, 370, 150, 100}));
    // Two-dimensional drawing ignores both viewport and scale and covers the whole render area.
    area.two_d = true;
    EXPECT_EQ(vk_viewport_rect(area), (vk_rect{0, 0, 640, 480}));
}

TEST(VulkanAreaRules, ScissorStaysInsideTheRenderArea) {
    // Left of the render area: x is raised to 0 and the width kept, as it still ends inside.
    EXPECT_EQ(vk_scissor_rect(Area({-50, 0, 300, 480})), (vk_rect{0, 0, 300, 480}));
    // 500 + 300 runs past the width of 640, so the rectangle is cut to the 140 that are left.
    EXPECT_EQ(vk_scissor_rect(Area({500, 0, 300, 480})), (vk_rect{500, 0, 140, 480}));
    vk_view_area scissored = Area({0, 0, 640, 480});
    scissored.use_scissor = true;
    scissored.scissor = {10, 20, 100, 50};
    // An active scissor replaces the viewport and is turned over in the same way: 480 - 20 - 50 =
    // 410.
    EXPECT_EQ(vk_scissor_rect(scissored), (vk_rect{10, 410, 100, 50}));
}

TEST(VulkanAreaRules, TwoDimensionalTransformCoversTheVideoSize) {
    float m[16];
    vk_two_d_transform(640, 480, m);
    // Applies the matrix to a point with z 0 and w 1. The matrix is stored by columns, so 12 and
    // 13 hold the translation.
    const auto apply = [&m](float x, float y) {
        return std::array<float, 2>{m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
    };
    // The origin goes to (-1, -1), which is the top left corner in Vulkan, so y grows downwards on
    // screen without a further turn.
    EXPECT_EQ(apply(0, 0), (std::array<float, 2>{-1, -1}));
    EXPECT_EQ(apply(640, 480), (std::array<float, 2>{1, 1}));
    EXPECT_EQ(m[15], 1.0f);
}

TEST(VulkanAreaRules, ViewTransformTurnsTheProjectionsYOver) {
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float projection[16];
    // Sixteen different values show any element that ends up in the wrong place.
    for (int i = 0; i < 16; ++i) projection[i] = float(i + 1);
    float out[16];
    vk_view_transform(identity, projection, out);
    // In column order the y row is at indices 1, 5, 9 and 13; just these change sign.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], i % 4 == 1 ? -projection[i] : projection[i]) << i;
    float scaled[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    // With the roles exchanged, the first matrix has to come through as well: its 2 stays in x and
    // becomes -2 in y.
    vk_view_transform(scaled, identity, out);
    EXPECT_EQ(out[0], 2.0f);
    EXPECT_EQ(out[5], -2.0f);
}

TEST(VulkanDrawAreaRules, ProjectionDepthIsTurnedIntoTheDevicesRange) {
    // A perspective of near 4 and far 1024, as the front end builds it: depth from -1 at the near plane to 1.
    constexpr float n = 4, f = 1024;
    // Stored by columns: elements 10 and 14 make the depth, and the -1 at 11 makes w equal to -z.
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    float reversed[16], forward[16];
    vk_device_depth_projection(projection, true, reversed);
    // Both terms share the divisor f - n = 1020: element 10 is 4 / 1020, about 0.0039, and element
    // 14 is 4096 / 1020, about 4.016.
    EXPECT_FLOAT_EQ(reversed[10], n / (f - n));
    EXPECT_FLOAT_EQ(reversed[14], n * f / (f - n));
    vk_device_depth_projection(projection, false, forward);
    for (const float z : {-n, -f, -100.0f}) {
        // The camera looks along negative z, so w is the positive distance to divide by.
        const float w = -z;
        const float reversed_depth = (reversed[10] * z + reversed[14]) / w;
        const float forward_depth = (forward[10] * z + forward[14]) / w;
        // The two projections must mirror each other at the near plane, at the far plane and in
        // between.
        EXPECT_NEAR(reversed_depth, 1 - forward_depth, 1e-5f) << z;
    }
    // The reversed range puts the near plane at 1 and the far plane at 0, which goes with the
    // greater-or-equal depth test.
    EXPECT_NEAR((reversed[10] * -n + reversed[14]) / n, 1.0f, 1e-5f);
    EXPECT_NEAR((reversed[10] * -f + reversed[14]) / f, 0.0f, 1e-5f);
    // Only the depth row changes.
    for (const int i : {0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15}) EXPECT_EQ(reversed[i], projection[i]) << i;
}

TEST(VulkanReadBackRules, ConvertsFormatsAndTurnsRowsOver) {
    // Two rows of one B4G4R4A4 pixel: blue 15, green 8, red 0; then blue 0, green 0, red 15.
    const uint8_t nibbles[] = {0x05, 0xF8, 0xF5, 0x00};
    uint8_t out[6] = {};
    // The arguments after the pixels are the row pitch, width and height. Four-bit values are
    // multiplied by 16, so 15 becomes 240, not 255, and 8 becomes 128.
    vk_convert_read_back(nibbles, 2, 1, 2, VK_FORMAT_B4G4R4A4_UNORM_PACK16, out);
    // The format keeps blue first, so the swap gives R, G, B; the first output row is the bottom one.
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{240, 0, 0, 0, 128, 240}));

    const uint8_t wide[] = {0x11, 0xAA, 0x22, 0xBB, 0x33, 0xCC, 0x44, 0xDD};
    // Only the high byte of each 16-bit channel is kept: the little-endian pair 0x11, 0xAA gives
    // 0xAA.
    vk_convert_read_back(wide, 8, 1, 1, VK_FORMAT_R16G16B16A16_UNORM, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC}));

    // Rows padded past their pixels are read at their pitch.
    const uint8_t padded[] = {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 0, 0, 0, 0};
    // The pitch is 8 while a pixel takes 4 bytes, so the second row starts at byte 8. It is the
    // bottom row and so comes out first.
    vk_convert_read_back(padded, 8, 1, 2, VK_FORMAT_R8G8B8A8_UNORM, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{5, 6, 7, 1, 2, 3}));
    vk_convert_read_back(padded, 8, 1, 1, VK_FORMAT_B8G8R8A8_UNORM, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{3, 2, 1}));
}

TEST(VulkanReadBackRules, RectanglesMustLieWithinTheSource) {
    // A rectangle of exactly the source's size is accepted; moved by one pixel it ends at 65 and
    // is refused.
    EXPECT_TRUE(vk_rect_within(0, 0, 64, 48, 64, 48));
    EXPECT_FALSE(vk_rect_within(1, 0, 64, 48, 64, 48));
    // An empty rectangle is refused even though it would lie inside.
    EXPECT_FALSE(vk_rect_within(0, 0, 0, 48, 64, 48));
    EXPECT_FALSE(vk_rect_within(65, 0, 1, 1, 64, 48));
    // In 32 bits 1 + UINT32_MAX wraps to 0 and would seem to fit, so the check must not depend on
    // that sum.
    EXPECT_FALSE(vk_rect_within(0, 1, 64, UINT32_MAX, 64, 48));
}

}  // namespace
