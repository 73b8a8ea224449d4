#include "renderer/common/tessellator/sky.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "base/math/trig.h"
#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/lights/sun.h"
#include "renderer/common/scene/culling.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/common/tessellator/tessellator.h"

namespace {

/// A side of the box. Its points are center + s * alongS + t * alongT, for s and t in -1..1.
struct SkySide {
    Vec3 center, alongS, alongT;
    size_t image;  ///< In SkyParams::outerBox.

    Vec3 At(Vec2 point) const { return center + alongS * point.x + alongT * point.y; }
};

constexpr SkySide kSides[kSkyBoxSides] = {
    {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 0},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 1},   {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}, 3},
    {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, 4}, {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}, 5},
};
constexpr size_t kFloorSide = 5;

/// The planes through the eye and the edges of the box. What lies on one side of each is on one side of the box.
constexpr Vec3 kEdgePlanes[] = {{1, 1, 0}, {1, -1, 0}, {0, -1, 1}, {0, 1, 1}, {1, 0, 1}, {-1, 0, 1}};
constexpr float kOnPlane = 0.1f;
constexpr float kLeastDepth = 0.001f;
constexpr size_t kMaxClipPoints = 64;
/// A piece of a polygon that the clipping cut. Every cut makes two, so their points are left unset until added; as
/// in a fixed list, a point that finds it full is dropped.
class SkyPolygon {
public:
    void push_back(Vec3 point) {
        if (count_ < points_.size()) points_[count_++] = point;
    }
    operator std::span<const Vec3>() const { return {points_.data(), count_}; }

private:
    std::array<Vec3, kMaxClipPoints> points_;
    size_t count_ = 0;
};

/// A side is drawn in cells: so many from its middle to each edge.
constexpr int kHalfCells = 4;
constexpr int kGridPoints = 2 * kHalfCells + 1;
using CoordGrid = std::array<std::array<Vec2, kGridPoints>, kGridPoints>;

/// Keeps the corners of the box inside the far plane.
constexpr float kFarPerHalfSize = 1.75f;
/// Of the planet under the clouds.
constexpr float kWorldRadius = 4096;

/// What can be seen of each side: s in x and t in y.
std::array<Bounds, kSkyBoxSides> seen;
std::array<CoordGrid, kSkyBoxSides> cloudCoords;

constexpr Vec2 GridPoint(int column, int row) {
    return Vec2{static_cast<float>(column - kHalfCells), static_cast<float>(row - kHalfCells)} * (1.0f / kHalfCells);
}

constexpr CoordGrid R_BuildSkyBoxCoords() {
    CoordGrid coords{};
    for (int row = 0; row < kGridPoints; ++row) {
        for (int column = 0; column < kGridPoints; ++column) {
            const Vec2 point = GridPoint(column, row);
            coords[row][column] = Vec2{1 + point.x, 1 - point.y} * 0.5f;
        }
    }
    return coords;
}
constexpr CoordGrid kBoxCoords = R_BuildSkyBoxCoords();

size_t SideToward(Vec3 direction) {
    const Vec3 size = Abs(direction);
    const size_t axis = size.x > size.y && size.x > size.z ? 0 : size.y > size.z && size.y > size.x ? 1 : 2;
    return 2 * axis + (direction[axis] < 0);
}

void RB_ProjectSkyPolygon(std::span<const Vec3> points) {
    Vec3 sum{};
    for (const Vec3 point : points) sum += point;
    const size_t index = SideToward(sum);
    const SkySide& side = kSides[index];
    for (const Vec3 point : points) {
        const float depth = Dot(point, side.center);
        if (depth >= kLeastDepth)
            seen[index].Include(Vec3{Dot(point, side.alongS), Dot(point, side.alongT), 0} / depth);
    }
}

/// Where a point lies against a clipping plane: in front, behind or on it.
enum class PlaneSide { kFront, kBack, kOn };

PlaneSide SideOf(float distance) {
    if (distance > kOnPlane) return PlaneSide::kFront;
    return distance < -kOnPlane ? PlaneSide::kBack : PlaneSide::kOn;
}

