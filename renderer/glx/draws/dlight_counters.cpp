/*
 * Tallies what the legacy dynamic-light passes report and prints the tallies in a frame, a compact
 * and a detailed layout. The counting functions add to one file-wide record, which the printing
 * functions read without changing. Nothing here clears that record, so its figures accumulate
 * across frames. The projected-light figures printed beside it are fetched from their own module,
 * which resets them with the frame.
 */
#include "renderer/common/engine/services.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/draws/draws.h"
#include "renderer/glx/draws/projected_lights.h"

namespace {

/// What the back end's own light passes report.
struct LegacyLightCounters {
    // One count for each kind of state event, indexed by the enumerator itself.
    GLxPer<GLxDlightCounter> state;
    uint32_t lights = 0, skipped = 0, withoutHits = 0;
    uint32_t vertices = 0, indexesIn = 0, indexesOut = 0;
    // The frame report prints these three as "polygon lights" with their verts and indexes, and
    // the detail report prints them under "pm".
    uint32_t perPixelLights = 0, perPixelVertices = 0, perPixelIndexes = 0;
    uint32_t culledVertices = 0, culledIndexes = 0;
    // Each candidate ends up either computed or as a fallback, and applied counts only computed
    // ones. Ten candidates with three fallbacks leave seven computed, of which at most seven are
    // applied.
    uint32_t scissorCandidates = 0, scissorComputed = 0, scissorApplied = 0, scissorFallbacks = 0;
    // Sums of pixels need 64 bits: rectangles of 1920 by 1080 hold 2073600 pixels each, so 2072 of
    // them already pass the 32-bit range.
    uint64_t areaPixels = 0, scissorPixels = 0;
} legacy;

// Widens the first factor before multiplying, so that 65536 by 65536 does not overflow int.
int64_t Pixels(int width, int height) { return int64_t{width} * height; }

/// The lines that the frame and the detail reports share. The detail report puts a colon after a line's heading; the
/// frame report does not.
constexpr const char* kFrameLead = "glx: dlight";
constexpr const char* kFrameColon = "";
constexpr const char* kDetailLead = "  dlight";
constexpr const char* kDetailColon = ":";

// Lead and colon are all that differs between the two reports. The paired figures read
// bound/unbound for shadow textures and bind/restore for the shadow target.
void PrintStateLine(const char* lead, const char* colon) {
    using enum GLxDlightCounter;
    const auto& state = legacy.state;
    R_Print("%s state%s legacy passes %u, texture binds %u, fog textures %u, shadow textures %u/%u, shadow fbo %u/%u, "
            "state changes %u\n",
            lead, colon, state[kLegacyPass], state[kTextureBind], state[kFogTexture], state[kShadowTextureBound],
            state[kShadowTextureUnbound], state[kShadowTargetBind], state[kShadowTargetRestore], state[kStateChange]);
}

// "active" shows whether the scissor setting is on, not whether a scissor was applied. The casts
// match %llu, because uint64_t can be a different type on some platforms.
void PrintCullAndScissorLines(const char* lead, const char* colon) {
    R_Print("%s cull%s legacy verts %u, indexes %u\n", lead, colon, legacy.culledVertices, legacy.culledIndexes);
    R_Print("%s scissor%s active %s, candidates %u, computed %u, applied %u, fallbacks %u, pixels %llu/%llu\n", lead,
            colon, GLX_DlightScissorRequested() ? "yes" : "no", legacy.scissorCandidates, legacy.scissorComputed,
            legacy.scissorApplied, legacy.scissorFallbacks, static_cast<unsigned long long>(legacy.areaPixels),
            static_cast<unsigned long long>(legacy.scissorPixels));
}

}  // namespace

// Takes the amounts of one build, not running totals, since every field is added to its
// counterpart.
void GLX_CountDlightBuild(const GLxDlightBuildCounts& counts) {
    GLX_Add(legacy.lights, counts.lights);
    GLX_Add(legacy.skipped, counts.skipped);
    GLX_Add(legacy.withoutHits, counts.withoutHits);
    GLX_Add(legacy.vertices, counts.vertices);
    GLX_Add(legacy.indexesIn, counts.indexesIn);
    GLX_Add(legacy.indexesOut, counts.indexesOut);
    GLX_Add(legacy.perPixelLights, counts.perPixelLights);
    GLX_Add(legacy.perPixelVertices, counts.perPixelVertices);
    GLX_Add(legacy.perPixelIndexes, counts.perPixelIndexes);
}

