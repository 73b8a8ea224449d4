/*
 * Turns a grid of control points for quadratic curves into a grid of points on the surface, denser
 * where it bends. R_BuildPatchGrid splits the curves, moves control points onto them and drops
 * lines that add nothing, each first for columns and then, by transposing, for rows. Each column
 * and row carries an error value in a list beside the points, and whatever changes the grid must
 * keep both in step. Columns and rows can still be added to the result before R_MoveGridToHunk
 * copies it and gives the copy its normals.
 */
#include "renderer/common/world/patch_mesh.h"

#include <algorithm>
#include <optional>

#include "renderer/common/engine/memory.h"

namespace {

/// A curve that strays less than this is a straight line.
constexpr float kStraightTolerance = 0.1f;
/// In place of an error: the line of points is to be removed.
constexpr float kStraight = 999;
constexpr float kTinyFloat = 1e-9f;

/// Opposite edges this close are joined, as those of a pipe are.
constexpr float kSeamTolerance = 1;
constexpr float kShortestDirection = 0.001f;
/// Points often coincide, so a neighbour is sought this many steps away.
constexpr int kFarthestNeighbour = 3;

struct Step {
    int column, row;
};
// The steps go once around the point, an eighth of a turn each. NormalAt crosses neighbouring
// entries, so reversing the order would flip every normal.
constexpr Step kAround[] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

BspVertex Midpoint(const BspVertex& a, const BspVertex& b) {
    // The normal is left out, as R_ComputeGridNormals sets it once the points are final.
    BspVertex middle = {(a.position + b.position) * 0.5f, (a.st + b.st) * 0.5f, (a.lightmap + b.lightmap) * 0.5f};
    for (size_t i = 0; i < sizeof(ByteColor); ++i)
        middle.color[i] = static_cast<uint8_t>((a.color[i] + b.color[i]) / 2);
    return middle;
}

/// Rebuilds the points, `newWidth` to a row.
template <typename PointAt>
void Reshape(PatchMesh& mesh, int newWidth, int newHeight, PointAt pointAt) {
    std::vector<BspVertex> points;
    points.reserve(static_cast<size_t>(newWidth) * newHeight);
    for (int row = 0; row < newHeight; ++row) {
        for (int column = 0; column < newWidth; ++column) points.push_back(pointAt(row, column));
    }
    // The old points and size are replaced only now, because `pointAt` reads them until the last
    // new point is made. The error lists are left to the caller.
    mesh.points = std::move(points);
    mesh.width = newWidth;
    mesh.height = newHeight;
}

void R_TransposeGridPoints(PatchMesh& mesh) {
    Reshape(mesh, mesh.height, mesh.width, [&](int row, int column) { return mesh.At(column, row); });
    std::swap(mesh.columnErrors, mesh.rowErrors);
}

/// Does to the rows what `change` does to the columns.
template <typename Change>
void AlongRows(PatchMesh& mesh, Change change) {
    // Between the two transpositions the rows are columns, in the points and in the errors, so
    // `change` need only know columns.
    R_TransposeGridPoints(mesh);
    change();
    R_TransposeGridPoints(mesh);
}

template <typename Change>
void BothWays(PatchMesh& mesh, Change change) {
    change();
    AlongRows(mesh, change);
}

/// How far the curves over three columns stray from their chords.
float Deviation(const PatchMesh& mesh, int first) {
    float largest = 0;
    for (int row = 0; row < mesh.height; ++row) {
        const Vec3 start = mesh.At(row, first).position;
        const Vec3 end = mesh.At(row, first + 2).position;
        // The curve's middle is (start + 2 * control + end) / 4. Taking away the part along the
        // chord leaves the distance to it. For (0, 0), (4, 8) and (8, 0) the middle is (4, 4),
        // which strays 4 from the chord.
        const Vec3 offset = (start + mesh.At(row, first + 1).position * 2 + end) * 0.25f - start;
        const Vec3 chord = Normalized(end - start);
        largest = std::max(largest, LengthSquared(offset - chord * Dot(offset, chord)));
    }
    return B_Sqrt(largest);
}

/// Turns the curves over three columns into two halves over five.
void SplitCurves(PatchMesh& mesh, int first) {
    // Old columns a, b, c become a, ab, m, bc, c, where ab and bc are midpoints and m, halfway
    // between those, lies on the curve. With heights 0, 8, 0 the new ones are 0, 4, 4, 4, 0. Both
    // halves trace the same curve as before.
    Reshape(mesh, mesh.width + 2, mesh.height, [&](int row, int column) {
        if (column <= first) return mesh.At(row, column);
        if (column > first + 3) return mesh.At(row, column - 2);
        const BspVertex before = Midpoint(mesh.At(row, first), mesh.At(row, first + 1));
        const BspVertex after = Midpoint(mesh.At(row, first + 1), mesh.At(row, first + 2));
        return column == first + 1 ? before : column == first + 2 ? Midpoint(before, after) : after;
    });
    mesh.columnErrors.resize(static_cast<size_t>(mesh.width));
}

void SubdivideColumns(PatchMesh& mesh, float tolerance) {
    // `first` is the start of a curve and moves on by two, as neighbouring curves share their end
    // column. After a split it stays, so the left half is measured again. With a tolerance of 2, a
    // curve that strays 4 is split, and its half that strays about 0.7 is accepted.
    for (int first = 0; first + 2 < mesh.width;) {
        const float deviation = Deviation(mesh, first);
        const bool straight = deviation < kStraightTolerance;
        if (straight || deviation <= tolerance || mesh.width + 2 > kMaxGridSize) {
            // Real errors are at most 1 / 0.1 = 10, so they cannot be mistaken for kStraight. A
            // stray of 4 gives 0.25. A curve that can no longer be split for lack of room gets its
            // error here too.
            mesh.columnErrors[first + 1] = straight ? kStraight : 1 / deviation;
            first += 2;
        } else {
            SplitCurves(mesh, first);
            mesh.columnErrors[first + 2] = 1 / deviation;
        }
    }
}

/// Moves the control points that lie off the curves onto them.
void R_SettleGridPoints(PatchMesh& mesh) {
    for (int row = 0; row < mesh.height; ++row) {
        for (int column = 1; column + 1 < mesh.width; column += 2) {
            BspVertex& point = mesh.At(row, column);
            // This equals (previous + 2 * point + next) / 4, the middle of the curve. Splitting
            // needs the control points where they were, so it must be finished in both directions
            // before this.
            point = Midpoint(Midpoint(point, mesh.At(row, column + 1)), Midpoint(point, mesh.At(row, column - 1)));
        }
    }
}

void RemoveStraightColumns(PatchMesh& mesh) {
    std::vector<int> kept;
    for (int column = 0; column < mesh.width; ++column) {
        // The first and last columns still have an error of 0, so the outer edges are never
        // removed.
        if (mesh.columnErrors[column] != kStraight) kept.push_back(column);
    }
    std::erase(mesh.columnErrors, kStraight);
    Reshape(mesh, static_cast<int>(kept.size()), mesh.height,
            [&](int row, int column) { return mesh.At(row, kept[column]); });
}

/// A quarter turn, which keeps the front where it is.
void TurnOnSide(PatchMesh& mesh) {
    R_TransposeGridPoints(mesh);
    // Transposing alone mirrors the grid and would turn its front away; reversing the columns
    // turns it back. Their errors are reversed to match.
    Reshape(mesh, mesh.width, mesh.height, [&](int row, int column) { return mesh.At(row, mesh.width - 1 - column); });
    std::ranges::reverse(mesh.columnErrors);
}

/// Finds the directions from a point to those around it, across the seams of a closed surface.
class Neighbourhood {
public:
    // The surface counts as closed one way only if every pair of opposite edge points meets. A
    // single gap leaves it open.
    explicit Neighbourhood(const PatchMesh& mesh) : mesh_(mesh) {
        for (int row = 0; row < mesh.height; ++row)
            closedAcross_ &= Meet(mesh.At(row, 0), mesh.At(row, mesh.width - 1));
        for (int column = 0; column < mesh.width; ++column) {
            closedDown_ &= Meet(mesh.At(0, column), mesh.At(mesh.height - 1, column));
        }
    }

