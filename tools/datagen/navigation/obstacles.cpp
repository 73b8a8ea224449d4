/*
 * Grows the solids of a map by the player's box, so that a place can be judged by testing a single
 * point. The constructor sends the shapes that never move through AddSolid, which keeps one copy
 * grown for crouching and one for standing, and it collects volumes such as liquids, triggers and
 * doors. Curves join the solids as flat facets. KindAt then combines the lists: solids decide
 * whether a player fits, volumes what else holds there.
 */
#include "tools/datagen/navigation/obstacles.h"

#include <algorithm>

#include "abi/bot/area_file.h"
#include "base/math/axis.h"
#include "base/math/bevels.h"

namespace datagen {
namespace {

constexpr int32_t kBlocksBots = kMaskDeadSolid | kContentsBotClip;
/// That of the collision model, so that the floor of a curve is where a player finds it.
constexpr float kPatchTolerance = 1;
constexpr float kLeastFacetArea = 0.1f;
/// The flanks of a ladder are too narrow to aim for.
constexpr float kNarrowestLadder = 16;
constexpr float kLadderApproach = 24;

constexpr struct {
    int32_t brushContents;
    int32_t areaContents;
} kFillings[] = {
    {kContentsWater, AAS_CONTENTS_WATER},
    {kContentsSlime, AAS_CONTENTS_SLIME},
    {kContentsLava, AAS_CONTENTS_LAVA},
    {kContentsDoNotEnter, AAS_CONTENTS_DONOTENTER},
    {kContentsClusterPortal, AAS_CONTENTS_CLUSTERPORTAL},
};

constexpr struct {
    std::string_view className;
    int32_t areaContents;
} kEntityVolumes[] = {
    {"trigger_push", AAS_CONTENTS_JUMPPAD},
    {"trigger_teleport", AAS_CONTENTS_TELEPORTER},
    {"trigger_hurt", AAS_CONTENTS_LAVA},
    {"func_door", AAS_CONTENTS_MOVER},
};

// A side that is ground counts at any width, the others by their extent sideways: on a ladder 32
// wide and 4 deep, the broad sides pass and the flanks don't.
bool IsClimbable(const Side& side) {
    if (!side.material || !(side.material->surfaceFlags & kSurfaceLadder)) return false;
    return IsGround(side.plane.normal) ||
           ExtentAlong(side.polygon, AxesOf(side.plane.normal).right).Size() >= kNarrowestLadder;
}

/// The origins at which the box touches a convex shape.
Brush Grown(const Brush& shape, const Bounds& box) {
    const std::vector<Vec3> corners = shape.Corners();
    std::vector<Side> sides;
    const auto add = [&](Vec3 normal, const Material* material) {
        const auto isSame = [&](const Side& side) { return Dot(side.plane.normal, normal) > kSameNormalCosine; };
        // The first plane in a direction is kept. The shape's own sides go in first, so that an
        // axis or bevel can't take the place of a climbable one and lose its material.
        if (std::any_of(sides.begin(), sides.end(), isSame)) return;
        // The components of `deepest` add up to the lowest point of the box along the normal. With
        // a mins.z of -24, a top at height 0 moves to 24, which is where the origin of a box
        // standing on it is.
        const Vec3 deepest = Min(Multiply(normal, box.mins), Multiply(normal, box.maxs));
        sides.push_back({B_MakePlane(normal, B_Support(corners, normal) - Dot(deepest, Splat(1))), material});
    };
    for (const Side& side : shape.sides) add(side.plane.normal, IsClimbable(side) ? side.material : nullptr);
    // Without the axis planes and the edge bevels below, a sharp edge would grow into a spike that
    // reaches beyond where the box touches the shape.
    for (const Vec3 axis : kIdentityAxis) {
        add(axis, nullptr);
        add(kVecZero - axis, nullptr);
    }
    for (const Side& side : shape.sides) {
        for (size_t i = 0; i < side.polygon.size(); ++i) {
            B_ForEachEdgeBevel(side.polygon[i], side.polygon[(i + 1) % side.polygon.size()], corners,
                               [&](Vec3 normal, float) { add(normal, nullptr); });
        }
    }
    return BrushFromSides(std::move(sides), shape.material).value();
}

/// A shape without thickness; none without area.
std::optional<Brush> Facet(const Polygon& polygon) {
    if (AreaOf(polygon) < kLeastFacetArea) return std::nullopt;
    // These are the diagonals of a quad. In a triangle back() is corner 2, and two of its sides
    // serve instead.
    const Vec3 normal = Normalized(Cross(polygon[2] - polygon[0], polygon.back() - polygon[1]));
    const ClipPlane plane = B_MakePlane(normal, Dot(normal, polygon[0]));
    if (Classify(polygon, plane) != PlaneSide::kOn) return std::nullopt;
    return Brush{.sides = {{plane, nullptr, polygon}, {Flipped(plane), nullptr, polygon}}};
}

void AddSolid(Obstacles& obstacles, const Brush& shape) {
    // The reference holds until the end of the function, as nothing else is added to `toCrouching`
    // here.
    const Brush& grown = obstacles.toCrouching.emplace_back(Grown(shape, kCrouchPresenceBox));
    obstacles.toStanding.push_back(Grown(shape, kNormalPresenceBox));
    if (std::none_of(shape.sides.begin(), shape.sides.end(), IsClimbable)) return;
    obstacles.ladders.push_back(grown);
    for (const Side& side : shape.sides) {
        // The top of a ladder can be climbable too, but isn't approached from the front.
        if (!IsClimbable(side) || !IsUpright(side.plane.normal)) continue;
        // Moving the box back by 24 moves the front of the grown shape out by as much: for a
        // normal along x, a mins.x of -15 becomes -39. Where the volume overlaps solid it has no
        // effect, because KindAt rules out solid first.
        const Bounds approaching = kCrouchPresenceBox.Moved(side.plane.normal * -kLadderApproach);
        obstacles.volumes.push_back({.shape = Grown(shape, approaching), .contents = 0, .beforeLadder = true});
    }
}

void AddPatch(Obstacles& obstacles, const Patch& patch) {
    if (!(patch.material->contents & kBlocksBots) || patch.material->surfaceFlags & kSurfaceNonSolid) return;
    const auto addFacet = [&](const Polygon& polygon) {
        const std::optional<Brush> facet = Facet(polygon);
        if (facet) AddSolid(obstacles, *facet);
        return facet.has_value();
    };
    const PatchPointGrid mesh = Patch_Tessellate(patch.control, kPatchTolerance);
    for (int row = 0; row + 1 < mesh.height; ++row) {
        for (int column = 0; column + 1 < mesh.width; ++column) {
            const Polygon cell = {mesh.At(column, row).position, mesh.At(column, row + 1).position,
                                  mesh.At(column + 1, row + 1).position, mesh.At(column + 1, row).position};
            // A warped or tiny cell gives no facet and is tried again as two triangles, which
            // can't be warped. Triangles that are still too small are left out.
            if (addFacet(cell)) continue;
            addFacet({cell[0], cell[1], cell[2]});
            addFacet({cell[0], cell[2], cell[3]});
        }
    }
}

/// The shapes of an entity that never moves.
void AddFixture(Obstacles& obstacles, const Entity& entity) {
    for (const Brush& brush : entity.brushes) {
        const int32_t contents = brush.material->contents;
        if (contents & kBlocksBots) AddSolid(obstacles, brush);
        // A brush with several fillings adds a volume for each, and one that also blocks bots is
        // both solid and volume.
        for (const auto& [brushContents, areaContents] : kFillings) {
            if (contents & brushContents)
                obstacles.volumes.push_back(
                    {Grown(brush, kCrouchPresenceBox), areaContents, (brushContents & kMaskLiquid) != 0});
        }
    }
    for (const Patch& patch : entity.patches) AddPatch(obstacles, patch);
}

// The class name decides first. A trigger_multiple counts as a teleporter if its target is the
// name of a target_teleporter. With 0 the entity adds no volume.
int32_t AreaContentsOf(const MapSource& map, const Entity& entity) {
    const std::string className = entity.Key("classname");
    for (const auto& known : kEntityVolumes) {
        if (known.className == className) return known.areaContents;
    }
    const auto isItsTeleporter = [&](const Entity& other) {
        return other.Key("classname") == "target_teleporter" && other.Key("targetname") == entity.Key("target");
    };
    const bool teleports =
        className == "trigger_multiple" && std::any_of(map.entities.begin(), map.entities.end(), isItsTeleporter);
    return teleports ? AAS_CONTENTS_TELEPORTER : 0;
}

bool AnyContains(const std::vector<Brush>& brushes, Vec3 point) {
    return std::any_of(brushes.begin(), brushes.end(),
                       [&](const Brush& brush) { return brush.bounds.Contains(point) && brush.Contains(point); });
}

}  // namespace

Obstacles::Obstacles(const MapSource& source) : map(source) {
    for (const Brush& rock : map.rock) AddSolid(*this, rock);
    AddFixture(*this, map.World());

    int32_t model = 0;
    for (const Entity& entity : std::span(map.entities).subspan(1)) {
        if (!entity.HasModel()) continue;
        // Counted before the checks below, so that an entity without contents still uses up a
        // number: a door that follows one func_static is model 2.
        ++model;
        if (entity.Key("classname") == "func_static") AddFixture(*this, entity);
        int32_t contents = AreaContentsOf(map, entity);
        if (!contents) continue;
        if (contents == AAS_CONTENTS_MOVER) contents |= model << kAreaMoverModelShift;
        // `liquid` stays false here, so a trigger_hurt has the contents of lava without counting
        // as liquid.
        for (const Brush& brush : entity.brushes) volumes.push_back({Grown(brush, kCrouchPresenceBox), contents});
    }
}

PlaceKind Obstacles::KindAt(Vec3 point) const {
    if (!map.InRoom(point) || AnyContains(toCrouching, point)) return {};
    PlaceKind kind = {AAS_PRESENCE_CROUCH | (AnyContains(toStanding, point) ? 0 : AAS_PRESENCE_NORMAL)};
    // Contents of overlapping volumes add up, except for movers, where the first in the list wins:
    // model numbers 1 and 2 combined would read as 3.
    for (const Volume& volume : volumes) {
        // There is room for the number of one mover.
        if (volume.contents & kind.contents & AAS_CONTENTS_MOVER || !volume.shape.Contains(point)) continue;
        kind.contents |= volume.contents;
        kind.liquid |= volume.liquid;
        kind.beforeLadder |= volume.beforeLadder;
    }
    return kind;
}

}  // namespace datagen
