#include <bit>
#include <cstring>

#include "renderer/common/scene/view.h"
#include "tests/support/renderer_scene/scene_test.h"

namespace {

/// The same values every run, spread over -range..range.
class Values {
public:
    float Next(float range) {
        state_ = state_ * 1664525u + 1013904223u;
        return (static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2 - 1) * range;
    }
    Vec3 NextVec(float range) { return {Next(range), Next(range), Next(range)}; }

private:
    uint32_t state_ = 12345;
};

/// A turned axis, scaled when `scale` is not 1.
Axis TurnedAxis(Values& values, float scale) {
    const Vec3 forward = Normalized(values.NextVec(1) + Vec3{0.1f, 0, 0});
    const Vec3 left = Normalized(Cross(Vec3{0, 0, 1}, forward) + Vec3{0, 0.001f, 0});
    return {forward * scale, left * scale, Cross(forward, left) * scale};
}

bool SameBits(const Matrix4& a, const Matrix4& b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; }

TEST(EntityOrientation, APlacedMatrixIsThePlacementTimesTheSpaceValueForValue) {
    Values values;
    const Matrix4 view = R_ViewMatrix({120, -40, 64}, TurnedAxis(values, 1));
    Matrix4 withNegativeZeros = kIdentityMatrix;
    withNegativeZeros[1] = -0.0f;
    withNegativeZeros[12] = -0.0f;
    for (const Matrix4& space : {view, kIdentityMatrix, withNegativeZeros}) {
        for (int i = 0; i < 200; ++i) {
            const Vec3 origin = i % 5 == 0 ? Vec3{-0.0f, 0, -0.0f} : values.NextVec(4096);
            const Axis axis = i % 7 == 0 ? kIdentityAxis : TurnedAxis(values, i % 3 == 0 ? 2.5f : 1);
            const Matrix4 placed = R_PlacedMatrix(origin, axis, space);
            EXPECT_TRUE(SameBits(placed, R_MultiplyMatrix4(R_PlacementMatrix(origin, axis), space))) << "case " << i;
        }
    }
}

}  // namespace
