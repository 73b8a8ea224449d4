/*
 * Takes the renderer's description of the static world, converts it to the world module's own
 * types and passes it on, then draws the runs it is asked for. Packets are recorded first, and a
 * run is later traced back through its surfaces to its packet, whose projected lights decide how
 * it is drawn. A lit run is drawn by itself with its lights uploaded, while runs without lights
 * can go out as one batch. The `drawn` flags of the runs carry the outcome back to the caller.
 * Successful draws are added to the draw statistics.
 */
#include <algorithm>

#include "base/text/text.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/glx/core/capabilities.h"
#include "renderer/glx/core/debug.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/draws/draws.h"
#include "renderer/glx/draws/projected_lights.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/ir/executor.h"
#include "renderer/glx/lights/component.h"
#include "renderer/glx/lights/dlight_programs.h"
#include "renderer/glx/timing/gpu_timing.h"
#include "renderer/glx/world/component.h"
#include "renderer/glx/world/world.h"

// The bridge hooks of the static world, with the draws that carry projected lights.

namespace {

// Has to agree with the GL_UNSIGNED_INT that the draws below pass as index type.
constexpr int kIndexSize = sizeof(uint32_t);
/// The owner kind under which the pass counters count world-buffer draws.
constexpr int kVboDeviceOwner = static_cast<int>(GLxOwner::kVboDevice);
constexpr int kVboSoftOwner = static_cast<int>(GLxOwner::kVboSoft);
constexpr const char* kVertexArenaLabel = "GLx static world vertex arena";
constexpr const char* kIndexArenaLabel = "GLx static world index arena";
constexpr const char* kCommandsLabel = "GLx static world indirect commands";
constexpr const char* kCompactCommandsLabel = "GLx static world compact indirect commands";

const char* NameOf(const Shader* shader) { return GLX_ShaderLabel(shader ? shader->name : nullptr); }
int SortOf(const Shader* shader) { return shader ? static_cast<int>(shader->sort) : 0; }

// The `drawn` flags and `fromArena` are not carried over; the batch draw takes them as separate
// arguments.
GLxWorldRuns WorldRunsOf(const GLxStaticRuns& runs) {
    return {.counts = runs.counts,
            .offsets = runs.offsets,
            .firstItems = runs.firstItems,
            .itemCounts = runs.itemCounts,
            .indexSize = kIndexSize,
            .shaderName = NameOf(runs.shader),
            .sort = SortOf(runs.shader)};
}

/// The packet that holds every surface of a run, or -1.
int PacketOfRun(const GLxStaticRuns& runs, size_t run) {
    if (run >= runs.firstItems.size() || run >= runs.itemCounts.size()) return -1;
    const int first = runs.firstItems[run];
    // Summed in 64 bits, since a large first item plus its count could overflow an int. First 10
    // with count 5 gives last 14; a count of 0 gives 9, which is below the first and refused.
    const int64_t last = int64_t{first} + runs.itemCounts[run] - 1;
    // Item 0 is refused too. The upper limit must be tested before `last` is narrowed to int for
    // the lookup.
    if (first <= 0 || last < first || last > kGLxLastMappedItem) return -1;
    // Only the two ends are looked up, which relies on a packet's surfaces being one unbroken
    // range. A run that starts in packet 2 and ends in packet 3 belongs to neither and gives -1.
    const int packet = GLX_StaticWorldPacketOfSurface(first);
    if (packet != GLX_StaticWorldPacketOfSurface(static_cast<int>(last))) return -1;
    return B_InRange(packet, std::min(GLX_StaticWorldPacketCount(), kGLxMostPackets)) ? packet : -1;
}

/// The lights of the run's packet, when projected lights are drawn by program at all.
GLxLightRange LightsOfRun(const GLxStaticRuns& runs, size_t run) {
    // An empty range sends the callers down the path for unlit runs, so switching the program off
    // needs no other test in them.
    if (!GLX_DlightProjectedProgramEnabled()) return {};
    const int packet = PacketOfRun(runs, run);
    return packet >= 0 ? GLX_PacketProjectedLights(packet) : GLxLightRange{};
}

GLxWorldPacketRecord PacketRecord(int number, const GLxStaticWorldPacket& packet, GLxLightRange lights) {
    // A negative size counts as 0, so 4096 vertex bytes and -1 index bytes give 4096. The sum is
    // made in 64 bits because two large ints could overflow.
    const int64_t bytes = int64_t{std::max(packet.vertexBytes, 0)} + std::max(packet.indexBytes, 0);
    return {.packet = number,
            .surfaces = packet.surfaces,
            .vertices = packet.vertices,
            .indexes = packet.indexes,
            .vertexRange = packet.vertices,
            .lights = lights,
            .plan = {.validity = GLxMaterialPlan::kFilled},
            .upload = {.source = GLxUploadSource::kStaticBuffer, .capacity = bytes, .used = bytes}};
}

}  // namespace