    // Gives the unit direction to the nearest point that way which is not on the same spot, or
    // nothing when an open edge comes first or all three tries coincide.
    std::optional<Vec3> Direction(int row, int column, Step step) const {
        for (int distance = 1; distance <= kFarthestNeighbour; ++distance) {
            const int otherRow = Wrap(row + step.row * distance, mesh_.height, closedDown_);
            const int otherColumn = Wrap(column + step.column * distance, mesh_.width, closedAcross_);
            // Wrapping once may not be enough on a very narrow grid, so the result is checked even
            // when the surface is closed.
            if (!B_InRange(otherRow, mesh_.height) || !B_InRange(otherColumn, mesh_.width)) break;
            Vec3 direction = mesh_.At(otherRow, otherColumn).position - mesh_.At(row, column).position;
            if (B_VecNormalize(direction) >= kShortestDirection) return direction;
        }
        return {};
    }

private:
    static bool Meet(const BspVertex& a, const BspVertex& b) {
        return DistanceSquared(a.position, b.position) <= Square(kSeamTolerance);
    }
    static int Wrap(int index, int size, bool closed) {
        if (!closed || B_InRange(index, size)) return index;
        // The last line of a closed grid repeats the first, so a full round is one less than the
        // size. With 9 columns, -1 becomes 7 and 9 becomes 1.
        return index < 0 ? index + (size - 1) : index - (size - 1);
    }

