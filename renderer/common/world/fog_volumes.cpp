/*
 * Builds the fog volumes of a map from its brushes and shaders, and finds the first one that meets
 * a box or sphere. Index 0 stands for no fog, so file record i is stored at i + 1 and searches
 * begin at 1. Loading fills the map it is given, while the searches read the global world and
 * return 0 as long as there is none.
 */
#include <algorithm>

#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/math/color_space.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/world/loading.h"

namespace {

/// The fog image is opaque from this fraction of its width on.
constexpr float kOpaqueShare = 1.0f / 8;
constexpr int kNoVisibleSide = -1;

const BspPlane& PlaneOfSide(const BspFile& file, size_t side) { return file.planes[file.brushSides[side].plane]; }

ByteColor FogColor(Vec3 color) {
    if (r_mapGreyScale->value > 0) color = Lerp(color, Splat(R_Luma(color)), r_mapGreyScale->value);
    return ToByteColor(Color::FromRgb(color * overbright.identityLight));
}

WorldFog BuildFog(const BspFile& file, const BspFog& record) {
    const FogParams& params = R_FindOrLoadShader(record.shader, kLightmapNone, true)->fog;
    // With an opaque distance of 512 the scale is 0.125 / 512, so a depth of 512 lands on 0.125,
    // where the image turns opaque. The lower limit of 1 prevents division by zero.
    WorldFog fog = {.color = FogColor(params.color),
                    .textureScale = kOpaqueShare / std::max(1.0f, params.opaqueDistance),
                    .params = params};

    // The brush must begin with its six axial sides, ordered -x, +x, -y, +y, -z, +z. A minimum
    // side faces the negative axis, so its distance is negated: normal (-1, 0, 0) with distance 64
    // gives a minimum x of -64.
    const auto firstSide = static_cast<size_t>(file.brushes[record.brush].sides.first);
    for (size_t axis = 0; axis < 3; ++axis) {
        fog.bounds.mins[axis] = -PlaneOfSide(file, firstSide + 2 * axis).dist;
        fog.bounds.maxs[axis] = PlaneOfSide(file, firstSide + 2 * axis + 1).dist;
    }

    fog.hasSurface = B_InRange(record.visibleSide, static_cast<int64_t>(file.brushSides.size() - firstSide));
    if (fog.hasSurface) {
        const BspPlane& side = PlaneOfSide(file, firstSide + static_cast<size_t>(record.visibleSide));
        // Negating both normal and distance keeps the plane in place but turns it to face the
        // other way.
        fog.surface = B_MakePlane(-side.normal, -side.dist);
    } else if (record.visibleSide != kNoVisibleSide) {
        R_Warn("bad fog side offset %i\n", B_WrappingAdd(static_cast<int32_t>(firstSide), record.visibleSide));
    }
    return fog;
}

template <typename Test>
int FirstFog(Test holds) {
    // Where volumes overlap, the lowest index wins.
    for (int i = 1; world && i < std::ssize(world->fogs); ++i) {
        if (holds(world->fogs[i].bounds)) return i;
    }
    return 0;
}

// Strict on all axes, so boxes that merely share a face do not meet.
bool IsBelow(Vec3 a, Vec3 b) { return a.x < b.x && a.y < b.y && a.z < b.z; }

}  // namespace

void R_LoadFogs(WorldMap& map, const BspFile& file) {
    // The unused entry 0 takes one of the kMaxWorldFogs places.
    if (file.fogs.size() >= kMaxWorldFogs) R_Drop("R_LoadFogs(): more than %i fogs in %s", kMaxWorldFogs - 1, map.name);
    map.fogs = R_HunkArray<WorldFog>(file.fogs.size() + 1);
    for (size_t i = 0; i < file.fogs.size(); ++i) map.fogs[i + 1] = BuildFog(file, file.fogs[i]);
}

int R_FogForBounds(const Bounds& bounds) {
    return FirstFog([&](const Bounds& fog) { return fog.Overlaps(bounds); });
}

int R_FogForSphere(Vec3 center, float radius) {
    if (!frontEnd.scene.HasWorld()) return 0;
    const Bounds box = Bounds::Around(center, radius);
    // Tests the box around the sphere, so a fog near a box corner can match without touching the
    // sphere itself.
    return FirstFog([&](const Bounds& fog) { return IsBelow(box.mins, fog.maxs) && IsBelow(fog.mins, box.maxs); });
}
