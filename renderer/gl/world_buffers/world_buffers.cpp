/*
 * Keeps the static surfaces of a map in one vertex buffer and one index buffer, and draws batches
 * of them. Backend_BuildWorldBuffers packs and uploads them for a map; from then on a batch goes
 * through queue, prepare and draw, in that order. Preparing sorts the queued item numbers and
 * joins neighbours into runs, and the draw functions work from that result, as often as a shader
 * has passes. A record of what GL has bound lets needless binding calls be skipped.
 */
#include "renderer/gl/world_buffers/world_buffers.h"
#include "renderer/gl/state/state_cache.h"

#include <algorithm>

#include "renderer/common/backend.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/api/enums.h"
#include "renderer/gl/api/objects.h"
#include "renderer/gl/shading/draw_calls.h"
#include "renderer/gl/world_buffers/packing.h"
#include "renderer/gl/world_buffers/shader_records.h"
#include "renderer/gl/world_buffers/world_programs.h"

namespace {

/// Two textures and the fog.
constexpr int kUnitsNeeded = 3;
/// A shorter run is cheaper to copy than to draw by itself.
constexpr int kLeastRangeIndexes = 320;

/// The arrays are on the hunk.
struct WorldBuffers {
    GlBuffer vertexBuffer;
    GlBuffer indexBuffer;
    // Indexed by item number. Entry 0 stands for no surface, so real items start at 1.
    std::span<const WorldBufferItem> items;
    // The same indexes as in the index buffer, kept in memory because short runs are copied out of
    // them.
    std::span<const uint32_t> indexes;