/// The points are relative to the eye; `planes` has a bit for each plane still to clip against.
void ClipSkyPolygon(std::span<const Vec3> points, uint32_t planes) {
    if (points.size() > kMaxClipPoints - 2) R_Drop("ClipSkyPolygon: MAX_CLIP_VERTS");
    if (!planes) return RB_ProjectSkyPolygon(points);
    const size_t plane = std::countr_zero(planes);
    const uint32_t later = planes & (planes - 1);

    // Each point's distance is taken once, and the polygon is split only when it lies on both sides.
    std::array<float, kMaxClipPoints> distances;
    std::array<PlaneSide, kMaxClipPoints> sides;
    bool anyInFront = false, anyBehind = false;
    for (size_t i = 0; i < points.size(); ++i) {
        distances[i] = Dot(points[i], kEdgePlanes[plane]);
        sides[i] = SideOf(distances[i]);
        anyInFront |= sides[i] == PlaneSide::kFront;
        anyBehind |= sides[i] == PlaneSide::kBack;
    }
    if (!anyInFront || !anyBehind) return ClipSkyPolygon(points, later);

    SkyPolygon front, back;
    for (size_t i = 0; i < points.size(); ++i) {
        const size_t next = (i + 1) % points.size();
        if (sides[i] != PlaneSide::kBack) front.push_back(points[i]);
        if (sides[i] != PlaneSide::kFront) back.push_back(points[i]);
        if (sides[i] != PlaneSide::kOn && sides[next] != PlaneSide::kOn && sides[i] != sides[next]) {
            const Vec3 crossing = Lerp(points[i], points[next], distances[i] / (distances[i] - distances[next]));
            front.push_back(crossing);
            back.push_back(crossing);
        }
    }
    ClipSkyPolygon(front, later);
    ClipSkyPolygon(back, later);
}

/// The clipping planes that a point lies in front of and those it lies behind, a bit for each.
struct PlaneSides {
    uint8_t front = 0, back = 0;
};
static_assert(std::size(kEdgePlanes) <= 8 * sizeof(PlaneSides::front));
constexpr uint32_t kAllEdgePlanes = (1u << std::size(kEdgePlanes)) - 1;

PlaneSides SidesOf(Vec3 point) {
    PlaneSides sides;
    for (size_t plane = 0; plane < std::size(kEdgePlanes); ++plane) {
        const PlaneSide side = SideOf(Dot(point, kEdgePlanes[plane]));
        if (side == PlaneSide::kFront) sides.front |= 1u << plane;
        if (side == PlaneSide::kBack) sides.back |= 1u << plane;
    }
    return sides;
}

/// Of each vertex of the batch. The triangles share their corners, which are placed against the planes once.
std::array<PlaneSides, SHADER_MAX_VERTEXES> vertexSides;

Vec3 FromEye(size_t vertex) { return tess.xyz[vertex].Xyz() - backEnd.view.origin; }

/// A cut places its new points a little off the edge they divide, by rounding: about a float's step of the corners'
/// coordinates. While those stay below this size, the points of every piece, after all the cuts, lie within a twentieth
/// of a unit of the corners' side of any plane: far less than a plane's thickness, twice kOnPlane.
constexpr float kPiecesStaySide = 16384;

bool NearTheEye(const std::array<Vec3, 3>& points) {
    return std::ranges::all_of(points, [](Vec3 point) {
        const Vec3 size = Abs(point);
        return std::max({size.x, size.y, size.z}) < kPiecesStaySide;
    });
}

/// A triangle passes whole every plane that none of its corners lies on each side of, so its clipping starts at the
/// first plane that splits it. Its pieces, near enough, pass whole every plane that all its corners lie clearly on one
/// side of, and are clipped only against the others.
void FindSeenParts() {
    seen.fill(Bounds::Empty());
    for (size_t i = 0; i < static_cast<size_t>(tess.vertexCount); ++i) vertexSides[i] = SidesOf(FromEye(i));
    for (int i = 0; i + 2 < tess.indexCount; i += 3) {
        const std::array corners = {tess.indexes[i], tess.indexes[i + 1], tess.indexes[i + 2]};
        uint32_t front = 0, back = 0, allFront = kAllEdgePlanes, allBack = kAllEdgePlanes;
        for (const uint32_t corner : corners) {
            front |= vertexSides[corner].front;
            back |= vertexSides[corner].back;
            allFront &= vertexSides[corner].front;
            allBack &= vertexSides[corner].back;
        }
        const uint32_t splitting = front & back;
        const std::array points = {FromEye(corners[0]), FromEye(corners[1]), FromEye(corners[2])};
        // The first splitting plane and those after it.
        uint32_t planes = splitting ? kAllEdgePlanes & ~((splitting & (0u - splitting)) - 1) : 0;
        if (NearTheEye(points)) planes &= ~(allFront | allBack);
        ClipSkyPolygon(points, planes);
    }
}

float BoxHalfSize() { return backEnd.view.farDistance / kFarPerHalfSize; }

/// A part of a side's grid: its first and last points.
struct GridRange {
    int left, right, bottom, top;
};

GridRange SeenCells(const Bounds& part) {
    const auto line = [](float cells) {
        return B_FloatToInt(B_ClampFloat(-kHalfCells, kHalfCells, cells)) + kHalfCells;
    };
    return {line(std::floor(part.mins.x * kHalfCells)), line(std::ceil(part.maxs.x * kHalfCells)),
            line(std::floor(part.mins.y * kHalfCells)), line(std::ceil(part.maxs.y * kHalfCells))};
}

/// Places the points of a side's grid around the eye. The eye and the box's size are read once for all of them: as
/// far as the compiler knows, every float of the batch that is written could be one of them.
class SidePlacer {
public:
    explicit SidePlacer(const SkySide& side) : side_(side), eye_(backEnd.view.origin), halfSize_(BoxHalfSize()) {}

