#include "engine/webui/bridge/json_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/text/text.h"

namespace {

/// The scratch of one whole piece, and of one bounded piece, with their terminators.
constexpr size_t kWholePieceBytes = 1536;
constexpr size_t kBoundedPieceBytes = 4096;

/// The UTF-8 line and paragraph separators, which end a line inside a script's string.
constexpr unsigned char kSeparatorLead = 0xE2;
constexpr unsigned char kSeparatorMiddle = 0x80;
constexpr unsigned char kLineSeparatorLast = 0xA8;
constexpr unsigned char kParagraphSeparatorLast = 0xA9;
constexpr size_t kSeparatorBytes = 3;

/// The escape of a separator at `text`, or null.
const char* SeparatorEscape(std::string_view text, size_t at) {
    if (at + kSeparatorBytes > text.size()) return nullptr;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data() + at);
    if (bytes[0] != kSeparatorLead || bytes[1] != kSeparatorMiddle) return nullptr;
    if (bytes[2] == kLineSeparatorLast) return "\\u2028";
    if (bytes[2] == kParagraphSeparatorLast) return "\\u2029";
    return nullptr;
}

/// The two-character escape of a byte inside a JSON string, or null.
const char* JsonByteEscape(char c) {
    switch (c) {
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '"': return "\\\"";
        case '\\': return "\\\\";
        default: return nullptr;
    }
}

/// The same inside a single-quoted script string that holds JSON text.
const char* LiteralByteEscape(char c) {
    switch (c) {
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\r': return "\\r";
        case '\'': return "\\'";
        case '\\': return "\\\\";
        default: return nullptr;
    }
}

constexpr char kEmptyJson[] = "{}";
/// Control bytes below this, other than those escaped, are dropped.
constexpr unsigned char kFirstPrintable = 0x20;

/// The bytes of the UTF-8 sequence that starts at `at`: its lead and the continuation bytes that follow it, so that
/// a full buffer never ends inside a character.
size_t SequenceLength(std::string_view text, size_t at) {
    constexpr unsigned char kContinuationMask = 0xC0;
    constexpr unsigned char kContinuation = 0x80;
    constexpr size_t kLongestSequence = 4;
    size_t length = 1;
    if (static_cast<unsigned char>(text[at]) < kContinuationMask) return length;
    while (length < kLongestSequence && at + length < text.size() &&
           (static_cast<unsigned char>(text[at + length]) & kContinuationMask) == kContinuation) {
        ++length;
    }
    return length;
}

void AppendPiece(char* dst, size_t size, size_t scratchBytes, bool whole, bool* fitted, const char* format,
                 va_list args) {
    char scratch[kBoundedPieceBytes];
    const int written = vsnprintf(scratch, scratchBytes, format, args);
    if (written < 0) return;
    const size_t length = strlen(scratch);
    const size_t used = strlen(dst);
    if (whole) {
        // A piece that the scratch cut is not whole either.
        if (static_cast<size_t>(written) >= scratchBytes || used + length + 1 >= size) {
            *fitted = false;
            return;
        }
    }
    B_strcat(std::span<char>(dst, size), std::string_view(scratch, length));
    *fitted = true;
}

constexpr char kLiteralOpen[] = "JSON.parse('";
constexpr char kLiteralClose[] = "')";

/// Gives `take` the pieces of the `JSON.parse` literal of a JSON text, in order: the opening, each byte or its
/// escape, the closing.
template <typename Take>
void ForEachLiteralPiece(std::string_view jsonText, Take take) {
    if (jsonText.empty()) jsonText = kEmptyJson;
    take(kLiteralOpen);
    for (size_t at = 0; at < jsonText.size();) {
        if (const char* separator = SeparatorEscape(jsonText, at)) {
            take(separator);
            at += kSeparatorBytes;
            continue;
        }
        const char* escape = LiteralByteEscape(jsonText[at]);
        take(escape ? std::string_view(escape) : jsonText.substr(at, 1));
        ++at;
    }
    take(kLiteralClose);
}

WebTextRefusal textRefusal = nullptr;

}  // namespace

void CL_WebHost_JsonEscape(const char* text, char* dst, size_t size) {
    if (!dst || size == 0) return;
    const std::string_view input = B_TextOrEmpty(text);
    size_t out = 0;
    const size_t room = size - 1;
    for (size_t at = 0; at < input.size();) {
        const char c = input[at];
        const char* escape = SeparatorEscape(input, at);
        size_t consumed = escape ? kSeparatorBytes : 1;
        if (!escape) escape = JsonByteEscape(c);
        if (escape) {
            const size_t length = strlen(escape);
            if (out + length > room) break;
            memcpy(dst + out, escape, length);
            out += length;
        } else if (static_cast<unsigned char>(c) >= kFirstPrintable) {
            consumed = SequenceLength(input, at);
            if (out + consumed > room) break;
            memcpy(dst + out, input.data() + at, consumed);
            out += consumed;
        }
        at += consumed;
    }
    dst[out] = '\0';
}

std::string CL_WebHost_JsonEscaped(std::string_view text, size_t bytes) {
    const std::string source(text);
    std::string out(bytes, '\0');
    CL_WebHost_JsonEscape(source.c_str(), out.data(), bytes);
    out.resize(strlen(out.c_str()));
    return out;
}

std::string CL_WebHost_JsonParseLiteral(std::string_view jsonText) {
    std::string literal;
    literal.reserve(jsonText.size() + sizeof(kLiteralOpen) + sizeof(kLiteralClose));
    ForEachLiteralPiece(jsonText, [&literal](std::string_view piece) { literal += piece; });
    return literal;
}

size_t CL_WebHost_JsonParseLiteralLength(std::string_view jsonText) {
    size_t length = 0;
    ForEachLiteralPiece(jsonText, [&length](std::string_view piece) { length += piece.size(); });
    return length;
}

size_t CL_WebHost_WriteJsonParseLiteral(std::string_view jsonText, char* dst) {
    char* out = dst;
    ForEachLiteralPiece(jsonText, [&out](std::string_view piece) { out = std::copy(piece.begin(), piece.end(), out); });
    return static_cast<size_t>(out - dst);
}

std::unique_ptr<char[]> CL_WebHost_NewText(size_t bytes) {
    if (textRefusal && textRefusal(bytes)) return nullptr;
    return std::unique_ptr<char[]>(new (std::nothrow) char[bytes]());
}

void CL_WebHost_SetTextRefusal(WebTextRefusal refusal) { textRefusal = refusal; }

bool CL_WebHost_JsonAppendWhole(char* dst, size_t size, const char* format, ...) {
    if (!dst || size == 0) return false;
    bool fitted = false;
    va_list args;
    va_start(args, format);
    AppendPiece(dst, size, kWholePieceBytes, true, &fitted, format, args);
    va_end(args);
    return fitted;
}

void CL_WebHost_JsonAppendf(char* dst, size_t size, const char* format, ...) {
    if (!dst || size == 0) return;
    bool fitted = false;
    va_list args;
    va_start(args, format);
    AppendPiece(dst, size, kBoundedPieceBytes, false, &fitted, format, args);
    va_end(args);
}
