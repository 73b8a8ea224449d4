/*
 * Feeds short texts to BG_ReadInfoBlocks through a list of limited room and compares both the
 * blocks it kept and the message it printed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shared/info_blocks.h"

namespace {

/// Keeps blocks up to a limit and collects what the reader prints.
class Recorder final : public InfoBlockList {
public:
    explicit Recorder(size_t room) : room_(room) {}
    [[nodiscard]] bool Full() const override { return blocks.size() >= room_; }
    void Keep(const char* info) override { blocks.emplace_back(info); }
    void Print(const char* text) override { printed += text; }

    std::vector<std::string> blocks;
    std::string printed;

private:
    size_t room_;
};

// Blocks read before a fault are kept, and even the unclosed one at the end of the text arrives
// with its pairs. A key with no value on its line gets <NULL>, as skill does in the first case.
// The limit is a fault only when another block follows: with room for 2, the third block raises
// the message.
TEST(InfoBlocks, EachBlockBecomesAnInfoStringAndAReadingStopsAtItsFirstFault) {
    const struct {
        const char* text;
        size_t room;
        std::vector<std::string> blocks;
        const char* printed;
    } cases[] = {
        {"// two\n{ name \"Ada Lovelace\" skill\n aifile a.c }\n{ name Brick }",
         8,
         {"\\name\\Ada Lovelace\\skill\\<NULL>\\aifile\\a.c", "\\name\\Brick"},
         ""},
        {"{ name Ada }\nname Brick\n{ name Cinder }", 8, {"\\name\\Ada"}, "Missing { in info file\n"},
        {"{ name Ada }\n{ name Brick", 8, {"\\name\\Ada", "\\name\\Brick"}, "Unexpected end of info file\n"},
        {"{ name Ada }\n{ name Brick }\n{ name Cinder }", 2, {"\\name\\Ada", "\\name\\Brick"}, "Max infos exceeded\n"},
        {"", 8, {}, ""},
    };
    for (const auto& c : cases) {
        Recorder list(c.room);
        BG_ReadInfoBlocks(c.text, list);
        EXPECT_EQ(list.blocks, c.blocks) << c.text;
        EXPECT_EQ(list.printed, c.printed) << c.text;
    }
}

}  // namespace
