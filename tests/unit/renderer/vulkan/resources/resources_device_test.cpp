// The render targets, passes, framebuffers, textures, samplers, descriptors, buffers and read-back of the Vulkan
// back end on a real device, under the validation layer with synchronization checks. Any message fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "tests/unit/renderer/vulkan/resources/device_fixture.h"
#include "tests/unit/renderer/vulkan/resources/stand_ins.h"

namespace {

// Tests the resource half of the Vulkan back end by calling its real functions and inspecting the
// global vk state they leave. For each test the fixture points the settings at records of its own,
// describes a 64x48 display and makes a fresh device. A test changes settings first, then makes
// targets or uploads images, and often records a frame so that the validation layer sees the
// passes in use. Messages are gathered from the device with Collect, because the fixture checks
// its list only after the device is gone.
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr VkDeviceSize kMiB = 1024 * 1024;

/// The settings the resource code reads, with their values for one test.
struct Setting {
    // Address of the renderer's global pointer, not of a record: SetUp redirects that pointer to
    // an entry of records.
    CvarRecord** record;
    const char* name;
    int value;
};

// The optional effects start switched off, so a test turns on just the ones whose targets it
// examines. Sizes stay small, such as 64 texels for a shadow tile, to keep the device memory low.
const Setting kDefaults[] = {
    {&r_fbo, "r_fbo", 1},
    {&r_bloom, "r_bloom", 0},
    {&r_motionBlur, "r_motionBlur", 0},
    {&r_underwater, "r_underwater", 0},
    {&r_liquid, "r_liquid", 0},
    {&r_depthFade, "r_depthFade", 0},
    {&r_celShadingWorld, "r_celShadingWorld", 0},
    {&r_globalFog, "r_globalFog", 0},
    {&r_shadowCorrectness, "r_shadowCorrectness", 0},
    {&r_dlightShadows, "r_dlightShadows", 0},
    {&r_dlightShadowMaxLights, "r_dlightShadowMaxLights", 4},
    {&r_dlightMode, "r_dlightMode", 1},
    {&r_dlightShadowResolution, "r_dlightShadowResolution", 64},
    {&r_spotShadows, "r_spotShadows", 0},
    {&r_spotShadowMaxLights, "r_spotShadowMaxLights", 4},
    {&r_spotShadowResolution, "r_spotShadowResolution", 64},
    {&r_csmShadows, "r_csmShadows", 0},
    {&r_csmCascadeCount, "r_csmCascadeCount", 2},
    {&r_csmResolution, "r_csmResolution", 128},
    {&r_hdrPrecision, "r_hdrPrecision", 0},
    {&r_hdr, "r_hdr", 0},
    {&r_texturebits, "r_texturebits", 0},
    {&r_ext_texture_filter_anisotropic, "r_ext_texture_filter_anisotropic", 1},
    {&r_ext_max_anisotropy, "r_ext_max_anisotropy", 4},
};
// Entry i backs kDefaults[i]. Static storage keeps the renderer's global pointers valid between
// one test and the next.
CvarRecord records[std::size(kDefaults)];

// Writes both forms of the value, so code reading the integer and code reading the float agree:
// Set(r_fbo, 0) gives 0 and 0.0f. Targets made earlier do not follow the change, so call it before
// StartTargets.
void Set(CvarRecord* record, int value) {
    record->integer = value;
    record->value = float(value);
}

}  // namespace

// GoogleTest finds this by argument-dependent lookup, so it stands outside the unnamed namespace.
// The enums are cast to int because they have no printed form here; a failed comparison of notes
// then shows numbers and the site.
void PrintTo(const TestFrontEnd::ObjectNote& note, std::ostream* out) {
    *out << "{group " << int(note.group) << ", event " << int(note.event) << ", " << note.site << "}";
}

namespace {

class VulkanResources : public testing::Test {
protected:
    // A skip ends SetUp early and the test body does not run, but GoogleTest still calls TearDown,
    // which therefore has to cope with a device that was not fully set up.
    void SetUp() override {
        for (size_t i = 0; i < std::size(kDefaults); ++i) {
            // Assigning a whole record resets the fields that are not named, so nothing an earlier
            // test wrote survives.
            records[i] = {.name = kDefaults[i].name};
            *kDefaults[i].record = &records[i];
            Set(&records[i], kDefaults[i].value);
        }
        display = {};
        display.config.videoWidth = display.captureWidth = display.windowWidth = kWidth;
        display.config.videoHeight = display.captureHeight = display.windowHeight = kHeight;
        display.config.stencilBits = 8;
        display.config.depthBits = 24;
        display.config.maxTextureSize = 2048;
        // Drops the images, retired objects and notes of the previous test. The image pointers in
        // that list pointed into a fixture that no longer exists.
        testFrontEnd = {};
        device = std::make_unique<ResourceDevice>();
        if (!device->missing.empty()) GTEST_SKIP() << device->missing;
        vk.screenmap_width = vk.screenmap_height = 16;
        vk.screenmap_samples = VK_SAMPLE_COUNT_1_BIT;
    }

    void TearDown() override {
        // Retired views and images are destroyed through vk.device, so this has to come before the
        // device goes.
        vk_release_unused_objects(true);
        device.reset();
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(messages.empty()) << messages.front();
    }

    /// Makes the targets, passes and framebuffers as a start-up does, for the settings as they are now.
    void StartTargets(uint32_t swapchainImages = 2) {
        // The flag is copied from the setting before anything is made, since it decides whether
        // the scene gets images of its own or draws into the swapchain.
        vk.fbo = r_fbo->integer;
        device->MakeSwapchainImages(swapchainImages);
        get_depth_format(vk.physical_device);
        vk_create_geometry_buffers(kMiB);
        vk_create_storage_buffer(VkDeviceSize(4) * kStorageBufferSlots);
        // A framebuffer names both a render pass and the image views it draws into, so attachments
        // and passes have to exist before the framebuffers. The restart in the first test destroys
        // them in the reverse order.
        vk_alloc_attachments();
        vk_create_render_passes();
        vk_create_framebuffers();
        vk_alloc_descriptor_sets();
        Collect();
    }

