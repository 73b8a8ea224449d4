#include "renderer/vulkan/draw/tess_draw.h"

#include <algorithm>
#include <cstring>

#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/models/mesh.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/draw_rules.h"
#include "renderer/vulkan/draw/shader_records.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/post/post_pipelines.h"
#include "renderer/vulkan/post/post_rules.h"
#include "renderer/vulkan/resources/kept_meshes.h"

vk_batch_state vk_batch;

namespace {

/// The light modules read positions, one bundle's coordinates and normals from bindings 0..2.
constexpr uint32_t kLightPositionBinding = 0;
constexpr uint32_t kLightCoordBinding = 1;
constexpr uint32_t kLightNormalBinding = 2;
constexpr uint32_t kPositionBinding = 0;
constexpr uint32_t kNormalBinding = 5;
constexpr uint32_t kPositionBytes = 16;
constexpr uint32_t kCoordBytes = 8;

/// The texture unit GL_Bind fills.
int currentTextureUnit;
/// Of each frame in flight, the uniform block last copied into its geometry buffer.
std::array<UBO, kFramesInFlight> keptUniformBlocks;
/// The bindings touched by the upload in progress.
vk_binding_range uploadRange;
using BindingFlags = std::array<bool, kVertexBindingCount>;
/// Of each frame in flight, the bindings whose offsets point into the kept mesh buffer, not the geometry buffer.
std::array<BindingFlags, kFramesInFlight> keptBindings;

vk_frame& Frame() { return *vk.cmd; }
BindingFlags& KeptBindings() { return keptBindings[size_t(&Frame() - vk.tess.data())]; }

/// The kept arrays of the model surface that the batch holds alone, if it does.
std::optional<vk_kept_mesh> BatchKeptMesh() {
    const MeshSurface* mesh = tess.soleMesh;
    if (!mesh || tess.worldBufferMode) return std::nullopt;
    if (size_t(tess.vertexCount) != mesh->VertexCount() || size_t(tess.indexCount) != mesh->indexes.size()) {
        return std::nullopt;
    }
    return vk_keep_mesh(*mesh);
}

/// Coordinates that are the batch's surface's own, which the kept buffer holds.
bool KeptCoords(const void* source) { return source == tess.texCoords0.data(); }

void PointAtKept(uint32_t binding, VkDeviceSize offset) {
    Frame().attribute_offsets[binding] = offset;
    KeptBindings()[binding] = true;
    uploadRange.Widen(int(binding));
}

/// Uploads an attribute, or points at the kept copy of the surface's coordinates.
void UploadAttribute(uint32_t binding, uint32_t stride, const void* source, const std::optional<vk_kept_mesh>& kept) {
    if (kept && KeptCoords(source)) return PointAtKept(binding, kept->coord_offset);
    vk_upload_vertex_attribute(binding, stride, source);
}

void RequestGrowth(uint64_t end) {
    vk.geometry_buffer_pending_size = std::max(vk.geometry_buffer_pending_size, vk_geometry_growth_size(end));
}

/// What a frame upload copies for an attribute.
const void* FrameSource(vk_geometry_bits bit) {
    switch (bit) {
        case GEOM_POSITION: return tess.xyz.data();
        case GEOM_NORMAL: return tess.normal.data();
        case GEOM_COLOR0: return tess.stageColors[0].data();
        case GEOM_COLOR1: return tess.stageColors[1].data();
        case GEOM_COLOR2: return tess.stageColors[2].data();
        case GEOM_TEXCOORD0: return tess.stageTexCoordPtr[0];
        case GEOM_TEXCOORD1: return tess.stageTexCoordPtr[1];
        case GEOM_TEXCOORD2: return tess.stageTexCoordPtr[2];
    }
    return nullptr;
}

const BackendShader& StaticShader() { return *tess.shader->backend; }
const BackendPass& StaticStage() { return *tess.shader->stages[size_t(vk_batch.static_stage)].backend; }

/// Where an attribute of the batch's shader and stage lies in the static world buffer.
int64_t StaticSource(vk_geometry_bits bit) {
    switch (bit) {
        case GEOM_POSITION: return StaticShader().position_offset;
        case GEOM_NORMAL: return StaticShader().normal_offset;
        case GEOM_COLOR0: return StaticStage().static_color_offset[0];
        case GEOM_COLOR1: return StaticStage().static_color_offset[1];
        case GEOM_COLOR2: return StaticStage().static_color_offset[2];
        case GEOM_TEXCOORD0: return StaticStage().static_coord_offset[0];
        case GEOM_TEXCOORD1: return StaticStage().static_coord_offset[1];
        case GEOM_TEXCOORD2: return StaticStage().static_coord_offset[2];
    }
    return 0;
}

void PointAtStatic(uint32_t binding, int64_t offset) {
    Frame().static_offsets[binding] = VkDeviceSize(std::max<int64_t>(offset, 0));
    uploadRange.Widen(int(binding));
}

/// One vkCmdBindVertexBuffers over the bindings the upload touched.
void BindUploadedRange(bool from_static_buffer) {
    if (uploadRange.empty()) return;
    vk_frame& frame = Frame();
    std::array<VkBuffer, kVertexBindingCount> buffers;
    buffers.fill(from_static_buffer ? vk.vbo.vertex_buffer : frame.vertex_buffer);
    const VkBuffer kept = vk_kept_mesh_buffer();
    if (!from_static_buffer && kept) {
        for (int b = uploadRange.first; b < uploadRange.first + uploadRange.count; b++) {
            if (KeptBindings()[size_t(b)]) buffers[size_t(b)] = kept;
        }
    }
    const auto& offsets = from_static_buffer ? frame.static_offsets : frame.attribute_offsets;
    vkCmdBindVertexBuffers(frame.command_buffer, uint32_t(uploadRange.first), uint32_t(uploadRange.count),
                           &buffers[size_t(uploadRange.first)], &offsets[size_t(uploadRange.first)]);
}

void SelectUniformBlock(uint32_t offset) {
    // An emptied slot differs from any set, so the slot is bound again at the next draw.
    if (vk_hooks().rebind_uniform_each_push) vk_clear_descriptor_slot(kSlotUniform);
    vk_set_descriptor_slot(kSlotUniform, Frame().uniform_descriptor);
    vk_set_dynamic_offset(kSlotUniform, offset);
}

VkDescriptorSet WhiteSet() { return vk_image_descriptor(*builtinImages.white); }

/// One bind call for the dirty slots, slot 0 with its dynamic offset; empty slots between take the white image.
void BindDirtyDescriptorSets() {
    vk_frame& frame = Frame();
    if (frame.dirty_first < 0) return;
    // A program may use a set whose image its stage does not name (the depth image of the fade, behind a constant):
    // sets that no draw of this frame has bound yet are bound with the white image.
    const int layout_sets = std::min(int(kDescriptorSlotCount), int(vk.max_bound_descriptor_sets));
    while (frame.dirty_last + 1 < layout_sets && !frame.descriptor_set[size_t(frame.dirty_last + 1)]) {
        frame.dirty_last++;
    }
    for (int slot = std::max(frame.dirty_first, int(kSlotTexture0)); slot <= frame.dirty_last; slot++) {
        if (!frame.descriptor_set[size_t(slot)]) frame.descriptor_set[size_t(slot)] = WhiteSet();
    }
    const bool with_uniform = frame.dirty_first == kSlotUniform;
    const uint32_t set_count = uint32_t(frame.dirty_last - frame.dirty_first + 1);
    vkCmdBindDescriptorSets(frame.command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, vk.pipeline_layout,
                            uint32_t(frame.dirty_first), set_count, &frame.descriptor_set[size_t(frame.dirty_first)],
                            with_uniform ? 1 : 0, with_uniform ? &frame.dynamic_offset : nullptr);
    vk.stats.descriptor_bind_calls++;
    vk.stats.descriptor_sets_bound += set_count;
    frame.dirty_first = -1;
    frame.dirty_last = 0;
}

/// The plain view of the image, by the rules GL_Bind and R_ImageDescriptor share.
Image* ImageToBind(Image* image, const char* who) {
    if (!image) {
        R_Warn("%s: NULL image\n", who);
        image = builtinImages.missing;
    }
    if (r_nobind->integer && builtinImages.dlight) image = builtinImages.dlight;
    image->frameUsed = renderer.frameCount;
    return image;
}

void ClearDepthAspects(bool with_stencil) {
    constexpr float kCasterFarDepth = 1.0f;
    constexpr float kSceneFarDepth = 0.0f;
    VkClearAttachment clear{};
    clear.aspectMask = VK_IMAGE_ASPECT_DEPTH_BIT;
    if (with_stencil && display.config.stencilBits > 0) clear.aspectMask |= VK_IMAGE_ASPECT_STENCIL_BIT;
    // The sun's atlas keeps ordinary depth; the scene and the other atlases are reversed.
    clear.clearValue.depthStencil = {vk.pass_kind == kPassCsmShadow ? kCasterFarDepth : kSceneFarDepth, 0};
    vk_rect area;
    vk_compute_viewport_rect(area);
    const VkClearRect rect = {{{area.x, area.y}, {uint32_t(area.width), uint32_t(area.height)}}, 0, 1};
    vkCmdClearAttachments(Frame().command_buffer, 1, &clear, 1, &rect);
}

}  // namespace

