/*
 * Turns the faces, patches and flares of a map into surfaces with vertices and lightmap places. An
 * entity's faces are first halved until they fit a chart and, where the material asks for it, cut
 * into bands; only then are their corners indexed, so that each fragment can be stitched to them
 * and fanned into triangles. Vertices hold luxel positions within their own chart until the last
 * step packs the charts and rescales them to the page. One builder carries the growing result and
 * the current entity from call to call, so the order of the calls decides which entity a surface
 * belongs to.
 */
#include "tools/datagen/map/surfaces/surface_set.h"

#include <algorithm>
#include <cmath>

#include "base/math/box_tree.h"

namespace datagen {
namespace {

/// One vertex is kept for the middle.
constexpr size_t kMaxOutline = kBspMaxPlanarPoints - 1;
constexpr float kShortestEdge = 0.2f;
constexpr int32_t kNoLightmap = -1;

// The cuts lie at whole multiples of `spacing` from the world's origin, not from the face's edge,
// so neighbouring faces are cut at the same places. With spacing 64 and a low end of 130 the first
// cut is at 192; a low end of exactly 128 also starts at 192, which avoids an empty first band.
// `spacing` must be above zero, and the loop ends once nothing is left in front of a cut.
void CutIntoBands(Face& face, Vec3 direction, float spacing) {
    CutFragments(face, [&](const Fragment& fragment, std::vector<Fragment>& pieces) {
        Polygon rest = fragment.polygon;
        for (float band = std::floor(ExtentAlong(rest, direction).low / spacing) + 1; !rest.empty(); ++band) {
            const ClipPlane cut = B_MakePlane(direction, band * spacing);
            if (Polygon part = BackPart(rest, cut); !part.empty())
                pieces.push_back(WithPolygon(fragment, std::move(part)));
            rest = FrontPart(rest, cut);
        }
    });
}

/// Halves a face until each part fits a chart.
void AddInChartSizes(Face face, float luxelSize, std::vector<Face>& faces) {
    // The chart is shared by the whole face, so the size is measured over the points of all
    // fragments together.
    Polygon points;
    for (const Fragment& fragment : face.fragments)
        points.insert(points.end(), fragment.polygon.begin(), fragment.polygon.end());
    const PlaneAxes axes = AxesOf(face.plane.normal);
    for (const Vec3 direction : {axes.right, axes.down}) {
        const Extent extent = ExtentAlong(points, direction);
        if (extent.Size() <= kMaxChartSpan * luxelSize) continue;
        // The cut is rounded to a whole luxel: with luxels of 16 and an extent from 0 to 1000, the
        // middle 500 becomes 31 * 16 = 496.
        const ClipPlane middle =
            B_MakePlane(direction, B_Round((extent.low + extent.high) / 2 / luxelSize) * luxelSize);
        // Taking the front part of the plane and then of its flipped twin gives the two halves. A
        // fragment that crosses the cut leaves a piece in both.
        for (const ClipPlane& cut : {middle, Flipped(middle)}) {
            Face half = face;
            CutFragments(half, [&](const Fragment& fragment, std::vector<Fragment>& pieces) {
                if (Polygon part = FrontPart(fragment.polygon, cut); !part.empty())
                    pieces.push_back(WithPolygon(fragment, std::move(part)));
            });
            AddInChartSizes(std::move(half), luxelSize, faces);
        }
        // The halves have been added by the recursion, which measures both directions again. Going
        // on would add the uncut face a second time.
        return;
    }
    // The first fragment's material decides for the whole face, so a face must come here with at
    // least one fragment. The bands are cut after the halving, on parts that already fit their
    // chart.
    if (const float size = face.fragments[0].material->tessellation; size > 0) {
        CutIntoBands(face, axes.right, size);
        CutIntoBands(face, axes.down, size);
    }
    faces.push_back(std::move(face));
}

/// The corners of all faces. Where one lies on another face's edge that edge gets it too, or gaps would sparkle there.
class CornerIndex {
public:
    // Each corner goes into the tree as a box without size, numbered by its place in `corners_`. A
    // corner shared by several fragments is stored once for each of them.
    explicit CornerIndex(const std::vector<Face>& faces) {
        std::vector<BoxTree::Item> items;
        for (const Face& face : faces) {
            for (const Fragment& fragment : face.fragments) {
                for (const Vec3 corner : fragment.polygon) {
                    items.push_back({{corner, corner}, static_cast<int32_t>(corners_.size())});
                    corners_.push_back(corner);
                }
            }
        }
        tree_ = BoxTree(std::move(items));
    }