    // Moves the device's messages into the fixture's list, where they outlive the device. Clearing
    // the source keeps a second call from adding the same message twice. Call it after the last
    // work whose messages matter.
    void Collect() {
        if (!device) return;
        messages.insert(messages.end(), device->messages.begin(), device->messages.end());
        device->messages.clear();
    }

    /// The bytes that the last upload copied from, at an offset.
    static std::vector<uint8_t> Staged(VkDeviceSize offset, size_t count) {
        // Reads the mapped staging memory itself, not the image. The bytes hold good only until
        // the next upload writes over them, so check them straight after the upload in question.
        const uint8_t* at = vk.staging_buffer.mapped + offset;
        return {at, at + count};
    }

    /// Hands an image to the back end as the front end does: created, then each level down to 1x1.
    Image& Upload(const char* name, int width, int height, uint32_t flags, const std::vector<ByteColor>& levelColors) {
        // Needs one colour per level. With kImageMipmapped an 8x8 image takes four (8, 4, 2, 1),
        // and 256x64 takes nine, because the short side stays at 1 while the long one keeps
        // halving. Without the flag only the first colour is read.
        Image& image = images.emplace_back();
        image = {
            .name = name, .index = int(testFrontEnd.images.size()), .width = width, .height = height, .flags = flags};
        // The index was taken from the list's size before this push, so it equals the image's
        // position in the list.
        testFrontEnd.images.push_back(&image);
        Backend_CreateTexture(image);
        PixelRect area = {0, 0, width, height};
        for (int level = 0;; ++level) {
            std::vector<ByteColor> texels(size_t(area.width * area.height), levelColors[size_t(level)]);
            Backend_UploadTexture(image, level, area, texels.data(), false);
            if (!(flags & kImageMipmapped) || (area.width == 1 && area.height == 1)) break;
            // Halving rounds down but not below 1: 4x1 is followed by 2x1 and then 1x1, where the
            // loop ends.
            area = {0, 0, std::max(area.width / 2, 1), std::max(area.height / 2, 1)};
        }
        return image;
    }

