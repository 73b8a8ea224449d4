/*
 * Checks how light proxies are scored, how the best ones are picked and how many a surface may
 * use. The tests call three pure functions on literal values, so they need no device or shared
 * state.
 */
#include "renderer/rtx/draw/light_proxy_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(LightProxyScore, DarkOrUnseenProxiesScoreNothing) {
    const RtProxyScoreTerms lit{2.0f, 10.0f, 3.0f, 0.5f, 1.0f, 0.5f, 100.0f};
    // The factors come to 1.5 * 100 / 201, about 0.746.
    EXPECT_FLOAT_EQ(rtx_light_proxy_score(lit), 2.0f * 0.5f * 3.0f * 0.5f * 100.0f / 201.0f);
    for (int term = 0; term < 6; ++term) {
        RtProxyScoreTerms dark = lit;
        // The pointers are rebuilt on each pass because dark is a fresh copy, so exactly one term
        // is zero at a time.
        float* terms[] = {
            &dark.brightest_channel, &dark.reach, &dark.intensity, &dark.scale, &dark.facing, &dark.in_view};
        *terms[term] = 0;
        EXPECT_EQ(rtx_light_proxy_score(dark), 0.0f) << term;
    }
}

TEST(LightProxyPicks, BestFirstTiesToTheEarlierAndNothingThatScoresZero) {
    std::array<int, kRtMaxSceneProxies> picks{};
    const std::array<float, 5> scores = {1.0f, 3.0f, 3.0f, 0.0f, 9.0f};
    const std::array<uint8_t, 5> visible = {1, 1, 1, 1, 0};
    // Index 4 has the top score but is not visible and index 3 scores zero, which leaves three.
    // The tie at 3.0 between indices 1 and 2 goes to the lower index.
    ASSERT_EQ(rtx_pick_light_proxies(scores, visible, 16, picks), 3);
    EXPECT_EQ(picks[0], 1);
    EXPECT_EQ(picks[1], 2);
    EXPECT_EQ(picks[2], 0);
    EXPECT_EQ(rtx_pick_light_proxies(scores, visible, 1, picks), 1);
    EXPECT_EQ(rtx_pick_light_proxies(scores, visible, 0, picks), 0);

    std::vector<float> many(20);
    for (size_t i = 0; i < many.size(); ++i) many[i] = float(i + 1);
    const std::vector<uint8_t> all(20, 1);
    ASSERT_EQ(rtx_pick_light_proxies(many, all, 16, picks), 16);
    EXPECT_EQ(picks[0], 19);
    // Scores run from 1 to 20, so the sixteenth best is 5, held at index 4.
    EXPECT_EQ(picks[15], 4);
    // A limit above 16 is cut to 16.
    EXPECT_EQ(rtx_pick_light_proxies(many, all, 99, picks), 16);
}

TEST(LightProxyPicks, Limit) {
    EXPECT_EQ(rtx_surface_light_limit(false, 0), 16);
    EXPECT_EQ(rtx_surface_light_limit(true, 40), 16);
    // The fraction is dropped rather than rounded.
    EXPECT_EQ(rtx_surface_light_limit(true, 3.7f), 3);
    EXPECT_EQ(rtx_surface_light_limit(true, -2), 0);
}

}  // namespace