    const PatchMesh& mesh_;
    bool closedAcross_ = true;
    bool closedDown_ = true;
};

Vec3 NormalAt(const Neighbourhood& neighbourhood, int row, int column) {
    std::array<std::optional<Vec3>, std::size(kAround)> directions;
    std::ranges::transform(kAround, directions.begin(),
                           [&](Step step) { return neighbourhood.Direction(row, column, step); });
    Vec3 sum{};
    for (size_t i = 0; i < directions.size(); ++i) {
        const std::optional<Vec3>& next = directions[(i + 1) % directions.size()];
        // At an open edge some directions are missing, and only the corners between two that exist
        // count.
        if (!directions[i] || !next) continue;
        Vec3 normal = Cross(*next, *directions[i]);
        // Each normal has length 1 before it is added, so large triangles do not outweigh small
        // ones. Two directions in one line give almost no cross product and are left out.
        if (B_VecNormalize(normal) >= kShortestDirection) sum += normal;
    }
    return R_FlushTinyFloats(Normalized(sum));
}

void R_ComputeGridNormals(const PatchMesh& mesh, std::span<BspVertex> vertices) {
    const Neighbourhood neighbourhood(mesh);
    for (int i = 0; i < std::ssize(vertices); ++i)
        vertices[i].normal = NormalAt(neighbourhood, i / mesh.width, i % mesh.width);
}

}  // namespace

// Sets each part nearer to zero than 1e-9 to 0, and so also turns a negative zero into a plain
// one.
Vec3 R_FlushTinyFloats(Vec3 v) {
    const auto flush = [](float value) { return B_AbsFloat(value) < kTinyFloat ? 0 : value; };
    return {flush(v.x), flush(v.y), flush(v.z)};
}

Bounds R_BoundsOfVertices(std::span<const BspVertex> vertices) {
    // Without vertices nothing would be included, so the result is a default box and not the
    // starting value Empty().
    Bounds bounds = vertices.empty() ? Bounds{} : Bounds::Empty();
    for (const BspVertex& vertex : vertices) bounds.Include(vertex.position);
    return bounds;
}

// Takes the points row by row, `width` to a row. The passes cannot change places: splitting needs
// control points, and removal needs the errors that splitting left.
PatchMesh R_BuildPatchGrid(int width, int height, std::vector<BspVertex> controlPoints, float tolerance) {
    PatchMesh mesh = {width, height, std::move(controlPoints), std::vector<float>(width), std::vector<float>(height)};
    BothWays(mesh, [&] { SubdivideColumns(mesh, tolerance); });
    BothWays(mesh, [&] { R_SettleGridPoints(mesh); });
    BothWays(mesh, [&] { RemoveStraightColumns(mesh); });
    // Long rows make long runs of triangles.
    if (mesh.height > mesh.width) TurnOnSide(mesh);
    // Control points may lie well off the surface, so the box is taken from the final points.
    mesh.bounds = R_BoundsOfVertices(mesh.points);
    return mesh;
}

// The new column goes between two old ones, so `index` must be from 1 to width - 1. With 2, old
// column 2 moves to 3. Each row gets a midpoint, and then the pinned row gets the exact position.
void R_GridAddColumn(PatchMesh& mesh, int index, int pinnedRow, Vec3 position, float error) {
    Reshape(mesh, mesh.width + 1, mesh.height, [&](int row, int column) {
        if (column == index) return Midpoint(mesh.At(row, index - 1), mesh.At(row, index));
        return mesh.At(row, column < index ? column : column - 1);
    });
    mesh.At(pinnedRow, index).position = position;
    // Midpoints stay inside the old box, but the given position may not.
    mesh.bounds.Include(position);
    mesh.columnErrors.insert(mesh.columnErrors.begin() + index, error);
}

void R_GridAddRow(PatchMesh& mesh, int index, int pinnedColumn, Vec3 position, float error) {
    // In the transposed mesh a column number is a row number, so the pinned column serves as the
    // pinned row.
    AlongRows(mesh, [&] { R_GridAddColumn(mesh, index, pinnedColumn, position, error); });
}

PatchGrid& R_MoveGridToHunk(const PatchMesh& mesh, PatchGrid& grid) {
    grid.kind = SK_GRID;
    grid.width = mesh.width;
    grid.height = mesh.height;
    grid.vertices = R_HunkCopy(mesh.points);
    // Normals are written to the hunk's copy and positions read from the mesh. Points added later
    // would have none, so the mesh must be complete by now.
    R_ComputeGridNormals(mesh, grid.vertices);
    grid.columnErrors = R_HunkCopy(mesh.columnErrors);
    grid.rowErrors = R_HunkCopy(mesh.rowErrors);
    grid.bounds = mesh.bounds;
    grid.lodOrigin = mesh.lodOrigin;
    grid.lodRadius = mesh.lodRadius;
    return grid;
}