    std::unique_ptr<ResourceDevice> device;
    // Held by the fixture and not by the device, so that TearDown can still read it after the
    // reset.
    std::vector<std::string> messages;
    // A deque, because the front end's list keeps pointers to these images and tests keep
    // references; adding another image at the end does not move the earlier ones.
    std::deque<Image> images;
};

// Tests for null only. A handle that was destroyed but not cleared would still count as existing.
bool ExistAll(std::initializer_list<uint64_t> handles) {
    for (uint64_t handle : handles) {
        if (!handle) return false;
    }
    return true;
}

// Vulkan handles of different kinds are different types, so each is turned into its 64-bit value
// first; that lets one call mix images, views and descriptor sets.
template <typename... Handles>
bool Exist(Handles... handles) {
    return ExistAll({vk_handle_bits(handles)...});
}

TEST_F(VulkanResources, EveryOffScreenTargetHasMemoryPassAndFramebuffer) {
    for (CvarRecord* on :
         {r_bloom, r_motionBlur, r_underwater, r_liquid, r_depthFade, r_dlightShadows, r_spotShadows, r_csmShadows}) {
        // Every switch is set before StartTargets, because the targets are made for the settings
        // as they stand at that moment.
        Set(on, 1);
    }
    vk.liquid_width = 32;
    vk.liquid_height = 24;
    // Four samples are used only where the device offers them; otherwise the screen map is made
    // with one sample and the rest of the test still applies.
    vk.screenmap_samples =
        (vk_supported_samples & VK_SAMPLE_COUNT_4_BIT) ? VK_SAMPLE_COUNT_4_BIT : VK_SAMPLE_COUNT_1_BIT;
    StartTargets();
    EXPECT_EQ(raisedErrors.count, 0) << raisedErrors.last;

    for (const vk_image_target& bloom : vk.bloom) EXPECT_TRUE(Exist(bloom.image, bloom.view));
    for (const vk_image_target& menu : vk.menu_blur) EXPECT_TRUE(Exist(menu.image, menu.view));
    EXPECT_TRUE(Exist(vk.color.view, vk.depth.view, vk.depth_sample.view, vk.capture.view, vk.motion_blur.view,
                      vk.underwater.view, vk.liquidSnapshot.color.view, vk.screenMap.color.view,
                      vk.screenMap.depth.view));
    // The blur images shrink with the scene: the first is 64 / 2 = 32 wide, and the third is 48 /
    // 4 = 12 high.
    EXPECT_EQ(vk.menu_blur_width[0], uint32_t(kWidth / 2));
    EXPECT_EQ(vk.menu_blur_height[2], uint32_t(kHeight / 4));
    for (const vk_shadow_atlas* atlas : {&vk.dlight, &vk.spot, &vk.csm}) {
        EXPECT_TRUE(Exist(atlas->image, atlas->view, atlas->descriptor));
        EXPECT_TRUE(vk_atlas_ready(*atlas));
    }
    // The tile size and the cascade count come out as set in kDefaults, 64 and 2.
    EXPECT_EQ(vk.dlight.tile_size, 64u);
    EXPECT_EQ(vk.csm.count, 2u);
    EXPECT_GE(vk.image_memory_count, 1u);
    EXPECT_TRUE(vk_depth_texture_ready());

    const vk_render_passes& passes = vk.render_pass;
    EXPECT_TRUE(Exist(passes.main, passes.main_load, passes.post_bloom, passes.bloom_extract, passes.menu_blur,
                      passes.motion_blur, passes.underwater, passes.capture, passes.gamma, passes.screenmap,
                      passes.liquid_snapshot, passes.dlight_shadow));
    for (VkRenderPass blur : passes.blur) EXPECT_TRUE(Exist(blur));
    const vk_framebuffer_set& framebuffers = vk.framebuffers;
    EXPECT_TRUE(Exist(framebuffers.main[0], framebuffers.main_load[0], framebuffers.gamma[0], framebuffers.gamma[1],
                      framebuffers.screenmap, framebuffers.liquid_snapshot, framebuffers.capture,
                      framebuffers.bloom_extract, framebuffers.motion_blur, framebuffers.underwater,
                      framebuffers.dlight_shadow, framebuffers.spot_shadow, framebuffers.csm_shadow));
    for (VkFramebuffer blur : framebuffers.blur) EXPECT_TRUE(Exist(blur));
    for (VkFramebuffer menu : framebuffers.menu_blur) EXPECT_TRUE(Exist(menu));
    // With r_fbo every swapchain image shares the one off-screen scene.
    EXPECT_EQ(framebuffers.main[1], framebuffers.main[0]);
    EXPECT_TRUE(Exist(vk.color_descriptor, vk.motion_blur_descriptor, vk.underwater_descriptor,
                      vk.liquidSnapshot.source_descriptor, vk.liquidSnapshot.color_descriptor,
                      vk.screenMap.color_descriptor, vk.depth_fade_descriptor, vk.bloom_image_descriptor[8],
                      vk.menu_blur_descriptor[2], vk.storage.descriptor, vk.tess[0].uniform_descriptor,
                      vk.tess[1].uniform_descriptor));

    // The scene, interrupted by an atlas and resumed, then the screen map: what the validation layer checks of them.
    device->RunFrame([] {
        // Set by hand, because the begin function linked into these tests does not touch
        // pass_kind, while the atlas functions look at it to decide whether they may interrupt.
        vk.pass_kind = kPassMain;
        vk_begin_render_pass(vk.render_pass.main, vk.framebuffers.main[0], true, kWidth, kHeight);
        // No end call comes before this one: the atlas function has to close the scene's pass
        // itself, since Vulkan allows one open render pass per command buffer. A nested begin
        // would be reported by the validation layer.
        EXPECT_TRUE(vk_begin_dlight_shadow_atlas());
        EXPECT_EQ(vk.pass_kind, kPassDlightShadow);
        EXPECT_EQ(vk.render_width, vk.dlight.width);
        vk_end_render_pass();
        // The atlas left its own kind behind, so the scene's kind is put back before the scene
        // resumes.
        vk.pass_kind = kPassMain;
        // Resumes with the loading variant and without clear values, so what was drawn before the
        // interruption is kept.
        vk_begin_render_pass(vk.render_pass.main_load, vk.framebuffers.main_load[0], false, kWidth, kHeight);
        EXPECT_TRUE(vk_begin_csm_shadow_atlas());
        vk_end_render_pass();
        // 16x16 is the screen map size that SetUp chose.
        vk_begin_render_pass(vk.render_pass.screenmap, vk.framebuffers.screenmap, true, 16, 16);
        vk_end_render_pass();
    });
    // Not from a pass other than the scene's.
    vk.pass_kind = kPassScreenMap;
    // The refusal is a plain false and raises no error.
    EXPECT_FALSE(vk_begin_dlight_shadow_atlas());
    Collect();

    // A restart makes every target again; the atlases keep their sets and move to the next generation.
    const uint32_t generation = vk.dlight.generation;
    const VkDescriptorSet atlasSet = vk.dlight.descriptor;
    // Emptied here so that the list compared below holds the notes of this restart and not those
    // of the start-up.
    testFrontEnd.object_notes.clear();
    // Users go before what they use: framebuffers, then passes, then the images behind them.
    vk_destroy_framebuffers();
    vk_destroy_render_passes();
    vk_destroy_attachments();
    vk_alloc_attachments();
    vk_create_render_passes();
    vk_create_framebuffers();
    // Takes the place of vk_alloc_descriptor_sets on a restart: the sets already exist and are
    // pointed at the new views, which is why the atlas set compares equal afterwards.
    vk_update_attachment_descriptors();
    EXPECT_EQ(vk.dlight.descriptor, atlasSet);
    EXPECT_GT(vk.dlight.generation, generation);
    Collect();

    // Each group is reported under the routine that the lifetime messages name as the site.
    using enum vk_object_group;
    using enum vk_object_event;
    // The comparison covers order and number as well as content. The images are made through
    // vk_alloc_attachments, yet their note names vk_create_attachments, and the descriptor update
    // adds no note.
    const std::vector<TestFrontEnd::ObjectNote> restart = {
        {kFramebuffers, kDestroy, "vk_destroy_framebuffers"}, {kRenderPasses, kDestroy, "vk_destroy_render_passes"},
        {kAttachments, kDestroy, "vk_destroy_attachments"},   {kAttachments, kCreate, "vk_create_attachments"},
        {kRenderPasses, kCreate, "vk_create_render_passes"},  {kFramebuffers, kCreate, "vk_create_framebuffers"},
    };
    EXPECT_EQ(testFrontEnd.object_notes, restart);
}

TEST_F(VulkanResources, MultisampledSceneResolvesItsDepthInThePass) {
    if (!vk.depth_resolve || !(vk_supported_samples & VK_SAMPLE_COUNT_4_BIT)) {
        GTEST_SKIP() << "no multisampled depth resolve";
    }
    // Depth fade samples the scene's depth, so a multisampled scene needs a single-sampled copy of
    // it, held in vk.depth_sample.
    Set(r_depthFade, 1);
    // The sample count must be settled before StartTargets, since images, passes and framebuffers
    // have to agree on it.
    vk.msaa = true;
    vk_raster_samples = VK_SAMPLE_COUNT_4_BIT;
    StartTargets();
    EXPECT_TRUE(Exist(vk.msaa_color.view, vk.depth_sample.view, vk.depth_fade_descriptor));
    // Nothing is drawn: beginning and ending a pass is enough to run its clears, loads, stores and
    // resolves, and so to have their layouts and synchronization checked.
    device->RunFrame([] {
        vk_begin_render_pass(vk.render_pass.main, vk.framebuffers.main[0], true, kWidth, kHeight);
        vk_end_render_pass();
        vk_begin_render_pass(vk.render_pass.main_load, vk.framebuffers.main_load[0], false, kWidth, kHeight);
        vk_end_render_pass();
    });
    // Both values are globals, so they are put back for the tests that follow.
    vk.msaa = false;
    vk_raster_samples = VK_SAMPLE_COUNT_1_BIT;
}

TEST_F(VulkanResources, WithoutOffScreenRenderingTheSceneDrawsIntoTheSwapchain) {
    Set(r_fbo, 0);
    Set(r_spotShadows, 1);
    // Three images, so that a framebuffer at index 2 proves there is one for each swapchain image
    // and not just for the usual two.
    StartTargets(3);
    EXPECT_FALSE(Exist(vk.color.image));
    EXPECT_FALSE(Exist(vk.capture.image));
    EXPECT_TRUE(Exist(vk.depth.view, vk.spot.view, vk.spot.descriptor, vk.framebuffers.spot_shadow));
    EXPECT_FALSE(Exist(vk.render_pass.gamma));
    EXPECT_FALSE(Exist(vk.framebuffers.gamma[0]));
    // The opposite of the off-screen case, where all entries hold the same framebuffer: here each
    // one wraps a different swapchain image.
    EXPECT_NE(vk.framebuffers.main[0], vk.framebuffers.main[1]);
    EXPECT_TRUE(Exist(vk.framebuffers.main[2], vk.framebuffers.main_load[2]));
    EXPECT_FALSE(Exist(vk.color_descriptor));
    // The spotlight pass interrupts the scene, so the scene depth is kept in memory of its own kind.
    for (uint32_t i = 0; i < vk.image_memory_count; ++i) EXPECT_FALSE(vk.image_memory[i].transient) << i;

    // Cleared to a known colour, then read back as RGB rows.
    device->RunFrame([] {
        // Has to match the framebuffer used below, as the frame's image index tells the back end
        // which swapchain image was drawn.
        vk.cmd->swapchain_image_index = 1;
        vk_begin_render_pass(vk.render_pass.main, vk.framebuffers.main[1], true, kWidth, kHeight);
        vk_end_render_pass();
    });
    // Three bytes per pixel and no padding between rows: 64 x 48 x 3 = 9216 bytes.
    std::vector<uint8_t> pixels(size_t(kWidth * kHeight * 3));
    vk_read_pixels(pixels.data(), 0, 0, kWidth, kHeight);
    // The colour is the front end's default clear colour, which this test leaves alone. Three
    // different channel values would reveal swapped red and blue.
    EXPECT_EQ(pixels[0], 64);
    EXPECT_EQ(pixels[1], 128);
    EXPECT_EQ(pixels[2], 255);
    EXPECT_EQ(pixels.back(), 255);
    // The source is back in its own layout: a second read is as good as the first.
    std::vector<uint8_t> corner(4 * 2 * 3);
    // The rectangle covers columns 60 to 63 and rows 46 and 47, so it touches the far edges
    // exactly and must still be accepted.
    vk_read_pixels(corner.data(), kWidth - 4, kHeight - 2, 4, 2);
    // Byte 3 is the red of the second pixel, which shows that pixels are packed at three bytes and
    // not four.
    EXPECT_EQ(corner[3], 64);
    // One column too far: 1 + 64 = 65 is more than the width of 64.
    EXPECT_THROW(vk_read_pixels(corner.data(), 1, 0, kWidth, kHeight), std::runtime_error);
    EXPECT_EQ(raisedErrors.last, "vk_read_pixels(): capture rectangle 1,0 64x48 exceeds 64x48 source");
}

// With shadows and off-screen rendering both off, nothing has to resume the scene, so its depth
// need not outlive the pass and may sit in transient memory. That depth image accounts for the
// single memory block expected here.
TEST_F(VulkanResources, ASceneThatNothingInterruptsDiscardsItsDepth) {
    Set(r_fbo, 0);
    StartTargets();
    // An ASSERT, because the next line reads entry 0.
    ASSERT_EQ(vk.image_memory_count, 1u);
    EXPECT_TRUE(vk.image_memory[0].transient);
    EXPECT_FALSE(Exist(vk.render_pass.dlight_shadow));
    device->RunFrame([] {
        vk_begin_render_pass(vk.render_pass.main, vk.framebuffers.main[0], true, kWidth, kHeight);
        vk_end_render_pass();
    });
}

/// Fills a rectangle of the colour attachment of the pass being recorded.
void FillAttachment(VkClearColorValue color, VkRect2D area) {
    const VkClearAttachment attachment = {VK_IMAGE_ASPECT_COLOR_BIT, 0, {.color = color}};
    const VkClearRect rect = {area, 0, 1};
    // Needs an open render pass but no pipeline, and it touches only the given rectangle of colour
    // attachment 0, on its single layer.
    vkCmdClearAttachments(vk.cmd->command_buffer, 1, &attachment, 1, &rect);
}

TEST_F(VulkanResources, CapturesReadTheCaptureImage) {
    // The capture has a size of its own, and the scene a colour of its own: a read of the wrong image shows.
    constexpr uint32_t kCaptureWidth = 32, kCaptureHeight = 24;
    display.captureWidth = kCaptureWidth;
    display.captureHeight = kCaptureHeight;
    // Red for the scene, a colour the capture does not contain.
    testFrontEnd.clear_color = {1.0f, 0.0f, 0.0f};
    StartTargets();
    // Blue with a green top-left quarter, in the image's rows, which run from the top.
    device->RunFrame([] {
        vk_begin_render_pass(vk.render_pass.main, vk.framebuffers.main[0], true, kWidth, kHeight);
        vk_end_render_pass();
        // Begun without clear values: the first fill below covers the whole area, so no earlier
        // content can show.
        vk_begin_render_pass(vk.render_pass.capture, vk.framebuffers.capture, false, kCaptureWidth, kCaptureHeight);
        FillAttachment({{0.0f, 0.0f, 1.0f, 1.0f}}, {{0, 0}, {kCaptureWidth, kCaptureHeight}});
        // Comes after the blue and overwrites its first 16 columns and 12 rows.
        FillAttachment({{0.0f, 1.0f, 0.0f, 1.0f}}, {{0, 0}, {kCaptureWidth / 2, kCaptureHeight / 2}});
        vk_end_render_pass();
    });
    std::vector<uint8_t> pixels(size_t(kCaptureWidth * kCaptureHeight * 3));
    vk_read_pixels(pixels.data(), 0, 0, kCaptureWidth, kCaptureHeight);
    // RGB rows from the bottom up.
    const auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* pixel = &pixels[(size_t(y) * kCaptureWidth + x) * 3];
        return std::vector<uint8_t>(pixel, pixel + 3);
    };
    const std::vector<uint8_t> blue = {0, 0, 255}, green = {0, 255, 0};
    EXPECT_EQ(at(0, 0), blue);
    EXPECT_EQ(at(kCaptureWidth - 1, kCaptureHeight - 1), blue);
    EXPECT_EQ(at(0, kCaptureHeight - 1), green);
    // The four checks around the centre pin the green edge to the pixel. Row 12 from the bottom is
    // image row 11, the last green one, and column 15 is the last green column; one step right or
    // one step down is blue.
    EXPECT_EQ(at(kCaptureWidth / 2 - 1, kCaptureHeight / 2), green);
    EXPECT_EQ(at(kCaptureWidth / 2, kCaptureHeight / 2), blue);
    EXPECT_EQ(at(kCaptureWidth / 2 - 1, kCaptureHeight / 2 - 1), blue);
    // The capture is all there is to read, not the larger scene.
    EXPECT_THROW(vk_read_pixels(pixels.data(), 0, 0, kWidth, kHeight), std::runtime_error);
    EXPECT_EQ(raisedErrors.last, "vk_read_pixels(): capture rectangle 0,0 64x48 exceeds 32x24 source");
    Collect();
}

