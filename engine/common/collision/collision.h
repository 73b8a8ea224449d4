#pragma once

#include <span>

#include "abi/world/trace.h"
#include "base/bytes/byte_reader.h"
#include "base/math/bounds.h"

// The collision model: the one map that the server and the client sweep against. Without a map the world is empty.
// A bad handle or index is a drop error. Main thread only.

// Loading.

/// Loads a map by its path; a missing or damaged file is a drop error. A client's load keeps the map that is already
/// there under that name. `checksum` may be null.
void CM_LoadMap(const char* name, bool clientLoad, int* checksum);
/// As CM_LoadMap, from the bytes of a file. Returns the checksum.
int CM_LoadMapFromMemory(const char* name, ByteSpan bytes);
void CM_ResetMapState();
/// Empty without a map.
const char* CM_MapName();
int CM_MapChecksum();
const char* CM_EntityText();

// Shapes.

/// The world included; 0 without a map.
int CM_InlineModelCount();
ClipHandle CM_InlineModel(int number);
/// Makes the temporary box or capsule, which has body contents and lasts until the next call.
ClipHandle CM_BoxClipHandle(Vec3 mins, Vec3 maxs, bool capsule);
/// One unit wider than an inline model's brushes on every side.
Bounds CM_ModelBounds(ClipHandle model);

// Sweeps. The "placed" forms put the model at an origin and turn it; the temporary shapes never turn.

int CM_ContentsAtPoint(Vec3 point, ClipHandle model);
int CM_ContentsAtPointPlaced(Vec3 point, ClipHandle model, Vec3 origin, Vec3 angles);

/// Moves a box from `start` to `end` until it meets contents of the mask. Zero bounds sweep a point; equal ends test a
/// position. With `capsule` the box stands for the upright capsule inside it, and a point that hits the temporary
/// shape on a line through its head sphere gets kContentsHeadHit.
void CM_SweepBox(TraceResult& result, Vec3 start, Vec3 end, Vec3 mins, Vec3 maxs, ClipHandle model, int mask,
                 bool capsule);
void CM_SweepBoxPlaced(TraceResult& result, Vec3 start, Vec3 end, Vec3 mins, Vec3 maxs, ClipHandle model, int mask,
                       Vec3 origin, Vec3 angles, bool capsule);
/// Whether a point swept through the world from `start` to `end` would start inside contents of the mask or stop
/// before `fraction` of the way: the answer of CM_SweepBox, found without looking further once it is certain.
bool CM_PointStopsBefore(Vec3 start, Vec3 end, int mask, float fraction);

// Leaves and visibility.

/// 0 without a map.
int CM_LeafAtPoint(Vec3 point);
/// Negative inside a wall.
int CM_LeafCluster(int leaf);
int CM_LeafArea(int leaf);

struct BoxLeaves {
    int count;     ///< How many were written.
    int lastLeaf;  ///< The last leaf with a cluster that the box touches, even when it did not fit in the list.
};
BoxLeaves CM_LeavesInBox(Vec3 mins, Vec3 maxs, std::span<int> leaves);

int CM_ClusterCount();
/// One bit for each cluster that can be seen from this one. A point outside every cluster sees everything.
const uint8_t* CM_ClusterVisRow(int cluster);

// Areas: the parts of a map that closed doors cut off from each other.

/// Counts the openers of the portal between two areas. A negative area does nothing.
void CM_SetAreaPortalOpen(int firstArea, int secondArea, bool open);
/// False when either is negative.
bool CM_AreasConnected(int firstArea, int secondArea);
/// Adds to the mask the bit of every area connected to this one (of all, for a negative one). Returns the bytes used.
int CM_AddConnectedAreas(std::span<uint8_t, kMaxAreaMaskBytes> mask, int area);

// The debug view.

/// Draws the collision facets of the curved patch that a sweep hit last, with the facet that was hit in red.
void CM_DrawCollisionDebug(DebugPolygonDrawer draw);