void vk_upload_vertex_attribute(uint32_t binding, uint32_t item_size, const void* data) {
    vk_frame& frame = Frame();
    const uint64_t size = uint64_t(item_size) * uint64_t(tess.vertexCount);
    const vk_geometry_placement place =
        vk_place_geometry(frame.vertex_buffer_offset, size, kAttributeAlignment, vk.geometry_buffer_size);
    if (!place.fits) {
        RequestGrowth(place.end);
    } else {
        frame.attribute_offsets[binding] = place.offset;
        KeptBindings()[binding] = false;
        std::memcpy(frame.geometry_ptr + place.offset, data, size);
        frame.vertex_buffer_offset = place.end;
    }
    uploadRange.Widen(int(binding));
}

void vk_upload_tess_geometry(uint32_t mask, const ByteColor* colors) {
    if (!(mask & kGeometryAttributeBits)) return;
    uploadRange = {};
    const bool from_static_buffer = tess.worldBufferMode;
    const std::optional<vk_kept_mesh> kept = from_static_buffer ? std::nullopt : BatchKeptMesh();
    for (const vk_vertex_binding& binding : kVertexBindings) {
        if (!(mask & binding.bit)) continue;
        if (from_static_buffer) {
            PointAtStatic(binding.binding, StaticSource(binding.bit));
        } else {
            const void* source = colors && binding.bit == GEOM_COLOR0 ? colors : FrameSource(binding.bit);
            UploadAttribute(binding.binding, binding.stride, source, kept);
        }
    }
    BindUploadedRange(from_static_buffer);
}