// Builds the read-back buffer by hand instead of rendering a cubemap, so the bytes of each face
// are known in advance and only the reading side is under test.
TEST_F(VulkanResources, CubemapFacesAreReadOnlyOnceCopied) {
    get_depth_format(vk.physical_device);
    constexpr uint32_t kFace = 2;
    const uint32_t pixelBytes = vk_format_pixel_size(vk.capture_format);
    // Bytes of one face: 2 x 2 x 4 = 16 with a four-byte format. Face n starts at n times this.
    const VkDeviceSize stride = VkDeviceSize(kFace) * kFace * pixelBytes;
    vk_cubemap_capture& capture = vk.cubemap_capture;
    const VkBufferCreateInfo info = {.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO,
                                     .size = stride * kCubemapFaces,
                                     .usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT};
    VK_CHECK(vkCreateBuffer(vk.device, &info, nullptr, &capture.readback_buffer));
    VkMemoryRequirements requirements{};
    vkGetBufferMemoryRequirements(vk.device, capture.readback_buffer, &requirements);
    // The type has to be allowed by the buffer's requirements and also be visible to the host, as
    // the memory is mapped below. The category is what the account is checked against at the end.
    vk_allocate_memory(capture.readback_allocation, requirements.size,
                       vk_find_memory_type(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT),
                       vk_memory_category::kReadback, nullptr, nullptr);
    VK_CHECK(vkBindBufferMemory(vk.device, capture.readback_buffer, capture.readback_allocation.memory, 0));
    void* mapped = nullptr;
    VK_CHECK(vkMapMemory(vk.device, capture.readback_allocation.memory, 0, VK_WHOLE_SIZE, 0, &mapped));
    capture.readback_ptr = static_cast<uint8_t*>(mapped);
    capture.face_stride = stride;
    capture.face_size = kFace;
    // Each byte holds its own offset, cut to eight bits, so a value read back tells where it came
    // from.
    for (VkDeviceSize i = 0; i < stride * kCubemapFaces; ++i) capture.readback_ptr[i] = uint8_t(i);

    // Filled with a marker, so that a refused read which wrote something anyway would show.
    std::vector<uint8_t> face(kFace * kFace * 3, 0xAB);
    EXPECT_EQ(vk_read_cubemap_face(face.data(), 1, kFace), 0);
    EXPECT_EQ(face[0], 0xAB);
    // Bit n stands for face n. Face 1 is used rather than 0 so that a forgotten face offset gives
    // wrong bytes.
    capture.ready_mask = 1u << 1;
    // Makes the read go through the path for memory that is not coherent, where the host must
    // invalidate its view before it sees the device's writes. The flag is cleared once that is
    // done, as checked below.
    capture.non_coherent = capture.invalidate_pending = true;
    // The face is ready now, so the size alone is the reason for this refusal; in the next call it
    // is the face number, as a cubemap has faces 0 to 5.
    EXPECT_EQ(vk_read_cubemap_face(face.data(), 1, kFace + 1), 0);
    EXPECT_EQ(vk_read_cubemap_face(face.data(), 6, kFace), 0);
    ASSERT_EQ(vk_read_cubemap_face(face.data(), 1, kFace), 1);
    EXPECT_FALSE(capture.invalidate_pending);
    // The face's bottom row comes first; its first pixel starts one row into the face.
    const uint8_t bottomLeft = uint8_t(stride + kFace * pixelBytes);
    const bool bgr = vk.capture_format == VK_FORMAT_B8G8R8A8_UNORM;
    // The output is RGB. For a BGRA source the first byte is blue and lands at index 2; green is
    // the second byte in either order, so it needs no such choice.
    EXPECT_EQ(face[bgr ? 2 : 0], bottomLeft);
    EXPECT_EQ(face[1], uint8_t(bottomLeft + 1));

    // Besides releasing the objects it resets the bookkeeping, so a later read finds no ready face
    // and no stale pointer.
    vk_destroy_cubemap_capture();
    EXPECT_FALSE(Exist(capture.readback_buffer));
    EXPECT_EQ(capture.readback_ptr, nullptr);
    EXPECT_EQ(capture.face_size, 0u);
    EXPECT_EQ(capture.ready_mask, 0u);
    EXPECT_EQ(vk.memory_account.category_allocations[size_t(vk_memory_category::kReadback)], 0u);
}

