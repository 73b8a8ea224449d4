/*
 * Holds the renderer's entity orientation and box culling to the plain sums they must equal.
 * Matrices are compared bit for bit with a full matrix product, and a box's cull result with that
 * of its eight corners placed one by one. The culling tests work through the global frontEnd: a
 * rendered scene fills its view, and each test sets frontEnd.orientation before asking, because
 * the corner check places the box by that same orientation.
 */
#include <bit>
#include <cstring>

#include "renderer/common/scene/culling.h"
#include "renderer/common/scene/view.h"
#include "tests/support/renderer_scene/scene_test.h"

namespace {

/// The same values every run, spread over -range..range.
class Values {
public:
    float Next(float range) {
        // The upper 24 bits fit a float exactly, so the quotient lies in [0, 1) and the result in
        // [-range, range). With a range of 10, shifted bits of 0 give -10 and 1 << 23 gives 0.
        state_ = state_ * 1664525u + 1013904223u;
        return (static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24) * 2 - 1) * range;
    }
    // Braces evaluate from left to right, so x, y and z take successive values under any compiler.
    Vec3 NextVec(float range) { return {Next(range), Next(range), Next(range)}; }

private:
    uint32_t state_ = 12345;
};

/// A turned axis, scaled when `scale` is not 1.
Axis TurnedAxis(Values& values, float scale) {
    const Vec3 forward = Normalized(values.NextVec(1) + Vec3{0.1f, 0, 0});
    // When forward points along z the cross product is zero, and the small y term still leaves a
    // length to normalize. It also tilts left slightly, so the axes are in general not exactly
    // perpendicular.
    const Vec3 left = Normalized(Cross(Vec3{0, 0, 1}, forward) + Vec3{0, 0.001f, 0});
    return {forward * scale, left * scale, Cross(forward, left) * scale};
}

// Bytes are compared because == would accept -0.0f for 0.0f.
bool SameBits(const Matrix4& a, const Matrix4& b) { return std::memcmp(a.data(), b.data(), sizeof a) == 0; }

TEST(EntityOrientation, APlacedMatrixIsThePlacementTimesTheSpaceValueForValue) {
    Values values;
    const Matrix4 view = R_ViewMatrix({120, -40, 64}, TurnedAxis(values, 1));
    Matrix4 withNegativeZeros = kIdentityMatrix;
    // This matrix equals the identity under == but not in its bits, so a shortcut that took it for
    // the identity could get the sign of a zero wrong.
    withNegativeZeros[1] = -0.0f;
    withNegativeZeros[12] = -0.0f;
    for (const Matrix4& space : {view, kIdentityMatrix, withNegativeZeros}) {
        for (int i = 0; i < 200; ++i) {
            // Every fifth origin is a zero with negative parts and every seventh axis the
            // identity, so the two meet at multiples of 35.
            const Vec3 origin = i % 5 == 0 ? Vec3{-0.0f, 0, -0.0f} : values.NextVec(4096);
            const Axis axis = i % 7 == 0 ? kIdentityAxis : TurnedAxis(values, i % 3 == 0 ? 2.5f : 1);
            const Matrix4 placed = R_PlacedMatrix(origin, axis, space);
            EXPECT_TRUE(SameBits(placed, R_MultiplyMatrix4(R_PlacementMatrix(origin, axis), space))) << "case " << i;
        }
    }
}

