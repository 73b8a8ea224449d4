#pragma once

#include <array>
#include <cstdint>

#include "base/bytes/byte_reader.h"
#include "base/math/bounds.h"
#include "base/math/color.h"
#include "base/math/vec2.h"
#include "base/text/path.h"

// The records of a map file. Each is made of little-endian 32-bit fields and byte arrays without padding, so its layout
// in memory is its layout in the file on every target.

constexpr uint32_t kBspMagic = B_FourCC("IBSP");
/// An older layout, which is recognised and refused.
constexpr int32_t kBspVersionForeign = 43;
constexpr int32_t kBspVersionPlain = 46;
/// Adds the advertisement lump to the directory.
constexpr int32_t kBspVersion = 47;

enum BspLump {
    kLumpEntities,
    kLumpShaders,
    kLumpPlanes,
    kLumpNodes,
    kLumpLeaves,
    kLumpLeafSurfaces,
    kLumpLeafBrushes,
    kLumpModels,
    kLumpBrushes,
    kLumpBrushSides,
    kLumpVertices,
    kLumpIndexes,
    kLumpFogs,
    kLumpSurfaces,
    kLumpLightmaps,
    kLumpLightGrid,
    kLumpVisibility,
    kLumpAdvertisements,
    kLumpCount,
};

constexpr size_t kBspPlainHeaderSize = 144;
constexpr size_t kBspHeaderSize = 152;

/// A run of records in another lump.
struct BspRange {
    int32_t first;
    int32_t count;
};

struct BspShader {
    char name[kMaxGamePath];
    int32_t surfaceFlags;
    int32_t contents;
};
static_assert(sizeof(BspShader) == 72);

struct BspPlane {
    Vec3 normal;
    float dist;
};
static_assert(sizeof(BspPlane) == 16);

/// A box in whole units.
struct BspBox {
    std::array<int32_t, 3> mins;
    std::array<int32_t, 3> maxs;

    constexpr Bounds ToBounds() const {
        const auto toVector = [](const std::array<int32_t, 3>& v) {
            return Vec3{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
        };
        return {toVector(mins), toVector(maxs)};
    }
};

struct BspNode {
    int32_t plane;
    std::array<int32_t, 2> children;  ///< Front and back: a node, or a leaf when negative.
    BspBox box;
};
static_assert(sizeof(BspNode) == 36);

/// Turns a negative child into its leaf's index, and back.
constexpr int32_t BspLeafOfChild(int32_t child) { return -1 - child; }

struct BspLeaf {
    int32_t cluster;  ///< Negative inside a wall.
    int32_t area;     ///< Negative inside a wall.
    BspBox box;
    BspRange surfaces;  ///< In the leaf surface lump.
    BspRange brushes;   ///< In the leaf brush lump.
};
static_assert(sizeof(BspLeaf) == 48);

/// Model 0 is the world; the others belong to entities.
struct BspModel {
    Bounds bounds;
    BspRange surfaces;
    BspRange brushes;
};
static_assert(sizeof(BspModel) == 40);

/// A brush's first sides are those of its bounding box: lower x, upper x, lower y and so on.
constexpr int kBspAxialSides = 6;

struct BspBrush {
    BspRange sides;
    int32_t shader;  ///< Gives the contents.
};
static_assert(sizeof(BspBrush) == 12);

struct BspBrushSide {
    int32_t plane;
    int32_t shader;  ///< Gives the surface flags.
};
static_assert(sizeof(BspBrushSide) == 8);

struct BspVertex {
    Vec3 position;
    Vec2 st;
    Vec2 lightmap;
    Vec3 normal;
    ByteColor color;
};
static_assert(sizeof(BspVertex) == 44);

struct BspFog {
    char shader[kMaxGamePath];
    int32_t brush;
    int32_t visibleSide;  ///< Counted from the brush's first side; -1 for none.
};
static_assert(sizeof(BspFog) == 72);

enum class BspSurfaceKind : int32_t { kPlanar = 1, kPatch, kTriangles, kFlare };

constexpr int kBspMaxPatchPoints = 1024;
constexpr int kBspMaxPlanarPoints = 64;

/// Triangles run clockwise as seen from the front. A patch faces along (next column) x (next row).
struct BspSurface {
    int32_t shader;
    int32_t fog;  ///< -1 for none.
    BspSurfaceKind kind;
    BspRange vertices;
    BspRange indexes;  ///< Each counts from the surface's first vertex.
    int32_t lightmap;  ///< Negative for none.
    std::array<int32_t, 4> lightmapRectangle;
    Vec3 origin;  ///< Of a flare.
    /// A flare's colour, or the two corners of a patch's level-of-detail box; the last is the normal.
    std::array<Vec3, 3> vectors;
    int32_t patchWidth;
    int32_t patchHeight;
};
static_assert(sizeof(BspSurface) == 104);

constexpr int kBspLightmapSize = 128;
constexpr size_t kBspLightmapBytes = kBspLightmapSize * kBspLightmapSize * 3;

/// The spacing of the light grid in a map that names none.
constexpr Vec3 kBspDefaultGridSize = {64, 64, 128};

struct BspGridPoint {
    std::array<uint8_t, 3> ambient;
    std::array<uint8_t, 3> directed;
    uint8_t polar;    ///< The angle from straight up to the light, in 256ths of a turn.
    uint8_t azimuth;  ///< Its angle about the vertical, likewise.
};
static_assert(sizeof(BspGridPoint) == 8);

struct BspAdvertisement {
    int32_t cellId;
    Vec3 normal;
    std::array<Vec3, 4> corners;
    char model[kMaxGamePath];  ///< "*N"; it need not be terminated.
};
static_assert(sizeof(BspAdvertisement) == 128);