TEST_F(VulkanResources, TexturesGoUpLevelByLevelAndComeBackTheSame) {
    // One colour for each of the nine levels from 256x64 down to 1x1, so the staged bytes tell
    // which level they belong to.
    const std::vector<ByteColor> levels = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                                           {9, 9, 9, 9},     {1, 2, 3, 4},     {5, 6, 7, 8},
                                           {10, 20, 30, 40}, {50, 60, 70, 80}, {90, 91, 92, 93}};
    const Image& wall = Upload("wall", 256, 64, kImageMipmapped, levels);
    const vk_texture& texture = vk_texture_of(wall);
    // Levels 0 to 6, that is 256x64 down to 4x1; 2x1 and 1x1 are the two dropped.
    EXPECT_EQ(texture.levels, 7u);
    EXPECT_EQ(texture.format, VK_FORMAT_R8G8B8A8_UNORM);
    EXPECT_TRUE(Exist(texture.handle, texture.view, texture.descriptor));
    EXPECT_EQ(vk.image_chunk_count, 1u);
    // The seven levels went up together, back to back; the two the image has no room for were left out.
    constexpr VkDeviceSize kLevelBytes[] = {256 * 64 * 4, 128 * 32 * 4, 64 * 16 * 4, 32 * 8 * 4, 16 * 4 * 4, 8 * 2 * 4};
    VkDeviceSize lastLevel = 0;
    // Adds up the six levels before the last: 65536 + 16384 + 4096 + 1024 + 256 + 64 = 87360, the
    // offset at which the 4x1 level starts.
    for (VkDeviceSize bytes : kLevelBytes) lastLevel += bytes;
    EXPECT_EQ(Staged(kLevelBytes[0], 4), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(Staged(lastLevel, 4), (std::vector<uint8_t>{10, 20, 30, 40}));

    // A part replaced in place goes through its context's own buffer, and the renderer does not wait for the copy
    // until the context is used again.
    Image& sign = Upload("sign", 8, 8, 0, {{0, 0, 0, 255}});
    const std::vector<ByteColor> patch(4, ByteColor{200, 100, 50, 255});
    // Each upload resets its command pool once, so the growth of this counter gives the number of
    // uploads made.
    const uint32_t uploads = vk.stats.command_pool_resets.upload;
    // Read before the upload, because submitting moves the index on to the other context.
    const uint32_t context = vk.upload_context_index;
    Backend_UploadTexture(sign, 0, {2, 2, 2, 2}, patch.data(), true);
    EXPECT_EQ(vk.stats.command_pool_resets.upload, uploads + 1);
    EXPECT_TRUE(vk.upload_contexts[context].fence_submitted);
    // The 2x2 patch takes 16 bytes, so offset 12 is its fourth and last texel; finding it there
    // shows that the whole patch was copied.
    const uint8_t* streamed = vk.stream_buffers[context].mapped + 12;
    EXPECT_EQ(std::vector<uint8_t>(streamed, streamed + 4), (std::vector<uint8_t>{200, 100, 50, 255}));
    // Waiting is what clears the mark. After it the context's buffers may be written again.
    vk_wait_upload_contexts("test");
    EXPECT_FALSE(vk.upload_contexts[context].fence_submitted);
    // Without pixels nothing is replaced.
    Backend_UploadTexture(sign, 0, {2, 2, 2, 2}, nullptr, true);
    EXPECT_EQ(vk.stats.command_pool_resets.upload, uploads + 1);

    // Sixteen-bit texels, with one bit of alpha when every texel is opaque.
    Set(r_texturebits, 16);
    EXPECT_EQ(vk_texture_of(Upload("opaque", 4, 4, 0, {{255, 0, 255, 255}})).format, VK_FORMAT_A1R5G5B5_UNORM_PACK16);
    // Alpha 1, red 31, green 0, blue 31 pack to 0xFC1F, stored low byte first.
    EXPECT_EQ(Staged(0, 2), (std::vector<uint8_t>{0x1F, 0xFC}));
    EXPECT_EQ(vk_texture_of(Upload("glass", 4, 4, 0, {{255, 0, 0, 0}})).format, VK_FORMAT_B4G4R4A4_UNORM_PACK16);
    // Blue is in the top four bits and alpha in the lowest, so full red with no alpha is 0x00F0,
    // again low byte first.
    EXPECT_EQ(Staged(0, 2), (std::vector<uint8_t>{0xF0, 0x00}));
    Collect();
}

