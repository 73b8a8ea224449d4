#include "renderer/common/world/decals.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "base/bytes/hash.h"
#include "base/prefetch.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/triangles.h"
#include "renderer/common/world/world.h"

namespace {

constexpr size_t kMaxDecalCorners = 64;
constexpr size_t kMaxDecalSurfaces = 64;
/// How much of a surface's patches is fetched ahead, and how many patches' triangles at a time.
constexpr size_t kPatchBytesFetched = 512;
constexpr size_t kPatchesAtOnce = 16;
/// A triangle gains at most one corner from each plane.
constexpr size_t kMaxFragmentCorners = kMaxDecalCorners + 2 + 3;
/// A polygon cut up into this many corners is dropped rather than cut again.
constexpr size_t kMostCornersToClip = 61;
/// One for each side of the polygon, and the near and far planes.
constexpr size_t kMaxDecalPlanes = kMaxDecalCorners + 2;

/// How far before and behind its polygon a decal reaches.
constexpr float kReachBefore = 32;
constexpr float kReachBehind = 20;
/// Surfaces are sought this far before the polygon, and as far behind as the projection is long.
constexpr float kSearchBefore = 20;
constexpr float kOnPlaneTolerance = 0.5f;
/// A triangle whose corners all lie this far behind one plane loses everything to that plane, whatever the planes
/// before it cut off: what they leave lies between its corners. The margin over the tolerance covers the rounding
/// of the points that those cuts make.
constexpr float kCutRoundingMargin = 0.25f;
constexpr float kWhollyBehind = kOnPlaneTolerance + kCutRoundingMargin;
/// Likewise, a plane that a box lies this far in front of keeps whole every triangle in it, and every piece that the
/// other planes cut from one.
constexpr float kWhollyInFront = kOnPlaneTolerance + kCutRoundingMargin;

/// The largest cosine between the projection and the normal of what takes a decal.
constexpr float kFaceCosine = -0.5f;
/// The same for the two triangles of a grid's cell.
constexpr float kGridCosines[] = {-0.1f, -0.05f};

using Polygon = FixedVector<Vec3, kMaxFragmentCorners>;

int SideOf(float distance) { return (distance > kOnPlaneTolerance) - (distance < -kOnPlaneTolerance); }

/// What a plane leaves of a polygon.
enum class Cut { kNothing, kWhole, kPart };

/// Keeps what lies in front of the plane. Only a part is written out: most planes leave a triangle whole, and it
/// is then not copied.
Cut R_ClipDecalPolygon(const Polygon& polygon, const ClipPlane& plane, Polygon& kept) {
    if (polygon.size() > kMostCornersToClip) return Cut::kNothing;
    std::array<float, kMaxFragmentCorners> distances;
    std::array<int, kMaxFragmentCorners> sides;
    bool anyInFront = false, anyBehind = false;
    for (size_t i = 0; i < polygon.size(); ++i) {
        distances[i] = plane.DistanceTo(polygon[i]);
        sides[i] = SideOf(distances[i]);
        anyInFront |= sides[i] > 0;
        anyBehind |= sides[i] < 0;
    }
    if (!anyInFront) return Cut::kNothing;
    if (!anyBehind) return Cut::kWhole;

    kept.clear();
    for (size_t i = 0; i < polygon.size(); ++i) {
        const size_t next = (i + 1) % polygon.size();
        if (sides[i] >= 0) kept.push_back(polygon[i]);
        if (sides[i] * sides[next] < 0) {
            kept.push_back(Lerp(polygon[i], polygon[next], distances[i] / (distances[i] - distances[next])));
        }
    }
    return Cut::kPart;
}

/// The polygon's normal, as long as twice its area; it points along the projection when the corners run clockwise
/// as seen from where the projection starts.
Vec3 TwiceArea(std::span<const Vec3> polygon) {
    Vec3 sum = kVecZero;
    for (size_t i = 0; i < polygon.size(); ++i) sum += Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    return sum;
}

/// A world surface that may take decals, with its bounds at hand: most of the surfaces that a search finds lie wholly
/// outside the decal, and are passed over without reading their geometry.
struct DecalTarget {
    const WorldGeometry* geometry;
    Bounds bounds;
    uint32_t firstPatch;
    uint32_t patchCount;
};

/// The corners of a box that lie farthest along a direction and least far.
constexpr Vec3 FarthestCorner(const Bounds& box, Vec3 direction) {
    Vec3 corner;
    for (int axis = 0; axis < 3; ++axis) corner[axis] = direction[axis] > 0 ? box.maxs[axis] : box.mins[axis];
    return corner;
}
constexpr Vec3 NearestCorner(const Bounds& box, Vec3 direction) {
    Vec3 corner;
    for (int axis = 0; axis < 3; ++axis) corner[axis] = direction[axis] > 0 ? box.mins[axis] : box.maxs[axis];
    return corner;
}

bool RefusesDecals(const Shader& shader) {
    return (shader.surfaceFlags & (kSurfaceNoImpact | kSurfaceNoMarks)) || (shader.contentFlags & kContentsFog);
}

using Corners = std::array<Vec3, 3>;

/// A run of a surface's triangles, in the order in which they are met, with the box that holds their corners. A decal
/// covers little of most surfaces that reach it, and passes over the runs that lie wholly outside it without reading
/// their triangles.
struct TrianglePatch {
    Bounds bounds;
    uint32_t firstTriangle;  ///< In the catalogue's corners.
    uint32_t triangleCount;
};

/// Even, so that a triangle's place in its patch tells which of a grid cell's two it is.
constexpr uint32_t kTrianglesPerPatch = 8;
static_assert(kTrianglesPerPatch % std::size(kGridCosines) == 0);

/// One of a leaf's surfaces that may take decals, with what the search asks of every one at hand: a leaf holds
/// hundreds, and few of them are kept.
struct DecalCandidate {
    ClipPlane facePlane;  ///< Only for a face.
    uint32_t target;      ///< The surface's number.
    SurfaceKind kind;
};

/// Each leaf's surfaces less those that never take a decal, in the leaf's order, each once. A leaf holds hundreds of
/// surfaces, so that a search would otherwise spend its time reading the shaders and faces of each.
class DecalCatalogue {
public:
    static const DecalCatalogue& Of(const WorldMap& map) {
        if (catalogue.map_ != &map) catalogue.Build(map);
        return catalogue;
    }
    static void Forget() { catalogue = {}; }

