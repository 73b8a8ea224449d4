#pragma once

#include <string>
#include <vector>

#include "base/math/axis.h"
#include "base/math/vec2.h"

// Vertex-animated models: every frame holds every vertex and every tag.

namespace datagen {

struct Md3Point {
    Vec3 position;
    Vec3 normal;  ///< Of unit length.
};

struct Md3Mesh {
    std::string name;
    std::string shader;
    std::vector<Vec2> texCoords;                ///< One for each vertex.
    std::vector<std::array<int, 3>> triangles;  ///< Indexes of vertices.
    std::vector<std::vector<Md3Point>> frames;  ///< The vertices in each frame.
};

struct Md3Tag {
    std::string name;
    Vec3 origin;
    Axis axis = kIdentityAxis;
};

struct Md3File {
    std::string name;
    int frameCount = 1;
    std::vector<std::vector<Md3Tag>> tags;  ///< The same tags in the same order in each frame.
    std::vector<Md3Mesh> meshes;
};

/// The bounds and radius of each frame come from its vertices. Nothing is checked, so that tests can write broken
/// files.
std::vector<uint8_t> WriteMd3(const Md3File& file);

}  // namespace datagen