TEST_F(VulkanResources, ImagesMadeAgainAtAnotherSizeUseMemoryOfTheirOwn) {
    Image& movie = Upload("*scratch0", 1, 1, kImageClampToEdge, {{0, 0, 0, 255}});
    const VkDescriptorSet firstSet = vk_texture_of(movie).descriptor;
    const uint32_t chunks = vk.image_chunk_count;
    // Five sizes, 16, 32, 64, 128 and 256, each unlike the one before, so the image is made again
    // each time and five older ones are retired.
    for (int side = 16; side <= 256; side *= 2) {
        const std::vector<ByteColor> frame(size_t(side * side), ByteColor{1, 2, 3, 255});
        Backend_UploadTexture(movie, 0, {0, 0, side, side}, frame.data(), false);
    }
    const vk_texture& texture = vk_texture_of(movie);
    EXPECT_TRUE(texture.own_memory.memory);
    EXPECT_NE(texture.descriptor, firstSet);
    // The bigger images took nothing from the shared chunks, which would otherwise keep the space
    // of every size ever used.
    EXPECT_EQ(vk.image_chunk_count, chunks);
    // Each older image waits for the frames that may use it.
    EXPECT_EQ(testFrontEnd.retired.size(), 5u);
    vk_release_unused_objects(true);
    // After the release only the newest image still has memory of its own, so the count is the
    // shared chunks plus one.
    EXPECT_EQ(vk.memory_account.category_allocations[size_t(vk_memory_category::kImages)], chunks + 1);
    Collect();
}

TEST_F(VulkanResources, ImagesMadeAgainTakeBackSetsThatNoFrameUses) {
    // A page that follows the window's size is made again at every size; the pool frees no set by itself.
    Image& page = Upload("*webui", 1, 1, kImagePictureFlags, {{0, 0, 0, 255}});
    const VkDescriptorSet first = vk_texture_of(page).descriptor;
    const std::vector<ByteColor> texels(4, ByteColor{9, 8, 7, 255});
    // The change from 1x1 to 2x2 forces a new image, and the old one waits in the retired list
    // together with its set.
    Backend_UploadTexture(page, 0, {0, 0, 2, 2}, texels.data(), false);
    // A frame in flight may still bind the first set, so it is not written again yet.
    const VkDescriptorSet second = vk_texture_of(page).descriptor;
    EXPECT_NE(second, first);
    // Releasing the retired image puts its set among the spare ones, and the next image made takes
    // it from there instead of from the pool.
    vk_release_unused_objects(false);
    Backend_UploadTexture(page, 0, {0, 0, 1, 1}, texels.data(), false);
    EXPECT_EQ(vk_texture_of(page).descriptor, first);

    // More rounds than the pool has sets, so taking a fresh set each time would run it dry.
    for (uint32_t i = 0; i <= kDescriptorPoolSets; ++i) {
        // Alternates 1x1 and 2x2, so the size changes from one round to the next.
        const int side = 1 + int(i % 2);
        Backend_UploadTexture(page, 0, {0, 0, side, side}, texels.data(), false);
        vk_release_unused_objects(false);
    }
    EXPECT_TRUE(Exist(vk_texture_of(page).descriptor));
    // Sets go round instead of piling up: a round gives back as many as it takes.
    EXPECT_LE(vk.spare_image_descriptors.size(), 2u);
    // The pool's reset takes the spare sets with it.
    vk_release_resources();
    EXPECT_TRUE(vk.spare_image_descriptors.empty());
    Collect();
}

