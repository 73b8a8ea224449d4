/*
 * Builds small packs in memory with the fixture, reads them with DataPack::FromBytes and looks
 * files up by path. Broken packs are made by changing single bytes of a good one or by giving the
 * fixture names that must be refused. PackPathOf is tested by itself: it turns the path of an
 * address into the lower-case form that Find expects.
 */
#include "tools/web_runtime/pack/data_pack.h"

#include <gtest/gtest.h>

#include "tests/unit/tools/web_runtime/pack_fixture.h"

namespace zarn::webrt::pack {
namespace {

std::unique_ptr<DataPack> Read(std::vector<uint8_t> bytes, std::string* error = nullptr) {
    std::string reason;
    std::unique_ptr<DataPack> pack = DataPack::FromBytes(std::move(bytes), reason);
    if (error) *error = reason;
    return pack;
}

// "(none)" keeps a missing file apart from an empty one, which gives "".
std::string Text(std::optional<std::span<const uint8_t>> bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
}

TEST(WebRuntimePack, FindsFilesByTheirLowerCasePath) {
    const std::unique_ptr<DataPack> pack =
        Read(testing::Pack({{"index.html", "<p>menu</p>"}, {"CSS\\Menu.css", "p{}"}, {"empty.txt", ""}}));
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->FileCount(), 3u);
    EXPECT_EQ(Text(pack->Find("index.html")), "<p>menu</p>");
    EXPECT_EQ(Text(pack->Find("css/menu.css")), "p{}");
    EXPECT_EQ(Text(pack->Find("empty.txt")), "");
    // Find compares the path as given. The pack's own names were lowered and their backslashes
    // turned when it was read, so a caller has to bring its path into that form first.
    EXPECT_FALSE(pack->Find("CSS/Menu.css"));
    EXPECT_FALSE(pack->Find("missing.html"));
}

TEST(WebRuntimePack, RefusesBrokenPacks) {
    const std::vector<uint8_t> good = testing::Pack({{"a.html", "x"}, {"b.html", "y"}});
    std::vector<uint8_t> badVersion = good;
    badVersion[0] = 6;
    std::vector<uint8_t> pastTheEnd = good;
    // Entries of six bytes, a two-byte id and a four-byte offset, follow the 12-byte header. The
    // manifest and two files take entries 0 to 2, so the end marker is entry 3 and its offset
    // starts at byte 32. The pack is 102 bytes long; the changed low byte makes the offset 255.
    pastTheEnd[12 + 3 * 6 + 2] = 0xFF;  // the end marker's offset
    std::vector<uint8_t> repeatedId = good;
    repeatedId[12 + 6] = 0;  // the second resource takes the first one's id
    // The cut after 20 bytes falls inside the second entry. The last pack has two names that
    // differ only in case and so would share one path.
    const std::vector<std::vector<uint8_t>> kBroken = {
        {},
        {5, 0, 0},
        badVersion,
        pastTheEnd,
        repeatedId,
        std::vector<uint8_t>(good.begin(), good.begin() + 20),
        testing::Pack({}),
        testing::Pack({{"../escape.html", "x"}}),
        testing::Pack({{"c:drive.html", "x"}}),
        testing::Pack({{"/rooted.html", "x"}}),
        testing::Pack({{"Same.html", "x"}, {"same.HTML", "y"}}),
    };
    for (size_t i = 0; i < kBroken.size(); ++i) {
        std::string error;
        EXPECT_FALSE(Read(kBroken[i], &error)) << "case " << i;
        EXPECT_FALSE(error.empty()) << "case " << i;
    }
}

TEST(WebRuntimePack, MapsAddressPathsToPackPaths) {
    EXPECT_EQ(PackPathOf("Index.HTML?x=1#frag"), "index.html");
    EXPECT_EQ(PackPathOf("css\\menu%20a.css"), "css/menu a.css");
    // Besides paths that leave the pack, this refuses escapes that are cut short or not
    // hexadecimal, and control characters.
    for (const char* refused : {"", "/rooted", "../up", "a/../b", "c:/x", "a::b", "bad%2", "bad%zz", "tab\there"}) {
        EXPECT_FALSE(PackPathOf(refused)) << refused;
    }
    EXPECT_FALSE(PackPathOf(std::string(kMaxNameLength + 1, 'a')));
}

}  // namespace
}  // namespace zarn::webrt::pack
