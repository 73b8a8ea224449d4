/*
 * Exercises the helpers that place text inside JSON strings and page scripts, which must stay well
 * formed however small the buffer is. Escaping and script composition run at a size that just fits
 * and again one byte short, where the output has to end at a whole unit instead of a cut one. The
 * last test goes the other way and takes a list apart into its top-level items.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/webui/bridge/json_text.h"
#include "engine/webui/bridge/page_bridge.h"

namespace {

// The buffer starts full of 0x7f, so leftover filler shows up in the result if the helper fails to
// write its own terminator.
std::string Escape(const std::string& text, size_t size) {
    std::string out(size, '\x7f');
    CL_WebHost_JsonEscape(text.c_str(), out.data(), size);
    return out.c_str();
}

TEST(JsonText, EscapesWholeItemsOrStops) {
    struct Case {
        std::string text;
        size_t size;
        std::string expected;
    };
    const Case cases[] = {
        {"a\"b", 4, "a\\\""},
        {"a\"b", 3, "a"},
        {"tab\there\nline\rend", 64, "tab\\there\\nline\\rend"},
        {"bell\x07gone\x1f", 64, "bellgone"},
        {"back\\slash", 64, "back\\\\slash"},
        {"line\xE2\x80\xA8para\xE2\x80\xA9", 64, "line\\u2028para\\u2029"},
        {"\xE2\x80\xA8", 6, ""},
        {"\x7f", 4, "\x7f"},
        // A full buffer never ends inside a character: "é" is two bytes and needs two places.
        {"ab\xC3\xA9", 4, "ab"},
        {"ab\xC3\xA9", 5, "ab\xC3\xA9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Escape(c.text, c.size), c.expected) << c.text << " in " << c.size;
        EXPECT_EQ(CL_WebHost_JsonEscaped(c.text, c.size), c.expected) << c.text << " in " << c.size;
    }
}

TEST(JsonText, ParseLiteralKeepsJsonAsData) {
    struct Case {
        const char* json;
        const char* literal;
    };
    // The text is read twice, first as script and then as JSON. A backslash is therefore doubled:
    // the JSON escape \n is written as \\n and reaches JSON.parse as \n again.
    const Case cases[] = {
        {"", "JSON.parse('{}')"},
        {"{\"a\":\"it's\"}", "JSON.parse('{\"a\":\"it\\'s\"}')"},
        {"[\"\\n\"]", "JSON.parse('[\"\\\\n\"]')"},
        {"[\"\xE2\x80\xA9\"]", "JSON.parse('[\"\\u2029\"]')"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(CL_WebHost_JsonParseLiteral(test.json), test.literal);
        // The measured and the written forms are the same literal.
        EXPECT_EQ(CL_WebHost_JsonParseLiteralLength(test.json), strlen(test.literal)) << test.literal;
        std::string written(strlen(test.literal), '?');
        EXPECT_EQ(CL_WebHost_WriteJsonParseLiteral(test.json, written.data()), written.size());
        EXPECT_EQ(written, test.literal);
    }
}

TEST(JsonText, TheBridgeScriptCarriesItsDataWholeOrNotAtAll) {
    // Every quote of this friend list is escaped in its literal, which is twice as long as the list.
    const std::string friends = "[\"" + std::string(60000, '\'') + "\"]";
    const std::unique_ptr<char[]> script = CL_WebHost_ComposeBridgeScript("{}", "", friends);
    ASSERT_TRUE(script);
    const std::string_view composed = script.get();
    // Everything before this first data call is the bridge alone, so the offset also tells where
    // the script must end when the data does not fit.
    const size_t bridgeEnd = composed.find(
        "(function(){if(window.__blr_set_native_config){window.__blr_set_native_config(JSON.parse('{}'));}})();");
    ASSERT_NE(bridgeEnd, std::string_view::npos);
    std::string quotes;
    for (size_t i = 0; i < 60000; ++i) quotes += "\\'";
    EXPECT_TRUE(
        composed.ends_with("(function(){if(window.__blr_set_friend_list){window.__blr_set_friend_list(JSON.parse('[\"" +
                           quotes + "\"]'));}})();"));
    EXPECT_EQ(composed.find("__blr_set_native_factories(JSON"), std::string_view::npos) << "no factories, no call";

    // In exactly the room it needs, and in one byte less: then the bridge goes alone.
    std::string filled(composed.size() + 1, '?');
    CL_WebHost_FillBridgeScript(filled.data(), filled.size(), "{}", "", friends);
    EXPECT_EQ(std::string_view(filled.c_str()), composed);
    CL_WebHost_FillBridgeScript(filled.data(), composed.size(), "{}", "", friends);
    EXPECT_EQ(std::string_view(filled.c_str()), composed.substr(0, bridgeEnd));
}

TEST(JsonText, AppendWholeRefusesWhatDoesNotFitOrWasCut) {
    char dst[16] = "[";
    EXPECT_TRUE(CL_WebHost_JsonAppendWhole(dst, sizeof(dst), "%d,%d", 12, 34));
    EXPECT_STREQ(dst, "[12,34");
    // Six characters are in place and ten more make 16, which leaves no byte for the terminator.
    // The refused append must keep the earlier text intact.
    EXPECT_FALSE(CL_WebHost_JsonAppendWhole(dst, sizeof(dst), "%s", "0123456789"));
    EXPECT_STREQ(dst, "[12,34");

    // A piece longer than the formatter's scratch is not whole, though the destination has room.
    std::vector<char> big(8192, '\0');
    const std::string piece(2000, 'x');
    EXPECT_FALSE(CL_WebHost_JsonAppendWhole(big.data(), big.size(), "%s", piece.c_str()));
    EXPECT_EQ(big[0], '\0');
}

TEST(JsonText, SplitsTheTopLevelOfAList) {
    std::vector<std::string_view> pieces;
    // Neither the commas in the nested array and the string nor the quoted bracket count as
    // structure, and blanks around an item are dropped.
    ASSERT_TRUE(CL_WebHost_SplitTopLevel(R"([{"a":[1,2]}, "x,]y" ,3])", '[', ']', pieces));
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], R"({"a":[1,2]})");
    EXPECT_EQ(pieces[1], R"("x,]y")");
    EXPECT_EQ(pieces[2], "3");
    // In turn: no closing bracket, one too many, an unclosed string, a brace closed by the wrong
    // bracket, and no opening bracket.
    for (const char* bad : {"[1,2", "[1]]", "[\"open]", "[{]", "x"}) {
        EXPECT_FALSE(CL_WebHost_SplitTopLevel(bad, '[', ']', pieces)) << bad;
    }
}

}  // namespace
