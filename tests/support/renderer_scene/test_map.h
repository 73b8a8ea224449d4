#pragma once

#include <string_view>

#include "abi/world/bsp_file.h"

/// A map of two rooms, each a cube of 1024 units: the east one at x > 0 and the west one at x < 0. Each is a cluster
/// and an area of its own, and they see each other. Below z = 0 is solid.
struct TestMap : BspFile {
    static constexpr int kEast = 0;
    static constexpr int kWest = 1;
    static constexpr int kRoomSize = 1024;

    TestMap();

    // These return the number of the surface. One of the world goes into the rooms that it reaches into.

    /// A rectangle that faces along `right` x `up`, which are its half sides.
    int AddFace(std::string_view shader, Vec3 center, Vec3 right, Vec3 up);
    int AddFloor(std::string_view shader, Vec3 center, float halfSize) {
        return AddFace(shader, center, {halfSize, 0, 0}, {0, halfSize, 0});
    }
    int AddPatch(std::string_view shader, int width, const std::vector<Vec3>& controlPoints);

    /// Takes the last surface out of the world and makes it a model, whose number is returned.
    int MakeModelOfLastSurface();
    void AddFog(std::string_view shader, const Bounds& box);
    void HideRoomsFromEachOther() { visibility.rows = {1 << kEast, 1 << kWest}; }

private:
    int AddShader(std::string_view name);
    int AddSurface(std::string_view shader, BspSurface surface, const std::vector<Vec3>& points);
    void SortSurfacesIntoRooms();

    std::vector<int> worldSurfaces_;
};
