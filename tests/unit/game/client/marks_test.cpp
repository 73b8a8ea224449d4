#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <tuple>

#include "game/client/effects/marks.h"
#include "game/client/state/state.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

constexpr size_t kPoolSize = 256;
constexpr int kLifetime = 10000;
/// Impacts lie this far apart along x, so that a drawn polygon tells which impact it belongs to.
constexpr float kImpactSpacing = 1000;

/// How many fragments the world gives the next impact, each the whole square.
int fragmentsPerImpact = 1;

int SplitIntoFragments(int count, const Vec3* points, const Vec3&, int, Vec3* out, int, DecalFragment* fragments) {
    for (int i = 0; i < fragmentsPerImpact; ++i) {
        std::copy_n(points, count, out + i * count);
        fragments[i] = {i * count, count};
    }
    return fragmentsPerImpact;
}

class Marks : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetCvar("cg_impactMarkTime", std::to_string(kLifetime));
        engine.Start();
        engine.imports.MarkDecalFragments = SplitIntoFragments;
        CG_ResetMarkPool();
    }

    /// One impact of `polygons` fragments at the current time, and what a full pool must then have given up.
    void Impact(int id, int polygons) {
        fragmentsPerImpact = polygons;
        CG_ImpactMark({.shader = 1,
                       .origin = {id * kImpactSpacing, 0, 0},
                       .direction = {0, 0, 1},
                       .radius = 1,
                       .life = MarkLife::kFadesColour});
        for (int i = 0; i < polygons; ++i) {
            if (expected.size() == kPoolSize) {
                const int oldestTime = expected.front().time;
                while (!expected.empty() && expected.front().time == oldestTime) expected.pop_front();
            }
            expected.push_back({id, cg.time});
        }
    }

    /// The impact of each polygon drawn, in drawing order.
    std::vector<int> Drawn() {
        engine.record.polygons.clear();
        CG_DrawMarkPolys();
        std::vector<int> ids;
        for (const FakeClientEngine::Polygon& polygon : engine.record.polygons)
            ids.push_back(static_cast<int>(std::lround(polygon.vertices.front().position.x / kImpactSpacing)));
        return ids;
    }

    std::vector<int> Expected() const {
        std::vector<int> ids;
        for (const Made& made : expected) ids.push_back(made.id);
        return ids;
    }

    struct Made {
        int id;
        int time;
    };

    FakeClientEngine engine;
    std::deque<Made> expected;
};

TEST_F(Marks, AFullPoolGivesUpItsOldestImpactWholeAsTheRingWrapsAgainAndAgain) {
    cg.time = 20000;
    // Impacts of one to five polygons, so that they come to straddle the end of the ring.
    for (int id = 0; id < 700; ++id) {
        Impact(id, 1 + id % 5);
        cg.time += 1;
        if (id % 37 == 0) {
            ASSERT_EQ(Drawn(), Expected()) << "after impact " << id;
        }
    }
    EXPECT_EQ(Drawn(), Expected());
    // Several impacts of one frame are one impact to a full pool.
    for (int id = 700; id < 800; ++id) Impact(id, 2);
    EXPECT_EQ(Drawn(), Expected());
}

TEST_F(Marks, MarksLeaveWhenTheirTimeIsUpWhateverTheOrderTheyWereMadeIn) {
    cg.time = 50000;
    for (int id = 0; id < 150; ++id, cg.time += 10) Impact(id, 1);
    // A clock that ran back leaves the newest marks to expire first; the older ones keep their order.
    cg.time = 40000;
    for (int id = 150; id < 250; ++id, cg.time += 10) Impact(id, 1);
    cg.time = 40000 + kLifetime + 505;
    std::erase_if(expected, [](const Made& made) { return made.time < cg.time - kLifetime; });
    ASSERT_EQ(expected.size(), 199u);
    EXPECT_EQ(Drawn(), Expected());
    // A shorter lifetime takes the oldest at once, and a full pool still gives up the oldest that are left.
    engine.SetCvar("cg_impactMarkTime", "5000");
    engine.Step();
    cg.time = 51000 + 5000;
    std::erase_if(expected, [](const Made& made) { return made.time < cg.time - 5000; });
    EXPECT_EQ(Drawn(), Expected());
    for (int id = 250; id < 600; ++id, ++cg.time) Impact(id, 1 + id % 3);
    EXPECT_EQ(Drawn(), Expected());

    // A new level starts with an empty pool, and fills all of it again.
    CG_ResetMarkPool();
    expected.clear();
    EXPECT_TRUE(Drawn().empty());
    for (int id = 600; id < 900; ++id, ++cg.time) Impact(id, 1);
    EXPECT_EQ(Drawn().size(), kPoolSize);
    EXPECT_EQ(Drawn(), Expected());
}

}  // namespace

