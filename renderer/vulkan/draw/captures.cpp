/*
 * Records each cube-map face into one readback buffer while the frame is being built, and draws
 * every loaded image as a grid. A face capture closes the open render pass, brings a square of the
 * picture into the buffer, either through a graded capture image or straight from the swapchain,
 * then resumes the main pass. Because this disturbs the bindings and the per-view flags, both are
 * reset before the next view is drawn. The faces share `vk.cubemap_capture`, whose ready mask
 * gathers one bit per face until the set is complete.
 */
#include <algorithm>
#include <array>

#include "renderer/common/capture/cube_map.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/draw/view_draw.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/post/post_passes.h"

// The faces of a cube-map capture, copied from the frame as they are drawn, and the r_showImages grid.

namespace {

// One bit per face: six faces give 0x3F.
constexpr uint32_t kAllFaces = (1u << kCubemapFaces) - 1;
constexpr uint32_t kPixelBytes = 4;

/// The grid: 20 images a row, 15 rows on the screen.
constexpr int kGridColumns = 20;
constexpr int kGridRows = 15;
/// r_showImages 2 sizes each cell by its image, 512 texels to a cell.
constexpr int kGridScaledMode = 2;
constexpr float kGridTexelsPerCell = 512.0f;
constexpr uint32_t kGridBackgroundMask = GEOM_POSITION | GEOM_COLOR0 | GEOM_TEXCOORD0;
constexpr uint8_t kOpaque = 255;

// A size of 0 is how vk_cubemap_capture_face_size reports that no capture is running. `viewDrawn`
// is cleared after each captured face, so a second capture without a new view in between is
// refused.
bool FaceCanBeCaptured(int face, uint32_t size) {
    return face >= 0 && face < kCubemapFaces && size && vk.pass_kind == kPassMain && backEnd.frame.viewDrawn;
}

/// Renders the scene colour into the capture image through the grading, taking a centred square.
void RenderCaptureImage(uint32_t size) {
    const vk_cubemap_capture& capture = vk.cubemap_capture;
    vk_begin_render_pass(vk.render_pass.capture, capture.framebuffer, false, size, size);
    const VkCommandBuffer command_buffer = vk.cmd->command_buffer;
    vkCmdBindPipeline(command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, capture.pipeline);
    const float width = float(vk.render_width), height = float(vk.render_height);
    const float square = std::min(width, height);
    // At 1920x1080 the square is 1080 and the constants are 0, 0, 0.5625 and 1; at 1080x1920 they
    // are 0, 0.4375, 1 and 0.5625.
    const std::array<float, 4> constants = {0.0f, (height - square) / height, square / width, square / height};
    vkCmdPushConstants(command_buffer, vk.pipeline_layout_post_process, VK_SHADER_STAGE_FRAGMENT_BIT, 0,
                       uint32_t(sizeof constants), constants.data());
    vk_bind_color_grade_lut();
    vkCmdDraw(command_buffer, 4, 1, 0, 0);
    vk_end_render_pass();
}

// Must be recorded outside a render pass, with `source` already in `layout`. Each face has its own
// slot in the buffer, `face_stride` bytes apart, with its rows tightly packed.
void CopyFace(VkImage source, VkImageLayout layout, int32_t first_row, int face, uint32_t size) {
    vk_cubemap_capture& capture = vk.cubemap_capture;
    const VkBufferImageCopy region = {
        .bufferOffset = VkDeviceSize(face) * capture.face_stride,
        .imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1},
        .imageOffset = {0, first_row, 0},
        .imageExtent = {size, size, 1},
    };
    vkCmdCopyImageToBuffer(vk.cmd->command_buffer, source, layout, capture.readback_buffer, 1, &region);
    // The bit says that the copy is recorded, not that the GPU has run it.
    capture.ready_mask |= 1u << face;
    if (capture.ready_mask != kAllFaces) return;
    // One barrier, after the last missing face, makes the transfer writes of the whole set visible
    // to the host.
    const VkBufferMemoryBarrier to_host = {
        .sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER,
        .srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT,
        .dstAccessMask = VK_ACCESS_HOST_READ_BIT,
        .srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
        .dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
        .buffer = capture.readback_buffer,
        .size = VK_WHOLE_SIZE,
    };
    vkCmdPipelineBarrier(vk.cmd->command_buffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 0,
                         nullptr, 1, &to_host, 0, nullptr);
    // The barrier does not replace invalidating the mapped range, which non-coherent memory still
    // needs before the CPU reads it.
    capture.invalidate_pending = capture.non_coherent;
}

