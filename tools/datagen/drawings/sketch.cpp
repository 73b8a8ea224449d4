/*
 * Runs the commands of a drawing block on one picture, each working on what the earlier ones left
 * there. Most shapes give PaintShape a distance function; it turns the distance into coverage, and
 * Paint blends the ink into each texel by that coverage. Other commands give Paint their coverage
 * directly. Commands count in units, with (0, 0) at the middle of the picture, and the Pen
 * converts between units and texels. Ink and Place change the pen for later commands, while
 * Outline works on the texels already painted.
 */
#include "tools/datagen/drawings/sketch.h"

#include <algorithm>
#include <cmath>

#include "tools/datagen/drawings/shapes.h"
#include "tools/datagen/drawings/typeface.h"
#include "tools/datagen/textures/noise.h"

namespace datagen {
namespace {

// The width is always 100 units and the height follows from the shape of the picture. At 256 by
// 128 texels a unit is 2.56 texels, so x runs from -50 to 50 and y from -25 to 25.
constexpr float kUnitsAcross = 100;
constexpr int kNoiseOctaves = 4;

/// Where the drawing's units lie on the picture, and what shapes are painted with.
struct Pen {
    // The texel position of the drawing's (0, 0).
    Vec2 origin;
    float scale;  ///< Texels in a unit.
    float turn = 0;
    Color ink = kColorWhite;

