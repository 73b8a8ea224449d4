/*
 * Feeds built strings to the readers and writers of factory definitions, arena blocks and map pool
 * lines, and compares what they keep with the issues they report. One bad entry must not cost its
 * neighbours. A map pool is read in two steps, first parsed and then resolved against lambdas that
 * answer for maps, factories and arenas, with both steps adding to one list of issues.
 */
#include <gmock/gmock.h>

#include "engine/services/rotation/factory_catalog.h"
#include "engine/services/rotation/map_pool.h"

using namespace zarn::server::rotation;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// `more` follows "cvars" and must begin with a comma; a key that it repeats replaces the default
// one, which is how tests plant a bad "basegt". The id goes in unescaped, so a written \n is a
// newline once the JSON is read.
std::string Factory(const std::string& id, const std::string& more = "") {
    return R"({"id":")" + id + R"(","title":"T","basegt":"ca","cvars":{})" + more + "}";
}

std::string Repeated(const std::string& text, int count) {
    std::string all;
    while (count-- > 0) all += text;
    return all;
}

std::vector<std::string> Messages(const FactoryCatalog::LoadResult& result) {
    std::vector<std::string> messages;
    for (const FactoryDiagnostic& diagnostic : result.diagnostics) messages.push_back(diagnostic.message);
    return messages;
}

TEST(FactoryCatalog, RefusesABadDefinitionButKeepsItsNeighbours) {
    const std::pair<std::string, const char*> kCases[] = {
        {Factory("x", R"(,"basegt":"FFA")"), "case-sensitive tokens"},
        {Factory("x", R"(,"title":5)"), "exact string 'title'"},
        {Factory("x", R"(,"cvars":[])"), "exact object 'cvars'"},
        {Factory("x;quit"), "must not contain"},
        {Factory("x\\nquit"), "must not contain"},
    };
    for (const auto& [bad, message] : kCases) {
        FactoryCatalog catalog;
        EXPECT_FALSE(catalog.LoadDocument(bad).ok) << bad;
        // Good definitions stand on both sides, so stopping at the fault or dropping what came
        // before it would both miss the count of 2.
        const auto result = catalog.LoadDocument("[" + Factory("a") + "," + bad + "," + Factory("b") + "]");
        EXPECT_TRUE(result.ok);
        EXPECT_THAT(Messages(result), ElementsAre(HasSubstr(message)));
        EXPECT_EQ(catalog.Definitions().size(), 2u);
    }
}

// FindById gives the first "a", the web list the last, and the hidden entry is not listed. Two bad
// tags bring one message. Only "b" is left of the settings: "B" differs from it just in case, and
// from the null "c" on nothing is kept, not even "d".
TEST(FactoryCatalog, ListsTheLastOfDuplicatesAndFindsTheFirst) {
    FactoryCatalog catalog;
    const std::string second =
        Factory("a", R"(,"author":"Me","description":1,"tags":[1,"x",2],"cvars":{"b":1,"B":2.5,"c":null,"d":1})");
    const auto result = catalog.LoadDocument("[" + Factory("a") + "," + Factory("_hidden") + "," + second + "]");
    EXPECT_THAT(Messages(result), ElementsAre(HasSubstr("'description'"), HasSubstr("factory tag"),
                                              HasSubstr("setting 'c'"), HasSubstr("already exists")));
    EXPECT_FALSE(catalog.FindById("a")->author);
    EXPECT_EQ(catalog.WriteWebJson(1000).text,
              R"({"a":{"id":"a","title":"T","basegt":4,"author":"Me","settings":{"b":"1"}}})");
    EXPECT_FALSE(catalog.WriteWebJson(20).ok);
}

TEST(FactoryCatalog, KeepsAPlaceForTheAppliedFactoryEvenWhenFull) {
    FactoryCatalog catalog(5);
    // Of these 1024 definitions only 1023 are taken, which leaves a place for the applied factory.
    // It goes in at position 5, the constructor's argument, and the last entry then has index
    // 1023.
    const auto result = catalog.LoadDocument("[" + Repeated(Factory("same") + ",", 1023) + Factory("extra") + "]");
    EXPECT_THAT(result.diagnostics.front().message, HasSubstr("1024-definition limit"));
    EXPECT_FALSE(catalog.FindById("extra"));
    ASSERT_TRUE(catalog.RetainActive({.id = "applied"}));
    EXPECT_EQ(catalog.FindById("applied"), &catalog.Definitions()[5]);
    EXPECT_EQ(catalog.Definitions().back().orderIndex, 1023u);

    FactoryCatalog shrunk(5);
    ASSERT_TRUE(shrunk.RetainActive({.id = "applied"}));
    EXPECT_FALSE(shrunk.FindById("applied")->listed);
}

