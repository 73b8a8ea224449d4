#include "engine/services/json/json_writer.h"

#include "base/text/format.h"

namespace {

struct Escape {
    std::string_view bytes;
    std::string_view written;
};

/// The last two are the line and paragraph separators, which would end a line of a script.
constexpr Escape kEscapes[] = {
    {"\b", "\\b"},
    {"\t", "\\t"},
    {"\n", "\\n"},
    {"\f", "\\f"},
    {"\r", "\\r"},
    {"\"", "\\\""},
    {"\\", "\\\\"},
    {"\xE2\x80\xA8", "\\u2028"},
    {"\xE2\x80\xA9", "\\u2029"},
};

/// How the start of a text that is not empty is written.
Escape FirstPiece(std::string_view text) {
    for (const Escape& escape : kEscapes) {
        if (text.starts_with(escape.bytes)) return escape;
    }
    const std::string_view first = text.substr(0, 1);
    const auto byte = static_cast<unsigned char>(text.front());
    return {first, byte < ' ' ? B_FormatTemp("\\u%04x", byte) : first};
}

}  // namespace

bool BoundedJsonWriter::Append(std::string_view bytes) {
    if (bytes.size() > capacity_ - text_.size()) overflowed_ = true;
    if (!overflowed_) text_ += bytes;
    return !overflowed_;
}

bool BoundedJsonWriter::AppendString(std::string_view bytes) {
    Append("\"");
    while (!bytes.empty() && !overflowed_) {
        const Escape piece = FirstPiece(bytes);
        Append(piece.written);
        bytes.remove_prefix(piece.bytes.size());
    }
    return Append("\"");
}

bool BoundedJsonWriter::AppendSeparator() { return Append(text_.ends_with('{') || text_.ends_with('[') ? "" : ","); }