namespace {

/// One mark made at `made`, and the first vertex of what is drawn of it at `now`; none when nothing is drawn.
std::optional<ByteColor> DrawnColourOf(FakeClientEngine& engine, ImpactMark mark, int made, int now) {
    CG_ResetMarkPool();
    fragmentsPerImpact = 1;
    cg.time = made;
    engine.record.polygons.clear();
    CG_ImpactMark(mark);
    cg.time = now;
    CG_DrawMarkPolys();
    if (engine.record.polygons.empty()) return std::nullopt;
    return engine.record.polygons.back().vertices.front().color;
}

TEST_F(Marks, PlasmaGlowsOutAndEveryMarkFadesInItsLastSecond) {
    const ImpactMark plain = {.shader = 1, .direction = {0, 0, 1}, .radius = 4, .life = MarkLife::kFadesColour};
    ImpactMark plasma = plain;
    plasma.shader = cgs.media.plasmaMark;
    ImpactMark seeThrough = plain;
    seeThrough.life = MarkLife::kFadesAlpha;
    constexpr int kMade = 30000;
    const struct {
        const char* what;
        const ImpactMark& mark;
        int age;
        ByteColor colour;
    } cases[] = {
        {"plasma, new", plasma, 0, {255, 255, 255, 255}},
        {"plasma, dimming", plasma, 2000, {150, 150, 150, 255}},
        {"plasma, burnt out", plasma, 3000, {0, 0, 0, 255}},
        // A plasma mark that went dark does not light up again as it fades.
        {"plasma, last second", plasma, kLifetime - 500, {0, 0, 0, 255}},
        {"plain, before the fade", plain, kLifetime - 1000, {255, 255, 255, 255}},
        {"plain, last second", plain, kLifetime - 500, {127, 127, 127, 255}},
        {"alpha, last second", seeThrough, kLifetime - 500, {255, 255, 255, 127}},
        {"plain, at its end", plain, kLifetime, {0, 0, 0, 255}},
    };
    for (const auto& c : cases) {
        const std::optional<ByteColor> drawn = DrawnColourOf(engine, c.mark, kMade, kMade + c.age);
        ASSERT_TRUE(drawn) << c.what;
        EXPECT_EQ(std::tie(drawn->r, drawn->g, drawn->b, drawn->a),
                  std::tie(c.colour.r, c.colour.g, c.colour.b, c.colour.a))
            << c.what;
    }
    EXPECT_FALSE(DrawnColourOf(engine, plain, kMade, kMade + kLifetime + 1)) << "a mark past its time";
}

TEST_F(Marks, WithoutALifetimeOnlyTheOneFrameMarksAreMade) {
    engine.SetCvar("cg_impactMarkTime", "0");
    engine.Step();
    ImpactMark mark = {.shader = 1, .direction = {0, 0, 1}, .radius = 4, .life = MarkLife::kFadesColour};
    EXPECT_FALSE(DrawnColourOf(engine, mark, 1000, 1000));
    mark.life = MarkLife::kOneFrame;
    engine.record.polygons.clear();
    CG_ImpactMark(mark);
    EXPECT_EQ(engine.record.polygons.size(), 1u);
}

}  // namespace
