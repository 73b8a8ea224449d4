/*
 * Checks the base library's arithmetic: trigonometry, angles, directions, random draws, sorting,
 * byte reading, checksums and the box tree. Results are compared with the C library, with fixed
 * values or with a plain calculation done in the test. Random input comes from seeded or
 * repeatable generators, and the box tree is held against a search through the whole list of
 * items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/bytes/byte_writer.h"
#include "base/bytes/hash.h"
#include "base/math/angles.h"
#include "base/math/axis.h"
#include "base/math/box_tree.h"
#include "base/math/directions.h"
#include "base/math/random.h"
#include "base/math/trig.h"
#include "base/sort.h"

namespace {

TEST(Trig, AgreesWithTheCLibrary) {
    for (double x = -40; x < 40; x += 0.0137) {
        ASSERT_NEAR(B_Sin(x), std::sin(x), 1e-7);
        ASSERT_NEAR(B_Cos(x), std::cos(x), 1e-7);
        // As x grows, the point (3 - x, x) passes through three quadrants: below the axis while x
        // is negative, then the first, then the second from x = 3 on.
        ASSERT_NEAR(B_ArcTan2(x, 3 - x), std::atan2(x, 3 - x), 1e-12);
        // The powers run from about 1e-7 to 1e7, so the ratio is compared, not the difference.
        ASSERT_NEAR(B_Pow(std::abs(x), x / 9) / std::pow(std::abs(x), x / 9), 1, 1e-12);
    }
    // An argument beyond -1 counts as -1, whose arc cosine is pi, instead of giving NaN.
    EXPECT_FLOAT_EQ(B_ArcCos(-1.5f), kPi);
}

TEST(QuickReciprocalSqrt, IsCloseButNotExactAndZeroStaysFinite) {
    for (const float value : {1e-6f, 0.5f, 1.0f, 2.0f, 3.0f, 1e6f}) {
        const float exact = 1 / std::sqrt(value);
        EXPECT_NEAR(B_QuickReciprocalSqrt(value) / exact, 1, 2e-3) << value;
    }
    // The rough result is part of the contract: an exact square root in its place would fail here.
    EXPECT_NE(B_QuickReciprocalSqrt(2), 1 / std::sqrt(2.0f));
    // Zero times infinity is NaN, which equals nothing, so this holds just for a finite result.
    EXPECT_EQ(0 * B_QuickReciprocalSqrt(0), 0);
}

TEST(Angles, WrapForAnyValue) {
    // A turn has 65536 steps: 359.99 degrees is step 65534.18, and step 65534 is 359.989013671875
    // degrees.
    EXPECT_EQ(B_QuantizeAngle(359.99f), 359.989013671875f);
    EXPECT_EQ(B_QuantizeAngle(-90), 270);
    EXPECT_EQ(B_AngleDelta(190, 0), -170);
    EXPECT_LE(std::abs(B_AngleDelta(1e30f, 0)), 180);
    // Goes the short way, 20 degrees up from 350, and does not wrap the result: halfway is 360,
    // not 0.
    EXPECT_EQ(B_InterpolateAngle(350, 10, 0.5f), 360);
    // C++ leaves the plain conversion of NaN to an integer undefined, so the function has to
    // settle on a value.
    EXPECT_EQ(B_FloatToInt(NAN), 0);
}

TEST(Angles, AxesAreRightHandedAndRoundTrip) {
    const Axis axis = B_AxisFromAngles({30, 200, 15});
    EXPECT_LT(Distance(Cross(axis[kAxisForward], axis[kAxisLeft]), axis[kAxisUp]), 1e-6);
    EXPECT_GT(axis[kAxisLeft].z, 0);
    // A direction says nothing of the roll about it, so the 15 degrees are lost and 0 is expected.
    EXPECT_LT(Length(B_AnglesDelta(B_VecToAngles(axis[kAxisForward]), {30, 200, 0})), 1e-3);
    EXPECT_LT(Distance(B_RotateAroundDirection(kVecUp, {1, 0, 2}, 90), {0, 1, 2}), 1e-6);
}

TEST(Angles, PerpendicularsAreUnitAndAtRightAnglesForEveryDirection) {
    // (1, 1, -1) is the direction whose coordinates, shuffled and one negated, give the direction back.
    const float third = 1 / std::sqrt(3.0f);
    const Vec3 directions[] = {kVecUp, {0, -1, 0}, {0.6f, 0, 0.8f}, {third, third, -third}, {-third, -third, third}};
    for (const Vec3 direction : directions) {
        Vec3 perpendicular;
        B_MakePerpendicular(perpendicular, direction);
        EXPECT_NEAR(Length(perpendicular), 1, 1e-5) << direction.x;
        EXPECT_NEAR(Dot(perpendicular, direction), 0, 1e-5) << direction.x;
        const auto [first, second] = B_MakeNormalBasis(direction);
        EXPECT_NEAR(Length(first), 1, 1e-5) << direction.x;
        EXPECT_NEAR(Length(second), 1, 1e-5) << direction.x;
        EXPECT_NEAR(Dot(first, direction), 0, 1e-5) << direction.x;
        EXPECT_NEAR(Dot(second, direction), 0, 1e-5) << direction.x;
        EXPECT_NEAR(Dot(first, second), 0, 1e-5) << direction.x;
    }
}

TEST(Directions, EachIsItsOwnNearest) {
    for (int index = 0; index < kDirectionCount; ++index) EXPECT_EQ(B_DirectionIndex(B_DirFromByte(index)), index);
    EXPECT_EQ(B_DirectionIndex(kVecUp), 5);
    // The index one past the last gives the zero vector rather than reading beyond the table.
    EXPECT_EQ(B_DirFromByte(kDirectionCount), kVecZero);
}

TEST(Random, HasAFixedSequence) {
    BG_SeedRand15(1);
    // The chat tests work this generator backwards to force a draw, so its sequence must not
    // change.
    for (const int draw : {41, 18467, 6334}) EXPECT_EQ(BG_Rand15(), draw);
}

TEST(Sort, OrdersAnyLengthAndSurvivesABadComparison) {
    for (int length = 0; length < 200; ++length) {
        std::vector<int> items(length);
        // With 20 possible values, the longer lists hold many duplicates.
        std::ranges::generate(items, [] { return BG_Rand15() % 20; });
        std::vector<int> expected = items;
        std::ranges::sort(expected);
        // A comparison that contradicts itself may leave any order, but the sort must end and lose
        // no item: the proper sort after it has to give exactly the expected list.
        BG_QuickSort(items, [](int, int) { return BG_Rand15() % 3 - 1; });
        BG_QuickSort(items, [](int a, int b) { return a - b; });
        ASSERT_EQ(items, expected);
    }
}

TEST(Bytes, AReadPastTheEndFailsForGood) {
    ByteWriter writer;
    writer.I32(-2);
    // Writes 4 bytes, "abc" and a terminator, so the data is 8 bytes long with the number before
    // it.
    writer.Text("abcdef", 4);
    ByteReader reader(writer.Data());
    // INT32_MAX records of 16 bytes overflow a 32-bit size. The slice fails, but the reader it
    // came from stays usable, as the reads below show.
    EXPECT_FALSE(reader.Slice(4, INT32_MAX, 16).Ok());
    EXPECT_FALSE(reader.Slice(-1, 1).Ok());
    EXPECT_EQ(reader.I32(), -2);
    EXPECT_EQ(reader.Text(4), "abc");
    EXPECT_TRUE(reader.Ok());
    EXPECT_EQ(reader.U8(), 0);
    // Going back to a valid position does not clear the failure.
    reader.Seek(0);
    EXPECT_FALSE(reader.Ok());
    EXPECT_EQ(B_Crc32(AsBytes("123456789")), 0xCBF43926);
}

// Long runs take the folding path and short ones the table, so a whole run must match its pieces.
TEST(Bytes, Crc32OfARunEqualsThatOfItsPieces) {
    std::vector<uint8_t> run(5000);
    for (uint8_t& byte : run) byte = static_cast<uint8_t>(BG_Rand15());
    // The lengths lie on both sides of 128 and of 144, 16 bytes further, where a block-wise path
    // can go wrong at its ends; the odd starts make the data unaligned.
    for (const size_t length : {0u, 127u, 128u, 129u, 143u, 144u, 1000u, 4093u, 5000u}) {
        for (const size_t start : {0u, 1u, 7u}) {
            const ByteSpan whole = ByteSpan(run).subspan(start, std::min(length, run.size() - start));
            uint32_t pieces = 0x12345678;
            // The checksum so far is handed to the next piece: a run of 127 bytes goes in as 61,
            // 61 and 5.
            for (size_t done = 0; done < whole.size(); done += 61)
                pieces = B_Crc32(whole.subspan(done, std::min<size_t>(61, whole.size() - done)), pieces);
            EXPECT_EQ(B_Crc32(whole, 0x12345678), pieces) << length << " from " << start;
        }
    }
    EXPECT_EQ(B_Crc32(std::vector<uint8_t>(1 << 20)), 0xA738EA1C);
}

// A box that a move crosses is one whose three slabs it is inside of at once; a box touched is one that overlaps.
TEST(BoxTree, FindsWhatAMoveCrossesAndWhatABoxTouches) {
    uint32_t seed = 3;
    const auto draw = [&](float scale) {
        return Vec3{B_SeededRandom(seed), B_SeededRandom(seed), B_SeededRandom(seed)} * scale;
    };
    std::vector<BoxTree::Item> items;
    for (int32_t id = 0; id < 300; ++id) {
        const Vec3 corner = draw(1000);
        // The kinds 1, 2 and 4 take turns by id, one bit to an item.
        items.push_back({{corner, corner + draw(60)}, id, 1 << (id % 3)});
    }
    const BoxTree tree(items);
    const auto sorted = [](std::vector<int32_t> ids) {
        std::ranges::sort(ids);
        return ids;
    };

    const Vec3 extents = {4, 4, 8};
    for (int move = 0; move < 200; ++move) {
        const Vec3 start = draw(1000);
        const Vec3 travel = draw(1200) - Splat(600);
        // Odd moves look for kind 1, even ones for 2 and 4 together.
        const int32_t mask = move % 2 ? 1 : 6;
        std::vector<int32_t> expected;
        for (const BoxTree::Item& item : items) {
            if (!(item.kinds & mask)) continue;
            float enter = 0, leave = 1;
            for (int axis = 0; axis < 3; ++axis) {
                // Growing the item by the extents lets the moving box be treated as a point. With
                // start 0, travel 100 and extent 4, an item from 10 to 20 is entered at 0.06 and
                // left at 0.24.
                const float low = (item.bounds.mins[axis] - extents[axis] - start[axis]) / travel[axis];
                const float high = (item.bounds.maxs[axis] + extents[axis] - start[axis]) / travel[axis];
                // Travel in the negative direction meets the high side first, hence the min and
                // max.
                enter = std::max(enter, std::min(low, high));
                leave = std::min(leave, std::max(low, high));
            }
            if (enter <= leave) expected.push_back(item.id);
        }
        std::vector<int32_t> found;
        const float reach = 1;
        tree.Along(start, travel, extents, mask, reach, [&](int32_t id) { found.push_back(id); });
        // The tree may report in any order, so the ids are sorted; an id reported twice would
        // still fail.
        EXPECT_EQ(sorted(found), expected) << "move " << move;
    }

    for (int query = 0; query < 200; ++query) {
        const Vec3 corner = draw(1000);
        const Bounds box = {corner, corner + draw(100)};
        std::vector<int32_t> expected;
        for (const BoxTree::Item& item : items) {
            if ((item.kinds & 5) && item.bounds.Overlaps(box)) expected.push_back(item.id);
        }
        std::vector<int32_t> found;
        tree.Touching(box, 5, [&](int32_t id) { found.push_back(id); });
        EXPECT_EQ(sorted(found), expected) << "box " << query;
    }

    // An id must lie from 0 to kMaxId; one outside on either side makes the constructor throw.
    EXPECT_THROW(BoxTree({{{}, BoxTree::kMaxId + 1}}), std::runtime_error);
    EXPECT_THROW(BoxTree({{{}, -1}}), std::runtime_error);
}

}  // namespace