/// The swapchain image itself, between its present layout and a copy's.
void CopyFaceFromSwapchain(int face, uint32_t size) {
    const VkCommandBuffer command_buffer = vk.cmd->command_buffer;
    const VkImage image = vk.swapchain_images[vk.cmd->swapchain_image_index];
    vk_change_image_layout(command_buffer, image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
                           VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    // Takes the last `size` rows: with a height of 1080 and a size of 1024, the copy starts at row
    // 56. The subtraction is unsigned, so the size must not exceed the height.
    CopyFace(image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, int32_t(vk.render_height - size), face, size);
    vk_change_image_layout(command_buffer, image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                           VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, VK_PIPELINE_STAGE_TRANSFER_BIT);
}

// Leaves four white vertices in the tessellator, in triangle-strip order and without indices. The
// index bits give the texture corner: vertex 2 is (0, 1), the lower left.
void DrawGridQuad(float x, float y, float width, float height) {
    tess.Empty();
    const std::array<Vec2, 4> corners = {{{x, y}, {x + width, y}, {x, y + height}, {x + width, y + height}}};
    for (size_t i = 0; i < corners.size(); i++) {
        tess.xyz[i] = {corners[i].x, corners[i].y, 0, 1};
        tess.stageColors[0][i] = {kOpaque, kOpaque, kOpaque, kOpaque};
        tess.texCoords0[i] = {float(i & 1), float(i >> 1)};
    }
    tess.vertexCount = int(corners.size());
    tess.stageTexCoordPtr[0] = tess.texCoords0.data();
}

}  // namespace

uint32_t vk_cubemap_capture_face_size() {
    if (!cubeMapCapture.active || cubeMapCapture.dropped) return 0;
    // The shorter side, so 1920x1080 gives 1080; the clamp keeps a negative side from wrapping to
    // a huge unsigned size.
    return uint32_t(std::max(0, std::min(display.captureWidth, display.captureHeight)));
}

// Only marks the capture: from then on the face size is 0 and later capture commands return early.
void vk_cancel_cubemap_capture() { cubeMapCapture.dropped = true; }

// Every refusal comes before the render pass is ended, so a false result leaves the frame's pass
// open and its bindings untouched.
bool vk_capture_cubemap_face(int face, uint32_t face_size) {
    if (!FaceCanBeCaptured(face, face_size)) return false;
    vk_prepare_cubemap_capture(face_size);
    vk_cubemap_capture& capture = vk.cubemap_capture;
    if (!capture.readback_buffer || (vk.fbo && (!capture.framebuffer || !capture.pipeline))) return false;
    // Face 1 starts a new set, so face 0 has to come after it: a bit set earlier would be lost
    // here.
    if (face == 1) capture.ready_mask = 0;
    // Image copies are not allowed inside a render pass, and the capture image needs a pass of its
    // own.
    vk_end_render_pass();

    if (vk.fbo) {
        RenderCaptureImage(face_size);
        CopyFace(capture.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, 0, face, face_size);
    } else {
        CopyFaceFromSwapchain(face, face_size);
    }

    vk_resume_main_render_pass();
    // With no pipeline on record, RB_Bloom also skips restoring one.
    vk.cmd->bound_pipeline = VK_NULL_HANDLE;
    // The capture pipeline's fixed viewport and scissor took the place of the scene's.
    vk.cmd->depth_range = vk_depth_range::kNone;
    vk.cmd->scissor = kVkScissorUnknown;
    // The capture's own pipeline bound sets of another layout over the scene's.
    vk_mark_descriptors_dirty(kSlotUniform, kDescriptorSlotCount - 1);
    // The next face is another view, with its own post-processing.
    backEnd.frame.viewDrawn = false;
    backEnd.frame.bloomApplied = false;
    backEnd.frame.liquidDrawn = false;
    backEnd.frame.outputDelivered = false;
    vk_reset_post_pass_marks();
    return true;
}

// Draws at once, one quad per image, replacing whatever the tessellator held, so a pending batch
// has to be flushed first.
void RB_ShowImages() {
    if (!backEnd.projection2D) {
        RB_Begin2D();
        vk.cmd->depth_range = vk_depth_range::kNone;
    }
    const float width = float(vk.render_width), height = float(vk.render_height);
    DrawGridQuad(0, 0, width, height);
    GL_Bind(builtinImages.white);
    vk_set_pipeline(vk.standard_pipelines.grid_background);
    vk_upload_tess_geometry(kGridBackgroundMask);
    vk_draw_tess(vk_depth_range::kFull, false);

    const float cell_width = width / kGridColumns, cell_height = height / kGridRows;
    const std::span<Image* const> images = R_Images();
    for (size_t i = 0; i < images.size(); i++) {
        const Image& image = *images[i];
        float w = cell_width, h = cell_height;
        if (r_showImages->integer == kGridScaledMode) {
            // A 256x512 image fills half the cell's width and its full height; one wider than 512
            // texels runs over its neighbour.
            w *= float(image.uploadWidth) / kGridTexelsPerCell;
            h *= float(image.uploadHeight) / kGridTexelsPerCell;
        }
        // At 1920x1080 a cell is 96x72, so image 45 lands in column 5, row 2, at (480, 144).
        // Images from 300 on fall below the screen.
        DrawGridQuad(float(i % kGridColumns) * cell_width, float(i / kGridColumns) * cell_height, w, h);
        GL_Bind(images[i]);
        vk_set_pipeline(vk.standard_pipelines.image_grid);
        vk_upload_tess_geometry(GEOM_POSITION);
        vk_draw_tess(vk_depth_range::kFull, false);
    }
    // Keeps the last quad's vertices out of the next batch.
    tess.Empty();
}
