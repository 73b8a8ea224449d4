/*
 * Keeps a limited number of coloured polygons that are created, changed and deleted by number, and
 * hands those in use to a drawer. A line is stored as a thin polygon with four corners. Number 0
 * is never filled, so creation can return it for failure. Until SV_ResetDebugPolygons sets a
 * capacity there is no room for any.
 */
#include "engine/server/bots/debug_polygons.h"

#include <algorithm>
#include <vector>

#include "abi/bot/botlib_api.h"
#include "engine/common/error.h"
#include "engine/server/server.h"

namespace {

constexpr int kMaxPolygonPoints = 128;
constexpr float kLineHalfWidth = 2;
/// A line whose direction is steeper than this has no side to speak of.
constexpr float kVerticalLimit = 0.99f;

struct BotDebugPolygon {
    int inUse;
    int color;
    int pointCount;
    Vec3 points[kMaxPolygonPoints];
};

std::vector<BotDebugPolygon> polygons;

void Fill(int number, int color, int pointCount, const Vec3* points) {
    // This also swallows the 0 of a failed creation when it is passed on to SV_ShowDebugLine.
    if (number == 0 || !B_InRange(number, std::ssize(polygons))) return;
    BotDebugPolygon& polygon = polygons[static_cast<size_t>(number)];
    polygon.inUse = true;
    polygon.color = color;
    polygon.pointCount = std::clamp(pointCount, 0, kMaxPolygonPoints);
    // With a count of 0 nothing is read, so `points` may be null then, as it is for a new line.
    std::copy_n(points, polygon.pointCount, polygon.points);
}

}  // namespace

void SV_ResetDebugPolygons(int capacity) {
    if (capacity < 0 || static_cast<size_t>(capacity) > INT32_MAX / sizeof(BotDebugPolygon)) {
        Com_RaiseError(kErrorFatal, "SV_AllocByteCount: allocation size overflow");
    }
    polygons.assign(static_cast<size_t>(capacity), {});
}

int SV_CreateDebugPolygon(int color, int pointCount, const Vec3* points) {
    // Starts at 1, so a capacity of 2 holds one polygon.
    for (int number = 1; number < std::ssize(polygons); ++number) {
        if (polygons[static_cast<size_t>(number)].inUse) continue;
        Fill(number, color, pointCount, points);
        return number;
    }
    return 0;
}

void SV_DeleteDebugPolygon(int number) {
    if (B_InRange(number, std::ssize(polygons))) polygons[static_cast<size_t>(number)].inUse = false;
}

void SV_ShowDebugLine(int number, const Vec3& start, const Vec3& end, int color) {
    const Vec3 direction = Normalized(end - start);
    // A steep line is nearly parallel to kVecUp, and their cross product is too short to give a
    // direction. A line along x gets (0, -1, 0), so it spreads 2 units to each side.
    const Vec3 across = B_AbsFloat(direction.z) > kVerticalLimit ? Vec3{1, 0, 0} : Normalized(Cross(direction, kVecUp));
    const Vec3 side = across * kLineHalfWidth;
    // In order around the outline; with the last two swapped the edges would cross.
    const Vec3 corners[] = {start + side, start - side, end - side, end + side};
    Fill(number, color, std::size(corners), corners);
}

void SV_DrawBotDebugPolygons(DebugPolygonDrawer draw) {
    // Called before the walk, so polygons that the library changes during it are drawn in the same
    // pass.
    if (SV_BotLibrary()) SV_BotLibrary()->DebugViewCall(0, nullptr, nullptr, nullptr);
    for (const BotDebugPolygon& polygon : polygons) {
        if (polygon.inUse) draw(polygon.color, polygon.pointCount, polygon.points[0].data());
    }
}
