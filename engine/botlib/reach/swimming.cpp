/*
 * Links two liquid areas that share a face under water. Pairs whose boxes lie too far apart are
 * turned away before any faces are compared, and the first shared face with liquid at its middle
 * gets the link.
 */
#include "abi/world/contents.h"
#include "engine/botlib/reach/rule_helpers.h"
#include "engine/botlib/reach/rules.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/measures.h"

namespace {

constexpr float kEndBeyondFace = 2;
constexpr float kSwimTime = 1;
/// A swimmer easily misses an area that is smaller.
constexpr float kSmallVolume = 800;
constexpr float kCostOfSmallArea = 200;

bool HasFace(int area, int signedFace) {
    const std::span<const int32_t> faces = aasWorld->FacesOf(area);
    // Two areas hold their shared face with opposite signs, so the signs are dropped.
    return std::any_of(faces.begin(), faces.end(), [=](int face) { return std::abs(face) == std::abs(signedFace); });
}

}  // namespace

bool AAS_LinkSwim(int from, int to) {
    if (!AAS_AreaIsLiquid(from) || !AAS_AreaIsLiquid(to) || AAS_AreaCrouchOnly(to)) return false;
    if (std::max({AAS_HorizontalGap(from, to), AAS_RiseBetween(from, to), AAS_RiseBetween(to, from)}) >
        kNeighbourMargin)
        return false;

    for (const int face : aasWorld->FacesOf(from)) {
        if (!HasFace(to, face)) continue;
        const Vec3 middle = AAS_FaceMidpoint(face);
        if (!(AAS_ContentsAtPoint(middle) & kMaskLiquid)) continue;
        // Comes to 1, or to 201 for a small area.
        const float time = kSwimTime + (AAS_AreaVolumeOf(to) < kSmallVolume ? kCostOfSmallArea : 0);
        // The inward normal points back into `from`, so subtracting it puts the end 2 units beyond
        // the face, on the side of `to`.
        const Vec3 end = middle - aasWorld->InwardPlane(face).normal * kEndBeyondFace;
        return AAS_AddLink({from, to, AAS_TRAVEL_SWIM, time, middle, end, std::abs(face)});
    }
    return false;
}
