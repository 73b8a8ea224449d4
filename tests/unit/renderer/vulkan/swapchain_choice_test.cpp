/*
 * Tests the rules that turn what a Vulkan surface and device offer into swapchain settings, and
 * those that steer a frame through acquire, present and timing. Most are plain functions fed with
 * hand-made capabilities and result codes, so no window or device is needed. The acquire loop
 * works through vk_image_source instead: ScriptedImages plays back results and counts calls, which
 * lets the tests check the outcome as well as how often the loop tried or rebuilt.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/frame/frame_rules.h"

namespace {

constexpr VkColorSpaceKHR kSrgb = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
constexpr VkColorSpaceKHR kHdr10 = VK_COLOR_SPACE_HDR10_ST2084_EXT;

TEST(VulkanSwapchainFormat, PresentBitsChooseTheCandidatePair) {
    struct Case {
        int bits;
        VkFormat first, second;
    };
    // Order matters as well as content: 24 and 8 give the same two formats, but reversed. 29 still
    // takes an eight-bit pair, and 30 the ten-bit one.
    for (const Case& c : {Case{30, VK_FORMAT_A2B10G10R10_UNORM_PACK32, VK_FORMAT_A2R10G10B10_UNORM_PACK32},
                          Case{24, VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_B8G8R8A8_UNORM},
                          Case{29, VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_B8G8R8A8_UNORM},
                          Case{16, VK_FORMAT_R5G6B5_UNORM_PACK16, VK_FORMAT_B5G6R5_UNORM_PACK16},
                          Case{8, VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM}}) {
        VkFormat first{}, second{};
        vk_present_format_pair(c.bits, &first, &second);
        EXPECT_EQ(first, c.first) << c.bits;
        EXPECT_EQ(second, c.second) << c.bits;
    }
}

TEST(VulkanSwapchainFormat, SurfaceOrderDecides) {
    const VkFormat tenBits[2] = {VK_FORMAT_A2B10G10R10_UNORM_PACK32, VK_FORMAT_A2R10G10B10_UNORM_PACK32};
    const std::vector<VkSurfaceFormatKHR> onlyBgra = {{VK_FORMAT_B8G8R8A8_SRGB, kSrgb},
                                                      {VK_FORMAT_B8G8R8A8_UNORM, kSrgb}};
    // Neither ten-bit candidate is offered, so the present format falls back to the base. The base
    // skips the _SRGB entry although it comes first.
    vk_format_choice choice = vk_choose_formats(onlyBgra, tenBits);
    EXPECT_EQ(choice.base.format, VK_FORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(choice.present.format, VK_FORMAT_B8G8R8A8_UNORM);

    const VkFormat eightBits[2] = {VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_B8G8R8A8_UNORM};
    const std::vector<VkSurfaceFormatKHR> mixed = {{VK_FORMAT_A2B10G10R10_UNORM_PACK32, kHdr10},
                                                   {VK_FORMAT_B8G8R8A8_UNORM, kSrgb},
                                                   {VK_FORMAT_R8G8B8A8_UNORM, kSrgb}};
    // The candidates name RGBA first, yet BGRA wins because the surface lists it earlier. The
    // HDR10 entry ahead of both matches neither candidate.
    choice = vk_choose_formats(mixed, eightBits);
    EXPECT_EQ(choice.base.format, VK_FORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(choice.present.format, VK_FORMAT_B8G8R8A8_UNORM);

    const std::vector<VkSurfaceFormatKHR> anything = {{VK_FORMAT_UNDEFINED, kSrgb}};
    // A lone VK_FORMAT_UNDEFINED means the surface accepts any format, so the first candidate can
    // be used for presenting.
    choice = vk_choose_formats(anything, tenBits);
    EXPECT_EQ(choice.base.format, VK_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(choice.present.format, VK_FORMAT_A2B10G10R10_UNORM_PACK32);

    vk_surface_format hdr{};
    EXPECT_TRUE(vk_find_hdr10_format(mixed, &hdr));
    EXPECT_EQ(hdr.format, VK_FORMAT_A2B10G10R10_UNORM_PACK32);
    EXPECT_FALSE(vk_find_hdr10_format(onlyBgra, &hdr));
}

TEST(VulkanSwapchainMode, SwapIntervalChoosesAmongOfferedModes) {
    using Modes = std::vector<VkPresentModeKHR>;
    const Modes all = {VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_FIFO_RELAXED_KHR, VK_PRESENT_MODE_MAILBOX_KHR,
                       VK_PRESENT_MODE_IMMEDIATE_KHR};
    const Modes noMailbox = {VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_FIFO_RELAXED_KHR};
    const Modes fifoOnly = {VK_PRESENT_MODE_FIFO_KHR};
    struct Case {
        int interval;
        const Modes& modes;
        VkPresentModeKHR chosen;
    };
    // Interval 2 prefers mailbox and 0 prefers immediate. Lacking those, the choice goes to
    // relaxed FIFO and then to plain FIFO, the one mode Vulkan requires every surface to support.
    for (const Case& c :
         {Case{2, all, VK_PRESENT_MODE_MAILBOX_KHR}, Case{2, noMailbox, VK_PRESENT_MODE_FIFO_RELAXED_KHR},
          Case{2, fifoOnly, VK_PRESENT_MODE_FIFO_KHR}, Case{1, all, VK_PRESENT_MODE_FIFO_RELAXED_KHR},
          Case{0, all, VK_PRESENT_MODE_IMMEDIATE_KHR}, Case{0, noMailbox, VK_PRESENT_MODE_FIFO_RELAXED_KHR},
          Case{0, fifoOnly, VK_PRESENT_MODE_FIFO_KHR}}) {
        EXPECT_EQ(vk_choose_present_mode(c.interval, c.modes), c.chosen) << c.interval;
    }
    EXPECT_STREQ(vk_present_mode_name(VK_PRESENT_MODE_FIFO_RELAXED_KHR), "FIFO_RELAXED");
    // An unknown present mode is printed in hexadecimal, but an unknown colour space in decimal.
    EXPECT_STREQ(vk_present_mode_name(static_cast<VkPresentModeKHR>(0x77)), "mode#77");
    EXPECT_STREQ(vk_color_space_name(kHdr10), "VK_COLOR_SPACE_HDR10_ST2084_EXT");
    EXPECT_STREQ(vk_color_space_name(VK_COLOR_SPACE_DOLBYVISION_EXT), "colorspace#1000104009");
}

TEST(VulkanSwapchainSize, ImageCountAndExtentFollowTheSurface) {
    VkSurfaceCapabilitiesKHR surface{};
    surface.minImageCount = 2;
    surface.maxImageCount = 3;
    surface.minImageExtent = {1, 1};
    surface.maxImageExtent = {4096, 4096};
    surface.currentExtent = {800, 600};
    EXPECT_EQ(vk_choose_image_count(surface, VK_PRESENT_MODE_MAILBOX_KHR), 3u);
    // Zero means no upper limit in Vulkan, not a limit of zero images.
    surface.maxImageCount = 0;
    EXPECT_EQ(vk_choose_image_count(surface, VK_PRESENT_MODE_FIFO_KHR), 4u);
    EXPECT_EQ(vk_choose_image_count(surface, VK_PRESENT_MODE_IMMEDIATE_KHR), 3u);
    surface.minImageCount = 10;
    surface.maxImageCount = 12;
    // FIFO gave 4 images for a minimum of 2, but gives 10 here and not 12: the extra images are
    // not simply added to the minimum.
    EXPECT_EQ(vk_choose_image_count(surface, VK_PRESENT_MODE_FIFO_KHR), 10u);

    const VkExtent2D window = {640, 480};
    EXPECT_EQ(vk_choose_extent(surface, window).width, 800u);
    // This special value says the surface takes its size from the swapchain, so the window's size
    // is used, held within the surface's limits: a width of 640 becomes 500 once the maximum is
    // 500.
    surface.currentExtent = {UINT32_MAX, UINT32_MAX};
    EXPECT_EQ(vk_choose_extent(surface, window).height, 480u);
    surface.maxImageExtent = {500, 400};
    EXPECT_EQ(vk_choose_extent(surface, window).width, 500u);
    // The zero maximum overrides the minimum of 1, so the result can be an empty extent.
    surface.maxImageExtent = {0, 0};
    EXPECT_EQ(vk_choose_extent(surface, window).width, 0u);
}

TEST(VulkanSwapchainChoices, CompositeAlphaHdrLevelsAndSamples) {
    // Post-multiplied has the lower bit value, so the choice follows a set preference, not the
    // lowest bit offered.
    EXPECT_EQ(
        vk_choose_composite_alpha(VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR | VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR),
        VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR);
    EXPECT_EQ(vk_choose_composite_alpha(0), VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR);

    // A fourth argument of 0 leaves the first as the maximum, while 600 below replaces 1000. The
    // frame average is held to the content level, so 500 becomes 300.
    const vk_hdr_levels levels = vk_hdr_metadata_levels(1000, 300, 500, 0);
    EXPECT_FLOAT_EQ(levels.max_luminance, 1000);
    EXPECT_FLOAT_EQ(levels.max_content_light_level, 300);
    EXPECT_FLOAT_EQ(levels.max_frame_average_light_level, 300);
    EXPECT_FLOAT_EQ(vk_hdr_metadata_levels(1000, 1000, 400, 600).max_luminance, 600);

    const VkSampleCountFlags oneAndFour = VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_4_BIT;
    EXPECT_EQ(vk_choose_sample_count(0, oneAndFour), VK_SAMPLE_COUNT_1_BIT);
    // Zero asks for a single sample, but 1 is raised to 2. Other requests round down to a count on
    // offer: 3 gives 2 even though 4 is available, and 8 gives 4.
    EXPECT_EQ(vk_choose_sample_count(1, oneAndFour | VK_SAMPLE_COUNT_2_BIT), VK_SAMPLE_COUNT_2_BIT);
    EXPECT_EQ(vk_choose_sample_count(3, oneAndFour | VK_SAMPLE_COUNT_2_BIT), VK_SAMPLE_COUNT_2_BIT);
    EXPECT_EQ(vk_choose_sample_count(8, oneAndFour), VK_SAMPLE_COUNT_4_BIT);
    EXPECT_EQ(vk_choose_sample_count(2, VK_SAMPLE_COUNT_1_BIT), VK_SAMPLE_COUNT_1_BIT);
}

TEST(VulkanFrameRules, AcquireAndPresentResults) {
    EXPECT_EQ(vk_classify_acquire(VK_SUCCESS), vk_acquire_outcome::kAcquired);
    // A suboptimal acquire has still delivered an image, so the frame uses it; the same code at
    // present leads to a restart.
    EXPECT_EQ(vk_classify_acquire(VK_SUBOPTIMAL_KHR), vk_acquire_outcome::kAcquired);
    EXPECT_EQ(vk_classify_acquire(VK_TIMEOUT), vk_acquire_outcome::kNoImage);
    EXPECT_EQ(vk_classify_acquire(VK_NOT_READY), vk_acquire_outcome::kNoImage);
    EXPECT_EQ(vk_classify_acquire(VK_ERROR_OUT_OF_DATE_KHR), vk_acquire_outcome::kRestart);
    EXPECT_EQ(vk_classify_acquire(VK_ERROR_DEVICE_LOST), vk_acquire_outcome::kFatal);

    EXPECT_EQ(vk_classify_present(VK_SUCCESS), vk_present_outcome::kAdvance);
    EXPECT_EQ(vk_classify_present(VK_SUBOPTIMAL_KHR), vk_present_outcome::kRestart);
    EXPECT_EQ(vk_classify_present(VK_ERROR_OUT_OF_DATE_KHR), vk_present_outcome::kRestart);
    EXPECT_EQ(vk_classify_present(VK_ERROR_DEVICE_LOST), vk_present_outcome::kDeviceLost);
    EXPECT_EQ(vk_classify_present(VK_ERROR_SURFACE_LOST_KHR), vk_present_outcome::kFatal);
    EXPECT_EQ(vk_next_frame_index(0), 1u);
    EXPECT_EQ(vk_next_frame_index(1), 0u);
}

/// A swapchain that answers each try from a script, and has an image for every try past its end.
class ScriptedImages final : public vk_image_source {
public:
    ScriptedImages(std::vector<VkResult> script, bool rebuilds) : script_(std::move(script)), rebuilds_(rebuilds) {}
    int32_t acquire() override {
        const size_t attempt = tries++;
        return attempt < script_.size() ? script_[attempt] : VK_SUCCESS;
    }
    // Counted even when it reports failure, so the cases can tell a refused rebuild from none at
    // all.
    bool restart(int32_t) override {
        ++restarts;
        return rebuilds_;
    }
    size_t tries = 0;
    int restarts = 0;

private:
    std::vector<VkResult> script_;
    bool rebuilds_;
};

TEST(VulkanFrameRules, AFrameTriesForAnImageAtMostTwice) {
    using enum vk_acquire_outcome;
    constexpr VkResult kTimeout = VK_TIMEOUT, kOutOfDate = VK_ERROR_OUT_OF_DATE_KHR, kLost = VK_ERROR_DEVICE_LOST;
    constexpr bool kOffScreen = true, kIntoSwapchain = false;
    struct Case {
        const char* what;
        std::vector<VkResult> script;
        bool off_screen;
        bool rebuilds;
        vk_acquire_outcome outcome;
        // The code of the last acquire, even where a restart followed it.
        VkResult result;
        size_t tries;
        int restarts;
    };
    // A timeout earns a second try only when the frame goes into the swapchain. Out of date calls
    // restart, and a successful rebuild allows a second try. If the second try is out of date
    // after a timeout, the rebuild still happens but no third try follows, so the frame has no
    // image. Out of date again right after a rebuild is fatal, with no further restart.
    const Case cases[] = {
        // A window hidden after the frame looked: no image comes for a long while, and the frame goes on.
        {"no image for long", {kTimeout, kTimeout, kTimeout, kTimeout}, kIntoSwapchain, true, kNoImage, kTimeout, 2, 0},
        {"an image at the second try", {kTimeout}, kIntoSwapchain, true, kAcquired, VK_SUCCESS, 2, 0},
        {"off-screen, no image", {kTimeout, kTimeout}, kOffScreen, true, kNoImage, kTimeout, 1, 0},
        {"suboptimal", {VK_SUBOPTIMAL_KHR}, kOffScreen, true, kAcquired, VK_SUBOPTIMAL_KHR, 1, 0},
        {"out of date, rebuilt", {kOutOfDate}, kOffScreen, true, kAcquired, VK_SUCCESS, 2, 1},
        {"out of date twice", {kOutOfDate, kOutOfDate}, kIntoSwapchain, true, kFatal, kOutOfDate, 2, 1},
        {"out of date, not rebuilt yet", {kOutOfDate}, kIntoSwapchain, false, kNoImage, kOutOfDate, 1, 1},
        {"no image, then out of date", {kTimeout, kOutOfDate}, kIntoSwapchain, true, kNoImage, kOutOfDate, 2, 1},
        {"device lost", {kLost}, kIntoSwapchain, true, kFatal, kLost, 1, 0},
    };
    for (const Case& test : cases) {
        ScriptedImages images(test.script, test.rebuilds);
        const vk_acquisition acquisition = vk_acquire_within_bound(images, test.off_screen);
        EXPECT_EQ(acquisition.outcome, test.outcome) << test.what;
        EXPECT_EQ(acquisition.result, test.result) << test.what;
        EXPECT_EQ(images.tries, test.tries) << test.what;
        EXPECT_EQ(images.restarts, test.restarts) << test.what;
    }
}

TEST(VulkanFrameRules, TimestampIntervalsWrapWithinTheirValidBits) {
    // 2000 ticks of 1 ns each are 0.002 ms.
    EXPECT_DOUBLE_EQ(vk_timestamp_interval_ms(1000, 3000, 64, 1.0f), 0.002);
    // 36 valid bits: a counter that wrapped still measures forwards.
    const uint64_t wrapPoint = uint64_t{1} << 36;
    // The difference is taken modulo 2^36: 500000 ticks up to the wrap and 500000 after it make
    // 1000000, which at 2 ns each is 2 ms. A plain 64-bit subtraction would give a huge number
    // instead.
    EXPECT_DOUBLE_EQ(vk_timestamp_interval_ms(wrapPoint - 500000, 500000, 36, 2.0f), 2.0);
}

}  // namespace