TEST(EntityOrientation, AModelSeesTheEyeInItsOwnUnitsAndOtherKindsTakeTheWorlds) {
    Values values;
    ViewSetup view{};
    view.origin = {300, -200, 90};
    view.world.modelView = R_ViewMatrix(view.origin, TurnedAxis(values, 1));
    const Vec3 origin = {40, 20, -8};
    const Axis turned = TurnedAxis(values, 1);
    // The doubled axes below expect this same value, so their length has to be divided out: an
    // offset of 10 along an axis of length 2 measures 20, then 10 again.
    const Vec3 eye = B_VecRotate(view.origin - origin, turned);
    const Axis mirrored = {turned[0], -turned[1], turned[2]};
    const struct {
        Axis axis;
        bool scaled;
        Vec3 viewOrigin;
    } cases[] = {
        {turned, false, eye},
        {mirrored, false, B_VecRotate(view.origin - origin, mirrored)},
        // Twice as large: the eye is half as far in the model's own units.
        {{turned[0] * 2, turned[1] * 2, turned[2] * 2}, true, eye},
        {{Vec3{}, turned[1], turned[2]}, true, Vec3{}},  // no length to measure by
    };
    for (const auto& [axis, scaled, viewOrigin] : cases) {
        const refEntity entity{.reType = kRefModel, .axis = axis, .axesScaled = scaled, .origin = origin};
        const ViewOrientation orientation = R_OrientEntityForView(entity, view);
        EXPECT_EQ(orientation.origin, origin);
        EXPECT_EQ(orientation.axis, axis);
        EXPECT_THAT(orientation.viewOrigin, IsNear(viewOrigin));
        EXPECT_TRUE(
            SameBits(orientation.modelView, R_MultiplyMatrix4(R_PlacementMatrix(origin, axis), view.world.modelView)));
    }
    // This differs from both view.origin and the entity's origin, so the checks below show which
    // of the three a sprite takes.
    view.world.origin = {1, 2, 3};
    const ViewOrientation sprite = R_OrientEntityForView({.reType = kRefSprite, .origin = origin}, view);
    EXPECT_EQ(sprite.origin, view.world.origin);
    EXPECT_TRUE(SameBits(sprite.modelView, view.world.modelView));
}

class EntityBoxCull : public SceneTest {
protected:
    void SetUp() override {
        Load();
        Render(CameraAt({0, 0, 0}, {10, 30, 5}));
    }

    /// What the view's sides answer for the box's corners placed one by one.
    static CullResult CornerByCorner(const Bounds& box) {
        std::array<Vec3, kBoxCorners> corners;
        for (int i = 0; i < kBoxCorners; ++i) corners[i] = frontEnd.orientation.ToWorld(box.Corner(i));
        return R_CullPoints(corners, frontEnd.view.SidePlanes());
    }
};

TEST_F(EntityBoxCull, AnswersAsTheBoxsCornersDoOneByOne) {
    Values values;
    // Indexed by CullResult, so its values must be 0, 1 and 2.
    std::array<int, 3> answers = {};
    for (int i = 0; i < 3000; ++i) {
        const bool world = i % 4 == 0;
        frontEnd.orientation =
            world ? frontEnd.view.world : ViewOrientation{values.NextVec(600), TurnedAxis(values, i % 3 ? 1 : 1.7f)};
        const Vec3 center = values.NextVec(400);
        // Abs keeps mins at or below maxs. The cases in world space have an even i, so they all
        // use the larger reach.
        const Vec3 reach = Abs(values.NextVec(i % 2 ? 40 : 300));
        const Bounds box = {center - reach, center + reach};
        const CullResult answer = R_CullEntityBox(box);
        EXPECT_EQ(answer, CornerByCorner(box)) << "case " << i;
        ++answers[answer];
    }
    // Every answer was met often enough for the comparison to mean something.
    for (const int count : answers) EXPECT_GT(count, 100);
}

TEST_F(EntityBoxCull, ACornerOnASideIsNotInFrontOfItAndOneSideMissedIsEnough) {
    frontEnd.orientation = frontEnd.view.world;
    // The first three sides bound the region where x, y and z are above 0. The fourth, x above
    // -1000, has every box below in front of it and so never decides.
    frontEnd.view.frustum[0] = B_MakePlane({1, 0, 0}, 0);
    frontEnd.view.frustum[1] = B_MakePlane({0, 1, 0}, 0);
    frontEnd.view.frustum[2] = B_MakePlane({0, 0, 1}, 0);
    frontEnd.view.frustum[3] = B_MakePlane({1, 0, 0}, -1000);
    const struct {
        Bounds box;
        CullResult answer;
    } cases[] = {
        {{{-8, 1, 1}, {0, 2, 2}}, kCullOutside},  // its high side lies on the first side
        {{{-8, 1, 1}, {0.5f, 2, 2}}, kCullClipped},
        {{{1, 1, 1}, {2, 2, 2}}, kCullInside},
        {{{-1, 1, -5}, {1, 2, -4}}, kCullOutside},  // across the first side, wholly behind the third
    };
    for (const auto& [box, answer] : cases) {
        EXPECT_EQ(R_CullEntityBox(box), answer) << box.mins.x << " " << box.maxs.x;
        EXPECT_EQ(CornerByCorner(box), answer);
    }
    // With culling off, even the box that lay outside is reported as clipped, which neither drops
    // it nor claims that it is wholly in view.
    SetCvar("r_nocull", "1");
    EXPECT_EQ(R_CullEntityBox(cases[0].box), kCullClipped);
}

}  // namespace
