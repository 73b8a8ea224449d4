/*
 * Renders a still picture by casting two rays for each pixel into the lit scene. Look follows a
 * ray and calls itself again to see past surfaces that do not hide what is behind them. The scene
 * and the lighting must be complete beforehand, as they are only read here.
 */
#include "tools/datagen/map/light/level_shot.h"

#include "tools/datagen/pipeline/parallel.h"

namespace datagen {
namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 432;
constexpr Vec2 kSamples[] = {{0.25f, 0.25f}, {0.75f, 0.75f}};
constexpr float kPastSurface = 0.1f;
/// The opacity of what can be seen through but has no holes.
constexpr float kVeil = 0.6f;
/// Keeps clear of the edge, where a picture wraps round.
constexpr float kSteepestSky = 0.98f;

Vec3 Look(const Scene& scene, const Lighting& lighting, Vec3 start, Vec3 direction) {
    const std::optional<RayHit> hit = scene.Cast(start, direction, kFarAway, Scene::kVisible);
    if (!hit) return kVecZero;
    const Material& material = *hit->surface->material;
    const auto behind = [&] {
        return Look(scene, lighting, start + direction * (hit->distance + kPastSurface), direction);
    };
    // Back faces and surfaces without a picture are invisible, so the ray restarts just beyond
    // them.
    if (!hit->fromFront || !material.image) return behind();
    if (material.IsSky()) {
        // A level or falling ray reads the middle row of the sky picture, at 0.5; the steepest
        // reads near the top, at 0.01.
        const float slope = B_ClampFloat(0, kSteepestSky, direction.z / Length(Horizontal(direction)));
        return material.image->Sample({0.5f, (1 - slope) / 2}).Rgb();
    }
    const Vec3 color = Multiply(material.image->Sample(hit->st).Rgb(), lighting.Shown(*hit->surface, hit->lightmap));
    // Only a veil needs the second look: 0.6 of its own colour and 0.4 of what is behind.
    return material.IsOpaque() || (material.surfaceFlags & kSurfaceAlphaShadow) ? color : Lerp(behind(), color, kVeil);
}

}  // namespace

Image TakeLevelShot(const Scene& scene, const Lighting& lighting, Vec3 eye, Vec3 target) {
    const Vec3 forward = Normalized(target - eye);
    // The picture plane faces the viewer, hence the reversed direction.
    const PlaneAxes axes = AxesOf(-forward);
    Image image(kWidth, kHeight);
    // Each row writes only its own pixels, so rows need no lock.
    ParallelFor(kHeight, [&](size_t y) {
        for (int x = 0; x < kWidth; ++x) {
            Vec3 sum = kVecZero;
            for (const Vec2 sample : kSamples) {
                const Vec2 offset =
                    Vec2{static_cast<float>(x), static_cast<float>(y)} + sample - Vec2{kWidth / 2, kHeight / 2};
                // At half a width in front of the eye, the picture spans 90 degrees from left to
                // right.
                sum += Look(scene, lighting, eye,
                            Normalized(forward * (kWidth / 2) + axes.right * offset.x + axes.down * offset.y));
            }
            image.At(x, static_cast<int>(y)) = Color::FromRgb(sum / std::size(kSamples));
        }
    });
    return image;
}

}  // namespace datagen
