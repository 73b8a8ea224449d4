/*
 * Creates the render passes and framebuffers and stores them in `vk.render_pass` and
 * `vk.framebuffers`. A pass starts as a `PassShape`, a small editable value; `PassDescription`
 * turns it into Vulkan structures, and `Create` or the depth-resolve path makes the object.
 * Variants such as the resumed scene are made by editing a copy of another shape. Passes must be
 * created before framebuffers, since a framebuffer is made against a pass handle, and optional
 * ones are skipped where that handle is null. The views of a framebuffer must match its pass's
 * attachments in number and order, so both halves repeat the same conditions.
 */
#include "renderer/vulkan/resources/render_passes.h"

#include <array>

#include "base/fixed_vector.h"
#include "base/text/format.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/instance.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/resources/pass_rules.h"
#include "renderer/vulkan/resources/target_rules.h"

namespace {

constexpr VkImageLayout kShaderRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
constexpr VkImageLayout kColorLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
constexpr VkImageLayout kDepthLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
constexpr auto kClear = VK_ATTACHMENT_LOAD_OP_CLEAR;
constexpr auto kLoad = VK_ATTACHMENT_LOAD_OP_LOAD;
constexpr auto kIgnoreLoad = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
constexpr auto kStore = VK_ATTACHMENT_STORE_OP_STORE;
constexpr auto kDiscard = VK_ATTACHMENT_STORE_OP_DONT_CARE;

// Scene attachments in their fixed order: single-sample colour, depth, multisampled colour,
// single-sample depth.
constexpr int kMostSceneAttachments = 4;
constexpr int kBlurPairs = kBlurPassCount / 2;

/// The attachments of a pass and how its one subpass uses them.
struct PassShape {
    FixedVector<VkAttachmentDescription, kMostSceneAttachments> attachments;
    // Indices into `attachments`; -1 means the subpass does not use that role.
    int color = -1;
    int resolve = -1;
    int depth = -1;
    vk_dependency_set dependencies;
};

VkAttachmentReference Reference(int index, VkImageLayout layout) {
    return index < 0 ? VkAttachmentReference{VK_ATTACHMENT_UNUSED, VK_IMAGE_LAYOUT_UNDEFINED}
                     : VkAttachmentReference{uint32_t(index), layout};
}

/// The classic description of a shape; it points into `references`, which must outlive it.
struct PassDescription {
    std::array<VkAttachmentReference, 3> references;
    VkSubpassDescription subpass;
    VkRenderPassCreateInfo info;