    size_t LeafCount() const { return firstOfLeaf_.size() - 1; }
    size_t NumberOf(const WorldNode& leaf) const { return static_cast<size_t>(&leaf - map_->leaves.data()); }

    std::span<const DecalCandidate> InLeaf(size_t leaf) const {
        return std::span(candidates_).subspan(firstOfLeaf_[leaf], firstOfLeaf_[leaf + 1] - firstOfLeaf_[leaf]);
    }

    const DecalTarget& TargetOf(const DecalCandidate& candidate) const { return targets_[candidate.target]; }

    std::span<const TrianglePatch> PatchesOf(const DecalTarget& target) const {
        return std::span(patches_).subspan(target.firstPatch, target.patchCount);
    }

    std::span<const Corners> TrianglesOf(const TrianglePatch& patch) const {
        return std::span(corners_).subspan(patch.firstTriangle, patch.triangleCount);
    }

private:
    void Build(const WorldMap& map) {
        map_ = &map;
        targets_.assign(map.surfaces.size(), {});
        patches_.clear();
        corners_.clear();
        candidates_.clear();
        firstOfLeaf_.assign(1, 0);
        // A surface that a leaf lists twice would be met twice, and is taken once.
        std::vector<size_t> listedInLeaf(map.surfaces.size(), SIZE_MAX);
        for (size_t leaf = 0; leaf < map.leaves.size(); ++leaf) {
            for (WorldSurface* surface : map.leaves[leaf].surfaces) {
                const WorldGeometry* geometry = surface->Geometry();
                const size_t number = map.NumberOf(*surface);
                if (!geometry || RefusesDecals(*surface->shader) || std::exchange(listedInLeaf[number], leaf) == leaf) {
                    continue;
                }
                if (!targets_[number].geometry) targets_[number] = CutIntoPatches(*geometry);
                const ClipPlane plane = geometry->kind == SK_FACE ? geometry->As<PlanarSurface>().plane : ClipPlane{};
                candidates_.push_back({plane, static_cast<uint32_t>(number), geometry->kind});
            }
            firstOfLeaf_.push_back(candidates_.size());
        }
    }