void vk_upload_tess_positions(uint32_t mask) {
    if (!(mask & kGeometryAttributeBits)) return;
    if (tess.worldBufferMode) return vk_upload_tess_geometry(mask);
    uploadRange = {};
    vk_frame& frame = Frame();
    if (mask & GEOM_POSITION) {
        vk_upload_vertex_attribute(kPositionBinding, kPositionBytes, tess.xyz.data());
    }
    // Positions are the widest attribute: every other binding reads within their copy.
    const VkDeviceSize positions = frame.attribute_offsets[kPositionBinding];
    for (const vk_vertex_binding& binding : kVertexBindings) {
        if (!(mask & binding.bit) || binding.bit == GEOM_POSITION) continue;
        frame.attribute_offsets[binding.binding] = positions;
        KeptBindings()[binding.binding] = false;
        uploadRange.Widen(int(binding.binding));
    }
    BindUploadedRange(false);
}

void vk_upload_light_geometry(const ShaderPass& stage, int bundle) {
    uploadRange = {};
    if (tess.worldBufferMode) {
        PointAtStatic(kLightPositionBinding, StaticShader().position_offset);
        PointAtStatic(kLightCoordBinding, stage.backend->static_coord_offset[size_t(bundle)]);
        PointAtStatic(kLightNormalBinding, StaticShader().normal_offset);
    } else {
        vk_upload_vertex_attribute(kLightPositionBinding, kPositionBytes, tess.xyz.data());
        UploadAttribute(kLightCoordBinding, kCoordBytes, tess.stageTexCoordPtr[size_t(bundle)], BatchKeptMesh());
        vk_upload_vertex_attribute(kLightNormalBinding, kPositionBytes, tess.normal.data());
    }
    BindUploadedRange(tess.worldBufferMode);
}

