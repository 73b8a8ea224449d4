/*
 * Paints a picture by running a block of commands on a canvas that holds colours, a relief and a
 * mask. Shapes and patterns paint nothing themselves: they narrow the mask, run their own block
 * through it and put the old mask back, so nested ones multiply. Fill, shade, alpha and raise then
 * change the colours or the relief as strongly as the mask allows. When the whole block has run,
 * the relief is turned into light and shadow.
 */
#include "tools/datagen/textures/canvas.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/textures/noise.h"

namespace datagen {
namespace {

constexpr int kMaxFeatures = 1024;
constexpr int kMaxOctaves = 8;

struct Canvas {
    Image image;
    std::vector<float> relief;  ///< Heights, in texels.
    std::vector<float> mask;    ///< How strongly each texel is painted, 0..1.
    uint32_t draws = 0;         ///< Gives each random pattern a seed of its own.

    Vec2 Size() const { return {static_cast<float>(image.width), static_cast<float>(image.height)}; }
    Vec2 Fraction(Vec2 point) const { return {point.x / Size().x, point.y / Size().y}; }
    uint32_t Seed(Command& command) {
        // The counter moves on even if the command names its seed, so fixing the seed of one
        // pattern leaves the others as they were.
        return static_cast<uint32_t>(B_FloatToInt(command.Number("seed", static_cast<float>(++draws))));
    }
};

float Fractional(float value) { return value - std::floor(value); }

/// Runs the command's block with the mask narrowed by `pattern(texel centre)`.
template <typename Pattern>
void PaintThrough(Canvas& canvas, Command& command, Pattern pattern) {
    const bool invert = command.Number("invert", 0) != 0;
    // The whole mask is kept, since a product with 0 could not be undone by dividing.
    const std::vector<float> outer = canvas.mask;
    for (int y = 0; y < canvas.image.height; ++y) {
        for (int x = 0; x < canvas.image.width; ++x) {
            float& strength = canvas.mask[y * canvas.image.width + x];
            // Nothing can bring a 0 back, so the pattern, which may be costly, is not asked.
            if (strength == 0) continue;
            const float value = pattern(Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // Inverting affects this pattern alone, not the masks around it: with 0.5 outside and
            // a value of 0.4, the texel gets 0.2, or 0.3 inverted.
            strength *= invert ? 1 - value : value;
        }
    }
    command.RunBlock();
    // The commands after this block must see the mask as it was before.
    canvas.mask = outer;
}

/// As PaintThrough, for a shape given by how deep inside it a point lies, in texels.
template <typename Depth>
void PaintInside(Canvas& canvas, Command& command, Depth depth) {
    const float soft = command.Number("soft", 1);
    // The soft edge straddles the outline: with a softness of 1 the strength is 0 half a texel
    // outside, 0.5 on the line and 1 half a texel inside.
    PaintThrough(canvas, command, [&](Vec2 point) { return SmoothStep(-soft / 2, soft / 2, depth(point)); });
}

void Rect(Canvas& canvas, Command& command) {
    // Braces evaluate their elements from left to right, so x is read before y; a call's arguments
    // would have no such order.
    const Vec2 from = {command.Number(), command.Number()};
    const Vec2 to = {command.Number(), command.Number()};
    PaintInside(canvas, command, [&](Vec2 p) {
        // The distance to the nearest side, negative outside. The first corner must have the
        // smaller coordinates, or one of the distances is negative at every point.
        return std::min({p.x - from.x, to.x - p.x, p.y - from.y, to.y - p.y});
    });
}

void Disc(Canvas& canvas, Command& command) {
    const Vec2 centre = {command.Number(), command.Number()};
    const float radius = command.Number();
    const float ring = command.Number("ring", 0);
    const float diamond = command.Number("diamond", 0);
    PaintInside(canvas, command, [&](Vec2 point) {
        const Vec3 offset = Abs({point.x - centre.x, point.y - centre.y, 0});
        // Blends two ways to measure distance: 3 across and 4 down is 5 for a circle and 7 for a
        // diamond.
        const float depth = radius - Lerp(Length(offset), offset.x + offset.y, diamond);
        // The ring lies inside the radius: a radius of 10 and a ring of 3 paint from 7 to 10,
        // deepest in the middle at 1.5.
        return ring > 0 ? std::min(depth, ring - depth) : depth;
    });
}

void Stripes(Canvas& canvas, Command& command) {
    const Vec3 counts = {command.Number(), command.Number(), 0};
    const float share = command.Number("share", 0.5f);
    // The texels from one stripe to the next, measured across the stripes: 8 stripes over a width
    // of 256 are 32 apart. It turns the depth below into texels, as the soft edge expects.
    const float period = 1 / Length({counts.x / canvas.Size().x, counts.y / canvas.Size().y, 0});
    PaintInside(canvas, command, [&](Vec2 point) {
        const Vec2 at = canvas.Fraction(point);
        // With a share of 0.5 and a period of 32, a stripe is 16 texels wide and 8 deep at its
        // middle. Whole counts let the pattern meet itself at the picture's edges.
        return (share / 2 - B_AbsFloat(Fractional(at.x * counts.x + at.y * counts.y) - 0.5f)) * period;
    });
}

struct TileGrid {
    TileGrid(const Canvas& canvas, Command& command)
        : columns(command.Integer(1, kMaxFeatures)),
          rows(command.Integer(1, kMaxFeatures)),
          stagger(command.Number("stagger", 0)),
          size{canvas.Size().x / static_cast<float>(columns), canvas.Size().y / static_cast<float>(rows)} {}

    /// In tiles.
    Vec2 Locate(Vec2 point) const {
        const float y = point.y / size.y;
        // Each row is shifted by one more stagger than the row above. The rows meet across the top
        // and bottom edges if the stagger times the number of rows is whole.
        return {point.x / size.x + std::floor(y) * stagger, y};
    }

    // The fields are initialised in this order, which is also the order in which the command's
    // arguments are read; the size needs the two counts before it.
    int columns;
    int rows;
    float stagger;
    Vec2 size;
};

void Tiles(Canvas& canvas, Command& command) {
    const TileGrid grid(canvas, command);
    const float gap = command.Number("gap", 2);
    PaintInside(canvas, command, [&](Vec2 point) {
        const Vec2 at = grid.Locate(point);
        const auto inside = [&](size_t axis) {
            return (0.5f - B_AbsFloat(Fractional(at[axis]) - 0.5f)) * grid.size[axis];
        };
        // Each tile gives up half of the gap on every side, so two neighbours together leave all
        // of it.
        return std::min(inside(0), inside(1)) - gap / 2;
    });
}

void TileShades(Canvas& canvas, Command& command) {
    const TileGrid grid(canvas, command);
    const uint32_t seed = canvas.Seed(command);
    PaintThrough(canvas, command, [&](Vec2 point) {
        const Vec2 at = grid.Locate(point);
        // The stagger can push the column past the last one. Column 4 of 4 wraps to 0, so a tile
        // cut by the right edge has the same shade on both sides.
        return HashFraction(Wrap(B_FloatToInt(at.x), grid.columns), B_FloatToInt(at.y), seed);
    });
}

void Clouds(Canvas& canvas, Command& command) {
    const int across = command.Integer(1, kMaxFeatures);
    const int down = command.Integer(1, kMaxFeatures);
    const int octaves = std::clamp(B_FloatToInt(command.Number("octaves", 4)), 1, kMaxOctaves);
    const float low = command.Number("low", 0.2f);
    const float high = command.Number("high", 0.8f);
    const uint32_t seed = canvas.Seed(command);
    PaintThrough(canvas, command, [&](Vec2 point) {
        // Moving `low` and `high` closer together gives clouds harder edges; moving both up leaves
        // fewer of them.
        return SmoothStep(low, high, CloudNoise(canvas.Fraction(point), across, down, octaves, seed));
    });
}

void Cells(Canvas& canvas, Command& command) {
    const int count = command.Integer(1, kMaxFeatures);
    const float edge = command.Number("edge", 0.1f);
    const uint32_t seed = canvas.Seed(command);
    PaintThrough(canvas, command, [&](Vec2 point) {
        // The strength is 0 on the borders and full from `edge` inwards, so the block paints the
        // cells, or the cracks if inverted.
        return SmoothStep(0, edge, CellNoise(canvas.Fraction(point), count, seed).edgeDistance);
    });
}

void CellShades(Canvas& canvas, Command& command) {
    const int count = command.Integer(1, kMaxFeatures);
    const uint32_t seed = canvas.Seed(command);
    // The same count and seed give the same cells as Cells does, so both commands need an explicit
    // seed to line up.
    PaintThrough(canvas, command, [&](Vec2 point) { return CellNoise(canvas.Fraction(point), count, seed).shade; });
}

/// Moves each texel towards `change(texel)` as far as the mask says.
template <typename Change>
void Recolor(Canvas& canvas, float opacity, Change change) {
    for (size_t i = 0; i < canvas.mask.size(); ++i) {
        Color& texel = canvas.image.texels[i];
        // A mask of 0.5 and an opacity of 0.5 move the texel a quarter of the way.
        if (canvas.mask[i] > 0) texel = Lerp(texel, change(texel), canvas.mask[i] * opacity);
    }
}

void Fill(Canvas& canvas, Command& command) {
    const Vec3 color = command.Vector();
    Recolor(canvas, command.Number("opacity", 1), [&](Color old) { return Color::FromRgb(color, old.a); });
}

void Shade(Canvas& canvas, Command& command) {
    const float factor = command.Number();
    Recolor(canvas, 1, [&](Color old) { return Color::FromRgb(old.Rgb() * factor, old.a); });
}

void Alpha(Canvas& canvas, Command& command) {
    const float alpha = command.Number();
    Recolor(canvas, 1, [&](Color old) { return old.WithAlpha(alpha); });
}

void Raise(Canvas& canvas, Command& command) {
    const float height = command.Number();
    // Heights add up, and a soft edge of the mask becomes a slope that Emboss can light.
    for (size_t i = 0; i < canvas.mask.size(); ++i) canvas.relief[i] += height * canvas.mask[i];
}

/// Paints the relief in, as lit from above and a little from the left.
void Emboss(Canvas& canvas) {
    constexpr Vec2 kLightSlope = {0.12f, 0.2f};
    constexpr float kMostChange = 0.45f;
    Image& image = canvas.image;
    const auto height = [&](int x, int y) {
        // Wrapping takes the neighbours of an edge texel from the opposite side, so the light
        // shows no seam when the picture is repeated.
        return canvas.relief[Wrap(y, image.height) * image.width + Wrap(x, image.width)];
    };
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Ground that rises to the right or downwards faces the light. A rise of 1 texel per
            // texel downwards gives a difference of 2, so 0.4, which makes the texel 40% brighter.
            const float facing = (height(x + 1, y) - height(x - 1, y)) * kLightSlope.x +
                                 (height(x, y + 1) - height(x, y - 1)) * kLightSlope.y;
            Color& texel = image.At(x, y);
            texel = Color::FromRgb(texel.Rgb() * (1 + B_ClampFloat(-kMostChange, kMostChange, facing)), texel.a);
        }
    }
}

constexpr CommandEntry<Canvas> kCommands[] = {
    {"rect", Rect},     {"disc", Disc},   {"stripes", Stripes},        {"tiles", Tiles}, {"tile_shades", TileShades},
    {"clouds", Clouds}, {"cells", Cells}, {"cell_shades", CellShades}, {"fill", Fill},   {"shade", Shade},
    {"alpha", Alpha},   {"raise", Raise},
};

}  // namespace

Image PaintImage(int width, int height, Command& owner) {
    Canvas canvas = {Image(width, height), std::vector<float>(width * height, 0),
                     std::vector<float>(width * height, 1)};
    owner.RunBlock([&](Command& command) { Dispatch(kCommands, canvas, command); });
    // Comes last because it needs the finished relief, and because a later fill would cover the
    // shading.
    Emboss(canvas);
    // A member of a local is not moved on return by itself, so without the move the picture would
    // be copied.
    return std::move(canvas.image);
}

}  // namespace datagen