    std::span<int> queue;
    size_t queued = 0;
    /// Room for all that a queue can be prepared into.
    GLxStaticRuns ranges{};
    std::span<uint32_t> list;
    PreparedWorldQueue prepared{};
} buffers;

// Mirrors what GL has at the two targets. A binding made past Bind would leave this wrong, and a
// later Bind could then skip a call that is needed.
struct Bindings {
    GLuint vertices = 0;
    GLuint indexes = 0;
    /// While items are drawn for their depth alone: the shader whose arrays are pointed at.
    const Shader* depthShader = nullptr;
} bound;

// Sets backendHoldsWorldBuffers for a real buffer but does not clear it for 0;
// RB_UnbindWorldBuffers does that once both targets are free.
void Bind(GLenum target, GLuint& current, GLuint buffer) {
    if (current == buffer) return;
    current = buffer;
    if (buffer) backendHoldsWorldBuffers = true;
    gl.BindBufferARB(target, buffer);
    GLX_NoteBufferBinding(target, buffer);
}

bool IndexesComeFromArena() { return bound.indexes != 0 && bound.indexes != buffers.indexBuffer; }

ByteSpan IndexBytes() {
    return {reinterpret_cast<const uint8_t*>(buffers.indexes.data()), buffers.indexes.size_bytes()};
}

// Unbinds at the end, because a bound buffer would turn later client pointers into offsets.
// UploadBoth drains older errors first, so the one returned belongs to this upload.
GLenum Upload(GLenum target, GLuint& current, GlBuffer& buffer, ByteSpan data) {
    Bind(target, current, buffer.Create());
    gl.BufferDataARB(target, static_cast<GLsizeiptrARB>(data.size()), data.data(), GL_STATIC_DRAW_ARB);
    Bind(target, current, 0);
    return gl.GetError();
}

bool UploadBoth(ByteSpan vertices) {
    GL_DrainErrors();
    GLenum error = Upload(GL_ARRAY_BUFFER_ARB, bound.vertices, buffers.vertexBuffer, vertices);
    if (!error) error = Upload(GL_ELEMENT_ARRAY_BUFFER_ARB, bound.indexes, buffers.indexBuffer, IndexBytes());
    if (error == GL_OUT_OF_MEMORY) {
        R_Warn("%s: out of memory\n", "R_BuildWorldVBO");
    } else if (error) {
        services.Print(kPrintError, "%s: error %i\n", "R_BuildWorldVBO", static_cast<int>(error));
    }
    return !error;
}

void KeepForDrawing(const PackedWorld& packed) {
    // A range has at least 320 indexes and ranges do not overlap, so the total bounds their
    // number: 1000 indexes allow 3 ranges and get 4 slots.
    const size_t maxRanges = packed.indexes.size() / kLeastRangeIndexes + 1;
    buffers.items = R_HunkCopy(packed.items);
    buffers.indexes = R_HunkCopy(packed.indexes);
    buffers.queue = R_HunkArray<int>(packed.items.size());
    buffers.list = R_HunkArray<uint32_t>(packed.indexes.size());
    buffers.ranges = {.counts = R_HunkArray<GLsizei>(maxRanges),
                      .offsets = R_HunkArray<const void*>(maxRanges),
                      .firstItems = R_HunkArray<int>(maxRanges),
                      .itemCounts = R_HunkArray<int>(maxRanges),
                      .drawn = R_HunkArray<bool>(maxRanges)};
}

// Takes back the marks on shaders and surfaces, so that none refers to an item after the buffers
// are gone. Item number 0 means not in the buffers.
void AbandonBuffers(std::span<WorldSurface> surfaces) {
    for (WorldSurface& surface : surfaces) {
        surface.shader->inWorldBuffers = false;
        if (WorldGeometry* geometry = surface.Geometry()) geometry->bufferItem = 0;
    }
    R_ResetWorldBuffers();
    GLX_NoteStaticWorldCache({});
}

void R_BuildWorldVBO(std::span<WorldSurface> surfaces) {
    R_ResetWorldBuffers();
    const PackedWorld packed = R_PackStaticSurfaces(surfaces);
    if (packed.packets.empty()) return R_Print("...no static surfaces for VBO\n");
    const GLxStaticCache totals = {.surfaces = static_cast<int>(packed.items.size()) - 1,
                                   .vertices = packed.vertexCount,
                                   .indexes = static_cast<int>(packed.indexes.size()),
                                   .vertexBytes = static_cast<int>(packed.vertices.size()),
                                   .indexBytes = static_cast<int>(packed.indexes.size() * sizeof(uint32_t))};
    R_Print("...found %i VBO surfaces (%i vertexes, %i indexes)\n", totals.surfaces, totals.vertices, totals.indexes);
    // Has to come before the upload, which reads the indexes from the kept copy.
    KeepForDrawing(packed);
    GLX_NoteStaticWorldBatches(packed.census);
    for (const GLxStaticPacket& packet : packed.packets) GLX_RecordStaticWorldPacket(packet);

    if (!UploadBoth(packed.vertices)) return AbandonBuffers(surfaces);
    GLX_CreateStaticWorldArena(packed.vertices, IndexBytes());
    GLX_NoteStaticWorldCache(totals);
}

/// Adds a run of consecutive items to the ranges or to the list.
void AddRun(int firstItem, int lastItem, GLxStaticQueue& figures) {
    const WorldBufferItem& last = buffers.items[lastItem];
    const int firstIndex = buffers.items[firstItem].firstIndex;
    // Works because consecutive items lie one after another in the index buffer. With a first item
    // at 100 and a last one at 400 that has 60 indexes, the run has 400 + 60 - 100 = 360 and
    // becomes a range; a run of 260 would go to the list.
    const int count = last.firstIndex + last.indexCount - firstIndex;
    if (count < kLeastRangeIndexes) {
        std::copy_n(&buffers.indexes[firstIndex], count, &buffers.list[figures.softIndexes]);
        figures.softIndexes += count;
        return;
    }
    const GLxStaticRuns& ranges = buffers.ranges;
    const int range = figures.deviceRuns++;
    ranges.counts[range] = count;
    ranges.offsets[range] = GL_BufferOffset(firstIndex * sizeof(uint32_t));
    ranges.firstItems[range] = firstItem;
    ranges.itemCounts[range] = lastItem - firstItem + 1;
    figures.deviceIndexes += count;
    figures.largestRun = std::max(figures.largestRun, count);
}

GLxStaticRuns FirstRanges(size_t count) {
    const GLxStaticRuns& all = buffers.ranges;
    return {tess.shader,
            all.counts.first(count),
            all.offsets.first(count),
            all.firstItems.first(count),
            all.itemCounts.first(count),
            all.drawn.first(count),
            false};
}

}  // namespace