TEST_F(VulkanResources, TextureFilterChangesRebuildSamplersOnce) {
    StartTargets();
    const Image& wall = Upload("wall", 8, 8, kImageMipmapped, std::vector<ByteColor>(4, ByteColor{1, 1, 1, 255}));
    const Image& plain = Upload("plain", 8, 8, 0, {{1, 1, 1, 255}});
    const uint32_t samplers = vk.samplers_count;
    // Setting the filter that is already in force must make no sampler.
    Backend_SetTextureFilter(const_cast<Image&>(wall), testFrontEnd.filter);
    EXPECT_EQ(vk.samplers_count, samplers);

    // Linear filtering with blending between levels, which for an image with levels becomes
    // kLinearMipLinear.
    testFrontEnd.filter = {true, TextureFilter::Levels::kBlended};
    Backend_SetTextureFilter(const_cast<Image&>(wall), testFrontEnd.filter);
    EXPECT_EQ(vk_texture_of(wall).sampler.min_mode, vk_min_mode::kLinearMipLinear);
    // The plain image keeps its own filter on a sampler made again.
    EXPECT_EQ(vk_texture_of(plain).sampler.min_mode, vk_min_mode::kLinear);
    // A low bound shows that samplers of the old filter were removed and not merely joined by new
    // ones.
    EXPECT_LE(vk.samplers_count, 4u);
    // The live samplers fill the front of the array without gaps, even after some were removed.
    for (uint32_t i = 0; i < vk.samplers_count; ++i) EXPECT_TRUE(Exist(vk.samplers[i]));
    Collect();
}

TEST_F(VulkanResources, TextureFilterChangeKeepsSamplersThatOtherSetsHold) {
    StartTargets();
    Image& wall = Upload("wall", 8, 8, kImageMipmapped, std::vector<ByteColor>(4, ByteColor{1, 1, 1, 255}));
    // A set written once outside the texture code (a copy of the scene, say) keeps the sampler it was given.
    constexpr vk_sampler_key kCopy = {VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT, vk_mag_filter::kNearest,
                                      vk_min_mode::kNearest, 1, 1};
    const VkSampler copy = vk_find_sampler(kCopy);

    testFrontEnd.filter = {false, TextureFilter::Levels::kBlended};
    Backend_SetTextureFilter(wall, testFrontEnd.filter);
    // Only the first samplers_count entries are in use; whatever lies behind them must not be
    // searched.
    const std::span<const vk_sampler_key> keys(vk.sampler_keys.data(), vk.samplers_count);
    const auto kept = std::ranges::find(keys, kCopy);
    ASSERT_NE(kept, keys.end());
    // Keys and samplers share their index. Comparing the handle, and not just the key, proves that
    // the sampler was kept rather than made again, which would have left the older set holding a
    // destroyed one.
    EXPECT_EQ(vk.samplers[size_t(kept - keys.begin())], copy);
    // Of the samplers that follow the filter, only the new one is left.
    const auto filtered = [](const vk_sampler_key& key) { return !key.max_lod_1 && !key.no_anisotropy; };
    ASSERT_EQ(std::ranges::count_if(keys, filtered), 1);
    // The first filter value is false this time, so the choice within a level is nearest while the
    // blend between levels stays linear.
    EXPECT_EQ(std::ranges::find_if(keys, filtered)->min_mode, vk_min_mode::kNearestMipLinear);
    Collect();
}

TEST_F(VulkanResources, SamplerCacheHoldsThirtyTwoKeys) {
    for (uint32_t i = 0; i < MAX_VK_SAMPLERS; ++i) {
        // The divisions give 32 different keys. The first three fields tell apart the twelve
        // values of i % 12, and the last two tell apart the groups of twelve: i = 31 gives 1, 1,
        // 3, 0, 1.
        const vk_sampler_key key = {VkSamplerAddressMode(i % 3), vk_mag_filter(i % 2), vk_min_mode((i / 2) % 6),
                                    (i / 12) % 2, i / 24};
        EXPECT_TRUE(Exist(vk_find_sampler(key))) << i;
        // The second lookup returns the stored sampler and takes no new slot, so slot i still
        // belongs to key i.
        EXPECT_EQ(vk_find_sampler(key), vk.samplers[i]);
    }
    EXPECT_THROW(
        vk_find_sampler({VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT, vk_mag_filter::kLinear, vk_min_mode::kLinear, 0, 0}),
        std::runtime_error);
    EXPECT_EQ(raisedErrors.last, "vk_find_sampler: MAX_VK_SAMPLERS hit\n");
}

TEST_F(VulkanResources, UploadsAlternateContextsAndStaticBufferGoesUpInPieces) {
    // Asks for a single byte to show the smallest size that is given out.
    vk_create_staging_buffer(1);
    EXPECT_EQ(vk.staging_buffer.size, 2 * kMiB);
    const uint32_t first = vk.upload_context_index;
    // An empty upload is enough to see the change of context. Unlike the streamed patch of the
    // texture test, this submission leaves no fence pending.
    vk_submit_upload_command_buffer(vk_begin_upload_command_buffer(), "first");
    EXPECT_NE(vk.upload_context_index, first);
    EXPECT_FALSE(vk.upload_contexts[first].fence_submitted);

    std::vector<uint8_t> world(size_t(5 * kMiB));
    for (size_t i = 0; i < world.size(); ++i) world[i] = uint8_t(i * 7 + i / 4096);
    const uint32_t uploads = vk.stats.command_pool_resets.upload;
    // 5 MiB through a 2 MiB staging buffer takes three uploads of 2, 2 and 1 MiB, all into the
    // same buffer, hence the single allocation counted below.
    EXPECT_EQ(vk_alloc_vbo(world.data(), int(world.size())), 1);
    EXPECT_EQ(vk.stats.command_pool_resets.upload - uploads, 3u);
    EXPECT_EQ(vk.memory_account.category_allocations[size_t(vk_memory_category::kVbo)], 1u);

    // A transition from a layout the table does not know drops the game.
    const VkCommandBuffer commands = vk_begin_upload_command_buffer();
    // VK_IMAGE_LAYOUT_GENERAL has the value 1, which the message prints. The image is null, so the
    // refusal has to come before a barrier is recorded.
    EXPECT_THROW(vk_change_image_layout(commands, VK_NULL_HANDLE, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_GENERAL,
                                        VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0),
                 std::runtime_error);
    EXPECT_EQ(raisedErrors.last, "unsupported old layout 1");
    // The command buffer was begun before the throw, so it is submitted to leave its context ready
    // for use.
    vk_submit_upload_command_buffer(commands, "after a refused transition");
}

