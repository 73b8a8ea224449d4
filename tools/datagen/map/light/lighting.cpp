/*
 * Computes a map's light and packs it into lightmaps, vertex colours and the grid that lights
 * models. The constructor works in two passes: direct light for every chart first, then indirect
 * light, whose rays read the finished direct pages for their bounce. The sum is kept in total_ as
 * linear light, and ToShown and ToBytes convert it only on output. Work runs in parallel over
 * charts and grid points, and relies on charts not sharing texels of a page.
 */
#include "tools/datagen/map/light/lighting.h"

#include <bit>
#include <cmath>

#include "base/math/trig.h"
#include "tools/datagen/pipeline/parallel.h"
#include "tools/datagen/textures/noise.h"

namespace datagen {
namespace {

constexpr float kSurfaceLift = 0.5f;
constexpr int kRaysPerLuxel = 20;
constexpr int kRaysPerGridPoint = 24;
/// Stands in for the bounces after the first.
constexpr float kBounceGain = 1.7f;
/// Ambient light is dimmed by surfaces nearer than this, which darkens corners.
constexpr float kOcclusionReach = 112;
/// Renderers multiply the bytes of a map's light by 4.
constexpr float kByteOfFullLight = 64;
/// The largest factor on a picture; brighter light is pressed under it.
constexpr float kBrightestShown = 2;
/// The share of a lamp that reaches the side of a model that is turned away from the main light.
constexpr float kModelWrap = 0.35f;
/// Players must be easier to see than the walls behind them.
constexpr float kModelGain = 1.35f;
constexpr double kGoldenAngle = 2.399963229728653;

/// Points that cover the unit disc evenly.
const std::array<Vec2, kRaysPerLuxel> kDiscPoints = [] {
    std::array<Vec2, kRaysPerLuxel> points;
    for (int i = 0; i < kRaysPerLuxel; ++i) {
        const auto [sine, cosine] = B_SinCos(i * kGoldenAngle);
        // The square root gives each point a ring of equal area; radii run from 0.16 to 0.99, so
        // none reaches the rim.
        points[i] = Vec2{cosine, sine} * B_Sqrt((static_cast<float>(i) + 0.5f) / kRaysPerLuxel);
    }
    return points;
}();

const std::array<Vec3, kRaysPerGridPoint> kSpherePoints = [] {
    std::array<Vec3, kRaysPerGridPoint> points;
    for (int i = 0; i < kRaysPerGridPoint; ++i) {
        const auto [sine, cosine] = B_SinCos(i * kGoldenAngle);
        // Equal steps in height cut a sphere into bands of equal area. Here z runs from -0.96 to
        // 0.96.
        const float z = static_cast<float>(2 * i + 1) / kRaysPerGridPoint - 1;
        points[i] = Vec3{cosine, sine, 0} * B_Sqrt(1 - z * z) + kVecUp * z;
    }
    return points;
}();

/// A screen shows about the square of the values that it is given.
Vec3 ToShown(Vec3 light) {
    // Dividing all channels by one number keeps the hue. A brightest channel of 1 is hardly
    // changed and shows as 0.98; 4 shows as 1.68, and no light gets past 2.
    light /= B_Sqrt(1 + Square(Brightest(light) / Square(kBrightestShown)));
    return {B_Sqrt(light.x), B_Sqrt(light.y), B_Sqrt(light.z)};
}

std::array<uint8_t, 3> ToBytes(Vec3 shown) {
    const auto byte = [](float value) { return B_FloatToByte(value * kByteOfFullLight + 0.5f); };
    return {byte(shown.x), byte(shown.y), byte(shown.z)};
}

uint8_t ToTurnByte(double radians) {
    // A full turn is 256 steps, so a quarter turn is 64. The cast from a whole number wraps
    // negative angles: -64 becomes 192.
    return static_cast<uint8_t>(B_FloatToInt(B_Round(static_cast<float>(radians * 128 / kPiDouble))));
}

/// Gives each luxel the mean of the readings around it; with `gapsOnly`, just those that have none.
void Spread(const Chart& chart, std::vector<std::optional<Vec3>>& readings, bool gapsOnly) {
    // Reading from a copy keeps values already averaged in this pass from leaking into their
    // neighbours.
    const std::vector<std::optional<Vec3>> before = readings;
    for (int y = 0; y < chart.height; ++y) {
        for (int x = 0; x < chart.width; ++x) {
            std::optional<Vec3>& reading = readings[y * chart.width + x];
            // Skips filled luxels when only gaps are wanted, and gaps when smoothing.
            if (reading.has_value() == gapsOnly) continue;
            Vec3 sum = kVecZero;
            float count = 0;
            for (int row = std::max(y - 1, 0); row <= std::min(y + 1, chart.height - 1); ++row) {
                for (int column = std::max(x - 1, 0); column <= std::min(x + 1, chart.width - 1); ++column) {
                    const std::optional<Vec3>& neighbour = before[row * chart.width + column];
                    sum += neighbour.value_or(kVecZero);
                    count += neighbour.has_value();
                }
            }
            // A luxel with no readings around it stays empty, and AddToPage gives it the fallback.
            if (count > 0) reading = sum / count;
        }
    }
}

void AddToPage(const Chart& chart, std::vector<std::optional<Vec3>> readings, Vec3 fallback, Image& page) {
    // Filling the gaps from their neighbours keeps dark luxels from bleeding into lit ones when
    // the lightmap is filtered.
    Spread(chart, readings, true);
    for (int y = 0; y < chart.height; ++y) {
        for (int x = 0; x < chart.width; ++x) {
            Color& texel = page.At(chart.x + x, chart.y + y);
            texel = Color::FromRgb(texel.Rgb() + readings[y * chart.width + x].value_or(fallback));
        }
    }
}

}  // namespace

Lighting::Lighting(const MapSource& map, const SurfaceSet& surfaces, const Scene& scene)
    : map_(map),
      scene_(scene),
      sources_(map, scene),
      direct_(surfaces.pageCount, Image(kBspLightmapSize, kBspLightmapSize)) {
    const std::vector<Chart>& charts = surfaces.charts;
    ParallelFor(charts.size(), [&](size_t i) {
        AddToPage(charts[i], Measure(charts[i], &Lighting::Direct), kVecZero, direct_[charts[i].page]);
    });
    // Indirect light is added to a copy because Incoming still reads direct_ while the charts are
    // processed. The result therefore does not depend on the order of the charts.
    total_ = direct_;
    ParallelFor(charts.size(), [&](size_t i) {
        // Few rays give grainy light, but it changes slowly and so may be smoothed.
        Readings readings = Measure(charts[i], &Lighting::Indirect);
        Spread(charts[i], readings, false);
        Spread(charts[i], readings, false);
        AddToPage(charts[i], std::move(readings), map.ambientLight, total_[charts[i].page]);
    });
}

Lighting::Readings Lighting::Measure(const Chart& chart, Vec3 (Lighting::*measure)(Vec3, Vec3) const) const {
    Readings readings;
    for (const Luxel& luxel : chart.luxels) {
        // Lifted off the surface so that rays do not start inside it.
        const Vec3 point = luxel.position + luxel.normal * kSurfaceLift;
        // Adds an entry even for an unused or buried luxel, since readings are found by y * width
        // + x.
        readings.emplace_back();
        if (luxel.used && scene_.IsOpen(point)) readings.back() = (this->*measure)(point, luxel.normal);
    }
    return readings;
}

Vec3 Lighting::Direct(Vec3 point, Vec3 normal) const {
    // Several rays across the luxel soften the edges of the sun's shadows.
    constexpr Vec2 kSunSamples[] = {{0, 0}, {0.4f, 0.15f}, {-0.15f, 0.4f}, {-0.4f, -0.15f}, {0.15f, -0.4f}};
    Vec3 light = kVecZero;
    if (const float incidence = Dot(normal, sources_.Sun().direction); incidence > 0) {
        const auto [right, down] = AxesOf(normal);
        for (const Vec2 offset : kSunSamples) {
            const Vec3 sample = point + (right * offset.x + down * offset.y) * map_.luxelSize;
            // A sample that falls inside a wall is replaced by the luxel's centre, or edges along
            // walls would darken.
            if (sources_.SeesSun(scene_.IsOpen(sample) ? sample : point)) {
                // Each ray carries a fifth of the sun, so three clear rays out of five give 60
                // percent.
                light += sources_.Sun().color * (incidence / std::size(kSunSamples));
            }
        }
    }
    sources_.ForLampsSeenFrom(point, normal,
                              [&](Vec3 direction, Vec3 color) { light += color * Dot(normal, direction); });
    return light;
}

Vec3 Lighting::Indirect(Vec3 point, Vec3 normal) const {
    const Vec3 at = Rounded(point);
    // Turns the ray pattern by an angle taken from the position. Neighbouring luxels then err
    // differently, and the smoothing evens it out.
    const auto [sine, cosine] =
        B_SinCos(2 * kPiDouble * HashFraction(B_FloatToInt(at.x), B_FloatToInt(at.y), std::bit_cast<uint32_t>(at.z)));
    const PlaneAxes axes = AxesOf(normal);
    const Vec3 first = axes.right * cosine + axes.down * sine;
    const Vec3 second = Cross(normal, first);

    // Lifting an even disc onto the hemisphere weights each direction by its incidence.
    Vec3 sum = kVecZero;
    // The outermost disc point has a squared radius of 0.975, so the root never gets a negative
    // number.
    for (const auto [x, y] : kDiscPoints)
        sum += Incoming(point, first * x + second * y + normal * B_Sqrt(1 - x * x - y * y));
    // With incidence already in the spread of the rays, a plain mean is enough.
    return sum / kRaysPerLuxel;
}

Vec3 Lighting::Incoming(Vec3 point, Vec3 direction) const {
    const std::optional<RayHit> hit = scene_.Cast(point, direction, kFarAway);
    if (!hit) return map_.ambientLight;
    const Surface& surface = *hit->surface;
    if (surface.material->IsSky()) return map_.ambientLight + map_.skyLight;
    // A surface 28 units away lets through a quarter of the ambient light; from 112 on, all of it.
    const Vec3 ambient = map_.ambientLight * std::min(hit->distance / kOcclusionReach, 1.0f);
    if (surface.chart == kNoChart || !hit->fromFront) return ambient;
    const auto texel = [](float share) {
        // A share of exactly 1 would fall one texel past the edge.
        return std::clamp(static_cast<int>(share * kBspLightmapSize), 0, kBspLightmapSize - 1);
    };
    const Color& lit = direct_[surface.record.lightmap].At(texel(hit->lightmap.x), texel(hit->lightmap.y));
    // Only direct light is bounced; the gain makes up for the rest.
    return ambient + Multiply(surface.material->albedo, lit.Rgb()) * kBounceGain;
}

Vec3 Lighting::Shown(const Surface& surface, Vec2 lightmap) const {
    // A surface without a chart has no light of its own and shows its picture unchanged.
    return surface.chart == kNoChart ? Splat(1) : ToShown(total_[surface.record.lightmap].Sample(lightmap).Rgb());
}

ByteColor Lighting::VertexColor(const Surface& surface, Vec2 lightmap) const {
    const auto [r, g, b] = ToBytes(Shown(surface, lightmap));
    return {r, g, b, UINT8_MAX};
}

// Three bytes for each texel, page after page, in the order of the lightmap numbers that surfaces
// refer to.
std::vector<uint8_t> Lighting::Lightmaps() const {
    std::vector<uint8_t> bytes;
    for (const Image& page : total_) {
        for (const Color& texel : page.texels) {
            for (const uint8_t channel : ToBytes(ToShown(texel.Rgb()))) bytes.push_back(channel);
        }
    }
    return bytes;
}

BspGridPoint Lighting::GridPoint(Vec3 gridPoint) const {
    // Grid points often lie exactly in a floor or a wall. One without ambient light counts as buried.
    constexpr Vec3 kNudges[] = {{0, 0, 24},    {12, 12, 24}, {-12, -12, 24}, {12, -12, 24},
                                {-12, 12, 24}, {0, 0, -24},  {0, 0, 56}};
    const auto isClear = [&](Vec3 nudge) {
        // Two opposite corners of a small cube must be open, so a point lying exactly in a surface
        // is refused.
        return scene_.IsOpen(gridPoint + nudge + Splat(1)) && scene_.IsOpen(gridPoint + nudge - Splat(1));
    };
    const Vec3* nudge = std::find_if(std::begin(kNudges), std::end(kNudges), isClear);
    if (nudge == std::end(kNudges)) return {};
    const Vec3 point = gridPoint + *nudge;

    std::vector<Sunlight> lights;
    if (sources_.SeesSun(point)) lights.push_back(sources_.Sun());
    sources_.ForLampsSeenFrom(point, kVecZero, [&](Vec3 direction, Vec3 color) {
        lights.push_back({color, direction});
    });
    // The main direction is the mean of all lights, weighted by brightness. Ambient light pulls it
    // upwards, which gives a direction even where no lamp reaches.
    Vec3 main = kVecUp * Brightest(map_.ambientLight);
    for (const Sunlight& light : lights) main += light.direction * Brightest(light.color);
    B_VecNormalize(main);

    Vec3 ambient = kVecZero;
    Vec3 directed = map_.ambientLight;
    for (const Vec3 direction : kSpherePoints) ambient += Incoming(point, direction) / kRaysPerGridPoint;
    for (const Sunlight& light : lights) {
        // A light 60 degrees from the main direction gives half its colour to the directed part
        // and 0.5 * 0.35 = 0.175 to the ambient part.
        const float share = std::max(Dot(light.direction, main), 0.0f);
        directed += light.color * share;
        ambient += light.color * ((1 - share) * kModelWrap);
    }
    // The floor of one step keeps a dark but open point from having zero ambient bytes, which
    // would mark it as buried.
    const Vec3 shownAmbient = Max(ToShown(ambient), Splat(1 / kByteOfFullLight));
    // Both parts are pressed together and the ambient part is then taken off, because ToShown is
    // not linear and separate results would add up too bright.
    return {ToBytes(shownAmbient * kModelGain), ToBytes((ToShown(ambient + directed) - shownAmbient) * kModelGain),
            ToTurnByte(B_ArcCos(main.z)), ToTurnByte(B_ArcTan2(main.y, main.x))};
}

std::vector<uint8_t> Lighting::Grid(const Bounds& world) const {
    Vec3 first;
    std::array<size_t, 3> counts;
    for (size_t axis = 0; axis < counts.size(); ++axis) {
        // The grid lies on whole multiples of its step, not on the world's corner. With a step of
        // 64, a world from -100 to 200 gets five points, from -64 to 192.
        first[axis] = std::ceil(world.mins[axis] / kBspDefaultGridSize[axis]);
        counts[axis] = static_cast<size_t>(std::floor(world.maxs[axis] / kBspDefaultGridSize[axis]) - first[axis] + 1);
    }
    std::vector<BspGridPoint> points(counts[0] * counts[1] * counts[2]);
    ParallelFor(points.size(), [&](size_t i) {
        // x runs fastest, then y, then z. With counts of 5 and 4, point 27 is at steps 2, 1, 1.
        const Vec3 steps = {static_cast<float>(i % counts[0]), static_cast<float>(i / counts[0] % counts[1]),
                            static_cast<float>(i / counts[0] / counts[1])};
        points[i] = GridPoint(Multiply(first + steps, kBspDefaultGridSize));
    });
    // The records are copied out byte for byte, so the layout of BspGridPoint is the layout in the
    // file.
    const auto* bytes = reinterpret_cast<const uint8_t*>(points.data());
    return {bytes, bytes + points.size() * sizeof(BspGridPoint)};
}

}  // namespace datagen