void Backend_BuildWorldBuffers(WorldMap& map) {
    GLX_NoteStaticWorldCache({});
    if (!glCaps.buffers || !r_vbo->integer) return;
    if (!glCaps.programs) return R_Warn("... ARB shaders required for VBO\n");
    if (display.config.textureUnitCount < kUnitsNeeded) return R_Warn("... not enough texture units for VBO\n");
    R_BuildWorldVBO(map.surfaces);
}

// Unbinding comes first. If `bound` kept the name of a deleted buffer and GL gave that name out
// again, Bind would take the new buffer for bound already.
void R_ResetWorldBuffers() {
    RB_UnbindWorldBuffers();
    R_DeleteWorldPrograms();
    buffers = {};
}

void Backend_QueueWorldBufferItem(int item, bool first) {
    if (first) RB_ClearWorldBufferQueue();
    RB_QueueWorldBufferItem(item);
}

void RB_QueueWorldBufferItem(int item) {
    // Also catches an item queued when no world is built, since the queue then has no slots.
    if (buffers.queued == buffers.queue.size()) R_Drop("VBO queue overflow");
    buffers.queue[buffers.queued++] = item;
}

void RB_ClearWorldBufferQueue() { buffers.queued = 0; }

// The sorted and shortened queue is written back, so preparing again without new items gives the
// same result. The reference is to one shared object, whose content the next call replaces.
const PreparedWorldQueue& RB_PrepareWorldBufferQueue() {
    std::span<int> queue = buffers.queue.first(buffers.queued);
    std::sort(queue.begin(), queue.end());
    // An item that came twice could outgrow the list.
    queue = {queue.begin(), std::unique(queue.begin(), queue.end())};
    buffers.queued = queue.size();

    GLxStaticQueue figures = {.items = static_cast<int>(queue.size())};
    for (size_t i = 0, runStart = 0; i < queue.size(); ++i) {
        figures.vertices += buffers.items[queue[i]].vertexCount;
        figures.indexes += buffers.items[queue[i]].indexCount;
        // A run goes on while the next number is one higher. A queue of 7, 3, 4, 4, 9, 8 has
        // become 3, 4, 7, 8, 9 and gives the runs 3 to 4 and 7 to 9.
        if (i + 1 < queue.size() && queue[i + 1] == queue[i] + 1) continue;
        AddRun(queue[runStart], queue[i], figures);
        runStart = i + 1;
    }
    buffers.prepared = {FirstRanges(figures.deviceRuns), buffers.list.first(figures.softIndexes), figures.vertices,
                        figures.indexes};
    GLX_NoteStaticWorldQueue(figures);
    GLX_AnalyzeStaticWorldQueue(buffers.prepared.ranges);
    return buffers.prepared;
}

void RB_DrawWorldBufferRanges() {
    GLxStaticRuns& ranges = buffers.prepared.ranges;
    if (ranges.counts.empty()) return;
    RB_BindWorldIndexBuffer(true);
    ranges.fromArena = IndexesComeFromArena();
    // Several passes can draw one prepared queue. Marks left from the pass before would make the
    // loop below skip ranges.
    std::fill(ranges.drawn.begin(), ranges.drawn.end(), false);
    GLX_DrawStaticMultiWithLights(ranges);
    for (size_t i = 0; i < ranges.counts.size(); ++i) {
        if (ranges.drawn[i] || GLX_DrawStaticRangeWithLights(ranges, i)) continue;
        RB_DrawElements(GL_TRIANGLES, ranges.counts[i], ranges.offsets[i], GLxDelegation::kVboDevice,
                        GLxOwner::kVboDevice);
    }
}

