#include <algorithm>
#include <cstring>
#include <vector>

#include "base/math/scalar.h"
#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/liquid_contents.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/caster_offset.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/shader_records.h"
#include "renderer/vulkan/draw/static_shader_rules.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/draw/world_plan.h"

// The static world buffer: the surfaces of shaders whose stages do not change from frame to frame, copied once per
// map with their stages' colours and coordinates, laid out shader by shader. A batch of them is drawn by its plan.

namespace {

constexpr uint32_t kAreaAlignment = 32;
/// Two textures and the fog.
constexpr int kTextureUnitsNeeded = 3;
constexpr size_t kMostStaticStages = 8;
constexpr uint32_t kPositionBytes = 16;
constexpr uint32_t kColorBytes = 4;
constexpr uint32_t kCoordBytes = 8;
constexpr uint32_t kIndexBytes = 4;

/// What the builder gathered for one shader: its indexes and the arrays of its vertices.
struct ShaderArrays {
    Shader* shader = nullptr;
    std::vector<uint32_t> indexes;
    std::vector<Vec4> positions, normals;
    std::array<std::array<std::vector<ByteColor>, kMaxPassTextures>, kMostStaticStages> colors;
    std::array<std::array<std::vector<Vec2>, kMaxPassTextures>, kMostStaticStages> coords;
};

struct WorldBuffer {
    /// Entry 0 unused.
    std::vector<vk_world_item> items;
    /// The shader each item was laid out under, by item number.
    std::vector<const Shader*> item_shaders;
    /// All indexes, shader by shader, for the short runs that are copied each frame.
    std::vector<uint32_t> index_copy;
    std::vector<uint32_t> queue;
    vk_world_plan plan;
} world_buffer;

uint32_t AttributeMask(const ShaderPass& stage) { return stage.backend ? stage.backend->attribute_mask : 0; }

/// Liquids are drawn with the scene behind them, which changes every frame.
bool DrawnAsLiquid(const Shader& shader) {
    return vk.fbo && r_liquid->integer > 0 && shader.sort >= kSortFog && R_ShaderIsPlainOpaque(shader) &&
           R_LiquidContentsMatch(shader.contentFlags, r_liquid->integer);
}

bool FitsBatch(const WorldGeometry& geometry) {
    if (geometry.kind == SK_GRID) return true;
    const size_t index_count = geometry.As<TriangleSurface>().indexes.size();
    return index_count > 0 && index_count <= SHADER_MAX_INDEXES && geometry.vertices.size() <= SHADER_MAX_VERTEXES;
}

/// Appends what the batch holds to the shader's arrays, as one more piece of the item.
void StoreBatch(ShaderArrays& arrays, vk_world_item& item) {
    const auto first_vertex = uint32_t(arrays.positions.size());
    for (uint32_t index : tess.Indexes()) arrays.indexes.push_back(index + first_vertex);
    const auto count = size_t(tess.vertexCount);
    arrays.positions.insert(arrays.positions.end(), tess.xyz.begin(), tess.xyz.begin() + count);
    arrays.normals.insert(arrays.normals.end(), tess.normal.begin(), tess.normal.begin() + count);
    const std::span<ShaderPass> stages = arrays.shader->stages;
    for (size_t s = 0; s < std::min(stages.size(), kMostStaticStages); s++) {
        const ShaderPass& stage = stages[s];
        const uint32_t mask = AttributeMask(stage);
        for (size_t b = 0; b < kMaxPassTextures; b++) {
            if (mask & (GEOM_COLOR0 << b)) {
                RB_ComputeStageColors(stage, b);
                arrays.colors[s][b].insert(arrays.colors[s][b].end(), tess.stageColors[b].begin(),
                                           tess.stageColors[b].begin() + count);
            }
            if (mask & (GEOM_TEXCOORD0 << b)) {
                RB_ComputeStageTexCoords(b, stage.bundles[b]);
                arrays.coords[s][b].insert(arrays.coords[s][b].end(), tess.stageTexCoordPtr[b],
                                           tess.stageTexCoordPtr[b] + count);
            }
        }
    }
    item.index_count += uint32_t(tess.indexCount);
    item.vertex_count += uint32_t(count);
    tess.Empty();
}

/// Tessellates a surface into its shader's arrays; a grid at full detail, strip after strip.
void AddSurface(ShaderArrays& arrays, WorldGeometry& geometry) {
    geometry.bufferItem = int(world_buffer.items.size());
    world_buffer.items.push_back({.first_index = uint32_t(arrays.indexes.size())});
    world_buffer.item_shaders.push_back(arrays.shader);
    vk_world_item& item = world_buffer.items.back();
    R_BeginTessSurface(*arrays.shader, 0);
    tess.worldBufferAllowed = false;
    tess.needsNormals = true;
    if (geometry.kind != SK_GRID) {
        RB_TessSurface(geometry);
        return StoreBatch(arrays, item);
    }
    const PatchGrid& grid = geometry.As<PatchGrid>();
    const GridDetail detail = R_ComputeGridLodSteps(grid, RB_GridLodError(grid));
    for (size_t row = 0; row + 1 < detail.Rows().size(); StoreBatch(arrays, item)) {
        row = RB_AppendGridStrips(grid, detail, row);
    }
}

/// Lays the shader's arrays out in the buffer: indexes, positions, normals, then each stage's arrays. A stage that
/// needs no array of a kind keeps the offset the stage before it had.
class BufferLayout {
public:
    void Place(const ShaderArrays& arrays) {
        BackendShader& record = *arrays.shader->backend;
        record.index_offset = Append(arrays.indexes.data(), arrays.indexes.size() * kIndexBytes);
        record.position_offset = Append(arrays.positions.data(), arrays.positions.size() * kPositionBytes);
        record.normal_offset = Append(arrays.normals.data(), arrays.normals.size() * kPositionBytes);
        record.index_count = uint32_t(arrays.indexes.size());
        record.vertex_count = uint32_t(arrays.positions.size());
        record.indexes_written = record.index_count;
        record.vertexes_written = record.vertex_count;
        std::array<int64_t, kMaxPassTextures> colors{}, coords{};
        const std::span<ShaderPass> stages = arrays.shader->stages;
        for (size_t s = 0; s < std::min(stages.size(), kMostStaticStages); s++) {
            const uint32_t mask = AttributeMask(stages[s]);
            for (size_t b = 0; b < kMaxPassTextures; b++) {
                if (mask & (GEOM_COLOR0 << b))
                    colors[b] = Append(arrays.colors[s][b].data(), arrays.colors[s][b].size() * kColorBytes);
            }
            for (size_t b = 0; b < kMaxPassTextures; b++) {
                if (mask & (GEOM_TEXCOORD0 << b))
                    coords[b] = Append(arrays.coords[s][b].data(), arrays.coords[s][b].size() * kCoordBytes);
            }
            stages[s].backend->static_color_offset = colors;
            stages[s].backend->static_coord_offset = coords;
        }
        world_buffer.index_copy.insert(world_buffer.index_copy.end(), arrays.indexes.begin(), arrays.indexes.end());
    }

