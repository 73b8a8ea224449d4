/*
 * Records which areas a box touches, as links that each sit in two lists: one of the area and one
 * of the entity. Links come from a fixed heap through a free list, and releasing puts them back.
 * The heap and the area heads must be set up before a box is linked, the heads once the world's
 * area count is known.
 */
#include "engine/botlib/world/area_links.h"

#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/sampling.h"
#include "engine/botlib/world/tree_stack.h"
#include "engine/botlib/world/world.h"

namespace {

/// The entity of a box that is linked only to learn its areas.
constexpr int kPassingBox = -1;

struct LinkState {
    BotArray<AasLink> heap;
    AasLink* firstFree = nullptr;  ///< They are chained by `nextInArea`.
    BotArray<AasLink*> firstInArea;
};
Immortal<LinkState> state;

// Overwrites only nextInArea. AAS_ReleaseLinks still reads nextOfEntity from a link it has just
// freed.
void Free(AasLink& link) { link.nextInArea = std::exchange(state->firstFree, &link); }

bool IsLinked(int area, int entity) {
    const AasLink* link = state->firstInArea[area];
    while (link && link->entity != entity) link = link->nextInArea;
    return link != nullptr;
}

/// Puts a link at the head of the area's list and of the entity's. False when there is none left.
bool AddLink(int area, int entity, AasLink*& firstOfEntity) {
    AasLink* const link = state->firstFree;
    if (!link) {
        if (botLibSettings.developer) BotLib_Fatal("empty aas link heap\n");
        return false;
    }
    // Has to precede the assignment below, which overwrites nextInArea.
    state->firstFree = link->nextInArea;
    *link = {.entity = entity,
             .area = area,
             .nextInArea = std::exchange(state->firstInArea[area], link),
             .nextOfEntity = std::exchange(firstOfEntity, link)};
    // The former heads now come second and need their way back, which lets a link be taken from
    // the middle of an area's list without a search.
    if (link->nextInArea) link->nextInArea->previousInArea = link;
    if (link->nextOfEntity) link->nextOfEntity->previousOfEntity = link;
    return true;
}

/// The corner that lies furthest along a direction.
Vec3 CornerToward(Vec3 direction, Vec3 mins, Vec3 maxs) {
    return {direction.x >= 0 ? maxs.x : mins.x, direction.y >= 0 ? maxs.y : mins.y, direction.z >= 0 ? maxs.z : mins.z};
}

}  // namespace

void AAS_SetupLinkHeap() {
    if (state->heap.empty()) state->heap = BotArray<AasLink>::FromHunk(BotLib_VarInt("max_aaslinks", "6144"));
    state->firstFree = nullptr;
    // Runs backwards so that the lowest link is handed out first: three links chain as 0, 1, 2.
    for (int i = state->heap.size() - 1; i >= 0; --i) Free(state->heap[i]);
}

void AAS_SetupAreaLinks() { state->firstInArea = BotArray<AasLink*>::FromHunk(aasWorld->areas.size()); }

void AAS_ReleaseLinkHeap() {
    state->heap = {};
    state->firstFree = nullptr;
}

void AAS_ReleaseAreaLinks() { state->firstInArea = {}; }

// Release an entity's old links before linking it again: areas that still hold it are skipped and
// would be absent from the returned list.
AasLink* AAS_LinkEntity(const Bounds& box, int entity) {
    if (!AAS_WorldLoaded()) {
        BotLib_Error("AAS_LinkEntity: aas not loaded\n");
        return nullptr;
    }
    AasLink* links = nullptr;
    TreeStack<int> stack(__func__, kAasRootNode);
    for (int child; stack.Pop(child);) {
        if (child > 0) {
            const AasNode& node = aasWorld->nodes[child];
            const AasPlane& plane = aasWorld->planes[node.plane];
            // The corner furthest along the normal decides the front, and the opposite one, found
            // by swapping mins and maxs, the back. At distances 2 and -6 the box straddles the
            // plane and both children follow; at 2 and 0 only the front does.
            if (plane.DistanceTo(CornerToward(plane.normal, box.mins, box.maxs)) >= 0) stack.Push(node.children[0]);
            if (plane.DistanceTo(CornerToward(plane.normal, box.maxs, box.mins)) < 0) stack.Push(node.children[1]);
        } else if (child < 0 && !IsLinked(-child, entity) && !AddLink(-child, entity, links)) {
            break;
        }
    }
    return links;
}

AasLink* AAS_LinkPresenceBox(const Bounds& box, int entity, int presenceType) {
    return AAS_LinkEntity(AAS_GrownByPresence(box, AAS_PresenceBox(presenceType)), entity);
}

void AAS_ReleaseLinks(AasLink* links) {
    // Expects the head of the entity's list, as it frees from the given link onwards and does not
    // mend previousOfEntity.
    for (AasLink* link = links; link; link = link->nextOfEntity) {
        (link->previousInArea ? link->previousInArea->nextInArea : state->firstInArea[link->area]) = link->nextInArea;
        if (link->nextInArea) link->nextInArea->previousInArea = link->previousInArea;
        Free(*link);
    }
}

const AasLink* AAS_LinksInArea(int area) {
    return AAS_WorldLoaded() && state->firstInArea.Holds(area) ? state->firstInArea[area] : nullptr;
}

int AAS_AreasInBox(const Vec3& mins, const Vec3& maxs, int* areas, int maxAreas) {
    AasLink* const links = AAS_LinkEntity({mins, maxs}, kPassingBox);
    int count = 0;
    // Areas come out in the reverse of the order they were found. Those beyond maxAreas are
    // dropped, but their links are released all the same.
    for (const AasLink* link = links; link && count < maxAreas; link = link->nextOfEntity) areas[count++] = link->area;
    AAS_ReleaseLinks(links);
    return count;
}

TouchedAreas::TouchedAreas(const Bounds& box) : links_(AAS_LinkPresenceBox(box, kPassingBox, AAS_PRESENCE_CROUCH)) {}
