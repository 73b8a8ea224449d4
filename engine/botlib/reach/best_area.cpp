/*
 * Finds an area for an origin and its box, along with the point to head for. A nearby open point
 * dropped to the floor is preferred; the areas that the box touches are only the fallback.
 */
#include "engine/botlib/reach/reachability.h"
#include "engine/botlib/reach/rule_helpers.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/world/area_links.h"

namespace {

constexpr int kSearchSteps = 5;
constexpr float kSearchSpacing = 4;
constexpr float kSigns[] = {-1, 0, 1};
constexpr float kDropLift = 0.25f;
constexpr float kDropDepth = 50;

/// The point itself, or one beside or above it that lies in an area.
std::optional<Vec3> OpenPointNear(Vec3 origin) {
    // Five heights and five radii, 4 units apart, cover 0 to 16 units. Height is the outer loop,
    // so a whole level is searched before a higher one, and nothing below the origin is tried.
    for (float height = 0; height < kSearchSteps; ++height) {
        for (float radius = 0; radius < kSearchSteps; ++radius) {
            for (const float x : kSigns) {
                for (const float y : kSigns) {
                    // Without a radius every direction names the centre, which one look settles.
                    if (radius == 0 && (x != 0 || y != 0)) continue;
                    const Vec3 point = origin + Vec3{radius * x, radius * y, height} * kSearchSpacing;
                    if (AAS_PointAreaNum(point)) return point;
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace

int AAS_BestReachableArea(Vec3 origin, const Bounds& box, Vec3& goalOrigin) {
    if (!AAS_WorldLoaded()) {
        BotLib_Error("AAS_BestReachableArea: aas not loaded\n");
        return 0;
    }
    if (const std::optional<Vec3> point = OpenPointNear(origin)) {
        const AasTrace drop = AAS_TraceDown(*point + kVecUp * kDropLift, kDropLift + kDropDepth, AAS_PRESENCE_CROUCH);
        goalOrigin = drop.endPosition;
        if (const int area = AAS_PointAreaNum(drop.startsInSolid ? *point : goalOrigin)) return area;
    }
    // Undoes what a failed drop may have written above.
    goalOrigin = origin;
    const TouchedAreas touched(box.Moved(origin));
    // An area that holds a player is preferred; otherwise the first touched one serves, or 0 if
    // there is none.
    if (const int area = touched.Find(AAS_AreaHoldsPlayer)) return area;
    return touched.empty() ? 0 : *touched.begin();
}
