#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <string>

#include "abi/game/game_calls.h"
#include "engine/server/online/statistics.h"

namespace {

constexpr char kUntouched = '#';

/// What a call leaves in a small buffer that the caller says is `size` long.
std::string WrittenInto(int size) {
    std::array<char, 10> buffer;
    buffer.fill(kUntouched);
    SV_GenerateGuidText(buffer.data(), size);
    return {buffer.data(), buffer.size()};
}

TEST(MatchGuid, IsARandomIdentifierOfTheSizeAskedFor) {
    std::array<char, kMaxMatchGuidChars> whole{};
    SV_GenerateGuidText(whole.data(), static_cast<int>(whole.size()));
    const std::regex layout("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(whole.data(), layout)) << whole.data();

    const std::string cut = WrittenInto(9);
    EXPECT_EQ(cut.substr(8), std::string("\0#", 2));
    // A size of zero or less, or a larger one, asks for the whole identifier; a missing buffer gets nothing.
    for (int size : {0, -1, kMaxMatchGuidChars + 1}) {
        std::array<char, kMaxMatchGuidChars> asked{};
        SV_GenerateGuidText(asked.data(), size);
        EXPECT_TRUE(std::regex_match(asked.data(), layout)) << size;
    }
    SV_GenerateGuidText(nullptr, kMaxMatchGuidChars);
}

}  // namespace