    DecalTarget CutIntoPatches(const WorldGeometry& geometry) {
        DecalTarget target = {&geometry, geometry.bounds, static_cast<uint32_t>(patches_.size()), 0};
        R_ForEachTriangle(geometry, [&](const Triangle& triangle) {
            if (target.patchCount == 0 || patches_.back().triangleCount == kTrianglesPerPatch) {
                patches_.push_back({Bounds::Empty(), static_cast<uint32_t>(corners_.size()), 0});
                ++target.patchCount;
            }
            TrianglePatch& patch = patches_.back();
            const Corners& corners =
                corners_.emplace_back(Corners{triangle.Position(0), triangle.Position(1), triangle.Position(2)});
            for (const Vec3 corner : corners) patch.bounds.Include(corner);
            ++patch.triangleCount;
        });
        return target;
    }

    static DecalCatalogue catalogue;

    const WorldMap* map_ = nullptr;
    std::vector<DecalTarget> targets_;  ///< By the surface's number.
    std::vector<TrianglePatch> patches_;
    /// Each triangle's corners, patch after patch: a decal reads those of a patch together, and little else.
    std::vector<Corners> corners_;
    std::vector<DecalCandidate> candidates_;
    std::vector<size_t> firstOfLeaf_;
};

DecalCatalogue DecalCatalogue::catalogue;

bool FacesProjection(const DecalCandidate& candidate, Vec3 direction) {
    return candidate.kind != SK_FACE || Dot(candidate.facePlane.normal, direction) <= kFaceCosine;
}

/// Each leaf's candidates less the faces that turn away from one direction of projection, found when a search in
/// that direction first comes to the leaf. Most decals are the shadows of players, cast straight down, and so they
/// pass over the walls and ceilings of each leaf, most of its faces, without reading them.
class FacingCandidates {
public:
    static FacingCandidates& For(const DecalCatalogue& catalogue, Vec3 direction) {
        ++useCount;
        for (FacingCandidates& held : directions) {
            if (held.catalogue_ == &catalogue && std::memcmp(&held.direction_, &direction, sizeof direction) == 0) {
                held.lastUse_ = useCount;
                return held;
            }
        }
        FacingCandidates& oldest = *std::ranges::min_element(directions, {}, &FacingCandidates::lastUse_);
        oldest.Take(catalogue, direction);
        return oldest;
    }
    static void Forget() { directions = {}; }

    /// The leaf's candidates that may take a decal in this direction, in the leaf's order.
    std::span<const DecalCandidate> InLeaf(size_t leaf) {
        Range& range = ofLeaf_[leaf];
        if (!range.found) range = Find(leaf);
        return std::span(candidates_).subspan(range.first, range.count);
    }

private:
    static constexpr size_t kHeldDirections = 4;

    struct Range {
        uint32_t first = 0;
        uint32_t count = 0;
        bool found = false;
    };

    /// Starts over for another direction. The lists keep their memory, so that a mark cast in a new direction
    /// allocates nothing once the first few have been.
    void Take(const DecalCatalogue& catalogue, Vec3 direction) {
        catalogue_ = &catalogue;
        direction_ = direction;
        lastUse_ = useCount;
        ofLeaf_.assign(catalogue.LeafCount(), {});
        candidates_.clear();
    }

    Range Find(size_t leaf) {
        const auto first = static_cast<uint32_t>(candidates_.size());
        for (const DecalCandidate& candidate : catalogue_->InLeaf(leaf)) {
            if (FacesProjection(candidate, direction_)) candidates_.push_back(candidate);
        }
        return {first, static_cast<uint32_t>(candidates_.size()) - first, true};
    }

    static std::array<FacingCandidates, kHeldDirections> directions;
    static inline uint64_t useCount = 0;

    const DecalCatalogue* catalogue_ = nullptr;  ///< Null for a slot not yet taken.
    Vec3 direction_{};
    uint64_t lastUse_ = 0;
    std::vector<Range> ofLeaf_;               ///< By the leaf's number.
    std::vector<DecalCandidate> candidates_;  ///< Copied, so that a search reads them one after another.
};

std::array<FacingCandidates, FacingCandidates::kHeldDirections> FacingCandidates::directions;

/// The prism that a decal's polygon sweeps out, and the pieces of the world that have been found inside it.
class DecalProjection {
public:
    DecalProjection(std::span<const Vec3> corners, Vec3 projection, std::span<Vec3> points,
                    std::span<DecalFragment> fragments)
        : direction_(Normalized(projection)),
          facing_(FacingCandidates::For(catalogue_, direction_)),
          points_(points),
          fragments_(fragments) {
        for (const Vec3 corner : corners) {
            for (const Vec3 offset : {kVecZero, projection, direction_ * -kSearchBefore})
                bounds_.Include(corner + offset);
        }
        const std::span<const Vec3> sides = corners.first(std::min(corners.size(), kMaxDecalCorners));
        // The side planes face into the prism whichever way round the caller lists the corners.
        const float winding = Dot(TwiceArea(sides), projection) < 0 ? -1.0f : 1.0f;
        for (size_t i = 0; i < sides.size(); ++i) {
            const Vec3 edge = sides[(i + 1) % sides.size()] - sides[i];
            const Vec3 normal = Cross(edge, -projection);
            AddPlane(normal * (B_QuickReciprocalSqrt(Dot(normal, normal)) * winding), sides[i], 0);
        }
        AddPlane(direction_, corners[0], kReachBefore);
        AddPlane(-direction_, corners[0], kReachBehind);
    }