    // `info` points at this object's own `subpass` and into the shape's attachments and
    // dependencies. The shape must therefore outlive this object, and a copy of this object would
    // still point into the one it was copied from.
    explicit PassDescription(const PassShape& shape) {
        references = {Reference(shape.color, kColorLayout), Reference(shape.resolve, kColorLayout),
                      Reference(shape.depth, kDepthLayout)};
        // A depth-only shape gets no colour references at all, and a missing resolve or depth
        // becomes a null pointer.
        subpass = {.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS,
                   .colorAttachmentCount = shape.color < 0 ? 0u : 1u,
                   .pColorAttachments = shape.color < 0 ? nullptr : &references[0],
                   .pResolveAttachments = shape.resolve < 0 ? nullptr : &references[1],
                   .pDepthStencilAttachment = shape.depth < 0 ? nullptr : &references[2]};
        info = {.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO,
                .attachmentCount = uint32_t(shape.attachments.size()),
                .pAttachments = shape.attachments.data(),
                .subpassCount = 1,
                .pSubpasses = &subpass,
                .dependencyCount = shape.dependencies.count,
                .pDependencies = shape.dependencies.dependencies.data()};
    }
};

VkRenderPass Create(const PassShape& shape, const char* call) {
    const PassDescription desc(shape);
    VkRenderPass pass = VK_NULL_HANDLE;
    vk_check(vkCreateRenderPass(vk.device, &desc.info, nullptr, &pass), call);
    return pass;
}

/// What the derived flags of the passes are at creation.
struct PassFlags {
    bool liquid;
    bool depth_sample_resolve;
    bool keep_depth;
    bool keep_msaa_color;
    bool stencil;
};

PassFlags DerivePassFlags() {
    PassFlags flags{};
    // The liquid snapshot pass is made with the off-screen passes, so the liquids count only when
    // both settings are on.
    flags.liquid = r_fbo->integer && r_liquid->integer;
    // `CreateSceneFramebuffers` repeats this test to decide on a fourth view; change both
    // together, or the main framebuffer and its pass disagree on the attachment count.
    flags.depth_sample_resolve = vk.msaa && vk.depth_resolve && vk.depth_sample.image && vk.depth_sample.view;
    flags.keep_depth = vk_scene_depth_kept(flags.liquid);
    // Any of these keeps the multisampled colour after the scene pass, because a pass that loads
    // it, such as the resumed scene, would otherwise find undefined contents.
    flags.keep_msaa_color = r_bloom->integer || r_motionBlur->integer || flags.liquid || vk_scene_resumable();
    flags.stencil = display.config.stencilBits > 0;
    return flags;
}

// Stencil is ignored and discarded by default; callers that use it change the stencil fields
// afterwards.
VkAttachmentDescription Describe(VkFormat format, VkSampleCountFlagBits samples, VkAttachmentLoadOp load,
                                 VkAttachmentStoreOp store, VkImageLayout initial, VkImageLayout final) {
    return {.format = format,
            .samples = samples,
            .loadOp = load,
            .storeOp = store,
            .stencilLoadOp = kIgnoreLoad,
            .stencilStoreOp = kDiscard,
            .initialLayout = initial,
            .finalLayout = final};
}

// Depth is cleared at the start and stored when `keep_depth` says so. Stencil is stored when depth
// is kept and stencil bits were asked for: with `keep_depth` set and `stencil` not, depth is
// stored and stencil dropped.
VkAttachmentDescription SceneDepth(const PassFlags& flags) {
    VkAttachmentDescription depth = Describe(vk.depth_format, vk_raster_samples, kClear,
                                             flags.keep_depth ? kStore : kDiscard, kDepthLayout, kDepthLayout);
    depth.stencilLoadOp = flags.stencil ? kClear : kIgnoreLoad;
    depth.stencilStoreOp = flags.keep_depth && flags.stencil ? kStore : kDiscard;
    return depth;
}

// The first scene pass. Attachment positions are relied on elsewhere: `LoadShape` and
// `CreateBloomPasses` edit them by index, and the framebuffers list their views in the same order.
PassShape SceneShape(const PassFlags& flags, const vk_dependency_set& scene) {
    PassShape shape;
    // Without off-screen rendering the pass draws straight into a swapchain image, which becomes
    // attachment 0, and leaves it ready to present.
    if (!vk.fbo) {
        shape.attachments.push_back(Describe(vk.present_format.format, VK_SAMPLE_COUNT_1_BIT, kClear, kStore,
                                             vk.initial_swapchain_layout, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR));
        shape.attachments.push_back(SceneDepth(flags));
        shape.color = 0;
        shape.depth = 1;
        shape.dependencies = vk_present_dependencies();
        return shape;
    }
    // With multisampling this image is just the resolve target and is overwritten at the end of
    // the pass, so clearing it would be wasted work.
    shape.attachments.push_back(Describe(vk.color_format, VK_SAMPLE_COUNT_1_BIT, vk.msaa ? kIgnoreLoad : kClear, kStore,
                                         kShaderRead, kShaderRead));
    shape.attachments.push_back(SceneDepth(flags));
    shape.depth = 1;
    shape.color = 0;
    if (vk.msaa) {
        // Drawing moves to this attachment, index 2, and attachment 0 becomes its resolve target.
        shape.attachments.push_back(Describe(vk.color_format, vk_raster_samples, kClear,
                                             flags.keep_msaa_color ? kStore : kDiscard, kColorLayout, kColorLayout));
        shape.color = 2;
        shape.resolve = 0;
    }
    // The flag implies `vk.msaa`, so this attachment lands at index 3, the number
    // `CreateScenePasses` uses. No index in the shape refers to it, because a classic subpass has
    // no field for a depth resolve.
    if (flags.depth_sample_resolve) {
        shape.attachments.push_back(
            Describe(vk.depth_format, VK_SAMPLE_COUNT_1_BIT, kIgnoreLoad, kStore, kShaderRead, kShaderRead));
    }
    shape.dependencies = scene;
    return shape;
}

/// The scene pass resumed: what was drawn is loaded, and the depth-sample resolve is left out.
PassShape LoadShape(PassShape shape, const PassFlags& flags) {
    // The shape has four attachments just when the depth sample was added, and that one is last,
    // so dropping it leaves the three of a multisampled scene.
    if (shape.attachments.size() == kMostSceneAttachments) shape.attachments.pop_back();
    shape.attachments[0].loadOp = kLoad;
    shape.attachments[1].loadOp = kLoad;
    shape.attachments[1].stencilLoadOp = flags.stencil ? kLoad : kIgnoreLoad;
    // With multisampling both colour images are loaded: the samples to draw on, and attachment 0,
    // which the resolve then overwrites.
    if (shape.attachments.size() > 2) shape.attachments[2].loadOp = kLoad;
    // Drawn straight into the window, the pass loads what the pass before it wrote there: those writes must be
    // finished before the load reads them.
    if (!vk.fbo) {
        VkSubpassDependency& into = shape.dependencies.dependencies[0];
        into.srcAccessMask |= VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
        into.dstAccessMask |= VK_ACCESS_COLOR_ATTACHMENT_READ_BIT;
    }
    return shape;
}

// One colour attachment whose old contents are ignored, so pixels the pass does not draw are
// undefined afterwards.
PassShape SingleColor(VkFormat format, VkImageLayout initial, VkImageLayout final, const vk_dependency_set& set) {
    PassShape shape;
    shape.attachments.push_back(Describe(format, VK_SAMPLE_COUNT_1_BIT, kIgnoreLoad, kStore, initial, final));
    shape.color = 0;
    shape.dependencies = set;
    return shape;
}

// Same order as the scene: colour, depth, then multisampled colour, which
// `CreateScreenMapFramebuffer` must follow. Depth and the samples are thrown away at the end; the
// single-sample colour is what is kept.
PassShape ScreenMapShape(const vk_dependency_set& scene) {
    const bool multisampled = vk.screenmap_samples > VK_SAMPLE_COUNT_1_BIT;
    PassShape shape;
    shape.attachments.push_back(Describe(vk.color_format, VK_SAMPLE_COUNT_1_BIT, multisampled ? kIgnoreLoad : kClear,
                                         kStore, kShaderRead, kShaderRead));
    VkAttachmentDescription depth =
        Describe(vk.depth_format, vk.screenmap_samples, kClear, kDiscard, kDepthLayout, kDepthLayout);
    depth.stencilLoadOp = kClear;
    shape.attachments.push_back(depth);
    shape.color = 0;
    shape.depth = 1;
    if (multisampled) {
        shape.attachments.push_back(
            Describe(vk.color_format, vk.screenmap_samples, kClear, kDiscard, kColorLayout, kColorLayout));
        shape.color = 2;
        shape.resolve = 0;
    }
    shape.dependencies = scene;
    return shape;
}

bool AnyAtlas() { return vk.dlight.view || vk.spot.view || vk.csm.view; }

// One pass serves the three atlases and is left out when none of them has a view;
// `CreateAtlasFramebuffers` then relies on the pass handle being null to make nothing.
void CreateShadowAtlasPass() {
    if (!AnyAtlas()) return;
    vk_create_shadow_atlas_render_pass(vk.depth_format);
    vk_name(VK_OBJECT_TYPE_RENDER_PASS, vk.render_pass.dlight_shadow, "render pass - sampled shadow atlas");
}

void CreateScenePasses(const PassFlags& flags, const vk_dependency_set& scene) {
    // `LoadShape` changes dependencies just when drawing straight into the window, so the
    // assignment below has an effect in that case alone.
    PassShape shape = SceneShape(flags, scene);
    // Where the main pass's pipelines also draw in the resumed pass, the two passes must be compatible, which asks for
    // the same dependencies: the main pass takes those of the resumed one.
    if (!vk_hooks().main_load_variant) shape.dependencies = LoadShape(shape, flags).dependencies;
    // A classic create call cannot describe a depth resolve, so this case goes through the
    // extended one.
    if (flags.depth_sample_resolve) {
        const PassDescription desc(shape);
        // Index 3 is where `SceneShape` put the single-sample depth.
        const VkAttachmentReference depthResolveRef = {3, kDepthLayout};
        vk_check(vk_create_render_pass2_with_depth_resolve(&desc.info, &depthResolveRef, &vk.render_pass.main),
                 "vk_create_render_pass2_with_depth_resolve( &desc, &depthResolveRef, &vk.render_pass.main )");
    } else {
        vk.render_pass.main = Create(shape, "vkCreateRenderPass( device, &desc, NULL, &vk.render_pass.main )");
    }
    vk_name(VK_OBJECT_TYPE_RENDER_PASS, vk.render_pass.main, "render pass - main");
    // Built by the classic call in both cases, since the resumed shape has no depth-sample
    // attachment.
    vk.render_pass.main_load =
        Create(LoadShape(shape, flags), "vkCreateRenderPass( device, &desc, NULL, &vk.render_pass.main_load )");
    vk_name(VK_OBJECT_TYPE_RENDER_PASS, vk.render_pass.main_load, "render pass - main load");
}

void CreateNamed(VkRenderPass& pass, const PassShape& shape, const char* call, const char* name) {
    pass = Create(shape, call);
    vk_name(VK_OBJECT_TYPE_RENDER_PASS, pass, name);
}

void CreateBloomPasses(const PassFlags& flags, const vk_dependency_set& scene) {
    PassShape postBloom = LoadShape(SceneShape(flags, scene), flags);
    // Depth, stencil and multisampled colour are loaded but not stored, so no later pass can load
    // them after this one; the colour in attachment 0 is kept.
    postBloom.attachments[1].storeOp = kDiscard;
    postBloom.attachments[1].stencilLoadOp = kLoad;
    postBloom.attachments[1].stencilStoreOp = kDiscard;
    if (postBloom.attachments.size() > 2) postBloom.attachments[2].storeOp = kDiscard;
    CreateNamed(vk.render_pass.post_bloom, postBloom,
                "vkCreateRenderPass( device, &desc, NULL, &vk.render_pass.post_bloom )", "render pass - post_bloom");
    // Extraction and the blurs use one shape, which makes their passes compatible;
    // `CreateBloomFramebuffers` depends on that.
    const PassShape bloom = SingleColor(vk.bloom_format, kShaderRead, kShaderRead, scene);
    CreateNamed(vk.render_pass.bloom_extract, bloom,
                "vkCreateRenderPass( device, &desc, NULL, &vk.render_pass.bloom_extract )",
                "render pass - bloom_extract");
    for (int i = 0; i < kBlurPassCount; ++i) {
        CreateNamed(vk.render_pass.blur[size_t(i)], bloom,
                    "vkCreateRenderPass( device, &desc, NULL, &vk.render_pass.blur[i] )",
                    B_FormatTemp("render pass - blur %i", i));
    }
}

void CreateOffScreenPasses(const PassFlags& flags, const vk_dependency_set& scene) {
    // Passes of features that are switched off are not created, so their handles have to be null
    // already for `CreateSingle` to skip the framebuffers.
    if (r_bloom->integer) CreateBloomPasses(flags, scene);
    // Shared by the menu blur, motion blur and underwater passes, whose descriptions are therefore
    // identical.
    const PassShape scratch = SingleColor(vk.color_format, kShaderRead, kShaderRead, scene);
    CreateNamed(vk.render_pass.menu_blur, scratch,
                "vkCreateRenderPass( device, &desc, NULL, &vk.render_pass.menu_blur )",
                "render pass - menu soft focus");
    if (r_motionBlur->integer) {
        CreateNamed(vk.render_pass.motion_blur, scratch,
                    "vkCreateRenderPass( device, &desc, NULL, &vk.render_pass.motion_blur )",
                    "render pass - motion blur");
    }
    if (r_underwater->integer) {
        CreateNamed(vk.render_pass.underwater, scratch,
                    "vkCreateRenderPass( device, &desc, NULL, &vk.render_pass.underwater )",
                    "render pass - underwater view");
    }
    // Starting from undefined drops the previous capture, and ending as a transfer source puts the
    // image in the layout that `ChooseSource` in read_back.cpp reports for it.
    CreateNamed(vk.render_pass.capture,
                SingleColor(vk.capture_format, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                            vk_capture_dependencies()),
                "vkCreateRenderPass( device, &desc, NULL, &vk.render_pass.capture )", "render pass - capture");
    // With off-screen rendering this pass writes the swapchain image and leaves it ready to
    // present.
    CreateNamed(vk.render_pass.gamma,
                SingleColor(vk.present_format.format, vk.initial_swapchain_layout, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
                            vk_present_dependencies()),
                "vkCreateRenderPass( device, &desc, NULL, &vk.render_pass.gamma )", "render pass - gamma");
    CreateNamed(vk.render_pass.screenmap, ScreenMapShape(scene),
                "vkCreateRenderPass( device, &desc, NULL, &vk.render_pass.screenmap )", "render pass - screenmap");
    const vk_scene_depth_rules& depth = vk_hooks().scene_depth;
    // The hook is optional: a null pointer counts as no.
    if (depth.fog_pass_wanted && depth.fog_pass_wanted()) {
        // Loads the colour, which `SingleColor` would ignore, because the overlay blends with the
        // scene already there.
        PassShape overlay;
        overlay.attachments.push_back(
            Describe(vk.color_format, VK_SAMPLE_COUNT_1_BIT, kLoad, kStore, kShaderRead, kShaderRead));
        overlay.color = 0;
        overlay.dependencies = vk_overlay_dependencies();
        CreateNamed(vk.render_pass.global_fog, overlay,
                    "vkCreateRenderPass( device, &desc, NULL, &vk.render_pass.global_fog )",
                    "render pass - global fog");
    }
    if (flags.liquid) {
        CreateNamed(vk.render_pass.liquid_snapshot,
                    SingleColor(vk.color_format, kShaderRead, kShaderRead, vk_liquid_dependencies()),
                    "vkCreateRenderPass( device, &liquidDesc, NULL, &vk.render_pass.liquid_snapshot )",
                    "render pass - liquid snapshot");
    }
}

// The count and order of `views` must match the attachments of `pass`, and no view may be smaller
// than `width` by `height`.
VkFramebuffer CreateFramebuffer(VkRenderPass pass, std::span<const VkImageView> views, uint32_t width, uint32_t height,
                                const char* name) {
    const VkFramebufferCreateInfo desc = {.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO,
                                          .renderPass = pass,
                                          .attachmentCount = uint32_t(views.size()),
                                          .pAttachments = views.data(),
                                          .width = width,
                                          .height = height,
                                          .layers = 1};
    VkFramebuffer framebuffer = VK_NULL_HANDLE;
    vk_check(vkCreateFramebuffer(vk.device, &desc, nullptr, &framebuffer),
             "vkCreateFramebuffer( vk.device, &desc, NULL, &vk.framebuffers.main[n] )");
    vk_name(VK_OBJECT_TYPE_FRAMEBUFFER, framebuffer, name);
    return framebuffer;
}

// Two sizes are in use: the off-screen scene is drawn at the video size, while capture and bloom
// targets take the capture size.
uint32_t VideoWidth() { return uint32_t(display.config.videoWidth); }
uint32_t VideoHeight() { return uint32_t(display.config.videoHeight); }
uint32_t RenderWidth() { return uint32_t(display.captureWidth); }
uint32_t RenderHeight() { return uint32_t(display.captureHeight); }

void CreateSceneFramebuffers() {
    vk_framebuffer_set& set = vk.framebuffers;
    // Each swapchain image gets its own pair of framebuffers, and all of them share one depth
    // image.
    if (!vk.fbo) {
        for (uint32_t i = 0; i < vk.swapchain_image_count; ++i) {
            const VkImageView views[] = {vk.swapchain_image_views[i], vk.depth.view};
            const uint32_t width = uint32_t(display.windowWidth), height = uint32_t(display.windowHeight);
            set.main[i] = CreateFramebuffer(vk.render_pass.main, views, width, height,
                                            B_FormatTemp("framebuffer - main %i", int(i)));
            set.main_load[i] = CreateFramebuffer(vk.render_pass.main_load, views, width, height,
                                                 B_FormatTemp("framebuffer - main load %i", int(i)));
        }
        return;
    }
    FixedVector<VkImageView, kMostSceneAttachments> views;
    views.push_back(vk.color.view);
    views.push_back(vk.depth.view);
    if (vk.msaa) views.push_back(vk.msaa_color.view);
    // Taken before the depth sample is pushed, so the span keeps the two or three views the
    // resumed pass has. It points into `views`, so the storage must not move when the fourth is
    // added.
    const std::span<const VkImageView> loadViews(views.data(), views.size());
    if (vk.msaa && vk.depth_resolve && vk.depth_sample.image && vk.depth_sample.view) {
        views.push_back(vk.depth_sample.view);
    }
    set.main[0] = CreateFramebuffer(vk.render_pass.main, {views.data(), views.size()}, VideoWidth(), VideoHeight(),
                                    "framebuffer - main");
    set.main_load[0] =
        CreateFramebuffer(vk.render_pass.main_load, loadViews, VideoWidth(), VideoHeight(), "framebuffer - main load");
    // The off-screen scene does not depend on the swapchain image, so the other slots repeat the
    // same handle; it may be destroyed only once.
    for (uint32_t i = 1; i < vk.swapchain_image_count; ++i) {
        set.main[i] = set.main[0];
        set.main_load[i] = set.main_load[0];
    }
    // The gamma pass writes the window, so it needs one framebuffer for each swapchain image.
    for (uint32_t i = 0; i < vk.swapchain_image_count; ++i) {
        const VkImageView swapchainView[] = {vk.swapchain_image_views[i]};
        set.gamma[i] = CreateFramebuffer(vk.render_pass.gamma, swapchainView, uint32_t(display.windowWidth),
                                         uint32_t(display.windowHeight), "framebuffer - gamma-correction");
    }
}

/// A framebuffer of one view, made only when its pass and its view exist.
void CreateSingle(VkFramebuffer& framebuffer, VkRenderPass pass, VkImageView view, uint32_t width, uint32_t height,
                  const char* name) {
    // When skipping, `framebuffer` is left as it was and not set to null.
    if (!pass || !view) return;
    const VkImageView views[] = {view};
    framebuffer = CreateFramebuffer(pass, views, width, height, name);
}

void CreateAtlasFramebuffers() {
    vk_framebuffer_set& set = vk.framebuffers;
    const VkRenderPass pass = vk.render_pass.dlight_shadow;
    // All three atlases must have the depth format the shared pass was made with; their sizes may
    // differ.
    CreateSingle(set.dlight_shadow, pass, vk.dlight.view, vk.dlight.width, vk.dlight.height,
                 "framebuffer - dlight shadow atlas");
    CreateSingle(set.spot_shadow, pass, vk.spot.view, vk.spot.width, vk.spot.height, "framebuffer - spot shadow atlas");
    CreateSingle(set.csm_shadow, pass, vk.csm.view, vk.csm.width, vk.csm.height, "framebuffer - csm shadow atlas");
}

void CreateScreenMapFramebuffer() {
    FixedVector<VkImageView, kMostSceneAttachments> views;
    views.push_back(vk.screenMap.color.view);
    views.push_back(vk.screenMap.depth.view);
    // The third view is added under the same sample-count test as in `ScreenMapShape`.
    if (vk.screenmap_samples > VK_SAMPLE_COUNT_1_BIT) views.push_back(vk.screenMap.msaa_color.view);
    vk.framebuffers.screenmap = CreateFramebuffer(vk.render_pass.screenmap, {views.data(), views.size()},
                                                  vk.screenmap_width, vk.screenmap_height, "framebuffer - screenmap");
}

void CreateBloomFramebuffers() {
    vk_framebuffer_set& set = vk.framebuffers;
    CreateSingle(set.bloom_extract, vk.render_pass.bloom_extract, vk.bloom[0].view, RenderWidth(), RenderHeight(),
                 "framebuffer - bloom extraction");
    for (int pair = 0; pair < kBlurPairs; ++pair) {
        // Pair 0 has k = 0 and level 1 and draws into bloom images 1 and 2; pair 1 has k = 2 and
        // level 2 and draws into images 3 and 4. Image 0 holds the extraction.
        const int k = pair * 2, level = pair + 1;
        const uint32_t width = vk_shrunk_side(RenderWidth(), level), height = vk_shrunk_side(RenderHeight(), level);
        // Framebuffer k + 1 is made against pass k too, which works because the blur passes share
        // one shape and are compatible.
        const VkRenderPass pass = vk.render_pass.blur[size_t(k)];
        CreateSingle(set.blur[size_t(k)], pass, vk.bloom[size_t(k + 1)].view, width, height,
                     B_FormatTemp("framebuffer - blur %i", k));
        CreateSingle(set.blur[size_t(k + 1)], pass, vk.bloom[size_t(k + 2)].view, width, height,
                     B_FormatTemp("framebuffer - blur %i", k + 1));
    }
}

void CreateOffScreenFramebuffers() {
    vk_framebuffer_set& set = vk.framebuffers;
    CreateScreenMapFramebuffer();
    CreateSingle(set.liquid_snapshot, vk.render_pass.liquid_snapshot, vk.liquidSnapshot.color.view, vk.liquid_width,
                 vk.liquid_height, "framebuffer - liquid snapshot");
    CreateSingle(set.capture, vk.render_pass.capture, vk.capture.view, RenderWidth(), RenderHeight(),
                 "framebuffer - capture");
    for (int n = 0; n < kMenuBlurLevels; ++n) {
        CreateSingle(set.menu_blur[size_t(n)], vk.render_pass.menu_blur, vk.menu_blur[size_t(n)].view,
                     vk.menu_blur_width[size_t(n)], vk.menu_blur_height[size_t(n)],
                     B_FormatTemp("framebuffer - menu soft focus %i", n));
    }
    if (r_bloom->integer) CreateBloomFramebuffers();
    CreateSingle(set.global_fog, vk.render_pass.global_fog, vk.color.view, VideoWidth(), VideoHeight(),
                 "framebuffer - global fog");
}

bool HasStencil(VkFormat format) {
    return format == VK_FORMAT_D16_UNORM_S8_UINT || format == VK_FORMAT_D24_UNORM_S8_UINT ||
           format == VK_FORMAT_D32_SFLOAT_S8_UINT || format == VK_FORMAT_S8_UINT;
}

/// The depth and stencil resolve modes of the scene pass. The stencil is not resolved, unless the device resolves
/// depth and stencil of one image only alike: then both take the depth's mode when the stencil can, else sample 0.
struct ResolveModes {
    VkResolveModeFlagBits depth, stencil;
};
ResolveModes ChooseResolveModes(VkFormat resolve_format) {
    // The usual choice: depth uses the configured mode and stencil is left unresolved.
    const ResolveModes separate = {vk.depth_resolve_mode, VK_RESOLVE_MODE_NONE_KHR};
    // Also ends here for VK_FORMAT_UNDEFINED, which the caller passes when there is no resolve
    // attachment.
    if (!HasStencil(resolve_format)) return separate;
    const PFN_vkGetPhysicalDeviceProperties2 query =
        vk_instance_flags.properties2 ? vkGetPhysicalDeviceProperties2KHR : nullptr;
    // Starts zeroed. Without the query it stays so, the tests below fail, and both aspects fall
    // back to sample 0.
    VkPhysicalDeviceDepthStencilResolvePropertiesKHR resolve = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DEPTH_STENCIL_RESOLVE_PROPERTIES_KHR};
    if (query) {
        VkPhysicalDeviceProperties2KHR properties = {.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2_KHR,
                                                     .pNext = &resolve};
        query(vk.physical_device, &properties);
    }
    // Either property lets the stencil mode be none while depth is resolved.
    if (resolve.independentResolveNone || resolve.independentResolve) return separate;
    if (resolve.supportedStencilResolveModes & vk.depth_resolve_mode)
        return {vk.depth_resolve_mode, vk.depth_resolve_mode};
    // Example: with the maximum mode configured for depth and a stencil that supports just sample
    // 0, the test above fails and depth is resolved from sample 0 as well.
    return {VK_RESOLVE_MODE_SAMPLE_ZERO_BIT_KHR, VK_RESOLVE_MODE_SAMPLE_ZERO_BIT_KHR};
}

