#pragma once

#include <cstdint>
#include <optional>

#include "base/math/color.h"
#include "base/math/vec4.h"
#include "renderer/common/math/matrix4.h"
#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/draw/geometry.h"
#include "renderer/vulkan/resources/descriptors.h"
#include "renderer/vulkan/resources/draw_area.h"

struct Image;
struct ShaderPass;

// How a batch of the tessellator reaches the GPU: its attributes, indexes and uniform block go into the frame's
// geometry buffer, the bindings point at them, and one draw is recorded.

/// What the Vulkan draw path adds to the shared tessellator for the batch it holds. Whether the batch may draw
/// from the static world buffer, and whether it does, are the tessellator's own (worldBufferAllowed and
/// worldBufferMode).
struct vk_batch_state {
    /// The stage being drawn, for the static buffer's per-stage offsets.
    int static_stage;
    vk_depth_range draw_depth_range;
};
extern vk_batch_state vk_batch;

void vk_upload_vertex_attribute(uint32_t binding, uint32_t item_size, const void* data);
/// `colors`, when given, stand in for the first stage colours: a draw of more vertices than a batch holds.
void vk_upload_tess_geometry(uint32_t mask, const ByteColor* colors = nullptr);
/// For a batch whose pipeline writes depth and nothing else: the positions are copied, and the other bindings of the
/// mask read from that copy, since what they read changes no pixel.
void vk_upload_tess_positions(uint32_t mask);
void vk_upload_tess_indexes();
void vk_upload_index_array(uint32_t count, const uint32_t* indexes);
void vk_set_index_buffer(VkBuffer buffer, uint32_t offset);
void vk_upload_light_geometry(const ShaderPass& stage, int bundle);
/// The lowest and highest slots applied.
struct vk_slot_range {
    int first, last;
};
vk_slot_range vk_bind_material_descriptors(const vk_material_descriptors& record);
/// The block's offset in the geometry buffer, or -1 when it did not fit.
int64_t vk_push_stage_uniforms(const UBO& block);
void vk_draw_tess(vk_depth_range kind, bool indexed);
/// Binds the dirty descriptor sets and applies the depth range before a draw; false while the frame waits to grow,
/// when nothing is to be drawn.
bool vk_prepare_draw(vk_depth_range kind);
/// Points the position and normal bindings at a shader's arrays in the static world buffer.
void vk_bind_static_positions_and_normals(int64_t position_offset, int64_t normal_offset);
void vk_draw_indexed_range(uint32_t count, uint32_t first_index);
/// Binds sets 0 and 1 of the post-processing layout: the scene colour and the colour-grade table.
void vk_bind_color_grade_lut();
void vk_clear_color_attachment(const float* rgba);
void vk_clear_depth(bool with_stencil, bool force);
void vk_clear_depth_if_written(bool with_stencil);
void vk_clear_depth_forced(bool with_stencil);
/// The texture unit that GL_Bind fills: slot unit + 1.
void GL_SelectTexture(int unit);
/// Binds an image's set into the current unit's slot; a null image warns and binds the default image.
void GL_Bind(Image* image);
/// The set to bind for an image, by the same rules as GL_Bind, stamping its last use.
VkDescriptorSet R_ImageDescriptor(Image* image);

/// The flare probe: the tessellator's vertices as points, writing the storage buffer at this offset.
void vk_draw_storage_points(uint32_t dynamic_offset);