TEST(ArenaScript, ReadsBlocksAndReportsTheirFaults) {
    ArenaTable table;
    std::vector<ArenaIssue> issues;
    // A later key wins whatever its case, so the first block is "one". "a;b" does not count as a
    // map name, and a "type" with nothing after it on its line reads as "<NULL>".
    Rotation_ParseArenaText("{ map old /* a */ MAP one // b\n longname Caf\xC3\xA9 type \"ffa overload\" }\n"
                            "{ longname \"no map\" map \"a;b\" }\n"
                            "{ map two type\n }\n"
                            "{ map three",
                            table, issues);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].longName, "Caf\xC3\xA9");
    EXPECT_EQ(table[1].type, "<NULL>");
    EXPECT_THAT(issues,
                ElementsAre(ArenaIssue{ArenaIssue::kNoMapName, 3}, ArenaIssue{ArenaIssue::kUnfinishedBlock, 6}));

    EXPECT_EQ(Rotation_GetArenaSupport(table, "one", kGameAttackDefend), ArenaSupport::Supported);
    EXPECT_EQ(Rotation_GetArenaSupport(table, "one", kGameDuel), ArenaSupport::Unsupported);
    EXPECT_EQ(Rotation_GetArenaSupport(table, "ONE", kGameDuel), ArenaSupport::NoArena);

    issues.clear();
    // From 1000 rows on, 24 of the 30 blocks fit and the 25th raises the only issue about it.
    // "{map" is one word, so no block opens there.
    table.resize(1000);
    EXPECT_EQ(Rotation_ParseArenaText("\n{map x }", table, issues).added, 0);
    const ArenaParseResult result = Rotation_ParseArenaText(Repeated("{ map x }\n", 30), table, issues);
    EXPECT_EQ(result.added, 24);
    EXPECT_TRUE(result.limitReached);
    EXPECT_THAT(issues, ElementsAre(ArenaIssue{ArenaIssue::kExpectedBlock, 2}, ArenaIssue{ArenaIssue::kTableFull, 25}));
}

MapPool ReadPool(const std::string& text, std::vector<MapPoolIssue>& issues) {
    const RotationResolver resolver = {
        [](std::string_view map) {
            return map.starts_with('m') ? std::optional(MapMetadata{std::string(map), "Title"}) : std::nullopt;
        },
        [](std::string_view id) -> std::optional<FactoryMetadata> {
            if (id == "none") return std::nullopt;
            return {{std::string(id), "", id == "ca" ? kGameClanArena : kGameFreeForAll, id.starts_with('_')}};
        },
        [](std::string_view map, GameType) {
            return map == "misfit" ? ArenaSupport::Unsupported : ArenaSupport::NoArena;
        },
    };
    // Parsing is over before resolving starts, so its issues come first whatever their lines.
    return Rotation_ResolveMapPool(Rotation_ParseMapPoolText(text, issues), resolver, issues);
}

TEST(MapPool, SkipsBadLinesAndListsEachMapOnce) {
    using enum MapPoolIssue::Code;
    std::vector<MapPoolIssue> issues;
    const MapPool pool =
        ReadPool("# remark\n\nmap|ffa\r\nno bar\nx|none\nmap|_a\n map|ffa\nmisfit|ffa\nmAP|ca", issues);
    EXPECT_EQ(issues, (std::vector<MapPoolIssue>{{kNoSeparator, 4},
                                                 {kUnknownFactory, 5},
                                                 {kHiddenFactory, 6},
                                                 {kUnknownMap, 7},
                                                 {kUnsupportedGameType, 8}}));
    EXPECT_EQ(Rotation_WriteMapListJson(pool.entries, 1000).text,
              R"([{"id":"map","sysname":"map","name":"Title","gametypes":[true,false,false,false,true)" +
                  Repeated(",false", 8) + "]}]");
    EXPECT_FALSE(Rotation_WriteMapListJson(pool.entries, 2).ok);

    issues.clear();
    EXPECT_EQ(ReadPool(Repeated("m|f\n", 1030), issues).entries.size(), 1024u);
    EXPECT_THAT(issues, ElementsAre(MapPoolIssue{kPoolFull, 1025}));
}

TEST(MapPool, VoteEntriesDifferEvenWithAStuckGenerator) {
    // Drawing again until the number is new would never end with this generator.
    const auto stuck = [] { return 1u; };
    EXPECT_THAT(Rotation_PickVoteEntries(5, 0, stuck), ElementsAre(1, 0, 2));
    EXPECT_THAT(Rotation_PickVoteEntries(3, 1, stuck), ElementsAre(0, 1));
    EXPECT_THAT(Rotation_PickVoteEntries(1, 0, stuck), ElementsAre(0));
}

}  // namespace