    std::span<const uint8_t> Bytes() const { return bytes_; }

private:
    int64_t Append(const void* data, size_t size) {
        bytes_.resize(B_AlignUp(bytes_.size(), kAreaAlignment));
        const auto offset = int64_t(bytes_.size());
        const auto* first = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), first, first + size);
        return offset;
    }

    std::vector<uint8_t> bytes_;
};

void ResetShaderRecords(std::span<WorldSurface> surfaces) {
    for (WorldSurface& surface : surfaces) {
        surface.shader->inWorldBuffers = false;
        if (BackendShader* record = surface.shader->backend)
            *record = {.fog_blended = record->fog_blended, .tess_needs = record->tess_needs};
        if (WorldGeometry* geometry = surface.Geometry()) geometry->bufferItem = 0;
    }
}

/// The static surfaces, by shader so that each shader's items have consecutive numbers.
std::vector<WorldSurface*> StaticSurfaces(std::span<WorldSurface> surfaces) {
    std::vector<WorldSurface*> chosen;
    for (WorldSurface& surface : surfaces) {
        const WorldGeometry* geometry = surface.Geometry();
        if (geometry && FitsBatch(*geometry) && R_VboShaderIsStatic(*surface.shader)) chosen.push_back(&surface);
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const WorldSurface* a, const WorldSurface* b) { return a->shader->index < b->shader->index; });
    return chosen;
}

/// The index that the copied indexes of a frame's short runs are appended at.
/// The builder copies each surface's indexes after the previous one's, so a run of items is one block of the copy.
uint32_t CopySoftIndexes(std::span<const vk_world_item> run) {
    uint32_t count = 0;
    for (const vk_world_item& item : run) count += item.index_count;
    return vk_append_indexes(count, &world_buffer.index_copy[run.front().copy_offset / kIndexBytes]);
}

}  // namespace