// Turns a classic reference into the extended form; null becomes an unused attachment, so callers
// can pass optional pointers straight through. `aspectMask` stays 0, as Vulkan reads it just for
// input attachments.
VkAttachmentReference2KHR Extended(const VkAttachmentReference* reference) {
    VkAttachmentReference2KHR extended = {.sType = VK_STRUCTURE_TYPE_ATTACHMENT_REFERENCE_2_KHR,
                                          .attachment = VK_ATTACHMENT_UNUSED,
                                          .layout = VK_IMAGE_LAYOUT_UNDEFINED};
    if (reference) {
        extended.attachment = reference->attachment;
        extended.layout = reference->layout;
    }
    return extended;
}

}  // namespace

// Depth-only pass for an atlas. Contents are loaded, so parts not redrawn survive from one pass to
// the next, and the image must already be in the shader-read layout before the first one.
void vk_create_shadow_atlas_render_pass(VkFormat depth_format) {
    PassShape shape;
    shape.attachments.push_back(Describe(depth_format, VK_SAMPLE_COUNT_1_BIT, kLoad, kStore, kShaderRead, kShaderRead));
    shape.depth = 0;
    shape.dependencies = vk_shadow_dependencies();
    const PassDescription desc(shape);
    vk_check(vkCreateRenderPass(vk.device, &desc.info, nullptr, &vk.render_pass.dlight_shadow),
             "vkCreateRenderPass( vk.device, &desc, NULL, &vk.render_pass.dlight_shadow )");
}

