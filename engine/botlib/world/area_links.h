#pragma once

#include "base/math/bounds.h"

/// Ties one entity to one area that its box touches. It is a member of two lists at once.
struct AasLink {
    int entity;
    int area;
    AasLink* nextInArea;
    AasLink* previousInArea;
    AasLink* nextOfEntity;
    AasLink* previousOfEntity;
};

/// At map load, in this order. The heap is kept from one map to the next.
void AAS_SetupLinkHeap();
void AAS_SetupAreaLinks();
void AAS_ReleaseLinkHeap();
void AAS_ReleaseAreaLinks();

/// Links a box, in world coordinates, into every area that it touches. Returns the entity's list, or null.
AasLink* AAS_LinkEntity(const Bounds& box, int entity);
/// Links it into every area from which a player of the presence type could touch it.
AasLink* AAS_LinkPresenceBox(const Bounds& box, int entity, int presenceType);
/// Takes a list that one of the two returned.
void AAS_ReleaseLinks(AasLink* links);
/// The first link of the entities in an area, or null.
const AasLink* AAS_LinksInArea(int area);

/// Returns the number of areas written.
int AAS_AreasInBox(const Vec3& mins, const Vec3& maxs, int* areas, int maxAreas);

/// The areas from which a crouching player could touch a box. It holds their links for as long as it lives.
class TouchedAreas {
public:
    struct Iterator {
        const AasLink* link;

        int operator*() const { return link->area; }
        void operator++() { link = link->nextOfEntity; }
        bool operator==(const Iterator&) const = default;
    };

    explicit TouchedAreas(const Bounds& box);
    TouchedAreas(const TouchedAreas&) = delete;
    TouchedAreas& operator=(const TouchedAreas&) = delete;
    ~TouchedAreas() { AAS_ReleaseLinks(links_); }

    bool empty() const { return !links_; }
    Iterator begin() const { return {links_}; }
    Iterator end() const { return {nullptr}; }

    /// The first area that passes the test; 0 when none does.
    int Find(auto test) const {
        for (const int area : *this) {
            if (test(area)) return area;
        }
        return 0;
    }

private:
    AasLink* links_;
};
