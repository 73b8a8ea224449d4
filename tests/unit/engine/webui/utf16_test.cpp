/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions, with valid text making the
 * round trip and malformed text refused. Sizes on the UTF-8 side include the terminating zero, and
 * a failed conversion reports -1 as size or 0 as bytes written.
 */
#include <gmock/gmock.h>

#include <string>

#include "engine/webui/awesomium/utf16.h"

namespace {

TEST(RuntimeText, ValidUtf8BecomesUtf16AndComesBack) {
    // The last row gives its lengths explicitly, because a zero inside the text would otherwise
    // end it after one character.
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"A", u"A"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& [utf8, utf16] : cases) {
        std::u16string wide;
        EXPECT_TRUE(Utf8ToUtf16(utf8, wide)) << utf8;
        EXPECT_EQ(wide, utf16) << utf8;
        EXPECT_EQ(Utf16ToUtf8Size(utf16), static_cast<int64_t>(utf8.size() + 1)) << utf8;
        char narrow[16] = {};
        ASSERT_EQ(Utf16ToUtf8(utf16, narrow, sizeof(narrow)), utf8.size() + 1) << utf8;
        EXPECT_EQ(std::string(narrow, utf8.size()), utf8);
        EXPECT_EQ(narrow[utf8.size()], '\0');
    }
}

TEST(RuntimeText, BadUtf8IsRefused) {
    for (const std::string text : {
             "\xC3",              // cut
             "\xC3\x41",          // not a continuation
             "\x80",              // a continuation alone
             "\xC0\x80",          // too long for its character
             "\xED\xA0\x80",      // a surrogate
             "\xF4\x90\x80\x80",  // beyond U+10FFFF
             "\xF8\x88\x80\x80",  // no such lead
         }) {
        std::u16string wide = u"left over";
        // The valid start does not help: one bad sequence after it refuses the whole text.
        EXPECT_FALSE(Utf8ToUtf16("ok" + text, wide)) << text;
    }
}

TEST(RuntimeText, BadUtf16HasNoUtf8AndASmallBufferGetsNothing) {
    // The third text is split into two literals because A is a hex digit and would otherwise be
    // read as part of the escape.
    for (const std::u16string text : {u"\xDE00", u"\xD83D",
                                      u"\xD83D"
                                      u"A",
                                      u"a\xDE00\xD83D"}) {
        EXPECT_EQ(Utf16ToUtf8Size(text), -1);
        char narrow[16] = {'x'};
        EXPECT_EQ(Utf16ToUtf8(text, narrow, sizeof(narrow)), 0u);
    }
    char narrow[4] = {};
    // The euro sign takes three bytes and the terminator a fourth, so 3 is one too few and 4 fits
    // exactly.
    EXPECT_EQ(Utf16ToUtf8(u"\u20AC", narrow, 3), 0u);
    EXPECT_EQ(Utf16ToUtf8(u"\u20AC", narrow, 4), 4u);
}

}  // namespace
