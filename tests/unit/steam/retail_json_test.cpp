#include <gmock/gmock.h>

#include <bit>
#include <string>
#include <vector>

#include "abi/steam/codes.h"
#include "steam/retail_json/reader.h"
#include "tests/support/steam_memory/memory_image.h"

namespace {

namespace retail = zarn::steam::retail;
using Entry = MemoryImage::Entry;

constexpr uint32_t kHostCapacity = 32769;

struct Answer {
    int32_t result;
    std::string text;
};

Answer Read(MemoryImage& image, uintptr_t value, uint32_t capacity = kHostCapacity) {
    std::vector<char> out(capacity, '#');
    uint32_t length = 99;
    const int32_t result = zarn::steam::readRetailJsonValue(image, value, out.data(), capacity, &length);
    EXPECT_EQ(std::string(out.data()).size(), length);
    return {result, out.data()};
}

/// A chain of arrays, each the only entry of the one above; the innermost holds one null.
uintptr_t NestedArrays(MemoryImage& image, int depth) {
    MemoryImage::Value inner{};
    for (int level = 0; level < depth; ++level) {
        const Entry entry{.value = inner};
        inner = MemoryImage::Array(image.Container({&entry, 1}));
    }
    return image.NewValue(inner);
}

TEST(RetailJson, WritesValuesCompactly) {
    MemoryImage image;
    const Entry list[] = {{.index = 0, .value = MemoryImage::Number(-7)}, {.index = 3, .value = {retail::kBoolean, 1}}};
    const uintptr_t array = image.Container(list);
    const Entry members[] = {{.key = "a", .value = MemoryImage::Text(image.Text("x\x01\ty"))},
                             {.key = "b", .value = MemoryImage::Array(array)},
                             {.key = "c", .value = {retail::kUnsigned, ~uint64_t{0}}},
                             {.key = "d", .value = MemoryImage::Object(image.Container({}))}};
    const Answer answer = Read(image, image.NewValue(MemoryImage::Object(image.Container(members))));
    EXPECT_EQ(answer.result, ZARN_STEAM_OK);
    EXPECT_EQ(answer.text, R"({"a":"x\u0001\ty","b":[-7,null,null,true],"c":18446744073709551615,"d":{}})");
}

TEST(RetailJson, WritesDoublesInGeneralNotation) {
    const std::pair<double, const char*> cases[] = {
        {0.1, "0.10000000000000001"}, {1e21, "1e+21"}, {100, "100"}, {-0.0, "-0"}, {1e-5, "1.0000000000000001e-05"},
        {1e16, "10000000000000000"},  {1e17, "1e+17"},
    };
    for (const auto& [number, text] : cases) {
        MemoryImage image;
        const Answer answer = Read(image, image.NewValue({retail::kDouble, std::bit_cast<uint64_t>(number)}));
        EXPECT_EQ(answer.text, text) << number;
    }
    MemoryImage image;
    EXPECT_EQ(Read(image, image.NewValue({retail::kDouble, std::bit_cast<uint64_t>(1.0 / 0.0)})).result,
              ZARN_STEAM_FAILED);
}

TEST(RetailJson, RefusesWhatIsNotStrictJson) {
    struct Case {
        const char* what;
        std::vector<Entry> members;
    };
    const Case cases[] = {
        {"keys out of order", {{.key = "b"}, {.key = "a"}}},
        {"a key twice", {{.key = "a"}, {.key = "a"}}},
        {"a key that is not UTF-8", {{.key = "\xC0\x80"}}},
        {"a tag above 7", {{.key = "a", .value = {static_cast<MemoryImage::Tag>(8), 0}}}},
        {"a boolean of 2", {{.key = "a", .value = {retail::kBoolean, 2}}}},
    };
    for (const Case& test : cases) {
        MemoryImage image;
        const Answer answer = Read(image, image.NewValue(MemoryImage::Object(image.Container(test.members))));
        EXPECT_EQ(answer.result, ZARN_STEAM_FAILED) << test.what;
        EXPECT_EQ(answer.text, "") << test.what;
    }
}

TEST(RetailJson, LimitsDepthAndOutput) {
    MemoryImage image;
    EXPECT_EQ(Read(image, NestedArrays(image, 32)).result, ZARN_STEAM_OK);
    EXPECT_EQ(Read(image, NestedArrays(image, 33)).result, ZARN_STEAM_FAILED);

    const uintptr_t text = image.NewValue(MemoryImage::Text(image.Text("0123456789")));
    EXPECT_EQ(Read(image, text, 12).result, ZARN_STEAM_BUFFER_TOO_SMALL);
    const Answer fits = Read(image, text, 13);
    EXPECT_EQ(fits.result, ZARN_STEAM_OK);
    EXPECT_EQ(fits.text, "\"0123456789\"");

    uint32_t length = 5;
    char out[4];
    EXPECT_EQ(zarn::steam::readRetailJsonValue(image, text + 2, out, sizeof(out), &length), ZARN_STEAM_BAD_ARGUMENT);
    EXPECT_EQ(zarn::steam::readRetailJsonValue(image, text, out, 1, &length), ZARN_STEAM_BAD_ARGUMENT);
    EXPECT_EQ(length, 0u);
}

TEST(RetailJson, WritesAContainerAgainWhereTwoBranchesShareIt) {
    MemoryImage image;
    const Entry list[] = {{.index = 0, .value = MemoryImage::Number(1)}};
    const uintptr_t shared = image.Container(list);
    const Entry members[] = {{.key = "a", .value = MemoryImage::Array(shared)},
                             {.key = "b", .value = MemoryImage::Array(shared)}};
    const Answer answer = Read(image, image.NewValue(MemoryImage::Object(image.Container(members))));
    EXPECT_EQ(answer.result, ZARN_STEAM_OK);
    EXPECT_EQ(answer.text, R"({"a":[1],"b":[1]})");
}

TEST(RetailJson, SurvivesBrokenTreesAndMemory) {
    const Entry members[] = {{.key = "a"}, {.key = "b"}, {.key = "c"}};
    const auto broken = [&](auto&& breakIt) {
        MemoryImage image;
        const uintptr_t container = image.Container(members);
        const uintptr_t value = image.NewValue(MemoryImage::Object(container));
        breakIt(image, container);
        return Read(image, value).result;
    };
    constexpr size_t kLeft = 0;
    constexpr size_t kRight = 8;
    // In a tree of three, the root is b: its children a and c end at the head.
    const auto root = [](MemoryImage& image, uintptr_t container) {
        uint32_t address;
        image.Read(image.HeadOf(container) + 4, &address, sizeof(address));
        return uintptr_t{address};
    };
    EXPECT_EQ(broken([](MemoryImage&, uintptr_t) {}), ZARN_STEAM_OK);
    EXPECT_EQ(broken([&](MemoryImage& image, uintptr_t container) {
                  // c's right link back to the root makes a loop.
                  uint32_t c;
                  image.Read(root(image, container) + kRight, &c, sizeof(c));
                  image.Put32(c + kRight, static_cast<uint32_t>(root(image, container)));
              }),
              ZARN_STEAM_FAILED);
    EXPECT_EQ(broken([&](MemoryImage& image, uintptr_t container) {
                  image.Put32(root(image, container) + kLeft, 0x7FFF0000);
              }),
              ZARN_STEAM_FAILED);
    EXPECT_EQ(broken([&](MemoryImage& image, uintptr_t container) { image.Put32(container + 8, 2); }),
              ZARN_STEAM_FAILED);
    EXPECT_EQ(broken([&](MemoryImage& image, uintptr_t container) { image.Forbid(root(image, container)); }),
              ZARN_STEAM_FAILED);

    // A container inside itself.
    MemoryImage image;
    const uintptr_t container = image.Container(members);
    const uintptr_t node = root(image, container);
    image.PutValue(node + 24, MemoryImage::Object(container));
    EXPECT_EQ(Read(image, image.NewValue(MemoryImage::Object(container))).result, ZARN_STEAM_FAILED);
}

TEST(RetailJson, ReadsTextsAcrossPagesUntilAnUnreadablePage) {
    MemoryImage image;
    const std::string long_text(3 * MemoryImage::kPageSize, 'x');
    const uintptr_t text = image.Text(long_text);
    const uintptr_t value = image.NewValue(MemoryImage::Text(text));
    EXPECT_EQ(Read(image, value).text, '"' + long_text + '"');
    image.Forbid(text + 2 * MemoryImage::kPageSize);
    EXPECT_EQ(Read(image, value).result, ZARN_STEAM_FAILED);
}

}  // namespace
