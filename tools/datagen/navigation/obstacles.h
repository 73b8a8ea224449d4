#pragma once

#include "tools/datagen/map/source/map_source.h"

namespace datagen {

/// What an area says about the places in it.
struct PlaceKind {
    int32_t presence = 0;  ///< AasPresence bits; none in solid.
    int32_t contents = 0;  ///< AasAreaContents bits.
    bool liquid = false;
    /// A bot heads straight for the top of a ladder from anywhere in its area, so that has to be right in front of it.
    bool beforeLadder = false;

    bool operator==(const PlaceKind&) const = default;
};

/// Space that a player can enter, and that does something to him.
struct Volume {
    Brush shape;
    int32_t contents;  ///< AasAreaContents bits.
    bool liquid = false;
    bool beforeLadder = false;
};

/// A map as a player's origin meets it: everything is grown by the player's box, so that the player is a point.
struct Obstacles {
    explicit Obstacles(const MapSource& map);

    PlaceKind KindAt(Vec3 point) const;

    const MapSource& map;
    std::vector<Brush> toCrouching;
    std::vector<Brush> toStanding;  ///< The same solids, which reach further down for the taller box.
    std::vector<Brush> ladders;     ///< Those of `toCrouching` that can be climbed; only such sides have a material.
    std::vector<Volume> volumes;
};

/// Whether a surface with this normal can be stood on.
constexpr bool IsGround(Vec3 normal) { return normal.z >= 0.7f; }
constexpr bool IsUpright(Vec3 normal) { return B_AbsFloat(normal.z) < 0.001f; }

}  // namespace datagen
