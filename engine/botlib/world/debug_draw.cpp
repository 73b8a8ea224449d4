/*
 * Draws debug lines and polygons through the host and remembers the host's numbers for them, so
 * that they can be deleted together later. Crosses and arrows are made of remembered lines, and
 * area outlines of remembered polygons. Once a list is full, further shapes of that kind are
 * dropped without a message. BotLib_DebugProbe builds on all of this: at a limited rate it clears
 * what is shown and draws one area or the areas near a point.
 */
#include "engine/botlib/world/debug_draw.h"

#include <algorithm>

#include "base/fixed_vector.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr size_t kMaxLines = 1024;
constexpr size_t kMaxPolygons = 8192;

constexpr float kArrowHeadSize = 6;
// As the z of a unit vector, this is reached within about 8 degrees of straight up or down.
constexpr float kNearlyVertical = 0.99f;

constexpr float kProbeInterval = 0.1f;
constexpr float kProbeRange = 512;
enum ProbeColor { kRocketJumpColor = 1, kLeapColor, kLinkColor, kArrowHeadColor, kFloorColor };

/// The host's numbers for what is shown.
FixedVector<int, kMaxLines> lines;
FixedVector<int, kMaxPolygons> polygons;

float nextProbeTime;
// Lets the first probe with `show` off clear the last picture, while later ones leave alone the
// lines that other callers have drawn.
bool probeHasDrawn;

/// The host's number for it; 0 when the host has no line left.
int CreateLine(Vec3 start, Vec3 end, int color) {
    const int line = BotLib_Host().DebugLineCreate();
    if (line) BotLib_Host().DebugLineShow(line, start, end, color);
    return line;
}

int ColorOf(const AasReachability& link) {
    if (link.Type() == AAS_TRAVEL_JUMP || link.Type() == AAS_TRAVEL_WALKOFFLEDGE) return kLeapColor;
    return link.Type() == AAS_TRAVEL_ROCKETJUMP ? kRocketJumpColor : kLinkColor;
}

void ShowFloorsAndLinks(int area) {
    AAS_ShowAreaOutlines(area, kFloorColor, true);
    for (const AasReachability& link : aasWorld->LinksOf(area))
        AAS_ShowArrow(link.start, link.end, ColorOf(link), kArrowHeadColor);
}

void ShowAreasAround(Vec3 point) {
    for (int area = 1; area < aasWorld->areas.size(); ++area) {
        const Vec3 center = aasWorld->areas[area].center;
        // Distance is measured to the area's centre, and the cheap test comes first to spare the
        // host needless visibility queries.
        if (Distance(center, point) <= kProbeRange && AAS_HostInPvs(point, center)) ShowFloorsAndLinks(area);
    }
}

}  // namespace

void AAS_ShowDebugLine(Vec3 start, Vec3 end, int color) {
    // Tested before the host creates anything, since a line whose number could not be stored could
    // never be deleted.
    if (lines.full()) return;
    if (const int line = CreateLine(start, end, color)) lines.push_back(line);
}

void AAS_ShowOneShotLine(Vec3 start, Vec3 end, int color) { CreateLine(start, end, color); }

void AAS_ShowCross(Vec3 origin, float size, int color) {
    for (size_t axis = 0; axis < 3; ++axis) {
        Vec3 arm = kVecZero;
        arm[axis] = size;
        AAS_ShowDebugLine(origin - arm, origin + arm, color);
    }
}

void AAS_ShowArrow(Vec3 start, Vec3 end, int lineColor, int headColor) {
    const Vec3 direction = Normalized(end - start);
    // The cross product with the up vector shrinks to nothing as the arrow nears vertical, which
    // would fold the head into the shaft, so a fixed side is used there. An arrow along +x gets
    // barbs that start 6 units back and 6 to either side of its tip.
    const Vec3 side = B_AbsFloat(direction.z) > kNearlyVertical ? Vec3{1, 0, 0} : Cross(direction, kVecUp);
    AAS_ShowDebugLine(start, end, lineColor);
    for (const Vec3 barb : {side, -side}) AAS_ShowDebugLine(end + (barb - direction) * kArrowHeadSize, end, headColor);
}

void AAS_ShowFaceOutline(int face, int color, bool flip) {
    if (!aasWorld->faces.Holds(face)) return BotLib_Error("facenum %d out of range\n", face);
    if (polygons.full()) return;
    BotVector<Vec3> corners;
    for (const int edge : aasWorld->EdgesOf(aasWorld->faces[face])) corners.push_back(aasWorld->EdgeStart(edge));
    // Reversing the corners turns the polygon's winding, so that it faces the other way.
    if (flip) std::reverse(corners.begin(), corners.end());
    const int polygon = BotLib_Host().DebugPolygonCreate(color, static_cast<int>(corners.size()), corners.data());
    if (polygon) polygons.push_back(polygon);
}

void AAS_ShowAreaOutlines(int area, int color, bool groundFacesOnly) {
    if (!aasWorld->areas.Holds(area))
        return BotLib_Error("area %d out of range [0, %d]\n", area, aasWorld->areas.size());
    for (const int face : aasWorld->FacesOf(area)) {
        const AasFace& record = aasWorld->Face(face);
        if (groundFacesOnly && !(record.flags & (AAS_FACE_GROUND | AAS_FACE_LADDER))) continue;
        // Face numbers in an area's list may be negative, but the outline function wants a plain
        // index. The outline is flipped when the area is not on the face's front side.
        AAS_ShowFaceOutline(std::abs(face), color, record.frontArea != area);
    }
}

void AAS_DeleteShownLines() {
    for (const int line : lines) BotLib_Host().DebugLineDelete(line);
    lines.clear();
}

void AAS_DeleteShownPolygons() {
    for (const int polygon : polygons) BotLib_Host().DebugPolygonDelete(polygon);
    polygons.clear();
}

int BotLib_DebugProbe(const Vec3& point, int show, int area) {
    // Applies to turning the probe off as well: after a drawing at 5.0 seconds, calls before 5.1
    // change nothing and the picture stays.
    if (AAS_ClockSeconds() < nextProbeTime) return area;
    if (show || probeHasDrawn) {
        // This removes everything remembered, including shapes drawn by callers other than the
        // probe.
        AAS_DeleteShownLines();
        AAS_DeleteShownPolygons();
    }
    probeHasDrawn = show != 0;
    if (!show) return area;
    nextProbeTime = AAS_ClockSeconds() + kProbeInterval;

    if (area <= 0) {
        ShowAreasAround(point);
    } else if (aasWorld->IsArea(area)) {
        ShowFloorsAndLinks(area);
    }
    return area;
}
