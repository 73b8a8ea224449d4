#include "renderer/glx/draws/projected_lights.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "renderer/common/lights/dynamic_light.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/draws/draws.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/world/component.h"

namespace {

/// The packets whose lights a frame keeps.
constexpr int kMostPackets = 512;
/// Surface numbers above this belong to no packet.
constexpr int kLastSurface = 65536;

struct PacketLights {
    uint32_t mask = 0;
    GLxLightRange lights;
};

struct FrameLights {
    std::array<GLxProjectedLight, kGLxMaskedSources> sources{};
    int sourceCount = 0;
    std::array<GLxProjectedLight, GLxLightRange::kArenaRecords> arena{};
    int arenaUsed = 0;
    std::array<PacketLights, kMostPackets> packets{};
    GLxProjectedFrame figures;
} frame;

bool Finite(std::span<const float> values) {
    return std::ranges::all_of(values, [](float value) { return std::isfinite(value); });
}

GLxProjectedLight RecordOf(const PackedLight& light) {
    return {.origin = {light.origin.x, light.origin.y, light.origin.z},
            .radius = light.radius,
            .color = {light.color.x, light.color.y, light.color.z},
            .style = light.flags};
}

/// The packet of a surface, or -1 for one that belongs to none that the frame keeps.
int PacketOf(int surface) {
    if (surface <= 0 || surface > kLastSurface) return -1;
    const int packet = GLX_StaticWorldPacketOfSurface(surface);
    const int limit = std::min(GLX_StaticWorldPacketCount(), kMostPackets);
    return B_InRange(packet, limit) ? packet : -1;
}

}  // namespace

bool GLxProjectedLight::Valid() const {
    if (!(radius > 0) || !std::isfinite(radius) || !Finite(origin) || !Finite(color)) return false;
    return std::ranges::all_of(color, [](float c) { return c >= 0; }) && style <= kLastStyle;
}

bool GLxLightBinding::Valid() const {
    if (!GLxPer<GLxPassKind>::Has(pass) || lights.first < 0) return false;
    if (lights.count < 1 || lights.count > GLxLightRange::kMostLights) return false;
    if (lights.first + lights.count > GLxLightRange::kArenaRecords) return false;
    return kind == GLxBindingKind::kWorldPacket ? packet >= 0 : GLxPer<GLxDrawRole>::Has(role);
}

std::span<const GLxProjectedLight> GLX_ProjectedLightRecords(const GLxLightRange& range) {
    if (!range.Valid() || range.first + range.count > frame.arenaUsed) return {};
    return std::span(frame.arena).subspan(range.first, range.count);
}

void GLX_SetProjectedLightSources(std::span<const PackedLight> lights) {
    const size_t kept = std::min(lights.size(), frame.sources.size());
    std::ranges::transform(lights.first(kept), frame.sources.begin(), RecordOf);
    frame.sourceCount = static_cast<int>(kept);
}

GLxLightRange GLX_BuildProjectedList(uint32_t mask) {
    GLxProjectedFrame& figures = frame.figures;
    const GLxLightRange list{.first = frame.arenaUsed};
    int count = 0;
    for (uint32_t left = mask; left; left &= left - 1) {
        const int source = std::countr_zero(left);
        GLX_Add(figures.sources, 1);
        const bool fits = frame.arenaUsed < GLxLightRange::kArenaRecords;
        if (source >= frame.sourceCount || !frame.sources[source].Valid() || !fits) {
            GLX_Add(figures.dropped, 1);
            continue;
        }
        frame.arena[frame.arenaUsed++] = frame.sources[source];
        ++count;
    }
    GLX_Add(figures.lights, count);
    return count ? GLxLightRange{list.first, count} : GLxLightRange{};
}

void GLX_NoteSurfaceProjectedLights(int item, uint32_t lightMask) {
    if (!lightMask) return;
    GLxProjectedFrame& figures = frame.figures;
    GLX_Add(figures.notes, 1);
    const uint32_t droppedBefore = figures.dropped;
    const GLxLightRange list = GLX_BuildProjectedList(lightMask);
    GLX_Add(figures.dropped != droppedBefore ? figures.droppedLists : figures.completeLists, 1);
    if (!list.count) return;
    const int packet = PacketOf(item);
    if (packet < 0) return GLX_Add(figures.misses, 1);
    PacketLights& lights = frame.packets[packet];
    const uint32_t merged = lights.mask | lightMask;
    if (merged == lights.mask) return;
    if (!lights.mask) GLX_Add(figures.newPackets, 1);
    lights.mask = merged;
    lights.lights = GLX_BuildProjectedList(merged);
    GLX_Add(figures.packetLights, lights.lights.count);
}

GLxLightRange GLX_PacketProjectedLights(int packet) {
    return B_InRange(packet, kMostPackets) ? frame.packets[packet].lights : GLxLightRange{};
}

void GLX_CountProjectedBinding(const GLxLightBinding& binding) {
    GLxProjectedFrame& figures = frame.figures;
    GLX_Add(binding.kind == GLxBindingKind::kWorldPacket ? figures.worldBindings : figures.dynamicBindings, 1);
    GLX_Add(binding.programUsable ? figures.programmable : figures.fallback, 1);
}

const GLxProjectedFrame& GLX_ProjectedFrameFigures() { return frame.figures; }

void GLX_ResetProjectedFrame() {
    frame.arenaUsed = 0;
    frame.packets = {};
    frame.figures = {};
}
