/*
 * Checks the JSON reader, the separate strict check and the bounded writer. The reader is lenient:
 * it takes comments and loosely written numbers, builds a tree of values and reports the first
 * fault as a message. The strict check refuses such liberties and limits nesting, so a text can
 * pass one and fail the other. The writer works against a fixed size and remembers when it has run
 * out.
 */
#include <gtest/gtest.h>

#include "engine/services/json/json_reader.h"
#include "engine/services/json/json_writer.h"

using namespace std::string_literals;

namespace {

// A failed parse is recorded with the reader's message, but the root is still returned and the
// calling test goes on.
JsonValue Parse(std::string_view text) {
    JsonValue root;
    JsonReader reader(text);
    EXPECT_TRUE(reader.ParseDocument(root)) << text << ": " << reader.Error();
    return root;
}

TEST(JsonReader, NamesTheFirstFault) {
    const std::pair<const char*, const char*> kCases[] = {
        {" /* only this */ ", "empty JSON document"},
        {"/*/", "unterminated JSON block comment"},
        {"{\"a\":", "expected a JSON value"},
        {"[nul]", "invalid JSON literal"},
        {"[1,]", "invalid JSON value"},
        {"[/**/]", "invalid JSON value"},
        {"-", "invalid JSON number"},
        {"-.e5", "invalid JSON number"},
        {"\"abc", "unterminated JSON string"},
        {"\"\\", "unterminated JSON escape sequence"},
        {R"("\x")", "invalid JSON escape sequence"},
        {R"("\u12")", "invalid Unicode escape in a JSON string"},
        {R"("\uD83D")", "high surrogate is not followed by a low surrogate"},
        {R"("\uD83D\u0041")", "high surrogate is not followed by a low surrogate"},
        {R"("\uD83D\uZZZZ")", "invalid second Unicode escape in a surrogate pair"},
        {"{a:1}", "expected a JSON object member name"},
        {R"({"a"/**/:1})", "expected ':' after a JSON object member name"},
        {R"({"a":trueX})", "expected ',' or '}' in a JSON object"},
        {"[1 2]", "expected ',' or ']' in a JSON array"},
        {R"({"a":1,})", "trailing commas are not valid JSON"},
    };
    for (const auto& [text, message] : kCases) {
        JsonValue root;
        JsonReader reader(text);
        EXPECT_FALSE(reader.ParseDocument(root)) << text;
        EXPECT_EQ(reader.Error(), message) << text;
    }
}

TEST(JsonReader, GivesEachScalarItsTypeAndCvarText) {
    using enum JsonValueType;
    const std::tuple<const char*, JsonValueType, std::optional<std::string>> kCases[] = {
        {"-0", Integer, "0"},
        {"007", Integer, "7"},
        {"-2147483648", Integer, "-2147483648"},
        {"2147483648", UnsignedInteger, "2147483648"},
        {"4294967296", Real, "4294967296.000000"},
        {"-2147483649", Real, "-2147483649.000000"},
        {"1.", Real, "1.000000"},
        {"-.5", Real, "-0.500000"},
        {"1e999", Real, "1.#INF00"},
        {"-0.1e999", Real, "-1.#INF00"},
        {"1000e-999", Real, "0.000000"},
        {"true", Boolean, "1"},
        {"null", Null, std::nullopt},
        {R"("\uD83D\uDE00 \uDE00\n\/\u0000cut")", String, "\xF0\x9F\x98\x80 \xED\xB8\x80\n/"},
    };
    for (const auto& [text, type, cvarText] : kCases) {
        const JsonValue value = Parse(text);
        EXPECT_EQ(value.type, type) << text;
        EXPECT_EQ(value.ToCvarText(), cvarText) << text;
    }
}

TEST(JsonReader, ARepeatedMemberKeepsItsPlaceAndTakesItsLastValue) {
    // The second "a" replaces the array, children included, but the name keeps its first position,
    // so the order stays a, b.
    const JsonValue root = Parse("{\"a\": [1, {}], // remark\n \"b\": /**/ [ ], \"a\": 2}");
    EXPECT_EQ(root.memberNames, (std::vector{"a"s, "b"s}));
    EXPECT_EQ(root.FindMember("a")->text, "2");
    EXPECT_TRUE(root.FindMember("a")->children.empty());
}

TEST(JsonReader, NestingNeedsNoCallStack) {
    // A reader that called itself for each bracket would need 100000 nested calls. The temporary
    // tree is also destroyed in this statement, so releasing it has to cope with the same depth.
    constexpr size_t kDepth = 100000;
    EXPECT_EQ(Parse(std::string(kDepth, '[') + std::string(kDepth, ']')).children.size(), 1u);
}

TEST(JsonCheck, AcceptsExactlyOneStrictValue) {
    const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Nesting of 32 is the deepest accepted; the list below has 33.
    for (const std::string& good :
         {" {\"a\" : [0, -1.5e+3, true, null], \"b\":{}}\n"s, "\"\xC3\xA9\\uD83D\\uDE00\""s, nested(32)}) {
        EXPECT_TRUE(Json_IsOneValue(good)) << good;
    }
    // "01", "1." and the comment are forms that the reader lets through but the strict check
    // refuses. It also rejects a raw line break in a string, a cut-off UTF-8 sequence and a lone
    // surrogate escape.
    for (const std::string& bad : {""s, "{}{}"s, "[1,]"s, "01"s, "1."s, "{\"a\"}"s, "/**/1"s, "\"\n\""s, "\"\xC3\""s,
                                   "\"\\uD83D\""s, "\"open"s, nested(33)}) {
        EXPECT_FALSE(Json_IsOneValue(bad)) << bad;
    }
}

TEST(JsonWriter, EscapesAndStaysFailedOnceFull) {
    BoundedJsonWriter roomy(100);
    // U+2028 is valid UTF-8 but is still escaped, the slash is not, and the incomplete sequence at
    // the end passes through unchanged.
    roomy.AppendString("a\"/\\\x01\n\xE2\x80\xA8\xE2\x80");
    EXPECT_EQ(roomy.Text(), "\"a\\\"/\\\\\\u0001\\n\\u2028\xE2\x80\"");

    // The quotes count towards the limit: "ab" takes exactly 4 characters, while "abc" would need
    // 5.
    EXPECT_TRUE(BoundedJsonWriter(4).AppendString("ab"));
    BoundedJsonWriter tight(4);
    EXPECT_FALSE(tight.AppendString("abc"));
    // Even an empty append fails now, so checking the last result is enough to notice an earlier
    // overflow.
    EXPECT_FALSE(tight.Append(""));
}

}  // namespace