void vk_upload_tess_indexes() {
    const std::optional<vk_kept_mesh> kept = BatchKeptMesh();
    if (!kept) return vk_upload_index_array(uint32_t(tess.indexCount), tess.indexes.data());
    vk_set_index_buffer(vk_kept_mesh_buffer(), kept->index_offset);
    Frame().index_count = uint32_t(tess.indexCount);
}

void vk_upload_index_array(uint32_t count, const uint32_t* indexes) {
    vk_frame& frame = Frame();
    frame.index_count = 0;
    // A static batch draws the indexes of the static world buffer.
    if (tess.worldBufferMode) return;
    const uint32_t offset = vk_append_indexes(count, indexes);
    if (offset == kNoGeometryOffset) return;
    vk_set_index_buffer(frame.vertex_buffer, offset);
    frame.index_count = count;
}

void vk_set_index_buffer(VkBuffer buffer, uint32_t offset) {
    vk_index_binding& bound = Frame().bound_index_buffer;
    if (bound.buffer == buffer && bound.offset == offset) return;
    vkCmdBindIndexBuffer(Frame().command_buffer, buffer, offset, VK_INDEX_TYPE_UINT32);
    bound = {buffer, offset};
}

vk_slot_range vk_bind_material_descriptors(const vk_material_descriptors& record) {
    // The record's slots were written as it was filled.
    if (vk_hooks().direct_descriptor_slots) return {0, 0};
    vk_frame& frame = Frame();
    vk_slot_range applied = {0, 0};
    bool any = false, changed = false;
    for (int slot = kSlotTexture0; slot < kDescriptorSlotCount; slot++) {
        if (!(record.mask & (1u << slot))) continue;
        const VkDescriptorSet set = record.sets[size_t(slot)] ? record.sets[size_t(slot)] : WhiteSet();
        if (frame.descriptor_set[size_t(slot)] != set) changed = true;
        frame.descriptor_set[size_t(slot)] = set;
        if (!any) applied.first = slot;
        applied.last = slot;
        any = true;
    }
    if (changed) {
        vk_mark_descriptors_dirty(applied.first, applied.last);
        vk.stats.material_cache_misses++;
    } else {
        vk.stats.material_cache_hits++;
    }
    return applied;
}

int64_t vk_push_stage_uniforms(const UBO& block) {
    vk_frame& frame = Frame();
    UBO& kept = keptUniformBlocks[size_t(&frame - vk.tess.data())];
    if (frame.uniform_block_kept && std::memcmp(&kept, &block, kUboSize) == 0) {
        // Successive stages and batches mostly push the same block: the copy made for the first serves them all.
        SelectUniformBlock(frame.uniform_offset);
        return int64_t(frame.uniform_offset);
    }
    const vk_geometry_placement place = vk_place_geometry(frame.vertex_buffer_offset, vk.uniform_item_size,
                                                          vk.uniform_alignment, vk.geometry_buffer_size);
    // A dynamic offset has 32 bits: a block beyond them cannot be bound, and growing would not bring it closer.
    if (place.offset > UINT32_MAX) {
        frame.uniform_block_kept = false;
        return -1;
    }
    frame.uniform_offset = uint32_t(place.offset);
    if (!place.fits) {
        frame.uniform_block_kept = false;
        // Drawing on with the previous block would give the stage another's uniforms: the frame grows and is drawn
        // again, like one whose vertices did not fit.
        RequestGrowth(place.end);
        return -1;
    }
    std::memcpy(frame.geometry_ptr + place.offset, &block, kUboSize);
    frame.vertex_buffer_offset = place.end;
    kept = block;
    frame.uniform_block_kept = true;
    SelectUniformBlock(frame.uniform_offset);
    return int64_t(place.offset);
}

