/*
 * Feeds calls to the game's JSON writer and compares the finished text. Written sets up a writer
 * over two buffers, runs the calls it is given and returns the document, or the word refused when
 * finishing yields null. Errors are not checked call by call, as they only show at the end.
 */
#include "game/server/stats/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

template <typename Write>
std::string Written(Write write, size_t capacity = 1024) {
    // Both buffers must outlive the writer's work, and the result is copied into a string before
    // they go.
    std::vector<char> output(capacity);
    std::vector<char> scratch(capacity);
    GameJsonWriter json;
    G_JsonInit(json, output, scratch);
    write(json);
    const char* text = G_JsonFinish(json);
    return text ? text : "refused";
}

TEST(GameJson, SortsObjectsKeepsTheLastDuplicateAndLeavesArraysAlone) {
    const std::string text = Written([](GameJsonWriter& json) {
        G_JsonBeginObject(json);
        G_JsonInt(json, "a", 1);
        G_JsonBeginArray(json, "ROUND_LIMIT");
        for (const char* item : {"z", "z", "\t\"\xE9"}) G_JsonString(json, {}, item);
        G_JsonEnd(json);
        G_JsonBeginObject(json, "ROUND");
        G_JsonEnd(json);
        G_JsonNull(json, "a");
        G_JsonEnd(json);
    });
    // Keys come out in byte order, so capitals precede small letters and ROUND precedes the longer
    // ROUND_LIMIT. The key a was written twice and keeps only its later null.
    EXPECT_EQ(text, R"({"ROUND":{},"ROUND_LIMIT":["z","z","\t\"\u00e9"],"a":null})");
}

TEST(GameJson, Numbers) {
    // A whole number still gets a decimal point, and NaN, which JSON cannot express, becomes 0.0.
    const std::pair<double, const char*> cases[] = {{0.1, "0.10"},
                                                    {100, "100.0"},
                                                    {-12.25, "-12.250"},
                                                    {NAN, "0.0"},
                                                    {1e15, "1000000000000000.0"},
                                                    {1e300, "1.000000000000000e+300"}};
    for (const auto& row : cases)
        EXPECT_EQ(Written([&](GameJsonWriter& json) { G_JsonNumber(json, {}, row.first); }), row.second);
}

TEST(GameJson, AnyErrorSpoilsTheDocument) {
    const auto members = [](const char* key, int count) {
        return [=](GameJsonWriter& json) {
            G_JsonBeginObject(json);
            for (int i = 0; i < count; ++i) G_JsonInt(json, key, 1);
            G_JsonEnd(json);
        };
    };
    // The text has 7 characters, yet 8 bytes are too few and 9 are enough: the writer needs one
    // more than the text and its terminator.
    EXPECT_EQ(Written(members("A", 1), 9), R"({"A":1})");
    EXPECT_EQ(Written(members("A", 1), 8), "refused");
    EXPECT_EQ(Written(members("A-B", 1)), "refused");
    EXPECT_EQ(Written(members("A", 80)), R"({"A":1})");
    // The limit of 80 counts members as they are written, before duplicates are dropped, although
    // only one would remain.
    EXPECT_EQ(Written(members("A", 81)), "refused");
    const auto tooDeep = [](GameJsonWriter& json) {
        for (int i = 0; i < 9; ++i) G_JsonBeginArray(json);
        for (int i = 0; i < 9; ++i) G_JsonEnd(json);
    };
    EXPECT_EQ(Written(tooDeep), "refused");
}

}  // namespace
