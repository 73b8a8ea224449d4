/*
 * Plays out short team matches on a fake engine by moving the clock and the scores by hand, then
 * reads the match report it was sent. G_TrackLeadChange compares scores only when called, so it
 * has to follow each change of score at the time that should be recorded.
 */
#include "game/server/stats/match_report.h"

#include <gmock/gmock.h>

#include "game/server/module/extensions.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

using testing::HasSubstr;

TEST(MatchReport, FollowsTheLeadAndTheScorers) {
    FakeEngine engine;
    G_ForgetExtensions();
    G_ExtensionProbe();
    engine.Set("g_gametype", "3");
    const GameEntity& scorer = engine.AddPlayer(kTeamBlue).Entity();
    // The colour codes in the name must be gone from the report, which says Alice.
    engine.userinfos[0] = "\\name\\^1Al^7ice";

    G_TrackLeadChange();
    level.levelTime += 4000;
    level.teamScores[kTeamBlue] = 1;
    G_RecordScorer(scorer);
    G_TrackLeadChange();
    // The second point only widens blue's lead, so the last change stays at 4000. The length is
    // given in seconds, 9000 ms as 9, but the lead change in milliseconds.
    level.levelTime += 5000;
    level.teamScores[kTeamBlue] = 2;
    G_TrackLeadChange();
    G_StatsMatchReport(false, false, "Timelimit hit.");

    ASSERT_EQ(engine.documents.size(), 1u);
    const std::string& json = engine.documents[0].json;
    EXPECT_THAT(json, HasSubstr(R"("FIRST_SCORER":"Alice","FRAG_LIMIT":50,"GAME_LENGTH":9,"GAME_TYPE":"TDM")"));
    EXPECT_THAT(json, HasSubstr(R"("LAST_LEAD_CHANGE_TIME":4000,"LAST_SCORER":"Alice","LAST_TEAMSCORER":"none")"));
    EXPECT_THAT(json, HasSubstr(R"("TSCORE0":0,"TSCORE1":2})"));
}

TEST(MatchReport, ALeadTakenAtTheLevelStartStaysTheLastChange) {
    FakeEngine engine;
    G_ForgetExtensions();
    G_ExtensionProbe();
    engine.Set("g_gametype", "3");
    engine.AddPlayer(kTeamBlue);

    G_TrackLeadChange();
    // The clock has not moved, so the lead is taken at time 0. That 0 must count as a real time
    // and not as no change yet, or the later calls would overwrite it.
    level.teamScores[kTeamBlue] = 1;
    G_TrackLeadChange();
    for (int later = 0; later < 2; ++later) {
        level.levelTime += 4000;
        G_TrackLeadChange();
    }
    G_StatsMatchReport(false, false, "Timelimit hit.");

    ASSERT_EQ(engine.documents.size(), 1u);
    EXPECT_THAT(engine.documents[0].json, HasSubstr(R"("LAST_LEAD_CHANGE_TIME":0,)"));
}

}  // namespace