bool vk_prepare_draw(vk_depth_range kind) {
    if (vk.geometry_buffer_pending_size) return false;
    BindDirtyDescriptorSets();
    vk_apply_depth_range(kind);
    return true;
}

void vk_bind_static_positions_and_normals(int64_t position_offset, int64_t normal_offset) {
    uploadRange = {};
    PointAtStatic(kPositionBinding, position_offset);
    PointAtStatic(kNormalBinding, normal_offset);
    BindUploadedRange(true);
}

void vk_draw_tess(vk_depth_range kind, bool indexed) {
    if (!vk_prepare_draw(kind)) return;
    vk_frame& frame = Frame();
    if (tess.worldBufferMode) {
        R_VboDrawPlan();
    } else if (indexed) {
        vkCmdDrawIndexed(frame.command_buffer, frame.index_count, 1, 0, 0, 0);
    } else {
        vkCmdDraw(frame.command_buffer, uint32_t(tess.vertexCount), 1, 0, 0);
    }
}

void vk_draw_indexed_range(uint32_t count, uint32_t first_index) {
    vkCmdDrawIndexed(Frame().command_buffer, count, 1, first_index, 0, 0);
}

void GL_SelectTexture(int unit) {
    if (unit < 0 || unit >= kMaxPassTextures) {
        R_Warn("GL_SelectTexture: unit = %i\n", unit);
        return;
    }
    currentTextureUnit = unit;
}

void GL_Bind(Image* image) {
    image = ImageToBind(image, "GL_Bind");
    vk_set_descriptor_slot(kSlotTexture0 + currentTextureUnit, vk_image_descriptor(*image));
}

VkDescriptorSet R_ImageDescriptor(Image* image) {
    return vk_image_descriptor(*ImageToBind(image, "R_ImageDescriptor"));
}

void vk_bind_color_grade_lut() {
    Image* table = vk_grade_uses_lut(vk_active_color_grade_mode()) ? vk_color_grade_lut() : nullptr;
    if (!table) table = builtinImages.white;
    VkDescriptorSet lut = table ? vk_image_descriptor(*table) : VK_NULL_HANDLE;
    if (!lut) lut = vk.color_descriptor;
    const std::array<VkDescriptorSet, 2> sets = {vk.color_descriptor, lut};
    vkCmdBindDescriptorSets(Frame().command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, vk.pipeline_layout_post_process, 0,
                            uint32_t(sets.size()), sets.data(), 0, nullptr);
}

void vk_clear_color_attachment(const float* rgba) {
    if (!vk.active) return;
    VkClearAttachment clear{};
    clear.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    clear.colorAttachment = 0;
    std::memcpy(clear.clearValue.color.float32, rgba, sizeof clear.clearValue.color.float32);
    vk_rect area;
    vk_compute_scissor_rect(area);
    const VkClearRect rect = {{{area.x, area.y}, {uint32_t(area.width), uint32_t(area.height)}}, 0, 1};
    vkCmdClearAttachments(Frame().command_buffer, 1, &clear, 1, &rect);
}

void vk_clear_depth(bool with_stencil, bool force) {
    if (!vk.active) return;
    if (!force && !vk_depth_written) return;
    ClearDepthAspects(with_stencil);
}

void vk_clear_depth_if_written(bool with_stencil) { vk_clear_depth(with_stencil, false); }
void vk_clear_depth_forced(bool with_stencil) { vk_clear_depth(with_stencil, true); }