void GLX_NoteStaticWorldCache(const GLxStaticCache& cache) {
    GLX_StaticWorldNoteCache(cache.surfaces, cache.vertices, cache.indexes, cache.vertexBytes, cache.indexBytes);
}

// Fills only the batch figures of the cache; the surface, vertex and byte totals arrive through
// GLX_NoteStaticWorldCache.
void GLX_NoteStaticWorldBatches(const GLxStaticBatches& batches) {
    GLxStaticWorldCache& cache = glxWorld.cache;
    cache.batches = batches.batches;
    cache.largestBatchSurfaces = batches.largestBatchSurfaces;
    cache.faces = batches.faces;
    cache.grids = batches.grids;
    cache.triangleMeshes = batches.triangleMeshes;
    cache.totalPasses = batches.totalPasses;
    cache.maxPasses = batches.maxPasses;
}

// Adds the packet to the world's table and submits it under the number it got there, without
// lights. The result is that of the submission, not of the table.
bool GLX_RecordStaticWorldPacket(const GLxStaticPacket& packet) {
    GLxStaticWorldPacket offered = {.sort = SortOf(packet.shader),
                                    .surfaces = packet.itemCount,
                                    .vertices = packet.vertices,
                                    .indexes = packet.indexes,
                                    .firstItem = packet.firstItem,
                                    .itemCount = packet.itemCount,
                                    .vertexOffset = packet.vertexOffset,
                                    .vertexBytes = packet.vertexBytes,
                                    .indexOffset = packet.indexOffset,
                                    .indexBytes = packet.indexBytes,
                                    .flags = packet.batchFlags};
    B_strncpyz(offered.shaderName, NameOf(packet.shader), sizeof offered.shaderName);
    // Each surface is counted once per stage: three stages over ten surfaces make 30 passes.
    // Without a shader the field keeps its default.
    if (packet.shader) offered.passes = static_cast<int>(packet.shader->stages.size()) * packet.itemCount;
    const int number = GLX_StaticWorldAddPacket(offered);
    return GLX_IrSubmitWorldPacket(PacketRecord(number, offered, {}));
}

// The labels come last because each build releases the old buffers and makes new names, so a label
// set earlier would go to a buffer about to be deleted.
void GLX_CreateStaticWorldArena(ByteSpan vertexData, ByteSpan indexData) {
    GLX_StaticWorldBuildArena(vertexData, indexData);
    GLX_StaticWorldBuildIndirectBuffer(glxWorld.drawIndirect);
    GLX_DebugLabelObject(GL_BUFFER, glxWorld.arena.vertexBuffer, kVertexArenaLabel);
    GLX_DebugLabelObject(GL_BUFFER, glxWorld.arena.indexBuffer, kIndexArenaLabel);
    GLX_DebugLabelObject(GL_BUFFER, glxWorld.indirect.staticBuffer, kCommandsLabel);
}

GLuint GLX_StaticWorldVertexArena() { return GLX_StaticWorldVertexArenaBuffer(); }
GLuint GLX_StaticWorldIndexArena() { return GLX_StaticWorldIndexArenaBuffer(); }

void GLX_NoteStaticWorldQueue(const GLxStaticQueue& queue) {
    // The values are matched by position, so their order must follow the members of the type that
    // receives them.
    GLX_StaticWorldNoteQueue({queue.items, queue.vertices, queue.indexes, queue.deviceRuns, queue.deviceIndexes,
                              queue.softIndexes, queue.largestRun});
}

void GLX_AnalyzeStaticWorldQueue(const GLxStaticRuns& runs) { GLX_StaticWorldAnalyzeQueue(WorldRunsOf(runs)); }

