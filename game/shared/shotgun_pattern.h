#pragma once

#include <array>
#include <optional>

#include "base/math/vec3.h"

constexpr int kShotgunPellets = 20;
/// The first pellets form the inner ring.
constexpr int kShotgunInnerPellets = 6;

/// Where each pellet of a blast would end if it met nothing. The server traces and the client draws the same pattern
/// from the `pos.trBase` and the `origin2` of an EV_SHOTGUN. With a seed the pellets stray a little, which is only
/// for show.
std::array<Vec3, kShotgunPellets> BG_ShotgunPelletEnds(Vec3 muzzle, Vec3 aimPoint, std::optional<uint32_t> seed = {});
