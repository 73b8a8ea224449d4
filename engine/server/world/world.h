#pragma once

#include <span>

#include "abi/game/shared_entity.h"
#include "abi/world/trace.h"
#include "base/math/bounds.h"

// Where the game's entities are in the map.

/// Forgets every entity, and fits the sectors to the map that is loaded.
void SV_ClearWorld();
/// The same for a map that stays: also closes the area portals that the game left open.
void SV_ResetWorld();

void SV_LinkEntity(SharedEntity& entity);
void SV_UnlinkEntity(SharedEntity& entity);
void SV_SetBrushModel(SharedEntity& entity, const char* name);
void SV_SetAreaPortalOpen(const SharedEntity& entity, bool open);

/// Writes the numbers of the linked entities whose bounds touch the box, in rising order. Returns those written.
std::span<int> SV_EntitiesInBox(const Bounds& box, std::span<int> numbers);

/// What can be seen from a point.
class Viewpoint {
public:
    explicit Viewpoint(Vec3 eye);

    int Area() const { return area_; }
    bool SeesPoint(Vec3 point) const;
    /// The entity must be linked.
    bool SeesEntity(int number) const;
    /// Equal viewpoints see the same.
    bool operator==(const Viewpoint&) const = default;

private:
    bool SeesCluster(int cluster) const {
        return cluster >= 0 && (!visible_ || visible_[cluster >> 3] >> (cluster & 7) & 1);
    }
    bool Reaches(int area) const;

    const uint8_t* visible_;  ///< A bit for each cluster. Null from inside a wall, where nothing is hidden.
    int area_;
};