void GLX_CountDlightCull(int vertices, int indexes) {
    GLX_Add(legacy.culledVertices, vertices);
    GLX_Add(legacy.culledIndexes, indexes);
}

void GLX_CountDlightScissor(bool computed, bool applied, const PixelRect& area, const PixelRect& viewScissor) {
    GLX_Add(legacy.scissorCandidates, 1);
    const bool sized = area.width > 0 && area.height > 0 && viewScissor.width > 0 && viewScissor.height > 0;
    // A rectangle without a positive width and height counts as a fallback even when the caller
    // computed it. This keeps the pixel sums free of zero or negative areas, and the applied flag
    // is ignored in that case.
    if (!computed || !sized) return GLX_Add(legacy.scissorFallbacks, 1);
    GLX_Add(legacy.scissorComputed, 1);
    GLX_Add(legacy.areaPixels, Pixels(area.width, area.height));
    GLX_Add(legacy.scissorPixels, Pixels(viewScissor.width, viewScissor.height));
    if (applied) GLX_Add(legacy.scissorApplied, 1);
}

void GLX_CountDlightState(GLxDlightCounter counter) {
    // The enumerator is checked before it is used as an index, so a value outside the enumeration
    // counts nothing.
    if (GLxPer<GLxDlightCounter>::Has(counter)) GLX_Add(legacy.state[counter], 1);
}

// In the build line, "indexes a/b" means indexes taken in and indexes put out.
void GLX_DlightPrintLegacyFrameLines() {
    PrintStateLine(kFrameLead, kFrameColon);
    R_Print("glx: dlight build legacy lights %u, skipped %u, no-hit %u, verts %u, indexes %u/%u, polygon lights %u, "
            "verts %u, indexes %u\n",
            legacy.lights, legacy.skipped, legacy.withoutHits, legacy.vertices, legacy.indexesIn, legacy.indexesOut,
            legacy.perPixelLights, legacy.perPixelVertices, legacy.perPixelIndexes);
    PrintCullAndScissorLines(kFrameLead, kFrameColon);
    const GLxProjectedFrame& frame = GLX_ProjectedFrameFigures();
    R_Print("glx: dlight projected lists sources %u, lights %u, dropped %u, notes %u, complete %u, dropped lists %u, "
            "misses %u, packets %u/%u lights, bindings world %u dynamic %u, programmable %u, fallback %u\n",
            frame.sources, frame.lights, frame.dropped, frame.notes, frame.completeLists, frame.droppedLists,
            frame.misses, frame.newPackets, frame.packetLights, frame.worldBindings, frame.dynamicBindings,
            frame.programmable, frame.fallback);
}

// Prints a subset of the figures: among others, the no-hit, per-pixel, fog and shadow counts
// appear only in the longer reports.
void GLX_DlightPrintLegacyStatus() {
    using enum GLxDlightCounter;
    const auto& state = legacy.state;
    R_Print("  dlight state: legacy passes %u, texture binds %u, state changes %u compact\n", state[kLegacyPass],
            state[kTextureBind], state[kStateChange]);
    R_Print("  dlight build: lights %u, skipped %u, verts %u, indexes %u/%u compact\n", legacy.lights, legacy.skipped,
            legacy.vertices, legacy.indexesIn, legacy.indexesOut);
    R_Print("  dlight cull: verts %u, indexes %u compact\n", legacy.culledVertices, legacy.culledIndexes);
    R_Print("  dlight scissor: requested %s, computed %u, applied %u, fallbacks %u compact\n",
            GLX_DlightScissorRequested() ? "yes" : "no", legacy.scissorComputed, legacy.scissorApplied,
            legacy.scissorFallbacks);
    const GLxProjectedFrame& frame = GLX_ProjectedFrameFigures();
    R_Print("  dlight projected lists: sources %u, lights %u, dropped %u, misses %u compact\n", frame.sources,
            frame.lights, frame.dropped, frame.misses);
}

// Here "lights a/b skipped" gives the lights first and the skipped ones second. Unlike the other
// two layouts, this one prints no projected lists.
void GLX_DlightPrintLegacyDetail() {
    PrintStateLine(kDetailLead, kDetailColon);
    R_Print("  dlight build: legacy lights %u/%u skipped, no-hit %u, verts %u, indexes %u/%u, pm passes %u, pm "
            "verts/indexes %u/%u\n",
            legacy.lights, legacy.skipped, legacy.withoutHits, legacy.vertices, legacy.indexesIn, legacy.indexesOut,
            legacy.perPixelLights, legacy.perPixelVertices, legacy.perPixelIndexes);
    PrintCullAndScissorLines(kDetailLead, kDetailColon);
}
