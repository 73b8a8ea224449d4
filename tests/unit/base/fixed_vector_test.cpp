/*
 * Checks that a list of fixed capacity constructs, copies and destroys just the items it holds,
 * and that it refuses items once full. Tracked counts its living objects, and the fixture resets
 * the counts before a test and expects none alive after it. The plain tests cover the capacity
 * limit and lists of trivial items.
 */
#include "base/fixed_vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace {

/// Counts how many of it exist, and says which were copied from another.
struct Tracked {
    static inline int alive = 0;
    static inline int copies = 0;

    explicit Tracked(int v) : value(v) { ++alive; }
    // Declaring this leaves the type without a move constructor, so pushing a temporary counts as
    // a copy too.
    Tracked(const Tracked& other) : value(other.value) {
        ++alive;
        ++copies;
    }
    // Assignment changes neither count: no object begins or ends by it.
    Tracked& operator=(const Tracked& other) = default;
    ~Tracked() { --alive; }

    int value;
};

class FixedVectorOfTracked : public ::testing::Test {
protected:
    void SetUp() override { Tracked::alive = Tracked::copies = 0; }
    // Runs after the test's own lists are destroyed, so an item left behind by a destructor shows
    // here.
    void TearDown() override { EXPECT_EQ(Tracked::alive, 0); }
};

std::vector<int> Values(const auto& list) {
    std::vector<int> values;
    for (const auto& item : list) values.push_back(item.value);
    return values;
}

TEST_F(FixedVectorOfTracked, MakesAndDestroysOnlyTheItemsItHolds) {
    {
        FixedVector<Tracked, 100> list;
        EXPECT_EQ(Tracked::alive, 0);
        for (int i = 0; i < 5; ++i) list.push_back(Tracked(i));
        EXPECT_EQ(Tracked::alive, 5);
        list.pop_back();
        EXPECT_EQ(Tracked::alive, 4);
        // Takes 1 out of 0, 1, 2, 3; the items after it move down and keep their order.
        list.erase_at(1);
        EXPECT_EQ(Tracked::alive, 3);
        EXPECT_EQ(Values(list), (std::vector{0, 2, 3}));
        list.erase_at(2);
        EXPECT_EQ(Values(list), (std::vector{0, 2}));
        list.clear();
        EXPECT_EQ(Tracked::alive, 0);
        // Leaves one item in the list, so that the destructor has something to destroy.
        list.push_back(Tracked(7));
    }
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(FixedVectorOfTracked, CopiesOnlyTheItemsItHolds) {
    FixedVector<Tracked, 100> list;
    for (int i = 0; i < 3; ++i) list.push_back(Tracked(i));
    // Filling the list made copies as well, so the count starts again here.
    Tracked::copies = 0;

    FixedVector<Tracked, 100> copy = list;
    EXPECT_EQ(Tracked::copies, 3);
    EXPECT_EQ(Values(copy), Values(list));

    FixedVector<Tracked, 100> longer;
    for (int i = 0; i < 6; ++i) longer.push_back(Tracked(10 + i));
    longer = list;
    // Three lists of 3 items: the assignment must have destroyed the 3 that longer had beyond the
    // length of list.
    EXPECT_EQ(Tracked::alive, 9);
    EXPECT_EQ(Values(longer), (std::vector{0, 1, 2}));

    // Assigning a list to itself must not destroy the items before they are read.
    longer = longer;
    EXPECT_EQ(Values(longer), (std::vector{0, 1, 2}));
    longer = {};
    EXPECT_TRUE(longer.empty());
    EXPECT_EQ(Tracked::alive, 6);
}

TEST(FixedVector, RefusesItemsBeyondItsCapacity) {
    FixedVector<std::string, 2> list;
    EXPECT_TRUE(list.push_back("a"));
    EXPECT_TRUE(list.push_back("b"));
    EXPECT_TRUE(list.full());
    // A refused item leaves the size and the last item as they were.
    EXPECT_FALSE(list.push_back("c"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.back(), "b");
}

TEST(FixedVector, LargeListsCopyTheirItemsSmallOnesTheirWholeStorage) {
    static_assert(std::is_trivially_copyable_v<FixedVector<int, 4>>);
    static_assert(std::is_trivially_destructible_v<FixedVector<int, 1000>>);

    FixedVector<int, 1000> large;
    for (int i = 0; i < 10; ++i) large.push_back(i * i);
    const FixedVector<int, 1000> copy = large;
    ASSERT_EQ(copy.size(), 10u);
    for (size_t i = 0; i < copy.size(); ++i) EXPECT_EQ(copy[i], large[i]);

    FixedVector<int, 4> small;
    small.push_back(5);
    const FixedVector<int, 4> smallCopy = small;
    ASSERT_EQ(smallCopy.size(), 1u);
    EXPECT_EQ(smallCopy[0], 5);
}

}  // namespace
