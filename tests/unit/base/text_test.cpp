/*
 * Checks the text helpers at their edges: buffers that are too small, fields, UTF-8 and UTF-16,
 * numbers, paths, info strings and tokens. Many of them change a caller's buffer in place, so
 * these tests use local arrays and look at what is left in them. The token tests drive a
 * TextCursor, which keeps the position, the line and the latest token between calls.
 */
#include "base/text/text.h"

#include <gmock/gmock.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/text/color_codes.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/path.h"
#include "base/text/tokens.h"
#include "base/text/utf16.h"

using testing::ElementsAre;

namespace {

// Ends at the end of the text, not at an empty token, because a quoted "" is a token too. The
// token is copied out since the next call overwrites it.
std::vector<std::string> Tokens(const char* text, const char* (*next)(TextCursor&, bool)) {
    std::vector<std::string> tokens;
    TextCursor cursor(text);
    while (next(cursor, true), !cursor.AtEnd()) tokens.push_back(cursor.token);
    return tokens;
}

TEST(Text, CopiesAndFormatsStayInsideTheirBuffer) {
    char out[8];
    B_strncpyz(out, "overflowing");
    // Eight bytes hold seven characters and the terminator.
    EXPECT_STREQ(out, "overflo");
    B_strncpyz(out, "ab");
    B_strcat(out, "cdefghij");
    EXPECT_STREQ(out, "abcdefg");
    // The full text, abcde1234, has 9 characters. The answer is 8, the size of the buffer, and
    // neither the length needed nor the 7 that fit.
    EXPECT_EQ(B_Format(out, "%s%d", "abcde", 1234), 8);
    EXPECT_FALSE(B_AppendFormat(out, "x"));
    B_ShortenMiddle("abcdefghijk", out);
    // Two characters from the front, three dots and three less the dot's worth would not fit; two
    // from each end make exactly 7.
    EXPECT_STREQ(out, "ab...jk");
    // A size of 0 has no room even for the terminator, so the copy throws.
    EXPECT_ANY_THROW(B_strncpyz(out, "a", 0));
}

TEST(Text, AFieldIsOnlyItsWholeText) {
    // Bytes past the terminator are left over from a longer name, as in a reused record.
    const char field[8] = {'t', 'a', 'g', '\0', 'x', 'y', 'z', '\0'};
    const struct {
        std::string_view text;
        bool same;
    } cases[] = {{"tag", true}, {"ta", false}, {"tags", false}, {"", false}, {"tbg", false}};
    for (const auto& [text, same] : cases) EXPECT_EQ(B_FieldIs(field, text), same) << text;
    const char full[4] = {'a', 'b', 'c', '\0'};
    EXPECT_TRUE(B_FieldIs(full, "abc"));
    EXPECT_FALSE(B_FieldIs(full, "abcd")) << "a text as long as the field cannot be held with its terminator";
    const char empty[4] = {};
    EXPECT_TRUE(B_FieldIs(empty, ""));
}

TEST(Text, SplitsFieldsAndStripsColours) {
    char line[] = "  1  22 ^1x^^y^";
    char* fields[4];
    // Runs of spaces count as one separator, and those at the start give no empty field. The
    // fourth entry, for which there is no text, becomes an empty string and not a stray pointer.
    ASSERT_EQ(B_SplitFields(line, fields, ' '), 3);
    EXPECT_STREQ(fields[1], "22");
    EXPECT_STREQ(fields[3], "");
    // Of ^1x^^y^, the codes ^1 and ^y go. A caret before another caret is no code and stays, as
    // does the one at the end.
    EXPECT_STREQ(B_StripColors(fields[2]), "x^^");
}

TEST(Text, Utf8RoundTripsAndRefusesInvalidForms) {
    // One character for each encoded length, from 1 to 4 bytes.
    for (const char32_t codepoint : {0x41u, 0xE9u, 0x20ACu, 0x1F600u}) {
        char bytes[4];
        const size_t length = B_EncodeUTF8(codepoint, bytes);
        EXPECT_EQ(B_DecodeUTF8({bytes, length}).codepoint, codepoint);
    }
    // In order: zero written in two bytes, a surrogate, a value above 0x10FFFF, a sequence cut
    // short, and a lead byte with no continuation after it.
    for (const char* invalid : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\xC3("}) {
        // A length of 1 lets a caller step over the bad byte and go on.
        EXPECT_EQ(B_DecodeUTF8(invalid).length, 1);
    }
}

TEST(Text, SurrogatesSplitAndJoinEveryPairedCharacter) {
    struct Case {
        char32_t codepoint;
        char16_t high;
        char16_t low;
    };
    // 0x1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give 0xD83D and its lower ten,
    // 0x200, give 0xDE00.
    for (const Case& c :
         {Case{0x10000, 0xD800, 0xDC00}, Case{0x1F600, 0xD83D, 0xDE00}, Case{0x10FFFF, 0xDBFF, 0xDFFF}}) {
        const SurrogatePair pair = B_SplitSurrogates(c.codepoint);
        EXPECT_EQ(pair.high, c.high);
        EXPECT_EQ(pair.low, c.low);
    }
    for (char32_t codepoint = kFirstPairedCodepoint; codepoint <= kLastCodepoint; ++codepoint) {
        const SurrogatePair pair = B_SplitSurrogates(codepoint);
        // Asserted rather than expected, so that a fault stops the loop instead of being printed
        // up to a million times.
        ASSERT_TRUE(B_IsHighSurrogate(pair.high) && B_IsLowSurrogate(pair.low)) << std::hex << uint32_t{codepoint};
        ASSERT_EQ(B_JoinSurrogates(pair.high, pair.low), codepoint);
    }
    struct Unit {
        char32_t unit;
        bool high;
        bool low;
    };
    // The units next to both ends of each range, and 0x1D800, which would pass for a surrogate if
    // it were cut to 16 bits.
    for (const Unit& u : {Unit{0xD7FF, false, false}, Unit{0xD800, true, false}, Unit{0xDBFF, true, false},
                          Unit{0xDC00, false, true}, Unit{0xDFFF, false, true}, Unit{0xE000, false, false},
                          Unit{0x1D800, false, false}, Unit{0xFFFFFFFF, false, false}}) {
        EXPECT_EQ(B_IsHighSurrogate(u.unit), u.high) << std::hex << uint32_t{u.unit};
        EXPECT_EQ(B_IsLowSurrogate(u.unit), u.low) << std::hex << uint32_t{u.unit};
        EXPECT_EQ(B_IsSurrogate(u.unit), u.high || u.low) << std::hex << uint32_t{u.unit};
    }
}

TEST(Numbers, LenientFormsAreDefinedForAnyText) {
    const std::pair<const char*, float> floats[] = {{" -.5e1xyz", -5}, {"0x1A", 0}, {"1.0f", 1}, {"nan", 0},
                                                    {"-inf", 0},       {"1e99", 0}, {"+2", 2},   {"", 0}};
    // Reading stops at the first character that does not fit, so 0x1A gives its leading 0. Values
    // that are not finite, or too large for a float, give 0.
    for (const auto& [text, value] : floats) EXPECT_EQ(B_TextToFloat(text), value) << text;
    EXPECT_EQ(B_TextToInt("99999999999999999999999"), INT32_MAX);
    EXPECT_EQ(B_TextToInt(" -12abc"), -12);

    int count = 0;
    float scale = 0;
    float absent = 7;
    // The x ends the scan after two numbers and leaves the third variable alone: 3 * 0.5 + 7 is
    // 8.5.
    EXPECT_EQ(B_ScanNumbers("3 0.5 x", count, scale, absent), 2);
    EXPECT_EQ(count * scale + absent, 8.5f);
}

TEST(Numbers, StrictFormsTakeTheWholeText) {
    EXPECT_EQ(B_ParseUInt64("18446744073709551615"), UINT64_MAX);
    // The first text is one more than the largest value and must fail instead of wrapping to 0.
    for (const char* text : {"18446744073709551616", "", "+1", "1 ", "-1"}) EXPECT_FALSE(B_ParseUInt64(text)) << text;
    EXPECT_FALSE(B_ParseSignedDecimal("+-1"));
    EXPECT_FALSE(B_ParseDouble("1e999"));
}

TEST(Path, ExtensionsBelongToTheFileName) {
    // The dot in the folder a.b is not taken for the start of an extension.
    EXPECT_EQ(B_WithoutExtension("a.b/gun.md3"), "a.b/gun");
    EXPECT_EQ(B_WithoutExtension("a.b/gun"), "a.b/gun");
    EXPECT_EQ(B_WithoutExtension(".hidden"), ".hidden");
    EXPECT_EQ(B_ExtensionOf("a.b/gun"), "");
    // Letter case, the direction of slashes and the extension make no difference to the hash.
    EXPECT_EQ(B_PathHash("Textures\\Wall.tga", 1024), B_PathHash("textures/wall", 1024));
}

TEST(Info, SettingAKeyLeavesNoOtherValueForIt) {
    char info[64] = "\\ip\\forged\\name\\Ann\\IP\\localhost\\dangling";
    // Both spellings of the key go, and so does the last key, which has no value; the new pair is
    // added at the end.
    ASSERT_TRUE(Info_SetValueForKey(info, "ip", "10"));
    EXPECT_STREQ(info, "\\name\\Ann\\ip\\10");
    EXPECT_STREQ(Info_ValueForKey(info, "NAME"), "Ann");
    EXPECT_STREQ(Info_ValueForKey(info, "nam"), "");
    EXPECT_FALSE(Info_SetValueForKey(info, "name", "a;b"));
    EXPECT_FALSE(Info_SetValueForKey(info, "name", std::string(60, 'x')));
    // The two refused values were not stored, yet the old value of name is gone.
    EXPECT_STREQ(info, "\\ip\\10");
}

TEST(Tokens, SkipCommentsAndKeepQuotes) {
    // The byte 0xE9 separates f from g, and a comment that is never closed runs to the end of the
    // text.
    EXPECT_THAT(Tokens("a // b\n/* c */ \"d // e\" \"\" f\xE9g /* open", B_NextToken),
                ElementsAre("a", "d // e", "", "f", "g"));
    EXPECT_THAT(Tokens("if($a>=1||b/c){x:2}", B_NextOperatorToken),
                ElementsAre("if", "(", "$a", ">=", "1", "||", "b/c", ")", "{", "x", ":", "2", "}"));
}

TEST(Tokens, StopOnceAtALineBreak) {
    TextCursor cursor("a\nb");
    EXPECT_STREQ(B_NextToken(cursor, false), "a");
    // The line break is reported once, as an empty token; the call after it goes on to the next
    // line.
    EXPECT_STREQ(B_NextToken(cursor, false), "");
    EXPECT_STREQ(B_NextToken(cursor, false), "b");
    EXPECT_EQ(cursor.line, 2);
}

TEST(Tokens, LongTokensAreCutAndSeparatorsStandAlone) {
    const std::string text = std::string(2000, 'a') + " b";
    TextCursor cursor(text.c_str());
    // The rest of a token that is too long is dropped, not handed out as another token.
    EXPECT_EQ(std::string_view(B_NextToken(cursor, true)), std::string(kMaxTokenChars - 1, 'a'));
    EXPECT_STREQ(B_NextToken(cursor, true), "b");

    std::vector<std::string> tokens;
    for (TextCursor line("map=arena1;"); *B_NextTokenWithSeparators(line, true, ";={}") != '\0';) {
        tokens.push_back(line.token);
    }
    EXPECT_THAT(tokens, ElementsAre("map", "=", "arena1", ";"));
}

TEST(Tokens, CompressionKeepsTheMeaning) {
    char text[] = "a  \n\n b // c\n\"x  // y\"/* z */\t}";
    B_CompressText(text);
    // A run of blank lines becomes one line break, and a comment with the tab after it one space;
    // what looks like a comment inside quotes is kept.
    EXPECT_STREQ(text, "a\nb\n\"x  // y\" }");
}

}  // namespace
