#pragma once

#include <array>
#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/resources/memory.h"

// The images that the render passes draw into, the three shadow atlases, and the questions about the scene depth.

/// An image that a pass draws into, with its view.
struct vk_image_target {
    VkImage image;
    VkImageView view;
};

constexpr int kAttachmentNameSize = 40;

/// A render target waiting for memory.
struct vk_attachment {
    VkImage image;
    /// Where its view is stored once it is bound.
    VkImageView* view_out;
    VkImageUsageFlags usage;
    VkMemoryRequirements requirements;
    VkDeviceSize memory_offset;
    bool bound;
    VkImageAspectFlags aspect;
    VkImageLayout final_layout;
    VkFormat format;
    /// Debug names of the image and of its view; empty for none.
    char name[kAttachmentNameSize];
    char view_name[kAttachmentNameSize];
};

/// Every render target at once: the bloom chain (9), scene colour, motion blur and underwater scratch, menu soft
/// focus (3), liquid snapshot, screen map (3), MSAA colour, capture, scene depth, depth sample and three atlases.
constexpr int kMaxAttachments = 26;
/// Each chunk holds at least one of them.
constexpr int kMaxAttachmentChunks = kMaxAttachments;
constexpr int kBloomImageCount = 9;
constexpr int kBlurPassCount = 8;
constexpr int kMenuBlurLevels = 3;

/// One shadow atlas: a depth image whose tiles are filled by the shadow passes and sampled by the receivers.
struct vk_shadow_atlas {
    VkImage image;
    VkImageView view;
    VkDescriptorSet descriptor;
    /// Holds this frame's shadows and is in shader-read layout.
    bool rendered;
    uint32_t width;
    uint32_t height;
    /// Face, tile or cascade pixels.
    uint32_t tile_size;
    /// Lights, or sun cascades.
    uint32_t count;
    /// The planner's columns and rows.
    uint32_t columns;
    uint32_t rows;
    /// Advances each time the atlas is destroyed; never 0.
    uint32_t generation;
};

/// The scene images and those of the post-processing chain, with their descriptor sets.
struct vk_render_targets {
    vk_image_target color;
    vk_image_target msaa_color;
    vk_image_target depth;
    /// A single-sample copy of the scene depth that shaders read.
    vk_image_target depth_sample;
    /// A depth-only view of the scene depth itself, for a module whose overlays read it in place
    /// (vk_scene_depth_rules); and its set, which sees it in DEPTH_STENCIL_READ_ONLY_OPTIMAL.
    VkImageView depth_read_view;
    VkDescriptorSet depth_read_descriptor;
    vk_image_target capture;
    vk_image_target motion_blur;
    vk_image_target underwater;
    std::array<vk_image_target, kBloomImageCount> bloom;
    std::array<vk_image_target, kMenuBlurLevels> menu_blur;
    std::array<uint32_t, kMenuBlurLevels> menu_blur_width;
    std::array<uint32_t, kMenuBlurLevels> menu_blur_height;

    struct {
        vk_image_target color, msaa_color, depth;
        VkDescriptorSet color_descriptor;
        /// The screen map was drawn this frame.
        bool available;
    } screenMap;
    struct {
        vk_image_target color;
        VkDescriptorSet color_descriptor;
        /// The scene colour, read to make the snapshot.
        VkDescriptorSet source_descriptor;
        bool available;
    } liquidSnapshot;

    VkDescriptorSet color_descriptor;
    std::array<VkDescriptorSet, kBloomImageCount> bloom_image_descriptor;
    VkDescriptorSet depth_fade_descriptor;
    VkDescriptorSet motion_blur_descriptor;
    std::array<VkDescriptorSet, kMenuBlurLevels> menu_blur_descriptor;
    VkDescriptorSet underwater_descriptor;

    /// The depth-sample image holds this frame's scene depth.
    bool depth_texture_filled;

    vk_shadow_atlas dlight;
    vk_shadow_atlas spot;
    vk_shadow_atlas csm;
};

/// The piece of `vk` that the render-target code owns.
struct vk_render_target_record : vk_render_targets {
    VkFormat color_format;
    VkFormat capture_format;
    VkFormat bloom_format;
    VkFormat depth_format;
    /// The capture path blits, converting to the capture format.
    bool blit_enabled;
    std::array<vk_attachment, kMaxAttachments> attachments;
    uint32_t attachment_count;
    /// The memory chunks of the render targets.
    std::array<vk_allocation, kMaxAttachmentChunks> image_memory;
    uint32_t image_memory_count;
};

/// This piece of `vk`, for the accessors below.
vk_render_target_record& vk_render_target_state();

