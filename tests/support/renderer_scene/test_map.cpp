/*
 * Builds a small BSP map in memory, ready to be written to a file. The constructor lays out the
 * tree, leaves and visibility, and the Add methods append to the flat arrays, with ranges that
 * start at an array's size before the append. Each change to the world's surfaces also rebuilds
 * the lists of the two rooms.
 */
#include "tests/support/renderer_scene/test_map.h"

#include <algorithm>

#include "base/math/axis.h"
#include "base/text/text.h"

namespace {

constexpr int kSolidLeaf = 2;
constexpr ByteColor kVertexColor = {32, 16, 8, 255};

}  // namespace

TestMap::TestMap() {
    constexpr int half = kRoomSize / 2;
    const BspBox whole = {{-kRoomSize, -half, 0}, {kRoomSize, half, kRoomSize}};
    // Grid points lie at multiples of 1024 within the world's box: x has -1024, 0 and 1024, y only
    // 0, and z 0 and 1024. That makes the 3 * 1 * 2 = 6 points allocated below.
    entities = "{ \"classname\" \"worldspawn\" \"gridsize\" \"1024 1024 1024\" }";
    // The first plane lies one unit under the floor, so points at z = 0 still count as in the
    // rooms. What is in front of it goes on to the second node, which splits east from west at x =
    // 0.
    planes = {{kVecUp, -1}, {{1, 0, 0}, 0}};
    nodes = {{0, {1, BspLeafOfChild(kSolidLeaf)}, whole}, {1, {BspLeafOfChild(kEast), BspLeafOfChild(kWest)}, whole}};
    leaves = {
        {kEast, kEast, {{0, -half, 0}, whole.maxs}}, {kWest, kWest, {whole.mins, {0, half, kRoomSize}}}, {-1, -1}};
    models = {{whole.ToBounds()}};
    visibility = {2, 1, {0b11, 0b11}};
    // Three points along x at each of two heights, all of them dark.
    lightGrid.resize(6 * sizeof(BspGridPoint));
}

int TestMap::AddShader(std::string_view name) {
    B_CopyPadded(shaders.emplace_back().name, name);
    return static_cast<int>(shaders.size()) - 1;
}

int TestMap::AddSurface(std::string_view shader, BspSurface surface, const std::vector<Vec3>& points) {
    surface.shader = AddShader(shader);
    surface.fog = surface.lightmap = -1;
    surface.vertices = {static_cast<int>(vertices.size()), static_cast<int>(points.size())};
    for (const Vec3 point : points)
        vertices.push_back({.position = point, .normal = surface.vectors[2], .color = kVertexColor});
    worldSurfaces_.push_back(static_cast<int>(surfaces.size()));
    surfaces.push_back(surface);
    SortSurfacesIntoRooms();
    return worldSurfaces_.back();
}

int TestMap::AddFace(std::string_view shader, Vec3 center, Vec3 right, Vec3 up) {
    const BspRange triangles = {static_cast<int>(indexes.size()), 6};
    indexes.insert(indexes.end(), {0, 1, 2, 0, 2, 3});
    return AddSurface(
        shader,
        {.kind = BspSurfaceKind::kPlanar, .indexes = triangles, .vectors = {{{}, {}, Normalized(Cross(right, up))}}},
        {center - right - up, center - right + up, center + right + up, center + right - up});
}

int TestMap::AddPatch(std::string_view shader, int width, const std::vector<Vec3>& controlPoints) {
    const int height = static_cast<int>(controlPoints.size()) / width;
    return AddSurface(shader, {.kind = BspSurfaceKind::kPatch, .patchWidth = width, .patchHeight = height},
                      controlPoints);
}

// Call this right after adding the surface: the range comes from the last world surface and the
// bounds from the last surface of all, and the two must be the same one. The world is model 0, so
// the first call returns 1.
int TestMap::MakeModelOfLastSurface() {
    BspModel model = {Bounds::Empty(), {worldSurfaces_.back(), 1}};
    for (const BspVertex& vertex : BspSlice(vertices, surfaces.back().vertices)) model.bounds.Include(vertex.position);
    models.push_back(model);
    worldSurfaces_.pop_back();
    SortSurfacesIntoRooms();
    return static_cast<int>(models.size()) - 1;
}

void TestMap::AddFog(std::string_view shader, const Bounds& box) {
    const int entry = AddShader(shader);
    BspFog& fog =
        fogs.emplace_back(BspFog{.brush = static_cast<int>(brushes.size()), .visibleSide = kBspAxialSides - 1});
    B_CopyPadded(fog.shader, shader);
    brushes.push_back({{static_cast<int>(brushSides.size()), kBspAxialSides}, entry});
    for (size_t axis = 0; axis < 3; ++axis) {
        // The planes face outwards. A box that starts at x = -100 gets the normal (-1, 0, 0) with
        // distance 100.
        for (const BspPlane& plane :
             {BspPlane{-kIdentityAxis[axis], -box.mins[axis]}, BspPlane{kIdentityAxis[axis], box.maxs[axis]}}) {
            brushSides.push_back({static_cast<int>(planes.size()), entry});
            planes.push_back(plane);
        }
    }
}

// Only vertices are tested. A floor from x = -500 to 500 goes into both rooms, and a surface that
// lies wholly in the plane x = 0 into neither.
void TestMap::SortSurfacesIntoRooms() {
    leafSurfaces.clear();
    for (const int room : {kEast, kWest}) {
        const auto inRoom = [&](const BspVertex& v) { return room == kEast ? v.position.x > 0 : v.position.x < 0; };
        const int first = static_cast<int>(leafSurfaces.size());
        for (const int surface : worldSurfaces_) {
            if (std::ranges::any_of(BspSlice(vertices, surfaces[surface].vertices), inRoom))
                leafSurfaces.push_back(surface);
        }
        leaves[room].surfaces = {first, static_cast<int>(leafSurfaces.size()) - first};
    }
}