    // Walks the outline and puts the foreign corners found on each edge between its two ends. The
    // result still starts at the first point and keeps the winding.
    Polygon Stitched(const Polygon& polygon) const {
        Polygon outline;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Vec3 to = polygon[(i + 1) % polygon.size()];
            outline.push_back(polygon[i]);
            for (const Vec3 corner : CornersOn(polygon[i], to)) {
                // Drops the edge's own ends and repeated corners, which the index also returns. As
                // the corners come sorted along the edge, comparing with the last point added is
                // enough to catch repeats.
                const bool isNew = std::min(Distance(corner, outline.back()), Distance(corner, to)) > kShortestEdge;
                // Keeps room for the original points still to come. In a square at i = 1 with two
                // points so far, 2 + 4 - 1 = 5 counts those two, the new corner and the two
                // original points that follow.
                if (isNew && outline.size() + polygon.size() - i <= kMaxOutline) outline.push_back(corner);
            }
        }
        return outline;
    }

private:
    std::vector<Vec3> CornersOn(Vec3 from, Vec3 to) const {
        std::vector<Vec3> found;
        // The box around a slanted edge also holds corners far from it, so the tree only narrows
        // the choice and the distance to the segment decides. Growing the box keeps an edge along
        // an axis from having a box with no thickness.
        tree_.Touching(Bounds{Min(from, to), Max(from, to)}.Grown(kOnPlane), kMaskAll, [&](int32_t index) {
            if (Distance(NearestOnSegment(from, to, corners_[index]), corners_[index]) < kOnPlane)
                found.push_back(corners_[index]);
        });
        // Sorts from `from` to `to`: a negative product means that `a` comes earlier along the
        // edge.
        std::stable_sort(found.begin(), found.end(), [&](Vec3 a, Vec3 b) { return Dot(a - b, to - from) < 0; });
        return found;
    }

    std::vector<Vec3> corners_;
    BoxTree tree_;
};

/// A fan from the first point; with `aroundCentre` that is the middle, and the fan closes.
void AddFan(Surface& surface, int32_t first, bool aroundCentre) {
    // The fan takes in all vertices from `first` to the end of the surface, so it must be added
    // right after its points. Four points from 0 give (0,1,2) and (0,2,3); a middle at 0 with four
    // points around it gives three triangles and the closing (0,4,1).
    const auto last = static_cast<int32_t>(surface.vertices.size()) - 1;
    for (int32_t i = first + 1; i < last; ++i) surface.indexes.insert(surface.indexes.end(), {first, i, i + 1});
    if (aroundCentre) surface.indexes.insert(surface.indexes.end(), {first, last, first + 1});
}

/// The distance along the curve to each control point of one direction, on the line where the patch is longest.
template <typename Point>
std::vector<float> CurveDistances(int length, int breadth, Point point) {
    // The curve between two control points is measured as this many straight pieces.
    constexpr int kSteps = 8;
    std::vector<float> distances = {0};
    for (int along = 0; along + 1 < length; ++along) {
        // The longest line is chosen anew for each interval. If one line measures 10 and 20 and
        // another 20 and 10, the distances are 0, 20 and 40.
        float longest = 0;
        for (int across = 0; across < breadth; ++across) {
            const auto at = [&](int step) {
                return point(static_cast<float>(along) + static_cast<float>(step) / kSteps, static_cast<float>(across));
            };
            float sum = 0;
            for (int step = 0; step < kSteps; ++step) sum += Distance(at(step), at(step + 1));
            longest = std::max(longest, sum);
        }
        distances.push_back(distances.back() + longest);
    }
    return distances;
}

class SurfaceBuilder {
public:
    explicit SurfaceBuilder(const MapSource& map) : map_(map) {}

    void AddEntity(size_t entity, std::vector<Face> wholeFaces) {
        entity_ = entity;
        std::vector<Face> faces;
        for (Face& face : wholeFaces) AddInChartSizes(std::move(face), map_.luxelSize, faces);
        // Built after the halving, so that the corners made by those cuts and by the bands are
        // stitched into their neighbours too. It covers this entity's faces alone.
        const CornerIndex corners(faces);
        for (const Face& face : faces) AddFace(face, corners);
        for (const Patch& patch : map_.entities[entity].patches) AddPatch(patch);
    }

