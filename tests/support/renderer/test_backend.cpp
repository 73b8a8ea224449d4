/*
 * Implements the renderer's back end interface by recording calls in one global object, from which
 * tests read what the common code asked for. Tests also steer it through the same object: its
 * traits, depth and atlas flags decide what the functions answer. Functions with nothing to record
 * are empty or give a neutral answer. The object outlives each test, so constructing a
 * TestBackendEngine resets it.
 */
#include "tests/support/renderer/test_backend.h"

#include <algorithm>
#include <type_traits>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/render_commands.h"
#include "renderer/common/settings/cvar_row.h"
#include "renderer/common/shadows/face_records.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/ad_cells.h"

TestBackend testBackend;

BackendTraits Backend_Traits() { return testBackend.traits; }
const char* Backend_Name() { return "test"; }

std::span<const CvarRow> Backend_ChangedCvars() { return {}; }
bool Backend_OffersTestLights() { return true; }
void Backend_RegisterSettings() {}

void Backend_BeginImages() { testBackend.textures.clear(); }
// One is added so that the image with index 0 still gets a nonzero texture name.
void Backend_CreateTexture(Image& image) { image.texture = static_cast<uint32_t>(image.index) + 1; }
void Backend_SetTextureFilter(Image&, TextureFilter) {}
// Forgets all textures, whichever images are passed.
void Backend_DestroyTextures(std::span<Image* const>) { testBackend.textures.clear(); }

void Backend_UploadTexture(Image& image, int level, const PixelRect& area, const ByteColor* pixels, bool replacePart) {
    std::vector<TextureLevel>& levels = testBackend.textures[image.name];
    // Levels may arrive in any order; those skipped stay empty with a size of 0 by 0.
    if (level >= std::ssize(levels)) levels.resize(level + 1);
    TextureLevel& target = levels[level];
    // A whole upload sets the level's size from the area and ignores its position. Without pixels,
    // the level keeps its size and value-initialised colours, ready for partial uploads.
    if (!replacePart) target = {area.width, area.height, std::vector<ByteColor>(area.width * area.height)};
    if (!pixels) return;
    const int left = replacePart ? area.x : 0;
    const int top = replacePart ? area.y : 0;
    for (int y = 0; y < area.height; ++y) {
        // Source rows are packed at the area's width, target rows at the level's. For a part at x
        // 2, y 1 in a level 8 wide, its second row starts at (1 + 1) * 8 + 2 = 18. A row that
        // starts beyond the level makes at() throw.
        std::copy_n(pixels + y * area.width, area.width, &target.pixels.at((top + y) * target.width + left));
    }
}

// Returning the full count means that no stages were merged, so tests see a shader's passes as
// they were parsed.
int Backend_CollapseStages(std::span<ShaderPass> stages) { return static_cast<int>(stages.size()); }
void Backend_ShaderFinished(Shader&) {}

void Backend_BuildWorldBuffers(WorldMap&) {}
void Backend_NoteSurfaceLights(int, uint32_t) {}

void Backend_SetProjectedLights(std::span<const PackedLight> lights) {
    testBackend.projectedLights.assign(lights.begin(), lights.end());
}

OcclusionQueryPair Backend_CreateOcclusionQueries() {
    if (!testBackend.traits.occlusionQueries) return {};
    const auto count = static_cast<uint32_t>(++testBackend.liveQueryPairs);
    // The first pair is 1 and 2, the second 3 and 4, so a real query is never 0, the value of the
    // empty pair returned when the trait is off.
    return {2 * count - 1, 2 * count};
}

void Backend_DeleteOcclusionQueries(const OcclusionQueryPair&) { --testBackend.liveQueryPairs; }

void Backend_BeginFrame() {}
void Backend_EndFrame() {}
bool Backend_ApplyChangedSettings() { return false; }

void RB_ExecuteCommandList(const RenderCommandBuffer& commands) {
    commands.ForEach([](const auto& command) {
        testBackend.executed.push_back(command.kind);
        // Decided at compile time, because the lambda is instantiated for each command type and
        // the quad is needed from picture commands alone.
        if constexpr (std::is_same_v<std::decay_t<decltype(command)>, DrawPicCommand>) {
            testBackend.pictures.push_back(command.quad);
        }
    });
}