/// The depth format, then the scene, bloom and capture formats. A module with other formats gives its own through
/// the hooks (module/hooks.h).
void get_depth_format(VkPhysicalDevice physical_device);
/// The first depth format of the candidates that the device can attach; fatal when there is none.
void vk_choose_depth_format(VkPhysicalDevice physical_device);
/// Through the extended query when dedicated allocations are on.
void vk_get_image_memory_requirements(VkImage image, VkMemoryRequirements* out);
/// Lists a render target for memory; fatal past kMaxAttachments.
void vk_add_attachment(VkImage image, VkImageView* view_out, VkImageUsageFlags usage,
                       const VkMemoryRequirements* requirements, VkFormat format, VkImageAspectFlags aspect,
                       VkImageLayout final_layout);
/// Transient when allowed and nothing but the pass reads or writes it.
void vk_create_color_attachment(uint32_t width, uint32_t height, VkSampleCountFlagBits samples, VkFormat format,
                                VkImageUsageFlags usage, VkImage* image, VkImageView* view, VkImageLayout final_layout,
                                bool transient_allowed);
void vk_create_depth_attachment(uint32_t width, uint32_t height, VkSampleCountFlagBits samples, VkImage* image,
                                VkImageView* view, bool transient_allowed);
/// A depth image that shaders sample: the shadow atlases.
void vk_create_sampled_depth_image(uint32_t width, uint32_t height, VkImage* image, VkImageView* view);
void vk_alloc_attachments();
void vk_destroy_attachments();

/// The settings ask for a shadow atlas, and the depth format can be sampled.
bool vk_shadow_atlases_wanted();
/// Some pass interrupts the scene pass and resumes it: what it drew must then be stored.
bool vk_scene_resumable();
/// The scene depth outlives the scene pass.
bool vk_scene_depth_kept(bool liquid);
bool vk_depth_texture_wanted();
bool vk_depth_texture_supported();
bool vk_depth_texture_ready();
bool vk_depth_texture_available();
bool vk_depth_format_sampleable();

/// Begin the dynamic-light or sun-cascade atlas pass in place of the scene pass; false when it cannot be drawn.
bool vk_begin_dlight_shadow_atlas();
bool vk_begin_csm_shadow_atlas();

// The shadow passes ask about the atlases through these. An atlas is ready when its image, view and descriptor set
// exist and it has tiles to draw into; rendered when it holds this frame's shadows.

inline bool vk_atlas_ready(const vk_shadow_atlas& atlas) {
    return atlas.image && atlas.view && atlas.descriptor && atlas.tile_size > 0 && atlas.count > 0;
}

inline bool vk_dlight_atlas_ready() { return vk_atlas_ready(vk_render_target_state().dlight); }
inline bool vk_dlight_atlas_rendered() { return vk_dlight_atlas_ready() && vk_render_target_state().dlight.rendered; }
inline bool vk_spot_atlas_ready() { return vk_atlas_ready(vk_render_target_state().spot); }
inline bool vk_spot_atlas_rendered() { return vk_spot_atlas_ready() && vk_render_target_state().spot.rendered; }
inline void vk_mark_spot_atlas_rendered() {
    if (vk_spot_atlas_ready()) vk_render_target_state().spot.rendered = true;
}
inline bool vk_csm_atlas_ready() { return vk_atlas_ready(vk_render_target_state().csm); }
inline bool vk_csm_atlas_rendered() { return vk_csm_atlas_ready() && vk_render_target_state().csm.rendered; }
inline void vk_mark_csm_atlas_rendered() {
    if (vk_csm_atlas_ready()) vk_render_target_state().csm.rendered = true;
}
inline VkDescriptorSet vk_spot_atlas_descriptor() { return vk_render_target_state().spot.descriptor; }
inline VkDescriptorSet vk_csm_atlas_descriptor() { return vk_render_target_state().csm.descriptor; }
inline uint32_t vk_dlight_atlas_height() { return vk_render_target_state().dlight.height; }
/// The last word of the dynamic-light atlas's plan: its light count.
inline uint32_t vk_dlight_atlas_layout_word() { return vk_render_target_state().dlight.count; }
inline uint32_t vk_dlight_atlas_generation() { return vk_render_target_state().dlight.generation; }
inline uint32_t vk_spot_atlas_height() { return vk_render_target_state().spot.height; }
inline uint32_t vk_spot_atlas_generation() { return vk_render_target_state().spot.generation; }
inline uint32_t vk_csm_atlas_width() { return vk_render_target_state().csm.width; }
inline uint32_t vk_csm_atlas_height() { return vk_render_target_state().csm.height; }
inline uint32_t vk_csm_cascade_size() { return vk_render_target_state().csm.tile_size; }
inline uint32_t vk_csm_atlas_generation() { return vk_render_target_state().csm.generation; }

/// Destroys an atlas's image and view, and starts its record again at the next generation.
void vk_reset_shadow_atlas(vk_shadow_atlas& atlas);
/// Destroys and zeroes an image and then its view, each when it exists.
void vk_destroy_image_and_view(VkImage& image, VkImageView& view);