    // A flare has no vertices and no chart: its colour goes into the first vector and its
    // direction into the last. It belongs to the entity that was added last.
    void AddFlare(const Flare& flare) {
        BspSurface& record = NewSurface(BspSurfaceKind::kFlare, flare.material, FogAt(flare.origin), kNoChart).record;
        record.origin = flare.origin;
        record.vectors = {flare.color, kVecZero, flare.normal};
    }

    /// Packs the charts, and turns the vertices' places in them into places on the pages.
    SurfaceSet Finish() {
        // Must come after the last chart is added and before any place is read below.
        set_.pageCount = PackCharts(set_.charts);
        for (Surface& surface : set_.surfaces) {
            if (surface.chart == kNoChart) continue;
            const Chart& chart = set_.charts[surface.chart];
            surface.record.lightmap = chart.page;
            surface.record.lightmapRectangle = {chart.x, chart.y, chart.width, chart.height};
            // Luxel positions count from the centre of a chart's first luxel, hence the half.
            // Luxel 3 of a chart at x = 10 lies at 13.5 on the page, before the division by the
            // page size.
            const Vec2 firstCentre = {static_cast<float>(chart.x) + 0.5f, static_cast<float>(chart.y) + 0.5f};
            for (BspVertex& vertex : surface.vertices)
                vertex.lightmap = (vertex.lightmap + firstCentre) * (1.0f / kBspLightmapSize);
        }
        // The result is moved out, so the builder must not be used afterwards.
        return std::move(set_);
    }

private:
    int AddChart(Chart chart) {
        set_.charts.push_back(std::move(chart));
        return static_cast<int>(set_.charts.size()) - 1;
    }

    // The reference holds only until the next surface is added, as the vector may then move its
    // elements.
    Surface& NewSurface(BspSurfaceKind kind, const Material* material, int fog, int chart) {
        set_.surfaces.push_back({.record = {.fog = fog, .kind = kind, .lightmap = kNoLightmap},
                                 .material = material,
                                 .entity = entity_,
                                 .chart = chart});
        return set_.surfaces.back();
    }

    // Where volumes overlap, the first in the list wins. The number returned is the place in that
    // list.
    int FogAt(Vec3 point) const {
        const std::vector<const Brush*> fogs = FogVolumes(map_);
        const auto found =
            std::find_if(fogs.begin(), fogs.end(), [&](const Brush* fog) { return fog->Contains(point); });
        return found == fogs.end() ? kNoFog : static_cast<int>(found - fogs.begin());
    }

    /// A surface of the current face that the fragment can join, or a new one.
    Surface& SurfaceFor(const Fragment& fragment, size_t vertexCount, size_t firstOfFace, int chart) {
        // Looks only at surfaces begun for this face, as those share its normal and its chart.
        for (Surface& surface : std::span(set_.surfaces).subspan(firstOfFace)) {
            const bool alike = surface.material == fragment.material && surface.record.fog == fragment.fog;
            if (alike && surface.vertices.size() + vertexCount <= kBspMaxPlanarPoints) return surface;
        }
        // An unlit fragment of a lit face gets a surface without a chart, so `Finish` leaves its
        // lightmap unset.
        return NewSurface(BspSurfaceKind::kPlanar, fragment.material, fragment.fog,
                          fragment.material->IsLit() ? chart : kNoChart);
    }

    void AddFace(const Face& face, const CornerIndex& corners) {
        const bool lit = std::any_of(face.fragments.begin(), face.fragments.end(),
                                     [](const Fragment& f) { return f.material->IsLit(); });
        // Stays all zero when no fragment is lit, and then gives (0, 0) for every point.
        TextureMapping toLuxels = {};
        const int chart = lit ? AddChart(FlatChart(face, map_.luxelSize, toLuxels)) : kNoChart;
        const size_t firstOfFace = set_.surfaces.size();
        for (const Fragment& fragment : face.fragments) {
            Polygon points = corners.Stitched(fragment.polygon);
            // More points than before means that corners were added on the edges. A fan from an
            // outline point could then have triangles without area along its own edges; a fan from
            // the middle has none.
            const bool aroundCentre = points.size() > fragment.polygon.size();
            if (aroundCentre) points.insert(points.begin(), CenterOf(fragment.polygon));

            Surface& surface = SurfaceFor(fragment, points.size(), firstOfFace, chart);
            surface.record.vectors.back() = face.plane.normal;
            const auto first = static_cast<int32_t>(surface.vertices.size());
            for (const Vec3 point : points) {
                surface.vertices.push_back(
                    {point, fragment.mapping.At(point), toLuxels.At(point), face.plane.normal, kByteColorWhite});
            }
            AddFan(surface, first, aroundCentre);
        }
    }

