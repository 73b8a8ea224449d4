/*
 * Lays a shotgun blast out as three rings on a plane `kWorldReach` ahead of the muzzle. The
 * plane's axes come from the aim direction, and one pellet index runs on through the ring table to
 * fill the result. Without a seed the pattern depends on nothing but the muzzle and the aim point.
 */
#include "game/shared/shotgun_pattern.h"

#include "base/math/axis.h"
#include "base/math/random.h"
#include "base/math/trig.h"
#include "game/shared/world_reach.h"

namespace {

/// Pellet i lies at the angle (i + `indexShift`) * `step` + `turn`, in radians.
struct PelletRing {
    int end;  ///< One past the ring's last pellet.
    float radius;
    int indexShift;
    float step;
    float turn;
    float jitter;  ///< As a share of the radius.
};

// The rings hold 6, 6 and 8 pellets. Pellet 0 lies at (0 - 20) * 60 = -1200 degrees, which is 240.
constexpr PelletRing kRings[] = {
    {kShotgunInnerPellets, 4000, -kShotgunPellets, kPi / 3, 0, 0.4f},
    {12, 8000, 0, kPi / 3, 30, 0.3f},
    {kShotgunPellets, 12000, 0, kPi / 4, 0, 0.2f},
};

}  // namespace

std::array<Vec3, kShotgunPellets> BG_ShotgunPelletEnds(Vec3 muzzle, Vec3 aimPoint, std::optional<uint32_t> seed) {
    const Vec3 forward = Normalized(aimPoint - muzzle);
    Vec3 right;
    B_MakePerpendicular(right, forward);
    const Vec3 up = Cross(forward, right);
    const Vec3 centre = muzzle + forward * kWorldReach;

    std::array<Vec3, kShotgunPellets> ends;
    int pellet = 0;
    for (const PelletRing& ring : kRings) {
        for (; pellet < ring.end; ++pellet) {
            SineCosine at = B_SinCos(static_cast<float>(pellet + ring.indexShift) * ring.step + ring.turn);
            if (seed) {
                // The cosine draws first; swapping the draws would change the pattern of a seed.
                at.cosine += ring.jitter * B_SeededCrandom(*seed);
                at.sine += ring.jitter * B_SeededCrandom(*seed);
            }
            ends[pellet] = centre + right * (at.cosine * ring.radius) + up * (at.sine * ring.radius);
        }
    }
    return ends;
}
