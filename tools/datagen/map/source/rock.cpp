#include "tools/datagen/map/source/rock.h"

#include <algorithm>

namespace datagen {
namespace {

constexpr float kThickness = 16;

/// One slab for each side. The floor and the ceiling come first, so they reach under and over the walls.
std::vector<Brush> SlabsAround(Brush room) {
    std::stable_sort(room.sides.begin(), room.sides.end(), [](const Side& a, const Side& b) {
        return B_AbsFloat(a.plane.normal.z) > B_AbsFloat(b.plane.normal.z);
    });
    std::vector<Side> outer = room.sides;
    for (Side& side : outer) side.plane.dist += kThickness;
    return Subtract(*BrushFromSides(std::move(outer), room.material), room);
}

}  // namespace

std::vector<Brush> RockAround(const std::vector<Brush>& rooms) {
    std::vector<Brush> rock;
    for (const Brush& room : rooms) {
        std::vector<Brush> slabs = SlabsAround(room);
        for (const Brush& other : rooms) {
            if (&other == &room) continue;
            std::vector<Brush> remains;
            for (const Brush& slab : slabs) {
                for (Brush& piece : Subtract(slab, other)) remains.push_back(std::move(piece));
            }
            slabs = std::move(remains);
        }
        rock.insert(rock.end(), slabs.begin(), slabs.end());
    }
    return rock;
}

}  // namespace datagen
