/*
 * Turns the dynamic lights into records and gives draws and world packets compact ranges of them,
 * chosen by light mask. Sources are set first, surface notes then merge masks per packet, and the
 * resulting ranges are read back when products are bound. The packet lists and figures share one
 * file-wide state. The ranges point into a record list held elsewhere, so the packet lists must be
 * cleared whenever that list is emptied.
 */
#include "renderer/glx/draws/projected_lights.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "renderer/common/lights/dynamic_light.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/draws/draws.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/lights/dlight_programs.h"
#include "renderer/glx/lights/projected_records.h"
#include "renderer/glx/world/component.h"

namespace {

/// The packets whose lights a frame keeps.
constexpr int kMostPackets = 512;
/// Surface numbers above this belong to no packet.
constexpr int kLastSurface = 65536;

// The mask is the union of all masks noted for the packet, and the range is the list built for
// exactly that mask. The two have to change together.
struct PacketLights {
    uint32_t mask = 0;
    GLxLightRange lights;
};

struct FrameLights {
    std::array<PacketLights, kMostPackets> packets{};
    GLxProjectedFrame figures;
} frame;

bool Finite(std::span<const float> values) {
    return std::ranges::all_of(values, [](float value) { return std::isfinite(value); });
}

GLXProjectedDlightRecord RecordOf(const PackedLight& light) {
    return {.origin = {light.origin.x, light.origin.y, light.origin.z},
            .radius = light.radius,
            .color = {light.color.x, light.color.y, light.color.z},
            .style = light.flags};
}

/// The packet of a surface, or -1 for one that belongs to none that the frame keeps.
int PacketOf(int surface) {
    // Surface 0 counts as no surface, like the negative numbers.
    if (surface <= 0 || surface > kLastSurface) return -1;
    const int packet = GLX_StaticWorldPacketOfSurface(surface);
    // The limit keeps the result inside the array: with 700 packets in the world the limit is 512,
    // so packet 600 yields -1.
    const int limit = std::min(GLX_StaticWorldPacketCount(), kMostPackets);
    return B_InRange(packet, limit) ? packet : -1;
}

}  // namespace

bool GLXProjectedDlightRecord::Valid() const {
    // The negated comparison also rejects a radius that is NaN, which "radius <= 0" would let
    // through to the next test.
    if (!(radius > 0) || !std::isfinite(radius) || !Finite(origin) || !Finite(color)) return false;
    return std::ranges::all_of(color, [](float c) { return c >= 0; }) && style <= kLastStyle;
}

bool GLxLightBinding::Valid() const {
    if (!GLxPer<GLxPassKind>::Has(pass) || lights.first < 0) return false;
    if (lights.count < 1 || lights.count > GLxLightRange::kMostLights) return false;
    if (lights.first + lights.count > GLxLightRange::kArenaRecords) return false;
    // A world packet needs a packet number and a dynamic draw needs a known role; the field of the
    // other kind is not looked at.
    return kind == GLxBindingKind::kWorldPacket ? packet >= 0 : GLxPer<GLxDrawRole>::Has(role);
}

std::span<const GLXProjectedDlightRecord> GLX_ProjectedLightRecords(const GLxLightRange& range) {
    if (!range.Valid()) return {};
    return GLX_DlightListRecords(range.first, range.count);
}

void GLX_SetProjectedLightSources(std::span<const PackedLight> lights) {
    std::array<GLXProjectedDlightRecord, kMaxDynamicLights> records;
    // Lights beyond the array's size are left out. Only the filled front part is passed on,
    // because the rest of the array is uninitialised.
    const size_t count = std::min(lights.size(), records.size());
    std::ranges::transform(lights.first(count), records.begin(), RecordOf);
    // The packets' lists point into the record list, which new sources empty.
    if (GLX_DlightSetProjectedSources(std::span(records).first(count))) frame.packets = {};
}

GLxLightRange GLX_BuildProjectedList(uint32_t mask) {
    GLxProjectedFrame& figures = frame.figures;
    const GLxProjectedDlightRun run = GLX_DlightAppendProjectedRun(mask);
    // Counts the lights asked for, not those delivered. If mask 0b1011 loses one light, sources
    // grows by 3, dropped by 1 and lights by 2.
    GLX_Add(figures.sources, std::popcount(mask));
    GLX_Add(figures.dropped, std::popcount(run.dropped));
    GLX_Add(figures.lights, run.count);
    return run.count ? GLxLightRange{run.first, run.count} : GLxLightRange{};
}

void GLX_NoteSurfaceProjectedLights(int item, uint32_t lightMask) {
    if (!lightMask) return;
    GLxProjectedFrame& figures = frame.figures;
    GLX_Add(figures.notes, 1);
    // The build reports its losses only through this counter, so the values before and after tell
    // whether the surface's list is complete.
    const uint32_t droppedBefore = figures.dropped;
    const GLxLightRange list = GLX_BuildProjectedList(lightMask);
    GLX_Add(figures.dropped != droppedBefore ? figures.droppedLists : figures.completeLists, 1);
    if (!list.count) return;
    const int packet = PacketOf(item);
    if (packet < 0) return GLX_Add(figures.misses, 1);
    PacketLights& lights = frame.packets[packet];
    // If a packet holds 0b0011 and a surface brings 0b0110, the union is 0b0111 and a new list is
    // built. A later 0b0101 adds nothing and stops at the next line.
    const uint32_t merged = lights.mask | lightMask;
    if (merged == lights.mask) return;
    if (!lights.mask) GLX_Add(figures.newPackets, 1);
    lights.mask = merged;
    // A range is one contiguous run, so the union needs a run of its own; the earlier range cannot
    // be extended.
    lights.lights = GLX_BuildProjectedList(merged);
    GLX_Add(figures.packetLights, lights.lights.count);
}

GLxLightRange GLX_PacketProjectedLights(int packet) {
    return B_InRange(packet, kMostPackets) ? frame.packets[packet].lights : GLxLightRange{};
}

void GLX_CountProjectedBinding(const GLxLightBinding& binding) {
    GLX_DlightCountProjectedInput(binding);
    GLxProjectedFrame& figures = frame.figures;
    // Each binding counts once by kind and once by program, so the two pairs of figures have the
    // same sum.
    GLX_Add(binding.kind == GLxBindingKind::kWorldPacket ? figures.worldBindings : figures.dynamicBindings, 1);
    GLX_Add(binding.programUsable ? figures.programmable : figures.fallback, 1);
}

const GLxProjectedFrame& GLX_ProjectedFrameFigures() { return frame.figures; }

void GLX_ResetProjectedFrame() {
    GLX_DlightResetList();
    frame.packets = {};
    frame.figures = {};
}
