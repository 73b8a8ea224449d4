/*
 * Checks the JSON reader and writer that carry the messages to and from the browser. Parse returns
 * no value for text that is not strict JSON and can say why, while lookups in a parsed Value fall
 * back instead of failing. ObjectWriter and AppendQuoted are tested by parsing their output again,
 * so the two sides must agree on escapes, numbers and UTF-8.
 */
#include "tools/web_runtime/json/json.h"

#include <gtest/gtest.h>

namespace zarn::webrt::json {
namespace {

TEST(WebRuntimeJson, ReadsTheMessagesOfTheBrowser) {
    const std::optional<Value> message =
        Parse(R"({"id":7,"result":{"targetId":"A1","list":[1,-2.5e1,true,null,"x"],"nested":{"a":{"b":[]}}}})");
    ASSERT_TRUE(message);
    EXPECT_EQ((*message)["id"].AsInteger(), 7);
    // Refers into message, which has to stay alive as long as it is used.
    const Value& result = (*message)["result"];
    EXPECT_EQ(result["targetId"].AsText(), "A1");
    EXPECT_EQ(result["list"].Size(), 5u);
    EXPECT_EQ(result["list"][1].AsNumber(), -25);
    EXPECT_TRUE(result["list"][2].AsBool());
    EXPECT_TRUE(result["list"][3].IsNull());
    EXPECT_EQ(result["nested"]["a"]["b"].kind(), Value::Kind::Array);
    // Missing members and wrong kinds read as null and fallbacks, never fail.
    EXPECT_TRUE(result["absent"]["deeper"][3].IsNull());
    EXPECT_EQ(result["targetId"].AsInteger(-1), -1);
    // A number with a fraction is not rounded to an integer; the fallback is returned.
    EXPECT_EQ(Value::Number(2.5).AsInteger(-1), -1);
}

TEST(WebRuntimeJson, DecodesEscapesIntoUtf8) {
    const std::optional<Value> text = Parse(R"("a\"\\\/\b\f\n\r\t \u00f6 \u4f60 \ud83d\ude00 W\u00F6rld")");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->AsText(), "a\"\\/\b\f\n\r\t \xC3\xB6 \xE4\xBD\xA0 \xF0\x9F\x98\x80 W\xC3\xB6rld");
}

TEST(WebRuntimeJson, RefusesWhatIsNotStrictJson) {
    // The strings of raw bytes are faulty UTF-8: a sequence cut short, a slash in two bytes where
    // one is enough, and half of a surrogate pair. 1e999 is well formed but too large for a
    // double.
    const char* const kRefused[] = {
        "",
        "{",
        "{\"a\":1,}",
        "[1,]",
        "[1 2]",
        "{\"a\" 1}",
        "{a:1}",
        "01",
        "1.",
        "-",
        "1e",
        ".5",
        "+1",
        "tru",
        "nul",
        "\"unterminated",
        "\"bad \\x escape\"",
        "\"\\u12\"",
        "\"\\ud83d alone\"",
        "\"\\ude00 alone\"",
        "\"tab\tinside\"",
        "\"\xC3\"",
        "\"\xC0\xAF\"",
        "\"\xED\xA0\x80\"",
        "1 2",
        "1e999",
        "{\"a\":1} x",
    };
    for (const char* text : kRefused) {
        std::string error;
        EXPECT_FALSE(Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(WebRuntimeJson, BoundsItsNesting) {
    // The outermost array counts as depth 0, so kMaxDepth + 1 brackets still pass and one more is
    // refused.
    const std::string deepest = std::string(kMaxDepth + 1, '[') + std::string(kMaxDepth + 1, ']');
    EXPECT_TRUE(Parse(deepest));
    const std::string tooDeep = std::string(kMaxDepth + 2, '[') + std::string(kMaxDepth + 2, ']');
    EXPECT_FALSE(Parse(tooDeep));
    // Far deeper input fails the same way, without exhausting the stack.
    EXPECT_FALSE(Parse(std::string(100000, '[')));
}

TEST(WebRuntimeJson, WritesWhatItReadsBack) {
    // -9007199254740991 is -(2^53 - 1), at the edge of the range where a double holds each integer
    // exactly. 0.1 is compared without tolerance, so the writer has to print enough digits. Raw
    // puts its text in as it stands, so the caller must pass valid JSON.
    const std::string text = ObjectWriter()
                                 .Text("quote", "say \"hi\"\\\n\t\x01 \xE2\x80\xA8 ö")
                                 .Integer("big", -9007199254740991)
                                 .Real("real", 0.1)
                                 .Bool("yes", true)
                                 .Raw("raw", "[1,{}]")
                                 .Finish();
    const std::optional<Value> read = Parse(text);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ((*read)["quote"].AsText(), "say \"hi\"\\\n\t\x01 \xE2\x80\xA8 ö");
    EXPECT_EQ((*read)["big"].AsInteger(), -9007199254740991);
    EXPECT_EQ((*read)["real"].AsNumber(), 0.1);
    EXPECT_TRUE((*read)["yes"].AsBool());
    EXPECT_EQ((*read)["raw"][1].kind(), Value::Kind::Object);
    // The line separator is escaped, since older script engines end a line there.
    EXPECT_EQ(text.find("\xE2\x80\xA8"), std::string::npos);
}

TEST(WebRuntimeJson, QuotingReplacesBytesThatAreNotUtf8) {
    std::string out;
    // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part
    // of \xFF.
    AppendQuoted(out, "a\xFF"
                      "b\xC3");
    // The stray 0xFF and the unfinished 0xC3 each become U+FFFD, three bytes in UTF-8. Parse
    // refuses faulty UTF-8, so without this the text could not be read back.
    EXPECT_EQ(out, "\"a\xEF\xBF\xBD"
                   "b\xEF\xBF\xBD\"");
    EXPECT_TRUE(Parse(out));
}

}  // namespace
}  // namespace zarn::webrt::json
