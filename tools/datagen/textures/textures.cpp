/*
 * Runs the scripts under textures/ in parallel, each filling a list of named images of its own,
 * and then hands the images to the build one script after another. A picture is painted by the
 * commands of its block, while a sky box is computed as six faces from two colours.
 */
#include "tools/datagen/textures/textures.h"

#include "tools/datagen/pipeline/parallel.h"
#include "tools/datagen/textures/canvas.h"
#include "tools/datagen/textures/noise.h"

namespace datagen {
namespace {

constexpr int kMaxImageSize = 2048;
constexpr int kSkyFaceSize = 128;
/// The sine of the elevation from which the sky has its zenith colour.
constexpr float kZenithHeight = 0.85f;

using NamedImages = std::vector<std::pair<std::string, Image>>;

void Picture(NamedImages& images, Command& command) {
    const std::string name = command.Text();
    const int width = command.Integer(1, kMaxImageSize);
    const int height = command.Integer(1, kMaxImageSize);
    images.emplace_back(name, PaintImage(width, height, command));
}

/// A face of the sky's cube: the height of its centre, and how much height is gained towards its top row.
struct SkyFace {
    const char* suffix;
    float centreHeight;
    float rise;
};

// The colour depends on height alone, so the four sides are alike and have no need of a heading.
constexpr SkyFace kSkyFaces[] = {{"_rt", 0, 1}, {"_bk", 0, 1}, {"_lf", 0, 1},
                                 {"_ft", 0, 1}, {"_up", 1, 0}, {"_dn", -1, 0}};

void SkyBox(NamedImages& images, Command& command) {
    const std::string name = command.Text();
    const Vec3 horizon = command.Vector();
    const Vec3 zenith = command.Vector();
    // Maps a texel's centre to -1..1 across the face: texel 0 of 128 lies at -0.992 and texel 127
    // at 0.992.
    const auto fromCentre = [](int texel) { return static_cast<float>(2 * texel + 1) / kSkyFaceSize - 1; };
    for (const SkyFace& face : kSkyFaces) {
        Image image(kSkyFaceSize, kSkyFaceSize);
        for (int y = 0; y < kSkyFaceSize; ++y) {
            for (int x = 0; x < kSkyFaceSize; ++x) {
                const Vec3 direction = {fromCentre(x), fromCentre(y), 1};
                // Rows count downwards, hence the minus. Dividing by the length gives the sine of
                // the elevation, about 0.7 on both sides of the edge between a side and the top,
                // so the faces join without a visible step.
                const float height = (face.centreHeight - face.rise * direction.y) / Length(direction);
                // Heights below 0 are clamped, so everything under the horizon, and with it the
                // whole bottom face, has the horizon's colour.
                image.At(x, y) = Color::FromRgb(Lerp(horizon, zenith, SmoothStep(0, kZenithHeight, height)));
            }
        }
        images.emplace_back(name + face.suffix, std::move(image));
    }
}

constexpr CommandEntry<NamedImages> kCommands[] = {{"picture", Picture}, {"sky_box", SkyBox}};

}  // namespace

void GenerateTextures(Build& build) {
    const std::vector<std::string> paths = build.sources.List("textures/", ".tex");
    std::vector<NamedImages> painted(paths.size());
    ParallelFor(paths.size(), [&](size_t index) {
        RunScript(build.sources, paths[index], [&](Command& command) { Dispatch(kCommands, painted[index], command); });
    });
    // Waits for the parallel part, so the images arrive in the order of the paths, whichever
    // script was painted first.
    for (NamedImages& images : painted) {
        for (auto& [name, image] : images) build.AddImage(name, std::move(image));
    }
}

}  // namespace datagen
