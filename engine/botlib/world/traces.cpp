#include "abi/world/contents.h"
#include "engine/botlib/world/area_links.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/sampling.h"
#include "engine/botlib/world/tree_stack.h"
#include "engine/botlib/world/world.h"

namespace {

/// A box is split off this far before a plane, and stops as far again before the split.
constexpr float kTraceMargin = 0.125f;
/// How near to an end of a piece a split is put that would fall beyond it.
constexpr float kLeastSplit = 0.001f;
constexpr int kNoPlane = -1;

/// A part of the line, and the branch of the tree that holds it.
struct Piece {
    Vec3 start;
    Vec3 end;
    int child;
    int entryPlane;  ///< kNoPlane for the piece in which the line begins.
};

/// Leaves `piece` as the part before the split, and keeps the rest for later.
void Split(Piece& piece, const AasNode& node, bool startsBehind, float fraction, TreeStack<Piece>& stack) {
    const Vec3 middle = Lerp(piece.start, piece.end, fraction);
    stack.Push({middle, piece.end, node.children[!startsBehind], node.plane});
    piece.end = middle;
}

/// A line is split where it meets a plane, and a point on the plane counts as behind it.
struct LineCrossing {
    static bool Behind(float distance) { return distance <= 0; }
    static float SplitFraction(float front, float back, bool) { return B_ClampFloat(0, 1, front / (front - back)); }
};

/// A box is split its margin before a plane, never right at an end of the piece, and a point on the plane counts as
/// in front of it.
struct BoxCrossing {
    static bool Behind(float distance) { return distance < 0; }
    static float SplitFraction(float front, float back, bool startsBehind) {
        const float fraction = (startsBehind ? front + kTraceMargin : front - kTraceMargin) / (front - back);
        return fraction < 0 ? kLeastSplit : fraction > 1 ? 1 - kLeastSplit : fraction;
    }
};

/// Follows the start of a piece down to its leaf, splitting off what lies beyond each plane that it crosses.
template <typename Crossing>
void Descend(Piece& piece, TreeStack<Piece>& stack) {
    while (piece.child > 0) {
        const AasNode& node = aasWorld->nodes[piece.child];
        const AasPlane& plane = aasWorld->planes[node.plane];
        const float front = plane.DistanceTo(piece.start);
        const float back = plane.DistanceTo(piece.end);
        const bool startsBehind = Crossing::Behind(front);
        if (startsBehind != Crossing::Behind(back))
            Split(piece, node, startsBehind, Crossing::SplitFraction(front, back, startsBehind), stack);
        piece.child = node.children[startsBehind];
    }
}

void StopAtLeaf(AasTrace& trace, const Piece& piece, Vec3 start, Vec3 end) {
    trace.stopArea = -piece.child;
    if (piece.entryPlane == kNoPlane) {
        trace.startsInSolid = true;
        trace.endPosition = start;
        return;
    }
    Vec3 direction = end - start;
    const float length = B_VecNormalize(direction);
    trace.fraction = Distance(piece.start, start) / length;
    trace.endPosition = piece.start - direction * kTraceMargin;
    trace.stopPlane = piece.entryPlane ^ (Dot(direction, aasWorld->planes[piece.entryPlane].normal) > 0);
}

/// True when an entity that is linked into the piece's area stops the box.
bool StopAtEntity(AasTrace& trace, const Piece& piece, Vec3 start, Vec3 end, int presenceType, int skipEntity) {
    BotLibTrace nearest = {.fraction = 1};
    for (const AasLink* link = AAS_LinksInArea(-piece.child); link; link = link->nextInArea) {
        if (link->entity == skipEntity) continue;
        if (AAS_TraceAgainstEntity(link->entity, piece.start, AAS_PresenceBox(presenceType), piece.end, kMaskDeadSolid,
                                   nearest)) {
            trace.hitEntity = link->entity;
        }
    }
    if (nearest.fraction == 1) return false;
    trace.startsInSolid = nearest.startSolid;
    trace.endPosition = nearest.endPosition;
    if (!nearest.startSolid && start != end)
        trace.fraction = Distance(nearest.endPosition, start) / Distance(end, start);
    return true;
}

}  // namespace

int AAS_TraceAreas(const Vec3& start, const Vec3& end, int* areas, Vec3* points, int maxAreas) {
    if (maxAreas <= 0) return 0;
    areas[0] = 0;
    if (!AAS_WorldLoaded()) return 0;
    int count = 0;
    TreeStack<Piece> stack(__func__, {start, end, kAasRootNode, kNoPlane});
    for (Piece piece; count < maxAreas && stack.Pop(piece);) {
        Descend<LineCrossing>(piece, stack);
        if (piece.child == 0 || stack.Overflowed()) continue;
        if (points) points[count] = piece.start;
        areas[count++] = -piece.child;
    }
    return count;
}

AasTrace AAS_TraceBoundingBox(Vec3 start, Vec3 end, int presenceType, int skipEntity) {
    AasTrace trace{};
    if (!AAS_WorldLoaded()) return trace;
    TreeStack<Piece> stack(__func__, {start, end, kAasRootNode, kNoPlane});
    for (Piece piece; stack.Pop(piece);) {
        Descend<BoxCrossing>(piece, stack);
        if (stack.Overflowed()) return trace;
        const int area = -piece.child;
        if (area == 0 || !(aasWorld->areaSettings[area].presenceType & presenceType)) {
            StopAtLeaf(trace, piece, start, end);
            return trace;
        }
        if (skipEntity >= 0 && StopAtEntity(trace, piece, start, end, presenceType, skipEntity)) return trace;
        trace.lastArea = area;
    }
    trace.fraction = 1;
    trace.endPosition = end;
    return trace;
}
