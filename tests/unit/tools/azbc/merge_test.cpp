/*
 * Checks how zone boxes are merged, put in order and joined by portals, using hand-made boxes
 * whose volumes and areas can be worked out on paper. Leaf turns a box into a zone for the merge
 * and order tests. The portal tests skip contact detection: Hub writes the contact areas itself,
 * and generatePortals fills in the portals of its zones in place.
 */
#include "tools/azbc/map/portals.h"
#include "tools/azbc/map/reduction.h"
#include "tools/azbc/map/zone_order.h"

#include <gtest/gtest.h>

namespace azbc {
namespace {

// Boxes that touch are in contact, while the pair in the table with a gap of 72.5 - 64 = 8.5 is
// over this and must not merge.
constexpr float kTolerance = 8;

GeneratedZone Leaf(const Bounds& box, uint8_t flags = 0) {
    GeneratedZone leaf;
    leaf.zone.bounds = box;
    leaf.zone.flags = flags;
    leaf.volume = clampedVolume(box);
    return leaf;
}

/// The strict rows, then the budget rows; the first that lets the two merge.
std::optional<size_t> FirstMergingRow(const GeneratedZone& a, const GeneratedZone& b) {
    const std::optional<ZoneContact> contact = computeZoneContact(a.zone.bounds, b.zone.bounds, kTolerance);
    if (!contact) return std::nullopt;
    // The budget rows follow the strict ones in one list, so an index counts through both series.
    std::vector<MergeLimits> rows(std::begin(kStrictSeries), std::end(kStrictSeries));
    rows.insert(rows.end(), std::begin(kBudgetSeries), std::end(kBudgetSeries));
    for (size_t row = 0; row < rows.size(); ++row) {
        if (scoreZoneMerge(a, b, *contact, rows[row])) return row;
    }
    return std::nullopt;
}

TEST(ZoneMerge, EachPairMergesFromItsOwnRow) {
    const Bounds cube = {kVecZero, Splat(64)};
    GeneratedZone sparse = Leaf(cube.Moved({64, 0, 0}));
    GeneratedZone sparseToo = Leaf(cube);
    // Each cube holds 262144 and the box around both 524288; 2 * 104857.6 = 209715.2 is 0.4 of
    // that.
    sparse.volume = sparseToo.volume = 104857.6f;  // Their leaves fill two fifths of the box around both.
    const struct {
        const char* what;
        GeneratedZone a, b;
        std::optional<size_t> row;
    } cases[] = {
        {"equal cubes face to face", Leaf(cube), Leaf(cube.Moved({64, 0, 0})), 0},
        {"a cube beside a taller box", Leaf(cube), Leaf({{64, 0, 0}, {128, 64, 128}}), 5},
        {"leaves that fill little of their boxes", sparseToo, sparse, 6},
        {"a small cube inside a large one", Leaf({kVecZero, Splat(100)}), Leaf({Splat(20), Splat(30)}), 9},
        {"water beside air", Leaf(cube, kZoneUnderwater), Leaf(cube.Moved({64, 0, 0})), std::nullopt},
        {"too far apart", Leaf(cube), Leaf(cube.Moved({72.5f, 0, 0})), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstMergingRow(c.a, c.b), c.row) << c.what;

    const auto contact = computeZoneContact(cube, cube.Moved({64, 0, 0}), kTolerance);
    EXPECT_EQ(scoreZoneMerge(Leaf(cube), Leaf(cube.Moved({64, 0, 0})), *contact, kStrictSeries[0]), 3);
}

// The pair is the cube and the taller box whose first row is 5 above; together they fill 786432 of
// 1048576, three quarters. Two zones are within a budget of 2 and stay apart, while a budget of 1
// brings in the looser rows.
TEST(ZoneMerge, LooseRowsWaitForABudgetThatIsExceeded) {
    const auto reduced = [](size_t budget) {
        ZoneGraph graph({Leaf({kVecZero, Splat(64)}), Leaf({{64, 0, 0}, {128, 64, 128}})});
        reduceZones(graph, budget);
        return graph.zones.size();
    };
    EXPECT_EQ(reduced(2), 2u);
    EXPECT_EQ(reduced(1), 1u);
}

TEST(ZoneOrder, GroupsComeOutInTheOrderOfTheirKeyTexts) {
    const auto zone = [](int32_t area, EnvironmentPreset preset, MaterialClass material, float x) {
        GeneratedZone generated = Leaf({{x, 0, 0}, {x + 64, 64, 64}});
        generated.area = area;
        generated.zone.preset = preset;
        generated.zone.material = material;
        return generated;
    };
    // Keys are compared as text, where '-' comes before the digits and '0' before ':'. Area 10
    // therefore goes ahead of area 1, as "10:" against "1:" is settled at the second character.
    const std::vector<GeneratedZone> zones = {
        zone(1, kPresetSmallRoom, kMaterialUnknown, 0), zone(10, kPresetSmallRoom, kMaterialUnknown, 100),
        zone(0, kPresetRoom, kMaterialNeutral, 200),    zone(-1, kPresetHall, kMaterialStone, 300),
        zone(0, kPresetRoom, kMaterialNeutral, 1000),
    };
    EXPECT_EQ(zoneGroupKey(zones[3]), "-1:4:2");

    const std::vector<GeneratedZone> groups = groupCandidatesByKey(zones);
    std::vector<std::string> keys;
    for (const GeneratedZone& group : groups) keys.push_back(zoneGroupKey(group));
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].zone.bounds, zones[3].zone.bounds);
    // Zones 2 and 4 share a key though they lie apart, so the group's box runs from 200 to 1000 +
    // 64 = 1064.
    EXPECT_EQ(groups[1].zone.bounds, (Bounds{{200, 0, 0}, {1064, 64, 64}}));
    EXPECT_EQ(groups[2].zone.bounds, zones[1].zone.bounds);
    EXPECT_EQ(groups[3].zone.bounds, zones[0].zone.bounds);
}

TEST(ZoneOrder, SmallerFirstThenByCornerThenAsTheyCame) {
    const std::vector<GeneratedZone> zones = {
        Leaf({kVecZero, {64, 64, 1}}), Leaf({kVecZero, {64, 64, 0.5f}}), Leaf({{-8, 0, 0}, {56, 64, 1}}),
        Leaf({kVecZero, {64, 64, 2}}), Leaf({kVecZero, {64, 64, 1}}),
    };
    const auto less = [&](size_t a, size_t b) { return zoneOrderLess(zones, a, b); };
    // Zone 1 is half a unit thick, a plain product of 2048 against 4096, yet zone 0 goes first.
    // The two have to tie, the thin side counting as a whole unit, and the lower index then
    // decides.
    EXPECT_TRUE(less(0, 1));
    EXPECT_TRUE(less(0, 4));
    EXPECT_FALSE(less(4, 0));
    EXPECT_TRUE(less(2, 0));
    EXPECT_TRUE(less(1, 3));
    EXPECT_FALSE(less(0, 0));
}

/// Zones that all face one another with `face`, and the contact of the first with each other one.
struct Hub {
    std::vector<ZoneRecord> zones;
    ContactMaps contacts;

