/*
 * Exercises the table that holds avatar requests until they are fetched. Store fills a slot,
 * PickDue gathers the due requests for one picture into a batch and puts off their next try, and
 * Complete frees the slots of that batch. Times are passed in as nanoseconds, so the tests step
 * the clock themselves and never wait.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/webui/awesomium/avatar_requests.h"

namespace {

constexpr int64_t kMs = 1000000;

TEST(AvatarRequests, RequestsForOnePictureAreFetchedTogether) {
    auto table = std::make_unique<AvatarRequestTable>();
    ASSERT_TRUE(table->Store(1, "asset://steam/avatar/large/7?a=1", 0));
    // Letter case, query and fragment do not tell pictures apart, so this joins request 1, while
    // the small size below is another picture.
    ASSERT_TRUE(table->Store(2, "ASSET://steam/avatar/large/7#b", 0));
    ASSERT_TRUE(table->Store(3, "asset://steam/avatar/small/7", 0));
    AvatarRequestBatch batch;
    ASSERT_TRUE(table->PickDue(0, batch));
    EXPECT_EQ(batch.Url(), "asset://steam/avatar/large/7?a=1");
    EXPECT_EQ(batch.count, 2u);
    table->Complete(batch);
    EXPECT_EQ(batch.count, 2u);
    EXPECT_EQ(table->ActiveCount(), 1u);
}

TEST(AvatarRequests, AFailingFetchBacksOffAndATouchMakesItDueAtOnce) {
    auto table = std::make_unique<AvatarRequestTable>();
    ASSERT_TRUE(table->Store(1, "asset://steam/avatar/9", 0));
    AvatarRequestBatch batch;
    int64_t now = 0;
    for (const int64_t wait : {250, 500, 1000, 2000, 2000}) {
        ASSERT_TRUE(table->PickDue(now, batch));
        EXPECT_FALSE(table->PickDue(now + wait * kMs - 1, batch)) << wait;
        now += wait * kMs;
    }
    // The picks came at 0, 250, 750, 1750 and 3750 ms, so the next was due at 5750. The touch
    // makes it due at 5749 and puts the wait back to 250 ms.
    table->Touch("asset://steam/avatar/9?later", now - kMs);
    ASSERT_TRUE(table->PickDue(now - kMs, batch));
    EXPECT_FALSE(table->PickDue(now - kMs + 250 * kMs - 1, batch));
    EXPECT_TRUE(table->PickDue(now - kMs + 250 * kMs, batch));
}

TEST(AvatarRequests, RefusesA65thRequestAndUnfitAddresses) {
    auto table = std::make_unique<AvatarRequestTable>();
    for (int id = 1; id <= kAvatarRequestSlots; ++id)
        ASSERT_TRUE(table->Store(id, "asset://steam/avatar/" + std::to_string(id), 0));
    EXPECT_FALSE(table->Store(100, "asset://steam/avatar/100", 0));
    EXPECT_TRUE(table->Store(5, "asset://steam/avatar/again", 0)) << "a request stored again keeps its slot";
    EXPECT_FALSE(table->Store(101, "?query", 0));
    EXPECT_FALSE(table->Store(102, "asset://steam/avatar/\n1", 0));
    EXPECT_FALSE(table->Store(103, std::string(kAvatarUrlBytes, 'a'), 0));
    int32_t ids[kAvatarRequestSlots];
    // Storing id 5 again replaced its address instead of taking another slot, so the count is
    // still that of the slots.
    EXPECT_EQ(table->TakeAll(ids), kAvatarRequestSlots);
    EXPECT_EQ(table->ActiveCount(), 0u);
}

TEST(AvatarRequests, CompletesOnlySlotsThatStillHoldWhatWasPicked) {
    auto table = std::make_unique<AvatarRequestTable>();
    ASSERT_TRUE(table->Store(1, "asset://steam/avatar/1", 0));
    ASSERT_TRUE(table->Store(2, "asset://steam/avatar/1", 0));
    AvatarRequestBatch batch;
    ASSERT_TRUE(table->PickDue(0, batch));
    ASSERT_TRUE(table->Store(2, "asset://steam/avatar/2", 0)) << "the slot is reused meanwhile";
    // Request 2 now has another address, so Complete drops it from the batch and leaves it active.
    table->Complete(batch);
    ASSERT_EQ(batch.count, 1u);
    EXPECT_EQ(batch.members[0].requestId, 1);
    EXPECT_EQ(table->ActiveCount(), 1u);
}

}  // namespace