void RB_DrawWorldBufferList() {
    const std::span<const uint32_t> list = buffers.prepared.list;
    if (list.empty()) return;
    // The list lies in memory; with an index buffer bound, GL would read its address as an offset.
    RB_BindWorldIndexBuffer(false);
    if (GLX_DrawStaticWorldSoft(list, bound.vertices != buffers.vertexBuffer)) return;
    RB_DrawElements(GL_TRIANGLES, static_cast<int>(list.size()), list.data(), GLxDelegation::kVboSoft,
                    GLxOwner::kVboSoft);
}

// When both parts have something to draw, a call starts with the one that fits the present binding
// and ends with the other. Passes therefore alternate, list then ranges, ranges then list, with
// one change of binding each.
void RB_DrawWorldBufferQueue() {
    const bool rangesFirst = bound.indexes != 0;
    if (rangesFirst) RB_DrawWorldBufferRanges();
    RB_DrawWorldBufferList();
    if (!rangesFirst) RB_DrawWorldBufferRanges();
}

// Forgets the depth shader, since the caller goes on to point the arrays elsewhere.
void RB_BindWorldVertexBuffer() {
    bound.depthShader = nullptr;
    if (bound.vertices) return;
    const GLuint arena = GLX_StaticWorldVertexArena();
    Bind(GL_ARRAY_BUFFER_ARB, bound.vertices, arena ? arena : buffers.vertexBuffer);
}

void RB_BindWorldIndexBuffer(bool wanted) {
    if (wanted == (bound.indexes != 0)) return;
    const GLuint arena = wanted ? GLX_StaticWorldIndexArena() : 0;
    // Not wanted gives 0; wanted gives the arena, or our own buffer when there is no arena.
    Bind(GL_ELEMENT_ARRAY_BUFFER_ARB, bound.indexes, !wanted || arena ? arena : buffers.indexBuffer);
}

void RB_UnbindWorldBuffers() {
    Bind(GL_ARRAY_BUFFER_ARB, bound.vertices, 0);
    Bind(GL_ELEMENT_ARRAY_BUFFER_ARB, bound.indexes, 0);
    bound.depthShader = nullptr;
    backendHoldsWorldBuffers = false;
    tess.worldBufferMode = false;
}

void Backend_UnbindWorldBuffers() { RB_UnbindWorldBuffers(); }

bool RB_WorldVertexBufferBound() { return bound.vertices != 0; }

int RB_SurfaceWorldBufferItem(const Surface& surface) {
    return R_IsWorldGeometry(surface) ? surface.As<WorldGeometry>().bufferItem : 0;
}

bool RB_DrawWorldBufferItemDepth(const Shader& shader, int item) {
    if (item < 1 || item >= std::ssize(buffers.items) || !shader.inWorldBuffers) return false;
    if (bound.depthShader != &shader) {
        RB_BindWorldVertexBuffer();
        RB_BindWorldIndexBuffer(true);
        GL_SetClientArrays(1, kNoArrays);
        GL_SetClientArrays(0, kNormalArray);
        // An item's indexes count from the shader's first vertex, so the pointer starts at its
        // base. Three floats are read from each 16-byte step.
        GL_VertexPointer(3, GL_FLOAT, sizeof(Vec4), GL_BufferOffset(shader.backend->vertexBase));
        GL_NormalPointer(GL_FLOAT, sizeof(Vec4), GL_BufferOffset(shader.backend->normalBase));
        // Set after RB_BindWorldVertexBuffer, which clears it.
        bound.depthShader = &shader;
        // Bind sets this only when a binding changes, and here both may have been in place
        // already.
        backendHoldsWorldBuffers = true;
    }
    const WorldBufferItem& record = buffers.items[item];
    RB_DrawElements(GL_TRIANGLES, record.indexCount, GL_BufferOffset(record.firstIndex * sizeof(uint32_t)),
                    GLxDelegation::kVboDevice, GLxOwner::kVboDevice);
    return true;
}

void RB_LeaveWorldBufferDepthMode() { RB_UnbindWorldBuffers(); }

void Backend_SetProjectedLights(std::span<const PackedLight> lights) { GLX_SetProjectedLightSources(lights); }
void Backend_NoteSurfaceLights(int bufferItem, uint32_t lightBits) {
    GLX_NoteSurfaceProjectedLights(bufferItem, lightBits);
}
