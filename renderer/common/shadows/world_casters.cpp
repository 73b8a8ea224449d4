#include "renderer/common/shadows/world_casters.h"

#include <algorithm>
#include <array>
#include <vector>

#include "renderer/common/scene/front_end.h"
#include "renderer/common/world/surface_dlights.h"
#include "renderer/common/world/world.h"

namespace {

/// Enough for the shadow-casting lights of two full views; moving lights take the places used longest ago.
constexpr size_t kKeptLists = 64;

/// The world's surfaces near one light.
struct KeptList {
    const WorldMap* world = nullptr;  ///< Null while the place is free.
    Vec3 origin;
    float range = 0;
    uint64_t lastUse = 0;
    std::vector<WorldSurface*> surfaces;  ///< Keeps its room when the place is taken by another light.

    bool Holds(const WorldMap* map, Vec3 at, float reach) const {
        return world == map && origin == at && range == reach;
    }
};

std::array<KeptList, kKeptLists> keptLists;
uint64_t uses = 0;

/// A walk of the tree for one light's casters.
struct CasterWalk {
    DynamicLight reach;  ///< The light as large as its shadow range, in the world's space.
    Bounds reachBox;     ///< Around `reach`, found once for all the surfaces that it is tested against.
    uint64_t lightBit;
    std::vector<WorldSurface*>& out;
};

void R_CollectWorldShadowCasters(const WorldNode* node, CasterWalk& walk) {
    while (!node->IsLeaf()) {
        const BoxSide sides = R_LightSides(walk.reach, *node->plane);
        if (sides == kBoxOnBothSides) R_CollectWorldShadowCasters(node->front, walk);
        node = sides == kBoxInFront ? node->front : node->back;
    }
    for (WorldSurface* surface : node->surfaces) {
        if (surface->castsFor.Claim(frontEnd.viewCount, walk.lightBit) &&
            !R_LightCullsSurface(*surface->data, walk.reach, walk.reachBox)) {
            walk.out.push_back(surface);
        }
    }
}

KeptList& PlaceFor(const WorldMap* map, Vec3 origin, float range) {
    const auto found =
        std::ranges::find_if(keptLists, [&](const KeptList& list) { return list.Holds(map, origin, range); });
    if (found != keptLists.end()) return *found;
    return *std::ranges::min_element(keptLists, {}, &KeptList::lastUse);
}

}  // namespace

std::span<WorldSurface* const> R_WorldCastersNear(Vec3 origin, float range, uint64_t lightBit) {
    KeptList& list = PlaceFor(world, origin, range);
    list.lastUse = ++uses;
    if (!list.Holds(world, origin, range)) {
        list.world = world;
        list.origin = origin;
        list.range = range;
        list.surfaces.clear();
        const DynamicLight reach = {.radius = range, .localOrigin = origin, .localEnd = origin};
        CasterWalk walk = {reach, R_LightReach(reach), lightBit, list.surfaces};
        R_CollectWorldShadowCasters(&world->nodes.front(), walk);
    }
    return list.surfaces;
}

void R_ForgetWorldCasterLists() {
    for (KeptList& list : keptLists) {
        list.world = nullptr;
        list.surfaces.clear();
    }
}