// Flags come first, since the scene dependencies are chosen from them and both are then handed to
// the passes, which keeps attachments and dependencies in step. Expects the images, views and
// formats in `vk` to be set, as it reads them.
void vk_create_render_passes() {
    const PassFlags flags = DerivePassFlags();
    const vk_dependency_set scene =
        vk_scene_dependencies(flags.depth_sample_resolve || flags.liquid, flags.liquid && vk.msaa);
    CreateScenePasses(flags, scene);
    CreateShadowAtlasPass();
    if (vk.fbo) CreateOffScreenPasses(flags, scene);
    vk_hooks().note_objects(vk_object_group::kRenderPasses, vk_object_event::kCreate, "vk_create_render_passes");
}

// Call after `vk_create_render_passes`, and again whenever the views are made anew, because a
// framebuffer refers to the views it was created with.
void vk_create_framebuffers() {
    CreateSceneFramebuffers();
    CreateAtlasFramebuffers();
    if (vk.fbo) CreateOffScreenFramebuffers();
    // Outside the off-screen branch, yet the passes of these two are created just with off-screen
    // rendering; otherwise `CreateSingle` skips them for lack of a pass.
    CreateSingle(vk.framebuffers.motion_blur, vk.render_pass.motion_blur, vk.motion_blur.view, VideoWidth(),
                 VideoHeight(), "framebuffer - motion blur scratch");
    CreateSingle(vk.framebuffers.underwater, vk.render_pass.underwater, vk.underwater.view, VideoWidth(), VideoHeight(),
                 "framebuffer - underwater view scratch");
    vk_hooks().note_objects(vk_object_group::kFramebuffers, vk_object_event::kCreate, "vk_create_framebuffers");
}

