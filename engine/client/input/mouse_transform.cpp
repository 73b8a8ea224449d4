/*
 * Computes the retail profile's sensitivity and scaled motion from its arguments alone, without
 * shared state. Counts are normalized first, then acceleration and the cap adjust the sensitivity;
 * non-finite input falls back to 0 or a default.
 */
#include "engine/client/input/mouse_transform.h"

#include <algorithm>
#include <cmath>

#include "base/time_units.h"

namespace {

constexpr float kCentimetresPerInch = 2.54f;
constexpr float kDefaultPower = 2;

void Accelerate(MouseTransformResult& result, const MouseTransformParams& params) {
    result.rate =
        std::hypot(result.normalized.x, result.normalized.y) / static_cast<float>(std::max(params.frameMsec, 1));
    // In centimetres the rate is per second, so cl_mouseAccelOffset changes its unit along with
    // m_cpi.
    if (result.inCentimetres) result.rate *= kMsecPerSecond;

    const float excess = result.rate - std::max(FiniteOr(params.offset), 0.0f);
    if (excess > 0) {
        result.accelerationTerm = std::fabs(params.acceleration) * excess;
        result.exponent = std::max(FiniteOr(params.power, kDefaultPower) - 1, 0.0f);
        const float gain = FiniteOr(std::pow(result.accelerationTerm, result.exponent));
        // At sensitivity 2, acceleration 0.1, offset 5, power 2 and rate 15, the gain is 1:
        // sensitivity becomes 3, or 1 with acceleration -0.1.
        result.sensitivity += std::copysign(gain, params.acceleration);
    }
    // Reached only with acceleration on; a plain sensitivity is not capped.
    if (const float cap = FiniteOr(params.sensitivityCap); cap > 0)
        result.sensitivity = std::min(result.sensitivity, cap);
}

}  // namespace

MouseTransformResult CL_RetailMouseTransform(Vec2 counts, const MouseTransformParams& params) {
    const float base = FiniteOr(params.sensitivity);
    MouseTransformResult result = {};
    result.inCentimetres = FiniteOr(params.countsPerInch) > 0;
    const float unit = result.inCentimetres ? kCentimetresPerInch / params.countsPerInch : 1;
    result.normalized = {FiniteOr(counts.x) * unit, FiniteOr(counts.y) * unit};

    result.sensitivity = base;
    if (FiniteOr(params.acceleration) != 0) Accelerate(result, params);
    result.sensitivity = FiniteOr(result.sensitivity, base);

    result.scaled = {FiniteOr(result.sensitivity * result.normalized.x),
                     FiniteOr(result.sensitivity * result.normalized.y)};
    return result;
}