TEST_F(VulkanResources, GeometryBuffersTakeIndexesUntilFullThenAskToGrow) {
    vk_create_geometry_buffers(kMiB);
    vk_create_storage_buffer(256);
    EXPECT_GE(vk.geometry_buffer_size, kMiB);
    // Each frame writes to a region of its own, so recording one does not disturb the geometry the
    // device may still read for the other.
    EXPECT_NE(vk.tess[0].geometry_ptr, vk.tess[1].geometry_ptr);
    EXPECT_EQ(vk.storage.buffer_ptr[0], 0);
    const uint32_t indexes[] = {0, 1, 2, 2, 1, 3};
    // Returns a byte offset and not an index count; the first append lands at 0.
    EXPECT_EQ(vk_append_indexes(6, indexes), 0u);
    EXPECT_EQ(std::memcmp(vk.cmd->geometry_ptr, indexes, sizeof(indexes)), 0);
    // Moves the write position so that exactly 24 bytes are left, the size of six 32-bit indexes.
    vk.cmd->vertex_buffer_offset = uint32_t(vk.geometry_buffer_size) - sizeof(indexes);
    EXPECT_EQ(vk_append_indexes(6, indexes), uint32_t(vk.geometry_buffer_size) - sizeof(indexes));
    // The buffer is now full to the last byte, so even one index is refused. Nothing grows at
    // once; the size wanted, for 4 bytes more than the present one, is only noted as pending.
    EXPECT_EQ(vk_append_indexes(1, indexes), kNoGeometryOffset);
    EXPECT_EQ(vk.geometry_buffer_pending_size, vk_geometry_growth_size(vk.geometry_buffer_size + 4));
    vk_release_geometry_buffers();
    EXPECT_FALSE(Exist(vk.tess[0].vertex_buffer));
}

TEST_F(VulkanResources, DrawAreaIsSetOncePerDepthRange) {
    StartTargets();
    backEnd = {};
    backEnd.view.viewport = {0, 0, kWidth, kHeight};
    // The begin function used in these tests does not record the size of the pass, so the area
    // that the scissor is worked out from is given by hand.
    vk.render_width = kWidth;
    vk.render_height = kHeight;
    vk.render_scale_x = vk.render_scale_y = 1;
    device->RunFrame([] {
        vk_begin_render_pass(vk.render_pass.main, vk.framebuffers.main[0], true, kWidth, kHeight);
        vk_apply_depth_range(vk_depth_range::kWeapon);
        EXPECT_EQ(vk.cmd->scissor, (vk_rect{0, 0, kWidth, kHeight}));
        // Blanks the remembered scissor. If the second call with the same range did its work
        // again, the rectangle would come back; it stays empty, so the call returned early.
        vk.cmd->scissor = {};
        vk_apply_depth_range(vk_depth_range::kWeapon);
        EXPECT_EQ(vk.cmd->scissor, vk_rect{});
        vk_end_render_pass();
    });
}

TEST_F(VulkanResources, DescriptorSlotsBindOnlyWhatChanged) {
    vk_frame& frame = *vk.cmd;
    // -1 in both ends means that no slot waits to be bound. The test puts this back by hand before
    // a step that must leave it so.
    frame.dirty_first = frame.dirty_last = -1;
    // Not a real set: the slot functions compare and store the handle, and nothing here binds it.
    const auto set = reinterpret_cast<VkDescriptorSet>(uintptr_t{0x1234});
    vk_set_descriptor_slot(2, set);
    EXPECT_EQ(frame.dirty_first, 2);
    frame.dirty_first = frame.dirty_last = -1;
    vk_set_descriptor_slot(2, set);
    EXPECT_EQ(frame.dirty_first, -1);
    vk_set_dynamic_offset(0, frame.dynamic_offset);
    EXPECT_EQ(frame.dirty_first, -1);
    // A changed offset marks its slot just as a changed set does, because Vulkan takes dynamic
    // offsets as part of the bind call.
    vk_set_dynamic_offset(0, frame.dynamic_offset + 256);
    EXPECT_EQ(frame.dirty_first, 0);
    EXPECT_EQ(frame.dirty_last, 0);
    // Widens the range instead of replacing it: with slot 0 already marked, it now ends at 4.
    vk_mark_descriptors_dirty(3, 4);
    EXPECT_EQ(frame.dirty_last, 4);
    EXPECT_THROW(vk_set_dynamic_offset(1, 0), std::runtime_error);
    EXPECT_EQ(raisedErrors.last, "Vulkan: descriptor set 1 does not have a dynamic offset");
    // Slot 4 was accepted as the end of a range and 5 is not, so 4 is the last slot.
    EXPECT_THROW(vk_mark_descriptors_dirty(2, 5), std::runtime_error);
    vk_material_descriptors material{};
    // Sets bit 4 of the mask, which is 16. Index 0 is refused below, as that slot is not a
    // material's to set.
    vk_set_material_descriptor(material, 4, set);
    EXPECT_EQ(material.mask, 1u << 4);
    EXPECT_THROW(vk_set_material_descriptor(material, 0, set), std::runtime_error);
    EXPECT_EQ(raisedErrors.last, "Vulkan: invalid material descriptor index 0");
}

}  // namespace
