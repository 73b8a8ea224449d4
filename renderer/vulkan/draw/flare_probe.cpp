#include <array>
#include <cstring>

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/flares/flares.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/geometry.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/pipelines/pipeline_def.h"
#include "renderer/vulkan/resources/buffers.h"
#include "renderer/vulkan/resources/descriptors.h"

// A flare is seen when its point passes the depth test of the view: a point is drawn at it, whose fragment marks the
// flare's word of the storage buffer. The word is read back one frame later, so the answer is a frame old.

static_assert(kStorageBufferSlots >= kMaxFlares, "every flare needs a storage word of its own");

namespace {

/// Of each probe slot: a probe was drawn, so its word holds an answer.
std::array<bool, kMaxFlares> issued{};

constexpr Matrix4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

/// The centre of a window pixel, counted from the view's lower left, in Vulkan's clip space (y downwards), at the
/// reversed depth of the front end's 0 (near) .. 1 (far).
Vec4 ProbePoint(int x, int y, float depth) {
    constexpr float kPixelCentre = 0.5f;
    const PixelRect& viewport = backEnd.view.viewport;
    const float u = (float(x - viewport.x) + kPixelCentre) / float(viewport.width);
    const float v = (float(y - viewport.y) + kPixelCentre) / float(viewport.height);
    return {2 * u - 1, 1 - 2 * v, 1 - depth, 1};
}

uint32_t SlotOffset(int probe) { return uint32_t(probe) * vk.storage_alignment; }

bool ReadAnswer(int probe) {
    if (!issued[size_t(probe)]) return false;
    uint32_t word = 0;
    std::memcpy(&word, vk.storage.buffer_ptr + SlotOffset(probe), sizeof word);
    return word != 0;
}

void DrawProbe(int probe, int x, int y, float depth) {
    vk_push_transform(kIdentity.data());
    R_VboClearStaticBatch();
    for (int slot = kSlotUniform; slot < kDescriptorSlotCount; ++slot) vk_clear_descriptor_slot(slot);
    vk_set_pipeline(vk.standard_pipelines.flare_test);
    tess.Empty();
    tess.xyz[0] = ProbePoint(x, y, depth);
    tess.vertexCount = 1;
    vk_upload_tess_geometry(GEOM_POSITION);
    vk_draw_storage_points(SlotOffset(probe));
    tess.Empty();
    issued[size_t(probe)] = true;
}

}  // namespace

bool Backend_FlarePointVisible(int probe, int x, int y, float depth) {
    // Without stores from the fragment stage there is no probe pipeline, and no flare is seen.
    if (!vk.stores_and_atomics || !vk.standard_pipelines.flare_test) return false;
    if (probe < 0 || size_t(probe) >= kMaxFlares || !vk.storage.buffer_ptr) return false;
    const bool visible = ReadAnswer(probe);
    DrawProbe(probe, x, y, depth);
    vk_push_transform(nullptr);
    return visible;
}