    int Run() {
        R_GatherDecalSurfaces(&world->nodes.front());
        // Few of the surfaces found reach into the decal. Their patches come from memory while the rest are tested.
        FixedVector<const DecalTarget*, kMaxDecalSurfaces> reached;
        for (const DecalTarget* target : surfaces_) {
            if (WhollyOutside(target->bounds)) continue;
            const std::span<const TrianglePatch> patches = catalogue_.PatchesOf(*target);
            B_Prefetch(patches.data(), std::min(patches.size_bytes(), kPatchBytesFetched));
            reached.push_back(target);
        }
        for (const DecalTarget* target : reached) ClipSurface(*target);
        return static_cast<int>(fragmentCount_);
    }

private:
    void AddPlane(Vec3 inward, Vec3 point, float margin) {
        planes_.push_back(B_MakePlane(inward, Dot(inward, point) - margin));
    }

    BoxSide SidesOf(const ClipPlane& plane) const { return B_BoxPlaneSide(bounds_.mins, bounds_.maxs, plane); }

    /// The candidate faces the projection.
    bool TakesDecal(const DecalCandidate& candidate) const {
        if (candidate.kind == SK_TRIANGLES) return meshesTakeMarks_;
        if (candidate.kind == SK_GRID) return true;
        return SidesOf(candidate.facePlane) == kBoxOnBothSides;
    }

    void R_GatherDecalSurfaces(const WorldNode* node) {
        while (!node->IsLeaf()) {
            const BoxSide sides = SidesOf(*node->plane);
            if (sides == kBoxOnBothSides) R_GatherDecalSurfaces(node->front);
            node = sides == kBoxInFront ? node->front : node->back;
        }
        // A surface lies in each leaf that it crosses, once in each: only those that earlier leaves gave can come
        // again. They are at hand, where a mark on the surface's record would be fetched from memory.
        const size_t foundBefore = surfaces_.size();
        for (const DecalCandidate& candidate : facing_.InLeaf(catalogue_.NumberOf(*node))) {
            if (surfaces_.full()) return;
            if (!TakesDecal(candidate)) continue;
            const DecalTarget* target = &catalogue_.TargetOf(candidate);
            const auto before = surfaces_.begin() + static_cast<ptrdiff_t>(foundBefore);
            if (std::find(surfaces_.begin(), before, target) != before) continue;
            // Its bounds are read once the search is over, by when they have come.
            B_Prefetch(target, sizeof *target);
            surfaces_.push_back(target);
        }
    }

    /// The surface's box reaches into the decal.
    void ClipSurface(const DecalTarget& target) {
        const bool grid = target.geometry->kind == SK_GRID;
        // A patch wholly behind one plane holds only triangles that lie wholly behind it. The triangles of the others
        // come from memory while the rest are tested.
        FixedVector<const TrianglePatch*, kPatchesAtOnce> reached;
        for (const TrianglePatch& patch : catalogue_.PatchesOf(target)) {
            if (WhollyOutside(patch.bounds)) continue;
            B_Prefetch(catalogue_.TrianglesOf(patch).data(), catalogue_.TrianglesOf(patch).size_bytes());
            reached.push_back(&patch);
            if (reached.full()) {
                ClipPatches(reached, grid);
                reached.clear();
            }
        }
        ClipPatches(reached, grid);
    }