    // Luxels of 16 and a length of 100 give 6 + 2 = 8, while a length of 4 would give 2 and is
    // raised to 3. Beyond the upper limit the luxels are stretched instead.
    int LuxelsFor(float length) const {
        return std::clamp(B_FloatToInt(length / map_.luxelSize) + 2, 3, kMaxChartSpan);
    }

    void AddPatch(const Patch& patch) {
        const PatchPointGrid& control = patch.control;
        const std::vector<float> across = CurveDistances(
            control.width, control.height, [&](float x, float y) { return Patch_Evaluate(control, x, y).position; });
        // The curve runs along y here, so the parameters are swapped to match the order of along
        // and across.
        const std::vector<float> down = CurveDistances(
            control.height, control.width, [&](float y, float x) { return Patch_Evaluate(control, x, y).position; });
        const int columns = LuxelsFor(across.back());
        const int rows = LuxelsFor(down.back());
        const int chart = patch.material->IsLit() ? AddChart(PatchChart(control, columns, rows)) : kNoChart;

        Polygon points;
        for (const BspVertex& vertex : control.vertices) points.push_back(vertex.position);
        const Bounds bounds = BoundsOf(points);
        Surface& surface = NewSurface(BspSurfaceKind::kPatch, patch.material, FogAt(bounds.Center()), chart);
        surface.record.vectors = {bounds.mins, bounds.maxs, kVecZero};
        surface.record.patchWidth = control.width;
        surface.record.patchHeight = control.height;

        // A flat patch takes its picture as a wall would, and a curved one as if it were unrolled onto a floor.
        const Vec3 normal = PatchNormal(control, 1, 1);
        const bool flat = ExtentAlong(points, normal).Size() < 1;
        // A curved patch is mapped on a rectangle as wide and as long as its measured curves. Its
        // vertices below must use the same unrolled places, with y going down from zero.
        const TextureMapping mapping =
            flat ? MapTexture(*patch.material, normal, points)
                 : MapTexture(*patch.material, kVecUp, {kVecZero, {across.back(), -down.back(), 0}});
        for (int row = 0; row < control.height; ++row) {
            for (int column = 0; column < control.width; ++column) {
                const Vec3 position = control.At(column, row).position;
                const Vec2 at = {static_cast<float>(column), static_cast<float>(row)};
                // Spreads the control points evenly from the first luxel to the last: with 5
                // control points and 8 columns, column 2 lies at 2 * 7 / 4 = 3.5 and column 4 at
                // 7.
                const Vec2 luxel = {at.x * static_cast<float>(columns - 1) / static_cast<float>(control.width - 1),
                                    at.y * static_cast<float>(rows - 1) / static_cast<float>(control.height - 1)};
                surface.vertices.push_back({position, mapping.At(flat ? position : Vec3{across[column], -down[row], 0}),
                                            luxel, PatchNormal(control, at.x, at.y), kByteColorWhite});
            }
        }
    }

    const MapSource& map_;
    SurfaceSet set_;
    size_t entity_ = 0;
};

}  // namespace

// A flare has no vertices, so its box is the single point of its origin.
Bounds Surface::Box() const {
    Bounds bounds = vertices.empty() ? Bounds{record.origin, record.origin} : Bounds::Empty();
    for (const BspVertex& vertex : vertices) bounds.Include(vertex.position);
    return bounds;
}

SurfaceSet BuildSurfaces(const MapSource& map, std::vector<Face> roomFaces) {
    SurfaceBuilder builder(map);
    // Entity 0 is the world. The flares must follow it directly, before another entity becomes the
    // current one, to be counted as the world's.
    builder.AddEntity(0, WorldFaces(map, std::move(roomFaces)));
    for (const Flare& flare : map.flares) builder.AddFlare(flare);
    for (size_t entity = 1; entity < map.entities.size(); ++entity)
        builder.AddEntity(entity, ModelFaces(map.entities[entity]));
    return builder.Finish();
}

}  // namespace datagen