void Backend_SetDepthRange(DepthRange) {}
void Backend_LoadModelView(const Matrix4&) { ++testBackend.modelViewLoads; }
void Backend_LoadProjection(const Matrix4&) {}
// The comparison is strict: at the default depth of 1, a point at 0.5 is visible and one at 1 is
// hidden.
bool Backend_FlarePointVisible(int, int, int, float depth) { return testBackend.depth > depth; }

void Backend_ReadPixels(const PixelRect& area, std::span<uint8_t> pixels) {
    auto out = pixels.begin();
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            // Three bytes for each pixel, without padding between rows, so the span must hold
            // width * height * 3. Coordinates wrap at 256: column 300 gives a red of 44.
            for (const int channel : {x, y, 0}) *out++ = static_cast<uint8_t>(channel);
        }
    }
}

void Backend_BatchOpened() {}
// The counts are copied since the tessellator is reused for the next batch. The functions below
// record their draws in the same way, so the list does not tell the kinds of batch apart.
void Backend_DrawBatch() { testBackend.batches.push_back({tess.shader, tess.vertexCount, tess.indexCount}); }
void RB_EndStencilShadowBatch() { Backend_DrawBatch(); }
void RB_DrawEnemyRim() { Backend_DrawBatch(); }
void RB_DrawEnemyOutline() { Backend_DrawBatch(); }
void RB_DrawSunShadowReceiverBatch() { Backend_DrawBatch(); }
void Backend_DrawSkyBoxSide(Image&) { Backend_DrawBatch(); }
// The flag belongs to the common renderer; it is kept up here so that code which checks it before
// unbinding behaves as with buffers really bound.
void Backend_QueueWorldBufferItem(int, bool) { backendHoldsWorldBuffers = true; }
void Backend_UnbindWorldBuffers() {
    ++testBackend.worldBufferUnbinds;
    backendHoldsWorldBuffers = false;
}
void Backend_DrawBeam(std::span<const Vec3>) {}
void Backend_DrawAxisMarker() {}

const WorldBufferCasterDraws* Backend_WorldBufferCasterDraws() { return nullptr; }

bool Backend_ShadowAtlasReady(ShadowAtlasKind kind) { return testBackend.Atlas(kind).ready; }
bool Backend_ShadowAtlasRendered(ShadowAtlasKind kind) { return testBackend.Atlas(kind).rendered; }
uint32_t Backend_ShadowAtlasGeneration(ShadowAtlasKind kind) { return testBackend.Atlas(kind).generation; }
ShadowAtlasLayout Backend_ShadowAtlasLayout(ShadowAtlasKind kind) { return testBackend.Atlas(kind).layout; }

void Backend_KeepShadowAtlas(ShadowAtlasKind kind) {
    TestShadowAtlas& atlas = testBackend.Atlas(kind);
    // An atlas that is not ready cannot count as rendered, even when it is kept; the attempt is
    // counted all the same.
    atlas.rendered = atlas.ready;
    ++atlas.kept;
}

bool Backend_BeginShadowAtlas(ShadowAtlasKind kind) {
    TestShadowAtlas& atlas = testBackend.Atlas(kind);
    // Cleared before the refusal below, so a pass that cannot begin leaves the atlas unrendered.
    // Only Backend_EndShadowAtlas or a keep sets it again.
    atlas.rendered = false;
    if (!atlas.begins) return false;
    ++atlas.passes;
    return true;
}

void Backend_EndShadowAtlas(ShadowAtlasKind kind) { testBackend.Atlas(kind).rendered = true; }
// The viewport is read from the back end's current view, which the caller must have set for this
// tile beforehand.
void Backend_BeginShadowTile(ShadowAtlasKind kind) { testBackend.Atlas(kind).tiles.push_back(backEnd.view.viewport); }

const ShadowDepthConventions& Backend_ShadowDepthConventions() {
    static constexpr ShadowDepthConventions kConventions{};
    return kConventions;
}