bool R_VboShaderIsStatic(Shader& shader) {
    if (DrawnAsLiquid(shader)) return false;
    if (!shader.backend) return false;
    if (shader.backend->is_static) return true;
    if (shader.isSky || shader.remapped || !shader.deforms.empty()) return false;
    std::array<uint32_t, kMostStaticStages> masks{};
    for (size_t i = 0; i < std::min(shader.stages.size(), masks.size()); i++)
        masks[i] = AttributeMask(shader.stages[i]);
    const std::optional<uint32_t> bytes = vk_static_stage_bytes(shader.stages, masks);
    if (!bytes) return false;
    BackendShader& record = *shader.backend;
    record.is_static = true;
    record.stage_bytes_per_vertex = *bytes;
    record.index_offset = record.position_offset = record.normal_offset = kNoStaticOffset;
    record.index_count = record.vertex_count = record.indexes_written = record.vertexes_written = 0;
    return true;
}

void Backend_BuildWorldBuffers(WorldMap& map) {
    vk_destroy_vbo();
    world_buffer = {};
    ResetShaderRecords(map.surfaces);
    if (!r_vbo->integer) return;
    if (display.config.textureUnitCount < kTextureUnitsNeeded) return R_Warn("... not enough texture units for VBO\n");

    RB_EndSurface();
    backEnd.view = {};
    backEnd.entity = &backEnd.worldEntity;
    world_buffer.items.push_back({});
    world_buffer.item_shaders.push_back(nullptr);
    const std::vector<WorldSurface*> chosen = StaticSurfaces(map.surfaces);
    if (chosen.empty()) return R_Print("...no static surfaces for VBO\n");

    BufferLayout layout;
    for (auto surface = chosen.begin(); surface != chosen.end();) {
        ShaderArrays arrays;
        arrays.shader = (*surface)->shader;
        const auto first_item = world_buffer.items.size();
        const auto first_copy = uint32_t(world_buffer.index_copy.size());
        for (; surface != chosen.end() && (*surface)->shader == arrays.shader; ++surface) {
            AddSurface(arrays, *(*surface)->Geometry());
        }
        for (size_t i = first_item; i < world_buffer.items.size(); i++) {
            world_buffer.items[i].copy_offset = (first_copy + world_buffer.items[i].first_index) * kIndexBytes;
        }
        arrays.shader->inWorldBuffers = true;
        arrays.shader->backend->surface_count = uint32_t(world_buffer.items.size() - first_item);
        layout.Place(arrays);
    }
    uint32_t vertex_total = 0;
    for (const vk_world_item& item : world_buffer.items) vertex_total += item.vertex_count;
    R_Print("...found %i VBO surfaces (%i vertexes, %i indexes)\n", int(world_buffer.items.size() - 1),
            int(vertex_total), int(world_buffer.index_copy.size()));
    world_buffer.queue.reserve(world_buffer.items.size());
    world_buffer.plan.Reserve(uint32_t(world_buffer.index_copy.size()));
    if (!vk_alloc_vbo(layout.Bytes().data(), int(layout.Bytes().size()))) {
        ResetShaderRecords(map.surfaces);
        world_buffer = {};
    }
}

void Backend_QueueWorldBufferItem(int item, bool first) {
    if (first) world_buffer.queue.clear();
    if (world_buffer.queue.size() == world_buffer.queue.capacity()) R_Drop("VBO queue overflow");
    world_buffer.queue.push_back(uint32_t(item));
    backendHoldsWorldBuffers = true;
}

void Backend_UnbindWorldBuffers() {
    world_buffer.queue.clear();
    backendHoldsWorldBuffers = false;
}

void R_VboClearStaticBatch() { tess.worldBufferMode = false; }

void R_VboResetStatistics() { world_buffer.plan.ResetTotals(); }

void R_VboPlanQueuedItems() {
    const bool opaque_main_pass = vk.pass_kind == kPassMain && tess.shader->sort <= kSortOpaque;
    world_buffer.plan.Plan(world_buffer.queue, world_buffer.items, CopySoftIndexes, opaque_main_pass);
}