    Hub(const Bounds& box, std::span<const double> areas) : zones(areas.size() + 1), contacts(areas.size() + 1) {
        for (ZoneRecord& zone : zones) zone.bounds = box;
        for (size_t i = 0; i < areas.size(); ++i) {
            ZoneContact contact = {{areas[i], 0, 0}, {{0, 0, 0}, {0, 1, 1}}};
            contacts[0][i + 1] = contacts[i + 1][0] = contact;
        }
    }
};

TEST(ZonePortals, AreTunedByTheShareOfTheFaceThatIsOpen) {
    const Bounds cube = {kVecZero, Splat(64)};
    // The distances fit 1.5 * sqrt(area), held to 64..512: 4096 gives 96, 16 gives 6 and is raised
    // to 64, 1e6 gives 1500 and is cut to 512. The greatest blend fits 0.15 + 0.4 * openness, so
    // 0.046875 gives 0.16875.
    const struct {
        Bounds box;
        double area;
        float openness, blendDistance, maxBlend;
        BlendCurve curve;
    } cases[] = {
        {cube, 4096, 1, 96, 0.55f, kCurveEaseOut},
        {cube, 2048, 0.5f, 67.882251f, 0.35f, kCurveSmooth},
        {{kVecZero, Splat(4)}, 16, 1, 64, 0.55f, kCurveEaseOut},
        {{kVecZero, Splat(1000)}, 1e6, 1, 512, 0.55f, kCurveEaseOut},
        {{kVecZero, {8, 512, 256}}, 64 * 96, 0.046875f, 117.57551f, 0.16875f, kCurveEaseIn},
    };
    for (const auto& c : cases) {
        Hub hub(c.box, std::array{c.area});
        generatePortals(hub.zones, hub.contacts);
        ASSERT_EQ(hub.zones[0].portals.size(), 1u) << c.area;
        const PortalRecord& portal = hub.zones[0].portals[0];
        EXPECT_EQ(portal.targetZone, 1u);
        EXPECT_FLOAT_EQ(portal.openness, c.openness) << c.area;
        EXPECT_FLOAT_EQ(portal.blendDistance, c.blendDistance) << c.area;
        EXPECT_FLOAT_EQ(portal.maximumBlend, c.maxBlend) << c.area;
        EXPECT_EQ(portal.minimumBlend, 0.02f);
        EXPECT_EQ(portal.blendCurve, c.curve) << c.area;
        EXPECT_EQ(hub.zones[1].portals.at(0).targetZone, 0u);
        EXPECT_EQ(hub.zones[1].portals[0].bounds, portal.bounds);
    }

    // 163 of 4096 is a share of about 0.0398 and gets no portal, though an area of 16 on the
    // smallest cube did: the share decides, not the area.
    Hub narrow(cube, std::array{163.0});
    generatePortals(narrow.zones, narrow.contacts);
    EXPECT_TRUE(narrow.zones[0].portals.empty());
}

TEST(ZonePortals, GoToTheWidestOpeningsWhileBothSidesHaveRoom) {
    std::vector<double> areas;
    // Even the smallest area, 300 of 4096, is a share of 0.073, more than the 0.046875 that earned
    // a portal above. Zones 1 to 4 therefore lose out to the limit on portals alone.
    for (int k = 1; k <= 20; ++k) areas.push_back(200 + 100 * k);
    Hub hub({kVecZero, Splat(64)}, areas);
    generatePortals(hub.zones, hub.contacts);

    ASSERT_EQ(hub.zones[0].portals.size(), kMaxAudioZonePortals);
    EXPECT_EQ(hub.zones[0].portals.front().targetZone, 20u);
    EXPECT_EQ(hub.zones[0].portals.back().targetZone, 5u);
    for (size_t k = 1; k <= 20; ++k) EXPECT_EQ(hub.zones[k].portals.size(), k >= 5 ? 1u : 0u) << k;
}

}  // namespace
}  // namespace azbc