    void ClipPatches(std::span<const TrianglePatch* const> patches, bool grid) {
        for (const TrianglePatch* patch : patches) {
            const CuttingPlanes cutting = PlanesCutting(patch->bounds);
            const std::span<const Corners> triangles = catalogue_.TrianglesOf(*patch);
            for (size_t i = 0; i < triangles.size(); ++i) {
                if (fragmentCount_ == fragments_.size()) return;
                const Corners& triangle = triangles[i];
                if (WhollyOutside(triangle, cutting.Planes())) continue;
                const float limit = kGridCosines[i % std::size(kGridCosines)];
                if (!grid || Dot(Normalized(R_FrontNormal(triangle[0], triangle[1], triangle[2])), direction_) < limit)
                    ClipTriangle(triangle, cutting.Planes());
            }
        }
    }

    /// The planes, in their order, that may cut into what lies in a box. A patch under a player's shadow mostly lies
    /// well between the near and far planes, and a small one well inside the sides too: those planes would keep all
    /// of it, and are not asked about each of its triangles and pieces.
    struct CuttingPlanes {
        std::array<const ClipPlane*, kMaxDecalPlanes> planes;
        size_t count = 0;

        std::span<const ClipPlane* const> Planes() const { return std::span(planes).first(count); }
    };

    /// A box corner's distance from a plane is no more than that of any point in the box, rounding included: each
    /// product of the distance grows with its coordinate in the one direction. A plane of a degenerate polygon, whose
    /// distances are not numbers, drops everything, and so cuts.
    CuttingPlanes PlanesCutting(const Bounds& box) const {
        CuttingPlanes cutting;
        for (const ClipPlane& plane : planes_) {
            if (!(plane.DistanceTo(NearestCorner(box, plane.normal)) > kWhollyInFront)) {
                cutting.planes[cutting.count++] = &plane;
            }
        }
        return cutting;
    }

    /// The box holds all of the points in question.
    bool WhollyOutside(const Bounds& box) const {
        return std::ranges::any_of(planes_, [&](const ClipPlane& plane) {
            return plane.DistanceTo(FarthestCorner(box, plane.normal)) < -kWhollyBehind;
        });
    }

    /// Only the cutting planes can leave a triangle of the box wholly behind them.
    static bool WhollyOutside(const Corners& triangle, std::span<const ClipPlane* const> cutting) {
        return std::ranges::any_of(cutting, [&](const ClipPlane* plane) {
            return std::ranges::all_of(triangle,
                                       [&](const Vec3 corner) { return plane->DistanceTo(corner) < -kWhollyBehind; });
        });
    }

    /// The planes that do not cut keep the polygon whole. One that has been cut into too many corners would be
    /// dropped by whichever plane comes next.
    void ClipTriangle(const Corners& triangle, std::span<const ClipPlane* const> cutting) {
        Polygon* polygon = &scratch_[0];
        Polygon* spare = &scratch_[1];
        polygon->clear();
        for (const Vec3 corner : triangle) polygon->push_back(corner);
        for (const ClipPlane* plane : cutting) {
            switch (R_ClipDecalPolygon(*polygon, *plane, *spare)) {
                case Cut::kNothing: return;
                case Cut::kWhole: break;
                case Cut::kPart: std::swap(polygon, spare); break;
            }
            if (polygon->size() > kMostCornersToClip && plane != &planes_.back()) return;
        }
        if (polygon->size() > points_.size() - pointCount_) return;
        fragments_[fragmentCount_++] = {static_cast<int32_t>(pointCount_), static_cast<int32_t>(polygon->size())};
        for (const Vec3 point : *polygon) points_[pointCount_++] = point;
    }

    const DecalCatalogue& catalogue_ = DecalCatalogue::Of(*world);
    const bool meshesTakeMarks_ = r_marksOnTriangleMeshes->integer != 0;
    const Vec3 direction_;
    FacingCandidates& facing_;
    Bounds bounds_ = Bounds::Empty();
    FixedVector<ClipPlane, kMaxDecalPlanes> planes_;
    FixedVector<const DecalTarget*, kMaxDecalSurfaces> surfaces_;
    std::array<Polygon, 2> scratch_;

    const std::span<Vec3> points_;
    const std::span<DecalFragment> fragments_;
    size_t pointCount_ = 0;
    size_t fragmentCount_ = 0;
};

/// The world under a decal never changes while its map is loaded, so a question asked again, such as the shadow of
/// a player who stands still, is answered as it was before.
struct DecalQuestion {
    static constexpr size_t kMaxCorners = 8;

    std::array<Vec3, kMaxCorners> corners;
    int32_t cornerCount;
    Vec3 projection;
    int32_t maxPoints, maxFragments;
    int32_t meshesTakeMarks;

