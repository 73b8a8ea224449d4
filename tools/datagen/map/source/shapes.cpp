/*
 * Turns the shape commands of the map language into convex brushes, and reads volumes and curved
 * patches. A shape handler gathers corner points in the local frame, and AddShape places them,
 * wraps a brush around them and gives each side its material. Arguments are taken from the command
 * one by one, so boxes, directions, counts and materials must be read in the order in which the
 * script writes them.
 */
#include "tools/datagen/map/source/shapes.h"

#include <algorithm>

#include "base/math/trig.h"

namespace datagen {
namespace {

constexpr int kMaxPrismSides = 24;
constexpr int kMaxSteps = 256;
constexpr int kMaxPatchSize = 31;
/// A wall counts as facing a point of the compass when it is turned from it by less than about 25 degrees.
constexpr float kFacingCosine = 0.9f;

struct Facing {
    std::string_view option;
    Vec3 direction;
    float leastCosine;
};

// No unit normal fits two entries: a z above 0.6 leaves at most 0.8 for the horizontal part, which
// is below 0.9. A wall at 45 degrees reaches only 0.71 and keeps the main material.
constexpr Facing kFacings[] = {
    {"top", {0, 0, 1}, kFloorNormal},    {"bottom", {0, 0, -1}, kFloorNormal}, {"east", {1, 0, 0}, kFacingCosine},
    {"west", {-1, 0, 0}, kFacingCosine}, {"north", {0, 1, 0}, kFacingCosine},  {"south", {0, -1, 0}, kFacingCosine},
};

/// The materials of a shape's sides.
class Coat {
public:
    // Takes the next word of the command as the main material, which also stands in for every
    // facing that has no option of its own.
    Coat(MaterialLibrary& materials, Command& command) : main_(&materials.Find(command.Text(), command.Where())) {
        for (const Facing& facing : kFacings)
            byFacing_.push_back(OptionalMaterial(materials, command, facing.option, main_));
    }

    void Apply(Brush& brush, const Frame& frame) const {
        brush.material = main_;
        // The planes are already in the world's frame, so the normal is turned back into that of
        // the block. A side marked "east" thus keeps its material when the block is turned or
        // mirrored.
        for (Side& side : brush.sides) side.material = For(B_VecRotate(side.plane.normal, frame.axis));
    }

private:
    const Material* For(Vec3 normal) const {
        for (size_t i = 0; i < std::size(kFacings); ++i) {
            if (Dot(normal, kFacings[i].direction) > kFacings[i].leastCosine) return byFacing_[i];
        }
        return main_;
    }

    const Material* main_;
    std::vector<const Material*> byFacing_;
};

Brush Enclose(std::vector<Vec3> points, const Frame& frame, const Command& command) {
    for (Vec3& point : points) {
        // Points are placed before the range test, so the limit applies to where the shape ends
        // up, not to its local numbers.
        point = frame.Point(point);
        if (!Bounds::Around(kVecZero, kWorldReach).Contains(point)) Fail(command.Where(), "the shape lies too far out");
    }
    std::optional<Brush> brush = BrushAround(points);
    if (!brush) Fail(command.Where(), "the shape has no volume");
    brush->where = command.Where();
    return std::move(*brush);
}

void AddShape(ShapeTarget& target, const Command& command, const Coat& coat, std::vector<Vec3> points) {
    // Enclose runs before the list grows, so the list never holds a brush without volume.
    coat.Apply(target.brushes.emplace_back(Enclose(std::move(points), target.frame, command)), target.frame);
}

Bounds ReadBox(Command& command) {
    const Vec3 first = command.Vector();
    const Vec3 second = command.Vector();
    // Any two opposite corners will do, in either order.
    return {Min(first, second), Max(first, second)};
}

/// With `bevel` the upright edges are cut off, and with `taper` the top is smaller on every side.
std::vector<Vec3> BoxCorners(const Bounds& box, float bevel = 0, float taper = 0) {
    std::vector<Vec3> points;
    for (int i = 0; i < 8; ++i) {
        Vec3 corner = box.Corner(i);
        // Each component is 1 at the low side and -1 at the high side, so it leads towards the
        // middle. In a box from 0 to 64, a taper of 16 moves the top corner (0, 0) to (16, 16).
        const Vec3 inwards = {corner.x == box.mins.x ? 1.0f : -1.0f, corner.y == box.mins.y ? 1.0f : -1.0f, 0};
        if (corner.z == box.maxs.z) corner += inwards * taper;
        // With a bevel each corner becomes two points, one moved along x and one along y: a bevel
        // of 8 turns (0, 0) into (8, 0) and (0, 8). Without one they would coincide, so only the
        // first is kept.
        points.push_back(corner + Vec3{inwards.x * bevel, 0, 0});
        if (bevel > 0) points.push_back(corner + Vec3{0, inwards.y * bevel, 0});
    }
    return points;
}

/// The direction in which a ramp or stairs rise through a box.
class Ascent {
public:
    Ascent(const Bounds& box, Command& command) {
        const int choice = command.Choice({"east", "west", "north", "south"});
        // Choices 0 and 1 run along x, 2 and 3 along y, and the even ones rise towards the larger
        // coordinate. "west" is 1, so its foot is at the box's highest x.
        axis = choice / 2;
        foot = choice % 2 == 0 ? box.mins[axis] : box.maxs[axis];
        head = choice % 2 == 0 ? box.maxs[axis] : box.mins[axis];
    }

