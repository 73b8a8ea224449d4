#pragma once

#include "abi/world/patch_mesh.h"
#include "tools/datagen/map/geometry/brush.h"
#include "tools/datagen/map/source/materials.h"

namespace datagen {

struct Patch {
    PatchPointGrid control;  ///< Only the positions are set.
    const Material* material;
};

struct Entity {
    SourceLocation where;
    std::vector<std::pair<std::string, std::string>> keys;  ///< As the game will read them.
    Vec3 origin = kVecZero;
    /// In the world's frame. In the map file those of an entity with an origin are relative to that.
    std::vector<Brush> brushes;
    std::vector<Patch> patches;

    /// Empty when it is absent.
    std::string Key(std::string_view name) const;
    bool HasModel() const { return !brushes.empty() || !patches.empty(); }
};

struct Lamp {
    Vec3 origin;
    Vec3 color;  ///< With its strength.
    float radius;
};

struct Flare {
    Vec3 origin;
    Vec3 normal;
    Vec3 color;
    const Material* material;
};

/// Gives another material to the walls of rooms inside a volume.
struct RoomPaint {
    Brush volume;
    const Material* walls;
    const Material* floors;
    const Material* ceilings;  ///< Each may be null.
};

/// A map as its source describes it: rooms that are carved out of endless rock, and what stands in them.
struct MapSource {
    explicit MapSource(const Build& build) : materials(build) {}

    MaterialLibrary materials;
    /// The open space. A side's material is that of the wall that is seen there.
    std::vector<Brush> rooms;
    /// A thin shell of solid brushes around the rooms, for collision. It is not drawn.
    std::vector<Brush> rock;
    /// The first is the world. The others that have a model are the inline models, in this order.
    std::vector<Entity> entities;
    std::vector<RoomPaint> paints;
    std::vector<Lamp> lamps;
    std::vector<Flare> flares;

    float luxelSize = 16;  ///< In units.
    /// Whether the bot library also links areas that a grappling hook reaches.
    bool grappleLinks = false;
    Vec3 ambientLight = Splat(0.05f);
    Vec3 skyLight = kVecZero;

    const Entity& World() const { return entities.front(); }
    bool InRoom(Vec3 point) const;
};

/// Reads a source in the map language (docs/maps.md). It uses the pictures and shader scripts of the build.
MapSource ReadMapSource(const Build& build, const std::string& path);

/// A face whose normal rises or falls more steeply is a floor or a ceiling.
constexpr float kFloorNormal = 0.6f;

}  // namespace datagen