    /// Compared bit for bit: a negative zero may round otherwise than a zero.
    bool operator==(const DecalQuestion& other) const { return std::memcmp(this, &other, sizeof other) == 0; }

    /// Spread word by word: a question is asked for each player's shadow every frame, and its bytes one by one took
    /// as long to hash as a short search.
    uint64_t Hash() const {
        std::array<uint32_t, sizeof(DecalQuestion) / sizeof(uint32_t)> words;
        std::memcpy(words.data(), this, sizeof *this);
        uint64_t hash = 0;
        for (const uint32_t word : words) hash = (hash ^ word) * kGoldenRatio64;
        return hash;
    }
};
// No padding, whose bytes would be compared and hashed too.
static_assert(sizeof(DecalQuestion) == sizeof(Vec3) * (DecalQuestion::kMaxCorners + 1) + sizeof(int32_t) * 4);

struct DecalAnswer {
    static constexpr size_t kMaxPoints = 64;
    static constexpr size_t kMaxFragments = 16;

    bool held = false;
    DecalQuestion question;
    FixedVector<Vec3, kMaxPoints> points;
    FixedVector<DecalFragment, kMaxFragments> fragments;
};

/// Enough for every player's shadow and a few marks of one frame.
constexpr int kHeldAnswerBits = 6;
constexpr size_t kHeldAnswers = size_t{1} << kHeldAnswerBits;

std::array<DecalAnswer, kHeldAnswers> answers;

std::optional<DecalQuestion> AskedAs(std::span<const Vec3> corners, Vec3 projection, int maxPoints, int maxFragments) {
    if (corners.size() > DecalQuestion::kMaxCorners) return std::nullopt;
    DecalQuestion question = {};
    std::ranges::copy(corners, question.corners.begin());
    question.cornerCount = static_cast<int32_t>(corners.size());
    question.projection = projection;
    question.maxPoints = maxPoints;
    question.maxFragments = maxFragments;
    question.meshesTakeMarks = r_marksOnTriangleMeshes->integer != 0;
    return question;
}

DecalAnswer& SlotOf(const DecalQuestion& question) {
    return answers[B_SpreadToSlots(question.Hash(), kHeldAnswerBits)];
}

int Repeat(const DecalAnswer& answer, Vec3* points, DecalFragment* fragments) {
    std::ranges::copy(answer.points, points);
    std::ranges::copy(answer.fragments, fragments);
    return static_cast<int>(answer.fragments.size());
}

/// Fragments fill the point buffer in order, so their points are its first ones.
void Hold(DecalAnswer& answer, const DecalQuestion& question, std::span<const Vec3> points,
          std::span<const DecalFragment> fragments) {
    const size_t pointCount = fragments.empty() ? 0 : fragments.back().firstPoint + fragments.back().pointCount;
    if (pointCount > DecalAnswer::kMaxPoints || fragments.size() > DecalAnswer::kMaxFragments) return;
    answer.held = true;
    answer.question = question;
    answer.points.clear();
    for (const Vec3 point : points.first(pointCount)) answer.points.push_back(point);
    answer.fragments.clear();
    for (const DecalFragment& fragment : fragments) answer.fragments.push_back(fragment);
}

}  // namespace

void R_ForgetDecalAnswers() {
    DecalCatalogue::Forget();
    FacingCandidates::Forget();
    for (DecalAnswer& answer : answers) answer.held = false;
}

int RE_ClipDecalFragments(int pointCount, const Vec3* points, Vec3 projection, int maxPoints, Vec3* pointBuffer,
                          int maxFragments, DecalFragment* fragments) {
    if (!world || pointCount <= 0 || maxPoints <= 0 || maxFragments <= 0) return 0;
    // Each question takes a number of the view count, as a view does, whether it is searched or answered again, so
    // that the count runs the same either way.
    ++frontEnd.viewCount;
    const std::span<const Vec3> corners(points, points + pointCount);
    const std::optional<DecalQuestion> question = AskedAs(corners, projection, maxPoints, maxFragments);
    DecalAnswer* const slot = question ? &SlotOf(*question) : nullptr;
    if (slot && slot->held && slot->question == *question) return Repeat(*slot, pointBuffer, fragments);
    const int count = DecalProjection(corners, projection, {pointBuffer, pointBuffer + maxPoints},
                                      {fragments, fragments + maxFragments})
                          .Run();
    if (slot) Hold(*slot, *question, {pointBuffer, pointBuffer + maxPoints}, {fragments, fragments + count});
    return count;
}
