/*
 * Decides whether an area is a doorway between two places, and marks it as a portal if so. The
 * area is first grown into a group with the lower spaces next to it. The open faces that lead out
 * of the group are then sorted by plane into a front and a back, and each side must open on one
 * connected place. The marks go into the world at once, and a group that opens on an existing
 * portal is refused, so the outcome depends on the order of the calls.
 */
#include "engine/botlib/reach/portal_search.h"

#include <algorithm>

#include "engine/botlib/support/log.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr size_t kMaxGroupSize = 1024;

using Numbers = BotVector<int>;

bool Has(const Numbers& numbers, int number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

/// The area, and those that can be reached from it through open faces where `admits(from, to)`.
Numbers Spread(int area, auto admits) {
    Numbers reached = {area};
    // The list is also the queue: it grows while the loop walks it, so it is indexed and its size
    // is read anew on each turn.
    for (size_t next = 0; next < reached.size(); ++next) {
        const int from = reached[next];
        for (const int face : aasWorld->FacesOf(from)) {
            const AasFace& record = aasWorld->Face(face);
            const int to = record.AreaBeyond(from);
            if (record.flags & AAS_FACE_SOLID || !to || Has(reached, to) || !admits(from, to)) continue;
            if (reached.size() == kMaxGroupSize) {
                AAS_ReportWorldError("MAX_PORTALAREAS\n");
                return reached;
            }
            reached.push_back(to);
        }
    }
    return reached;
}

bool AdmitsFewerBoxes(int from, int to) {
    const int here = aasWorld->areaSettings[from].presenceType;
    const int there = aasWorld->areaSettings[to].presenceType;
    // `to` must lose at least one bit and gain none: going from 6 to 4 is admitted, from 4 to 6 or
    // from 6 to 6 is not.
    return here != there && (here & there) == there;
}

/// The open faces of a doorway that lie on one plane, and the areas beyond them.
struct Opening {
    int planePair = -1;
    Numbers faces;
    Numbers areas;

    /// False when the face lies on another plane.
    bool Add(int face, int beyond) {
        // The two directions of a plane have neighbouring numbers, so planes 14 and 15 both give
        // 7.
        const int pair = aasWorld->Face(face).plane / 2;
        if (!faces.empty() && pair != planePair) return false;
        planePair = pair;
        faces.push_back(face);
        if (!Has(areas, beyond)) areas.push_back(beyond);
        return true;
    }

    // Spreads from the first area through the others of the opening. The sizes can be compared
    // because neither list holds an area twice.
    bool LeadsToOnePlace() const {
        return !areas.empty() &&
               Spread(areas.front(), [this](int, int to) { return Has(areas, to); }).size() == areas.size();
    }

    bool HasEdge(int edge) const {
        return std::any_of(faces.begin(), faces.end(),
                           [edge](int face) { return aasWorld->FindEdge(aasWorld->Face(face), edge); });
    }
};

/// False unless the area is open to the front and the back, and nowhere else.
bool AddOpenFaces(int area, const Numbers& group, Opening& front, Opening& back) {
    const size_t frontFaces = front.faces.size();
    const size_t backFaces = back.faces.size();
    for (const int face : aasWorld->FacesOf(area)) {
        const int beyond = aasWorld->Face(face).AreaBeyond(area);
        if (aasWorld->Face(face).flags & AAS_FACE_SOLID || Has(group, beyond)) continue;
        // The front is asked first, the back takes what lies on a second plane, and a face on a
        // third plane ends the search.
        if (AAS_AreaIsPortal(beyond) || !(front.Add(face, beyond) || back.Add(face, beyond))) return false;
    }
    return front.faces.size() > frontFaces && back.faces.size() > backFaces;
}

bool IsDoorway(const Numbers& group) {
    Opening front;
    Opening back;
    for (const int area : group) {
        if (!AddOpenFaces(area, group, front, back)) return false;
    }
    // A shared edge means that the two planes meet at the doorway, as at a corner.
    for (const int face : front.faces) {
        for (const int edge : aasWorld->EdgesOf(aasWorld->Face(face))) {
            if (back.HasEdge(edge)) return false;
        }
    }
    return front.LeadsToOnePlace() && back.LeadsToOnePlace();
}

}  // namespace

int AAS_MarkPortalIfDoorway(int area) {
    if (AAS_AreaIsPortal(area) || !AAS_AreaIsGrounded(area)) return 0;
    const Numbers group = Spread(area, AdmitsFewerBoxes);
    if (!IsDoorway(group)) return 0;
    for (const int member : group) {
        aasWorld->areaSettings[member].contents |= AAS_CONTENTS_CLUSTERPORTAL | AAS_CONTENTS_ROUTEPORTAL;
        BotLib_LogWrite("possible portal: %d\r\n", member);
    }
    return static_cast<int>(group.size());
}
