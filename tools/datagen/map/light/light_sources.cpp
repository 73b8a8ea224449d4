/*
 * Gathers the sun, the lamps and the glowing surfaces of a map, and tells which of them light a
 * point. The constructor turns glowing triangles into lamps that shine to one side, then puts the
 * reach of every source into a box tree. A query takes candidates from the tree and casts a ray
 * only for those bright enough to matter. The scene is held by reference and must outlive the
 * object.
 */
#include "tools/datagen/map/light/light_sources.h"

#include <cmath>

namespace datagen {
namespace {

/// Of a lamp's radius.
constexpr float kLampCore = 0.4f;
/// A glowing surface becomes one lamp for each cube of this size that it passes through.
constexpr float kGlowCellSize = 128;
constexpr float kLongestGlowEdge = 32;
constexpr float kGlowLift = 2;
/// Keeps the wall beside a small bright surface from burning out.
constexpr float kLeastGlowCore = 24;
/// A glow ends where it would have fallen to this.
constexpr float kFaintestGlow = 0.008f;
/// Light below this is not worth a ray.
constexpr float kNegligibleLight = 0.001f;

/// The part of a glowing surface in one cell. The vectors are sums, weighted by area.
struct GlowPatch {
    float area = 0;
    Vec3 position = kVecZero;
    Vec3 normal = kVecZero;
};
using GlowPatches = std::map<std::array<int, 3>, GlowPatch>;

// Halves a triangle across its longest edge until no edge is longer than 32, then adds each small
// piece to the cell that holds its centre. A large surface thus spreads over many cells instead of
// falling into one.
void Scatter(std::array<Vec3, 3> corners, GlowPatches& patches) {
    const auto firstEdge = [&] { return Distance(corners[0], corners[1]); };
    while (firstEdge() < std::max(Distance(corners[1], corners[2]), Distance(corners[2], corners[0]))) {
        // Rotating the corners, rather than swapping two, keeps the winding and with it the
        // direction of the normal.
        std::rotate(corners.begin(), corners.begin() + 1, corners.end());
    }
    if (firstEdge() > kLongestGlowEdge) {
        const Vec3 middle = (corners[0] + corners[1]) / 2;
        Scatter({corners[0], middle, corners[2]}, patches);
        return Scatter({middle, corners[1], corners[2]}, patches);
    }
    const Vec3 centre = (corners[0] + corners[1] + corners[2]) / 3;
    // Half the cross product is as long as the triangle's area, so summing it weights the normal
    // by area.
    const Vec3 normal = Cross(corners[2] - corners[0], corners[1] - corners[0]) / 2;
    // Rounding down keeps cells on either side of zero apart: -0.5 belongs to cell -1, not 0.
    const auto cell = [&](size_t axis) { return static_cast<int>(std::floor(centre[axis] / kGlowCellSize)); };
    GlowPatch& patch = patches[{cell(0), cell(1), cell(2)}];
    patch.area += Length(normal);
    patch.position += centre * Length(normal);
    patch.normal += normal;
}

}  // namespace

LightSources::LightSources(const MapSource& map, const Scene& scene) : scene_(scene) {
    for (const Scene::Triangle& triangle : scene.Triangles()) {
        if (triangle.surface->material->IsSky()) sun_ = triangle.surface->material->sun;
    }
    for (const Lamp& lamp : map.lamps) sources_.push_back({lamp, Square(lamp.radius * kLampCore), kVecZero});
    AddGlowingSurfaces();

    std::vector<BoxTree::Item> items;
    for (const Source& source : sources_) {
        // The item's number is the index of its source, so sources_ must not change once the tree
        // is built.
        items.push_back({Bounds::Around(source.lamp.origin, source.lamp.radius), static_cast<int32_t>(items.size())});
    }
    tree_ = BoxTree(std::move(items));
}

void LightSources::AddGlowingSurfaces() {
    std::map<const Surface*, GlowPatches> glowing;
    for (const Scene::Triangle& triangle : scene_.Triangles()) {
        if (triangle.surface->material->glow != kVecZero) Scatter(triangle.corners, glowing[triangle.surface]);
    }
    for (const auto& [surface, patches] : glowing) {
        for (const auto& [cell, patch] : patches) {
            if (patch.area == 0) continue;
            const Vec3 facing = Normalized(patch.normal);
            // A full 128 by 128 patch with a glow of 1 has a power of about 5215. Its core squared
            // is about 5791, its colour 0.9 and its radius about 807.
            const Vec3 power = surface->material->glow * (patch.area / kPi);
            const float coreSquared = patch.area / kPi + Square(kLeastGlowCore);
            const Lamp lamp = {patch.position / patch.area + facing * kGlowLift, power / coreSquared,
                               B_Sqrt(Brightest(power) / kFaintestGlow)};
            sources_.push_back({lamp, coreSquared, facing});
        }
    }
}

bool LightSources::SeesSun(Vec3 point) const {
    if (sun_.color == kVecZero) return false;
    const std::optional<RayHit> hit = scene_.Cast(point, sun_.direction, kFarAway);
    // The ray must end on the sky; one that hits nothing does not see the sun.
    return hit && hit->surface->material->IsSky();
}

void LightSources::ForLampsSeenFrom(Vec3 point, Vec3 normal, const Receiver& receive) const {
    tree_.Touching({point, point}, kMaskAll, [&](int32_t index) {
        const auto& [lamp, coreSquared, facing] = sources_[index];
        Vec3 direction = lamp.origin - point;
        const float distance = B_VecNormalize(direction);
        // A zero normal gives a product of 0 and so lets every direction through.
        if (distance >= lamp.radius || Dot(direction, normal) < 0) return;
        // The first factor brings the light smoothly to zero at the radius; the second halves it
        // at the core. At half the radius, a lamp from the map keeps 0.56 * 0.39, about 0.22 of
        // its colour.
        float strength = Square(1 - Square(distance / lamp.radius)) / (1 + Square(distance) / coreSquared);
        // `direction` points towards the lamp, hence the minus. Behind a glowing surface the
        // strength turns negative and fails the next test.
        if (facing != kVecZero) strength *= -Dot(direction, facing);
        // The ray comes last because it costs the most. The receiver has to apply the angle at its
        // own surface itself.
        if (strength * Brightest(lamp.color) > kNegligibleLight && !scene_.Cast(point, direction, distance)) {
            receive(direction, lamp.color * strength);
        }
    });
}

}  // namespace datagen
