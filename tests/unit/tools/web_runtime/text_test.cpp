/*
 * Checks text conversions and the reading of script values against tables of fixed cases. The
 * Base64, UTF and address tests run a conversion in both directions and also feed it input that it
 * must refuse or leave alone. The script value test parses a JSON description and reads that one
 * value both as an integer and as text. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "tools/web_runtime/runtime/js_value.h"
#include "tools/web_runtime/text/asset_address.h"
#include "tools/web_runtime/text/base64.h"
#include "tools/web_runtime/text/utf.h"

namespace zarn::webrt {
namespace {

TEST(WebRuntimeText, Base64RoundTripsAndRefusesWhatIsNotPadded) {
    const struct {
        // The last case states its length because its second byte is zero: a view built from the
        // bare literal would end there and hold one byte instead of three.
        std::string_view bytes, encoded;
    } kCases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                  {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string_view("\xff\x00\x80", 3), "/wCA"}};
    for (const auto& test : kCases) {
        std::string encoded;
        text::AppendBase64(encoded, std::span(reinterpret_cast<const uint8_t*>(test.bytes.data()), test.bytes.size()));
        EXPECT_EQ(encoded, test.encoded);
        std::vector<uint8_t> decoded;
        ASSERT_TRUE(text::DecodeBase64(test.encoded, decoded));
        EXPECT_EQ(std::string(decoded.begin(), decoded.end()), test.bytes);
    }
    // Starts with one byte in it, so the first refusal proves that a failed decode empties the
    // vector and does not merely leave it untouched.
    std::vector<uint8_t> decoded{1};
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v!A==", "=Zg=", "Zg==Zg=="}) {
        EXPECT_FALSE(text::DecodeBase64(bad, decoded)) << bad;
        EXPECT_TRUE(decoded.empty());
    }
}

TEST(WebRuntimeText, ConvertsBetweenUtf8AndUtf16Strictly) {
    EXPECT_EQ(text::Utf8ToUtf16("W\xC3\xB6rld \xE4\xBD\xA0 \xF0\x9F\x98\x80"), u"Wörld 你 😀");
    EXPECT_EQ(text::Utf16ToUtf8(u"Wörld 你 😀"), "W\xC3\xB6rld \xE4\xBD\xA0 \xF0\x9F\x98\x80");
    EXPECT_FALSE(text::Utf8ToUtf16("\xC0\x80"));          // overlong
    EXPECT_FALSE(text::Utf8ToUtf16("\xED\xA0\x80"));      // a surrogate
    EXPECT_FALSE(text::Utf8ToUtf16("\xF4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_FALSE(text::Utf8ToUtf16("\xE4\xBD"));          // cut short
    EXPECT_FALSE(text::Utf16ToUtf8(std::u16string(1, char16_t(0xD83D))));
    EXPECT_FALSE(text::Utf16ToUtf8(std::u16string(1, char16_t(0xDE00))));
}

TEST(WebRuntimeText, SpellsAssetAddressesForTheBrowserAndBack) {
    const text::AssetAddressMap addresses("asset");
    // Addresses are found inside longer script text, between either kind of quote. The scheme
    // matches in any case and the host comes out in lower case, while path and fragment are kept.
    EXPECT_EQ(addresses.ToBrowser("x='asset://bl/index.html#play';y=\"ASSET://Steam/avatar/1\""),
              "x='https://bl.invalid/index.html#play';y=\"https://steam.invalid/avatar/1\"");
    EXPECT_EQ(addresses.ToAsset("String(location.href)=='https://bl.invalid/index.html'"),
              "String(location.href)=='asset://bl/index.html'");
    // What is no address stays as it is.
    for (const char* kept : {"asset://", "asset:///x", "asset://bl", "https://example.com/", "https://.invalid/",
                             "https://invalid/", "assets://bl/x"}) {
        EXPECT_EQ(addresses.ToAsset(addresses.ToBrowser(kept)), kept);
    }
    // The round trip above would also pass if both directions changed the text and undid each
    // other, so here one foreign address is checked after the first direction alone.
    EXPECT_EQ(addresses.ToBrowser("https://example.com/"), "https://example.com/");

    const auto request = addresses.FromBrowserRequest("https://zarnbridge.invalid/pending/1-2?x=https://bl.invalid/");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->host, "zarnbridge");
    EXPECT_EQ(request->assetUrl, "asset://zarnbridge/pending/1-2?x=asset://bl/");
    EXPECT_EQ(request->path, "pending/1-2?x=asset://bl/");
    for (const char* foreign : {"https://example.com/", "http://bl.invalid/x", "data:text/html,x", "about:blank",
                                "https://bl.invalid.example.com/"}) {
        EXPECT_FALSE(addresses.FromBrowserRequest(foreign)) << foreign;
    }
}

json::Value Described(std::string_view description) { return *json::Parse(description); }

TEST(WebRuntimeText, ReadsScriptValuesAsThePageWould) {
    const struct {
        std::string_view description;
        // The value cut toward zero and wrapped to 32 bits: -7.9 gives -7, 4294967297 is 2^32 + 1
        // and gives 1, and 2147483648 is 2^31 and gives INT32_MIN. Text counts only if all of it,
        // apart from outer blanks, is a number, so " 12 " gives 12 and "1x" gives 0.
        int32_t integer;
        // Follows the script language's own spelling: exponents from 1e21 upwards, nothing between
        // the commas for a null inside an array, nested arrays flattened, and no "n" after a
        // bigint.
        std::string_view text;
    } kCases[] = {
        {R"({"type":"number","value":42})", 42, "42"},
        {R"({"type":"number","value":-7.9})", -7, "-7.9"},
        {R"({"type":"number","value":4294967297})", 1, "4294967297"},
        {R"({"type":"number","value":2147483648})", INT32_MIN, "2147483648"},
        {R"({"type":"number","value":1e-7})", 0, "1e-7"},
        {R"({"type":"number","value":1e21})", -559939584, "1e+21"},
        {R"({"type":"number","unserializableValue":"NaN"})", 0, "NaN"},
        {R"({"type":"boolean","value":true})", 1, "true"},
        {R"({"type":"string","value":" 12 "})", 12, " 12 "},
        {R"({"type":"string","value":"1x"})", 0, "1x"},
        {R"({"type":"string","value":""})", 0, ""},
        {R"({"type":"undefined"})", 0, "undefined"},
        {R"({"type":"object","subtype":"null","value":null})", 0, "null"},
        {R"({"type":"object","value":{"a":1}})", 0, "[object Object]"},
        {R"({"type":"object","subtype":"array","value":[1,"b",null,[2,3]]})", 0, "1,b,,2,3"},
        {R"({"type":"bigint","unserializableValue":"12n"})", 0, "12"},
    };
    for (const auto& test : kCases) {
        const json::Value value = Described(test.description);
        EXPECT_EQ(runtime::JsToInteger(value), test.integer) << test.description;
        EXPECT_EQ(runtime::JsToString(value), test.text) << test.description;
    }
}

}  // namespace
}  // namespace zarn::webrt