    Vec2 ToTexels(Vec2 point) const { return origin + Turned(point, turn) * scale; }
    // Undoes ToTexels step by step in reverse order, so the scale must not be 0.
    Vec2 FromTexels(Vec2 texel) const { return Turned(texel - origin, -turn) * (1 / scale); }
};

struct Sketch {
    const Build& build;
    Image image;
    Pen pen;
};

Color Over(const Color& top, const Color& under) {
    const float alpha = top.a + under.a * (1 - top.a);
    // Colours are not multiplied by their alpha, so the top one is weighted by its share of the
    // result. Half opaque over half opaque gives alpha 0.75 and two thirds of the top colour.
    // Where both are clear the share would be 0 / 0, so the top colour is taken as it is.
    return Color::FromRgb(alpha > 0 ? Lerp(under.Rgb(), top.Rgb(), top.a / alpha) : top.Rgb(), alpha);
}

/// Calls `visit` with each texel and its centre.
template <typename Visit>
void ForEachTexel(Image& image, Visit visit) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            visit(image.At(x, y), Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
    }
}

/// `coverage` takes a point in the drawing's units.
template <typename Coverage>
void Paint(Sketch& sketch, Command& command, Coverage coverage) {
    // The options override the pen's ink for this command alone.
    const Vec3 colour = command.Vector("colour", sketch.pen.ink.Rgb());
    const float alpha = command.Number("alpha", sketch.pen.ink.a);
    const bool erase = command.Number("erase", 0) != 0;
    ForEachTexel(sketch.image, [&](Color& texel, Vec2 centre) {
        const float amount = alpha * B_ClampFloat(0, 1, coverage(sketch.pen.FromTexels(centre)));
        // Erasing lowers alpha and leaves the colour: an amount of 0.5 turns alpha 0.8 into 0.4.
        // The clamp above lets coverage functions return values outside 0 to 1.
        texel = erase ? texel.WithAlpha(texel.a * (1 - amount)) : Over(Color::FromRgb(colour, amount), texel);
    });
}

template <typename Distance>
void PaintShape(Sketch& sketch, Command& command, Distance distanceTo, float defaultStroke = 0) {
    const float stroke = command.Number("stroke", defaultStroke);
    // 1 / scale is the size of one texel in units. An edge is never narrower than that, which
    // keeps it smooth at any scale.
    const float edge = std::max(command.Number("soft", 0), 1 / sketch.pen.scale);
    Paint(sketch, command, [&](Vec2 point) {
        // A stroke turns the shape into a band centred on its outline. With stroke 8, a point 3
        // units inside gives 3 - 4 = -1 and is painted, and one 5 units inside gives 1 and is not.
        const float distance = stroke > 0 ? std::abs(distanceTo(point)) - stroke / 2 : distanceTo(point);
        // The distance is negated so that the inside gets the high end; a point right on the edge
        // is half covered.
        return SmoothStep(-edge * 0.75f, edge * 0.75f, -distance);
    });
}

// The braces matter: they make the two reads run from left to right, so x comes first. The
// arguments of an ordinary function call have no such order.
Vec2 TakePoint(Command& command) { return {command.Number(), command.Number()}; }

std::vector<Vec2> TakeCorners(Command& command) {
    std::vector<Vec2> corners = {TakePoint(command), TakePoint(command)};
    while (command.HasMore()) corners.push_back(TakePoint(command));
    return corners;
}

// A path has no inside, so without a stroke it would show only as a hairline; hence the default
// width.
void PaintPath(Sketch& sketch, Command& command, Vec2 origin, const std::vector<Vec2>& corners) {
    constexpr float kDefaultStroke = 8;
    PaintShape(
        sketch, command, [&](Vec2 point) { return DistanceToPath(point - origin, corners); }, kDefaultStroke);
}

void Circle(Sketch& sketch, Command& command) {
    const Vec2 centre = TakePoint(command);
    const float radius = command.Number();
    PaintShape(sketch, command, [&](Vec2 point) { return LengthOf(point - centre) - radius; });
}

void Box(Sketch& sketch, Command& command) {
    const Vec2 low = TakePoint(command), high = TakePoint(command);
    const float rounding = command.Number("round", 0);
    PaintShape(sketch, command, [&](Vec2 point) { return DistanceToBox(point, low, high, rounding); });
}

void Polygon(Sketch& sketch, Command& command) {
    std::vector<Vec2> corners = TakeCorners(command);
    // DistanceToPolygon needs a closed list, and the script gives each corner only once.
    corners.push_back(corners.front());
    PaintShape(sketch, command, [&](Vec2 point) { return DistanceToPolygon(point, corners); });
}

void Star(Sketch& sketch, Command& command) {
    const Vec2 centre = TakePoint(command);
    const int points = command.Integer(2, 64);
    const float outer = command.Number();
    // The outer radius is read in a statement of its own, so that the inner one is surely the next
    // number taken. Arc does the same with its angles.
    const std::vector<Vec2> corners = StarCorners(points, outer, command.Number());
    PaintShape(sketch, command, [&](Vec2 point) { return DistanceToPolygon(point - centre, corners); });
}

void Line(Sketch& sketch, Command& command) { PaintPath(sketch, command, {}, TakeCorners(command)); }

void Arc(Sketch& sketch, Command& command) {
    const Vec2 centre = TakePoint(command);
    const float radius = command.Number(), from = command.Number();
    PaintPath(sketch, command, centre, ArcCorners(radius, from, command.Number()));
}

void Text(Sketch& sketch, Command& command) {
    const Vec2 centre = TakePoint(command);
    const float scale = sketch.pen.scale, size = command.Number();
    // The letters are made at their final size in texels, so the lookup below copies them without
    // scaling.
    const Image letters = Lettering(sketch.build, command.Text(), size * scale);
    Paint(sketch, command, [&](Vec2 point) {
        const Vec2 texel = (point - centre) * scale;
        // floor and not a bare cast, which rounds towards zero and would send both -0.5 and 0.5 to
        // the same column. Half the width moves the middle of the lettering to the centre point.
        const int x = static_cast<int>(std::floor(texel.x)) + letters.width / 2;
        const int y = static_cast<int>(std::floor(texel.y)) + letters.height / 2;
        return B_InRange(x, letters.width) && B_InRange(y, letters.height) ? letters.At(x, y).a : 0;
    });
}

void Glow(Sketch& sketch, Command& command) {
    const Vec2 centre = TakePoint(command);
    const float radius = command.Number(), power = command.Number("power", 2);
    // Full at the centre and nothing from the radius on; with power 2, half way out gives 0.25.
    // The max keeps pow from a negative base, which has no result for a fractional power.
    Paint(sketch, command,
          [&](Vec2 point) { return std::pow(std::max(1 - LengthOf(point - centre) / radius, 0.0f), power); });
}

void Ramp(Sketch& sketch, Command& command) {
    const Vec2 from = TakePoint(command), along = TakePoint(command) - from;
    Paint(sketch, command, [&](Vec2 point) {
        const Vec2 offset = point - from;
        // The position along the line from the first point (0) to the second (1). Paint clamps
        // what lies beyond either end.
        return (offset.x * along.x + offset.y * along.y) / Square(LengthOf(along));
    });
}

void Fill(Sketch& sketch, Command& command) {
    Paint(sketch, command, [](Vec2) { return 1.0f; });
}

void Clouds(Sketch& sketch, Command& command) {
    const int across = command.Integer(1, 256), down = command.Integer(1, 256);
    const float low = command.Number("low", 0.3f), high = command.Number("high", 0.7f);
    const auto seed = static_cast<uint32_t>(command.Number("seed", 0));
    Paint(sketch, command, [&](Vec2 point) {
        // Goes back to texels so that the noise is laid over the whole picture, from 0 to 1 each
        // way. Place therefore does not move, scale or turn it.
        const Vec2 texel = sketch.pen.ToTexels(point);
        const Vec2 st = {texel.x / static_cast<float>(sketch.image.width),
                         texel.y / static_cast<float>(sketch.image.height)};
        return SmoothStep(low, high, CloudNoise(st, across, down, kNoiseOctaves, seed));
    });
}

/// Lays a dark rim under all that is there, so that it shows against any background.
void Outline(Sketch& sketch, Command& command) {
    const float radius = command.Number() * sketch.pen.scale, alpha = command.Number("alpha", 0.85f);
    const int reach = static_cast<int>(std::ceil(radius));
    // A copy, because the loop changes the picture while it looks at neighbours. Without it, rims
    // already laid would count as painted shapes and spread.
    const Image source = sketch.image;
    ForEachTexel(sketch.image, [&](Color& texel, Vec2 centre) {
        const int x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
        float rim = 0;
        for (int row = std::max(y - reach, 0); row <= std::min(y + reach, source.height - 1); ++row) {
            for (int column = std::max(x - reach, 0); column <= std::min(x + reach, source.width - 1); ++column) {
                const float distance = LengthOf({static_cast<float>(column - x), static_cast<float>(row - y)});
                // Full up to the radius, then fading over one texel. With radius 3, a painted
                // texel 3 across and 1 down is 3.16 away and counts for 0.84.
                rim = std::max(rim, source.At(column, row).a * B_ClampFloat(0, 1, radius + 1 - distance));
            }
        }
        texel = Over(texel, kColorBlack.WithAlpha(rim * alpha));
        // A texel that was erased still has its old colour, which this clears.
        if (texel.a == 0) texel = {};
    });
}

void Ink(Sketch& sketch, Command& command) {
    const Vec3 colour = command.Vector();
    // Alpha goes back to 1 when it is not given; it is not kept from the ink before.
    sketch.pen.ink = Color::FromRgb(colour, command.Number("alpha", 1));
}

void Place(Sketch& sketch, Command& command) {
    const Pen outer = sketch.pen;
    // The point is in the units of the outer pen, so it is converted before scale and turn change.
    // Both build on the outer values: scale 2 inside scale 2 gives 4.
    sketch.pen.origin = outer.ToTexels(TakePoint(command));
    sketch.pen.scale *= command.Number("scale", 1);
    sketch.pen.turn += command.Number("turn", 0);
    command.RunBlock();
    // Restores the whole pen, so an ink set in the block ends with it too. What was painted stays.
    sketch.pen = outer;
}

constexpr CommandEntry<Sketch> kCommands[] = {
    {"circle", Circle}, {"box", Box},         {"polygon", Polygon}, {"star", Star},   {"line", Line},
    {"arc", Arc},       {"text", Text},       {"glow", Glow},       {"ramp", Ramp},   {"fill", Fill},
    {"clouds", Clouds}, {"outline", Outline}, {"ink", Ink},         {"place", Place},
};

}  // namespace

Image DrawImage(const Build& build, int width, int height, Command& owner) {
    const Vec2 size = {static_cast<float>(width), static_cast<float>(height)};
    Sketch sketch = {build, Image(width, height, {}), {size * 0.5f, size.x / kUnitsAcross}};
    owner.RunBlock([&](Command& command) { Dispatch(kCommands, sketch, command); });
    // A member is not moved on return by itself, so without std::move the picture would be copied.
    return std::move(sketch.image);
}

}  // namespace datagen