    Vec3 At(int column, int row) const { return eye_ + side_.At(GridPoint(column, row)) * halfSize_; }

private:
    const SkySide& side_;
    Vec3 eye_;
    float halfSize_;
};

bool RB_SkySideCulled(const SidePlacer& place, const GridRange& range) {
    const std::array corners = {place.At(range.left, range.bottom), place.At(range.right, range.bottom),
                                place.At(range.left, range.top), place.At(range.right, range.top)};
    return !r_nocull->integer && R_CullPoints(corners, backEnd.view.frustum) == kCullOutside;
}

/// The whole box fits into a batch.
void RB_AppendSkySideGrid(size_t index, const CoordGrid& coords) {
    const GridRange range = SeenCells(seen[index]);
    const SidePlacer place(kSides[index]);
    if (range.left >= range.right || range.bottom >= range.top || RB_SkySideCulled(place, range)) return;
    const int width = range.right - range.left + 1;
    // Counted here, and stored once: the indexes that are written could be the counts for all the compiler knows.
    int vertex = tess.vertexCount;
    uint32_t* to = tess.indexes.data() + tess.indexCount;
    for (int row = range.bottom; row <= range.top; ++row) {
        for (int column = range.left; column <= range.right; ++column, ++vertex) {
            tess.xyz[vertex] = Vec4::From(place.At(column, row), 1);
            tess.texCoords0[vertex] = coords[row][column];
            if (row == range.top || column == range.right) continue;
            for (const int offset : {0, width, 1, width, width + 1, 1}) *to++ = vertex + offset;
        }
    }
    tess.vertexCount = vertex;
    tess.indexCount = static_cast<int>(to - tess.indexes.data());
}

void RB_DrawSkyBoxSides(const Shader& shader) {
    for (size_t side = 0; side < kSkyBoxSides; ++side) {
        tess.Empty();
        RB_AppendSkySideGrid(side, kBoxCoords);
        if (tess.indexCount > 0) Backend_DrawSkyBoxSide(*shader.sky.outerBox[kSides[side].image]);
    }
}

void RB_BuildCloudLayer() {
    for (size_t side = 0; side < kSkyBoxSides; ++side) {
        if (side != kFloorSide || r_drawSkyFloor->integer) RB_AppendSkySideGrid(side, cloudCoords[side]);
    }
}

/// Where a look from the top of the planet meets the sphere of the clouds, as a direction from their centre.
Vec3 CloudDirection(Vec3 look, float height) {
    const float drop = look.z * kWorldRadius;
    const float reach = B_Sqrt(Square(drop) + LengthSquared(look) * height * (2 * kWorldRadius + height)) - drop;
    return Normalized(look * (reach / LengthSquared(look)) + kVecUp * kWorldRadius);
}

}  // namespace

void R_BuildSkyDomeCoords(float cloudHeight) {
    for (size_t side = 0; side < kSkyBoxSides; ++side) {
        for (int row = 0; row < kGridPoints; ++row) {
            for (int column = 0; column < kGridPoints; ++column) {
                const Vec3 direction = CloudDirection(kSides[side].At(GridPoint(column, row)), cloudHeight);
                cloudCoords[side][row][column] = {B_ArcCos(direction.x), B_ArcCos(direction.y)};
            }
        }
    }
}

void RB_DrawSkyBatch(void (*drawStages)()) {
    if (r_fastsky->integer) return;
    const Shader& shader = *tess.shader;
    FindSeenParts();
    Backend_SetDepthRange(r_showsky->integer ? DepthRange::kNearest : DepthRange::kSky);

    const Image* firstImage = shader.sky.outerBox[0];
    if (firstImage && firstImage != builtinImages.missing) RB_DrawSkyBoxSides(shader);
    tess.Empty();
    tess.dlightMask = 0;
    if (shader.sky.cloudHeight != 0 && !shader.stages.empty()) RB_BuildCloudLayer();
    if (tess.vertexCount > 0) drawStages();

    Backend_SetDepthRange(DepthRange::kWhole);
    backEnd.skyDrawn = true;
}

void RB_DrawSunSprite(float scale, const Shader& shader) {
    if (!backEnd.skyDrawn) return;
    const Vec3 toSun = sunLight.direction;
    const float distance = BoxHalfSize();
    Vec3 left;
    B_MakePerpendicular(left, toSun);
    left *= distance * scale;

    Backend_LoadModelView(backEnd.view.world.modelView);
    Backend_SetDepthRange(DepthRange::kSky);
    R_BeginTessSurface(shader, 0);
    RB_AppendBillboard(backEnd.view.origin + toSun * distance, left, Cross(toSun, left), kByteColorWhite);
    RB_EndSurface();
    Backend_SetDepthRange(DepthRange::kWhole);
}
