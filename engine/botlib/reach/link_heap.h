#pragma once

#include "abi/bot/area_file.h"

// The links that have been found so far, while the computation runs.

struct AasReachLink {
    AasReachability link;
    AasReachLink* next;  ///< The one before it that starts in the same area.
};

/// A link as a rule describes it.
struct NewLink {
    int from;
    int to;
    int travelType;
    float time;
    Vec3 start;
    Vec3 end;
    int face = 0;
    int edge = 0;
};

/// An empty heap for the areas of the loaded world.
void AAS_SetupReachHeap();
void AAS_ReleaseReachHeap();
/// Null when the heap is used up.
AasReachLink* AAS_TakeReachLink();
bool AAS_ReachHeapIsFull();

/// False when the heap is used up, or the link would lead into solid.
bool AAS_AddLink(const NewLink& link);
bool AAS_LinkExists(int from, int to);

/// Makes the links found those of the world, and releases the heap.
void AAS_StoreLinks();