    int axis;
    float foot;
    float head;
};

void AddRamp(ShapeTarget& target, Command& command) {
    const Bounds box = ReadBox(command);
    const Ascent ascent(box, command);
    std::vector<Vec3> points = BoxCorners(box);
    // Removing the two top corners above the foot leaves six points, a wedge. The exact comparison
    // works because `foot` is copied from the box.
    std::erase_if(points, [&](Vec3 point) { return point.z == box.maxs.z && point[ascent.axis] == ascent.foot; });
    AddShape(target, command, Coat(target.materials, command), points);
}

void AddStairs(ShapeTarget& target, Command& command) {
    const Bounds box = ReadBox(command);
    const Ascent ascent(box, command);
    const int steps = command.Integer(1, kMaxSteps);
    // Made once, before the loop, because it takes its material from the command's words.
    const Coat coat(target.materials, command);
    const auto share = [&](int step) { return static_cast<float>(step) / static_cast<float>(steps); };
    for (int step = 0; step < steps; ++step) {
        Bounds slab = box;
        // Going west or south, the low end lands above the high end on this axis. The eight
        // corners are still the same points, but a bevel or taper would lead outwards.
        slab.mins[ascent.axis] = Lerp(ascent.foot, ascent.head, share(step));
        slab.maxs[ascent.axis] = Lerp(ascent.foot, ascent.head, share(step + 1));
        // Every step reaches down to the bottom of the box. With 4 steps in a height of 64 the
        // tops are at 16, 32, 48 and 64.
        slab.maxs.z = Lerp(box.mins.z, box.maxs.z, share(step + 1));
        AddShape(target, command, coat, BoxCorners(slab));
    }
}

void AddPrism(ShapeTarget& target, Command& command) {
    const Vec3 base = command.Vector();
    const float radius = command.Number();
    const float height = command.Number();
    const int sides = command.Integer(3, kMaxPrismSides);
    const float taper = command.Number("taper", 0);
    const double halfSide = kPiDouble / sides;
    std::vector<Vec3> points;
    for (int i = 0; i < sides; ++i) {
        const auto [sine, cosine] = B_SinCos(halfSide * (2 * i + 1));
        // The radius is measured to the middle of a side, so the corners lie further out. With 4
        // sides and a radius of 32 they are about 45.25 away, at (32, 32) and its like, which
        // makes a square 64 wide along the axes.
        const Vec3 outwards = Vec3{cosine, sine, 0} / B_Cos(halfSide);
        points.push_back(base + outwards * radius);
        // A taper equal to the radius brings all upper points together in one tip.
        points.push_back(base + outwards * (radius - taper) + kVecUp * height);
    }
    AddShape(target, command, Coat(target.materials, command), points);
}

void AddHull(ShapeTarget& target, Command& command) {
    // The material comes before the points, since their number is open and they take up the rest
    // of the command.
    const Coat coat(target.materials, command);
    std::vector<Vec3> points;
    while (command.HasMore()) points.push_back(command.Vector());
    AddShape(target, command, coat, points);
}

constexpr CommandEntry<ShapeTarget> kShapes[] = {
    {"box", AddBox}, {"ramp", AddRamp}, {"stairs", AddStairs}, {"prism", AddPrism}, {"hull", AddHull},
};

void ReadPatchRow(const Frame& frame, Command& command, PatchPointGrid& control) {
    if (command.Name() != "row") Fail(command.Where(), "a patch holds only rows");
    std::vector<BspVertex> row;
    while (command.HasMore()) row.push_back({frame.Point(command.Vector())});
    // Mirroring swaps front and back of the surface, and reversing each row swaps them again.
    if (frame.IsMirrored()) std::reverse(row.begin(), row.end());
    // The first row sets the width, and the later ones must match it.
    if (control.height++ > 0 && std::ssize(row) != control.width) Fail(command.Where(), "the rows differ in length");
    control.width = static_cast<int>(row.size());
    control.vertices.insert(control.vertices.end(), row.begin(), row.end());
}

}  // namespace

const Material* OptionalMaterial(MaterialLibrary& materials, Command& command, std::string_view key,
                                 const Material* fallback) {
    const std::optional<Value> name = command.Option(key);
    // A name that looks like a number may have been read as one, so the value is turned back into
    // text.
    return name ? &materials.Find(ToText(*name), command.Where()) : fallback;
}

bool TryShapeCommand(ShapeTarget target, Command& command) { return TryDispatch(kShapes, target, command); }

void AddBox(ShapeTarget& target, Command& command) {
    const Bounds box = ReadBox(command);
    const Coat coat(target.materials, command);
    AddShape(target, command, coat, BoxCorners(box, command.Number("bevel", 0), command.Number("taper", 0)));
}

Brush ReadVolume(const Frame& frame, Command& command) {
    const Bounds box = ReadBox(command);
    // Unlike a shape, a volume gets no Coat and so no materials.
    return Enclose(BoxCorners(box, command.Number("bevel", 0)), frame, command);
}

Patch ReadPatch(MaterialLibrary& materials, const Frame& frame, Command& command) {
    Patch patch = {.material = &materials.Find(command.Text(), command.Where())};
    command.RunBlock([&](Command& row) { ReadPatchRow(frame, row, patch.control); });
    for (const int size : {patch.control.width, patch.control.height}) {
        // The curve is built from pieces of 3 by 3 points that share their border rows, so 5
        // columns make two pieces and an even count would leave one unfinished. A patch without
        // rows fails here too.
        if (size < 3 || size > kMaxPatchSize || size % 2 == 0) {
            Fail(command.Where(), "a patch needs an odd number of rows and of columns, from 3 to %d", kMaxPatchSize);
        }
    }
    return patch;
}

}  // namespace datagen