// Rebuilds a classic one-subpass description with the extended structures and adds a depth resolve
// to it. A description that fails the check is reported through the return value and leaves
// `*render_pass` untouched.
VkResult vk_create_render_pass2_with_depth_resolve(const VkRenderPassCreateInfo* description,
                                                   const VkAttachmentReference* depth_resolve_ref,
                                                   VkRenderPass* render_pass) {
    const VkResult check = vk_check_resolve_pass(vkCreateRenderPass2KHR != nullptr, description);
    if (check != VK_SUCCESS) return check;
    const VkSubpassDescription& subpass = description->pSubpasses[0];

    // Sized by `kMostSceneAttachments`, which equals `kMaxResolvePassAttachments`; raising that
    // limit means raising this one too.
    std::array<VkAttachmentDescription2KHR, kMostSceneAttachments> attachments{};
    for (uint32_t i = 0; i < description->attachmentCount; ++i) {
        const VkAttachmentDescription& classic = description->pAttachments[i];
        attachments[i] = {.sType = VK_STRUCTURE_TYPE_ATTACHMENT_DESCRIPTION_2_KHR,
                          .flags = classic.flags,
                          .format = classic.format,
                          .samples = classic.samples,
                          .loadOp = classic.loadOp,
                          .storeOp = classic.storeOp,
                          .stencilLoadOp = classic.stencilLoadOp,
                          .stencilStoreOp = classic.stencilStoreOp,
                          .initialLayout = classic.initialLayout,
                          .finalLayout = classic.finalLayout};
    }
    // Handles zero or one colour attachment; with none, the colour and resolve pointers below are
    // null.
    const bool hasColor = subpass.colorAttachmentCount == 1;
    const VkAttachmentReference2KHR color = Extended(hasColor ? subpass.pColorAttachments : nullptr);
    const VkAttachmentReference2KHR resolve =
        Extended(hasColor && subpass.pResolveAttachments ? subpass.pResolveAttachments : nullptr);
    const VkAttachmentReference2KHR depth = Extended(subpass.pDepthStencilAttachment);
    const VkAttachmentReference2KHR depthResolve = Extended(depth_resolve_ref);
    // An unused reference holds the largest 32-bit number, so the range test turns it away, as the
    // first test does a null pointer.
    const bool resolves = depth_resolve_ref && depth_resolve_ref->attachment < description->attachmentCount;
    const ResolveModes modes = ChooseResolveModes(
        resolves ? description->pAttachments[depth_resolve_ref->attachment].format : VK_FORMAT_UNDEFINED);
    const VkSubpassDescriptionDepthStencilResolveKHR depthStencilResolve = {
        .sType = VK_STRUCTURE_TYPE_SUBPASS_DESCRIPTION_DEPTH_STENCIL_RESOLVE_KHR,
        .depthResolveMode = modes.depth,
        .stencilResolveMode = modes.stencil,
        .pDepthStencilResolveAttachment = &depthResolve};
    // The resolve description is chained through `pNext`, which the classic subpass structure does
    // not have.
    const VkSubpassDescription2KHR extendedSubpass = {.sType = VK_STRUCTURE_TYPE_SUBPASS_DESCRIPTION_2_KHR,
                                                      .pNext = &depthStencilResolve,
                                                      .flags = subpass.flags,
                                                      .pipelineBindPoint = subpass.pipelineBindPoint,
                                                      .viewMask = 0,
                                                      .colorAttachmentCount = subpass.colorAttachmentCount,
                                                      .pColorAttachments = hasColor ? &color : nullptr,
                                                      .pResolveAttachments = hasColor ? &resolve : nullptr,
                                                      .pDepthStencilAttachment = &depth,
                                                      .preserveAttachmentCount = subpass.preserveAttachmentCount,
                                                      .pPreserveAttachments = subpass.pPreserveAttachments};
    std::array<VkSubpassDependency2KHR, kMaxResolvePassDependencies> dependencies{};
    for (uint32_t i = 0; i < description->dependencyCount; ++i) {
        const VkSubpassDependency& classic = description->pDependencies[i];
        // Copied field by field; `viewOffset` matters just for multiview, which the `viewMask` of
        // 0 above leaves off.
        dependencies[i] = {.sType = VK_STRUCTURE_TYPE_SUBPASS_DEPENDENCY_2_KHR,
                           .srcSubpass = classic.srcSubpass,
                           .dstSubpass = classic.dstSubpass,
                           .srcStageMask = classic.srcStageMask,
                           .dstStageMask = classic.dstStageMask,
                           .srcAccessMask = classic.srcAccessMask,
                           .dstAccessMask = classic.dstAccessMask,
                           .dependencyFlags = classic.dependencyFlags,
                           .viewOffset = 0};
    }
    const VkRenderPassCreateInfo2KHR info = {.sType = VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO_2_KHR,
                                             .flags = description->flags,
                                             .attachmentCount = description->attachmentCount,
                                             .pAttachments = attachments.data(),
                                             .subpassCount = 1,
                                             .pSubpasses = &extendedSubpass,
                                             .dependencyCount = description->dependencyCount,
                                             .pDependencies = dependencies.data()};
    return vkCreateRenderPass2KHR(vk.device, &info, nullptr, render_pass);
}