// Draws one run, lit or not. False means the run was not drawn and nothing was counted. A lit run
// whose lights cannot be uploaded in full is refused rather than drawn without them. Marking the
// run in `drawn` is left to the caller.
bool GLX_DrawStaticRangeWithLights(const GLxStaticRuns& runs, size_t run) {
    if (run >= runs.counts.size() || run >= runs.offsets.size()) return false;
    const int packet = PacketOfRun(runs, run);
    // A run without a packet has no lights either, so a lit run comes with a packet number of 0 or
    // more.
    const GLxLightRange lights = LightsOfRun(runs, run);
    const GLxLightBinding binding = {.kind = GLxBindingKind::kWorldPacket,
                                     .pass = GLxPassKind::kSkyOpaqueWorld,
                                     .packet = packet,
                                     .role = GLxDrawRole::kGeneric,
                                     .lights = lights,
                                     .programUsable = GLX_DlightProgramUsable(glxCaps.productTier)};
    GLxLightUpload upload;
    if (lights.count > 0) {
        // When the program or the binding cannot be used, no upload is tried and a failed result
        // is filled in, so that both cases share the cleanup below.
        upload = binding.programUsable && binding.Valid() ? GLX_DlightUploadProjected(binding)
                                                          : GLxLightUpload{.failed = true};
        if (upload.failed || !upload.complete) {
            GLX_DlightReleaseProjected();
            GLX_DlightUnbindAfterDraw(upload);
            return false;
        }
    }
    const int count = runs.counts[run];
    const bool drawn = GLX_StaticWorldDrawRun({.count = count,
                                               .indexOffset = reinterpret_cast<intptr_t>(runs.offsets[run]),
                                               .firstItem = runs.firstItems[run],
                                               .itemCount = runs.itemCounts[run],
                                               .indexType = GL_UNSIGNED_INT,
                                               .indexSize = kIndexSize,
                                               .shaderName = NameOf(runs.shader),
                                               .sort = SortOf(runs.shader),
                                               .fromArena = runs.fromArena});
    // Unbound before the result is looked at, so that a failed draw does not leave the lights
    // bound for the next one.
    if (lights.count > 0) GLX_DlightUnbindAfterDraw(upload);
    if (!drawn) return false;
    if (packet >= 0) {
        // The packet was submitted without lights when it was recorded; this submission carries
        // the lights it was drawn with. Waiting until after the draw keeps failed draws out of the
        // counts.
        GLX_IrSubmitWorldPacket(PacketRecord(packet, glxWorld.table.packets[packet], lights));
        if (lights.count > 0) GLX_CountProjectedBinding(binding);
    }
    GLX_StatsCountDraw(count, kVboDeviceOwner);
    return true;
}

// Draws the lit runs that are still open and returns how many succeeded. Runs already drawn, empty
// or unlit are passed over, and a run whose draw fails stays unmarked. With one run drawn before,
// one lit and one unlit, only the lit one is drawn and the result is 1.
int GLX_DrawStaticRunsWithLights(const GLxStaticRuns& runs) {
    int drawn = 0;
    for (size_t run = 0; run < runs.counts.size() && run < runs.drawn.size(); ++run) {
        if (runs.drawn[run] || runs.counts[run] <= 0 || LightsOfRun(runs, run).count <= 0) continue;
        if (!GLX_DrawStaticRangeWithLights(runs, run)) continue;
        runs.drawn[run] = true;
        ++drawn;
    }
    return drawn;
}

int GLX_DrawStaticMultiWithLights(const GLxStaticRuns& runs) {
    // Once any lit run is drawn, the call ends with that count. Of five runs with two lit, it
    // returns 2 and leaves the other three unmarked for the caller.
    if (const int lit = GLX_DrawStaticRunsWithLights(runs)) return lit;
    for (size_t run = 0; run < runs.counts.size(); ++run) {
        // Reached when no lit run could be drawn. A run that still has lights stops the batch,
        // which would draw it without them.
        if (LightsOfRun(runs, run).count > 0) return 0;
    }
    const int drawn = GLX_StaticWorldDrawBatch(WorldRunsOf(runs), runs.drawn, GL_UNSIGNED_INT, runs.fromArena);
    // Building the indirect buffer frees the compact one and makes no new one, so this label
    // cannot be set with the others in GLX_CreateStaticWorldArena.
    GLX_DebugLabelObject(GL_BUFFER, glxWorld.indirect.compactBuffer, kCompactCommandsLabel);
    for (size_t run = 0; run < runs.counts.size() && run < runs.drawn.size(); ++run) {
        // Each marked run counts as a draw of its own, with its own index count, even though the
        // runs were handed over as one batch.
        if (runs.drawn[run]) GLX_StatsCountDraw(runs.counts[run], kVboDeviceOwner);
    }
    return drawn;
}

// The indexes are passed as a pointer to the caller's list, unlike the runs above, which give
// offsets. A refused draw returns false and is not counted.
bool GLX_DrawStaticWorldSoft(std::span<const uint32_t> indexes, bool fromArena) {
    const auto count = static_cast<int>(indexes.size());
    if (!GLX_StaticWorldDrawSoft(count, indexes.data(), GL_UNSIGNED_INT, kIndexSize, fromArena)) return false;
    GLX_StatsCountDraw(count, kVboSoftOwner);
    return true;
}
