#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "base/fixed_vector.h"

/// Builds one JSON document inside two buffers of the caller's. An object's members come out sorted by key, and of
/// several with one key the last. Any error spoils the document, so only the result of G_JsonFinish needs a check.
struct GameJsonWriter {
    static constexpr size_t kMaxDepth = 8;
    static constexpr size_t kMaxMembers = 80;

    /// While it is open, its members lie back to back, without brackets or commas.
    struct Container {
        bool isObject;
        size_t start;
        FixedVector<size_t, kMaxMembers> memberStarts;
    };

    std::span<char> output;
    std::span<char> scratch;
    size_t length;
    bool failed;
    FixedVector<Container, kMaxDepth> open;
};

/// The scratch buffer has to be as large as the output.
void G_JsonInit(GameJsonWriter& writer, std::span<char> output, std::span<char> scratch);
/// The terminated text, or null.
const char* G_JsonFinish(GameJsonWriter& writer);

// A key consists of letters, digits and underscores. Outside an object it is ignored.
void G_JsonBeginObject(GameJsonWriter& writer, std::string_view key = {});
void G_JsonBeginArray(GameJsonWriter& writer, std::string_view key = {});
void G_JsonEnd(GameJsonWriter& writer);
/// Each byte outside printable ASCII is escaped by itself.
void G_JsonString(GameJsonWriter& writer, std::string_view key, std::string_view text);
void G_JsonInt(GameJsonWriter& writer, std::string_view key, int value);
void G_JsonBool(GameJsonWriter& writer, std::string_view key, bool value);
void G_JsonNull(GameJsonWriter& writer, std::string_view key);
/// What is not finite is written as 0.
void G_JsonNumber(GameJsonWriter& writer, std::string_view key, double value);