void R_VboDrawPlan() {
    const BackendShader& record = *tess.shader->backend;
    vk_frame& frame = *vk.cmd;
    const vk_plan_recorder recorder = {
        [&] { vk_set_index_buffer(vk.vbo.vertex_buffer, uint32_t(record.index_offset)); },
        [&](uint32_t offset) { vk_set_index_buffer(frame.vertex_buffer, offset); },
        vk_draw_indexed_range,
    };
    vk_record_world_plan(world_buffer.plan, recorder);
}

bool R_VboPlanStatistics(vk_plan_counters& statistics) {
    if (world_buffer.plan.empty()) return false;
    statistics = world_buffer.plan.Totals();
    return true;
}

// Static world casters of a light's shadow map, drawn depth only straight from the world buffer: the caster program
// moves them off their surfaces, as the tessellated casters are moved on the processor. Casters whose indexes follow
// each other in their shader's index area are drawn together.
namespace {

/// Casters waiting to be drawn as one range of their shader's indexes, with one culling.
struct CasterRun {
    const Shader* shader = nullptr;
    vk_pipeline_index pipeline = 0;
    uint32_t first_index = 0;
    uint32_t index_count = 0;

    bool Continues(const Shader* next_shader, vk_pipeline_index next_pipeline, const vk_world_item& item) const {
        return index_count && shader == next_shader && pipeline == next_pipeline &&
               item.first_index == first_index + index_count;
    }
};

/// Between the first direct draw and the end of the run: the light's block is pushed.
bool casterDrawsBegun;
/// The shader whose arrays the position and normal bindings point at.
const Shader* boundCasterShader;
CasterRun casterRun;

int CasterItem(const Surface& surface) {
    return R_IsWorldGeometry(surface) ? surface.As<WorldGeometry>().bufferItem : 0;
}

bool HoldsCaster(const DrawSurface& caster, int entity_number) {
    if (entity_number != kWorldEntityNumber || !r_vbo->integer || !vk.vbo.vertex_buffer) return false;
    if (!vk.modules.caster_offset_vert) return false;
    const int item = CasterItem(*caster.surface);
    return item > 0 && size_t(item) < world_buffer.items.size();
}

/// The light's origin, which the current view is placed at, and how far casters move off their surfaces.
bool PushCasterBlock() {
    UBO block{};
    const float bias = B_ClampFloat(0, kMaxCasterNormalBias, r_dlightShadowCasterNormalBias->value);
    block.lightPos = Vec4::From(backEnd.view.origin, bias);
    return vk_push_stage_uniforms(block) >= 0;
}

void DrawCasterRun() {
    CasterRun& run = casterRun;
    if (!run.index_count) return;
    if (boundCasterShader != run.shader) {
        const BackendShader& record = *run.shader->backend;
        vk_bind_static_positions_and_normals(record.position_offset, record.normal_offset);
        vk_set_index_buffer(vk.vbo.vertex_buffer, uint32_t(record.index_offset));
        boundCasterShader = run.shader;
    }
    vk_set_pipeline(run.pipeline);
    if (vk_prepare_draw(vk_batch.draw_depth_range)) vk_draw_indexed_range(run.index_count, run.first_index);
    run = {};
}

bool DrawCaster(const DrawSurface& caster, const Shader& shader) {
    const auto number = size_t(CasterItem(*caster.surface));
    const Shader* owner = world_buffer.item_shaders[number];
    if (!owner || !owner->inWorldBuffers) return false;
    if (!casterDrawsBegun) {
        if (!PushCasterBlock()) return false;
        casterDrawsBegun = true;
        boundCasterShader = nullptr;
    }
    const vk_world_item& item = world_buffer.items[number];
    const vk_pipeline_index pipeline = vk.standard_pipelines.world_casters[size_t(shader.cullType)];
    if (casterRun.Continues(owner, pipeline, item)) {
        casterRun.index_count += item.index_count;
        return true;
    }
    DrawCasterRun();
    casterRun = {owner, pipeline, item.first_index, item.index_count};
    return true;
}

/// Before the view, the entity or the batch changes.
void EndCasterDraws() {
    DrawCasterRun();
    casterDrawsBegun = false;
    boundCasterShader = nullptr;
}

constexpr WorldBufferCasterDraws kCasterDraws = {HoldsCaster, DrawCaster, EndCasterDraws};

}  // namespace

const WorldBufferCasterDraws* Backend_WorldBufferCasterDraws() { return &kCasterDraws; }
