#include "renderer/common/shadows/caster_offset.h"

#include <algorithm>

#include "base/math/scalar.h"

namespace {

/// Of the bias, what every vertex moves, and what is added for a vertex that the light only grazes.
constexpr float kShareFacingLight = 0.25f;
constexpr float kShareAddedEdgeOn = 0.5f;

}  // namespace

CasterNormal R_PlaceCasterNormal(Vec3 localNormal, const Axis& axis) {
    Vec3 normal = B_VecFromLocal(localNormal, axis);
    const float length = B_VecNormalize(normal);
    return {normal, length};
}

std::optional<float> R_CasterVertexShift(const CasterNormal& normal, Vec3 light, float bias) {
    if (normal.length == 0 || B_VecNormalize(light) == 0) return std::nullopt;
    const float along = Dot(light, normal.unit);
    const float edgeOn = 1 - std::min(B_AbsFloat(along), 1.0f);
    const float shift = (kShareFacingLight + edgeOn * kShareAddedEdgeOn) * bias / normal.length;
    return along < 0 ? -shift : shift;
}
