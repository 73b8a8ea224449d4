/*
 * Splits Steam's text format into braces and strings, taking one token per call off the front of
 * the caller's view. Nesting is left to the caller.
 */
#include "engine/platform/system/vdf.h"

#include "abi/common/limits.h"

namespace {

// The cast keeps bytes from 0x80 up, as in UTF-8 names, from being negative and counting as
// blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

char TakeCharacter(std::string_view& text) {
    const char c = text.front();
    text.remove_prefix(1);
    return c;
}

std::string TakeQuoted(std::string_view& text) {
    std::string contents;
    while (!text.empty()) {
        const char c = TakeCharacter(text);
        if (c == '"') break;
        contents += c == '\\' && !text.empty() ? TakeCharacter(text) : c;
    }
    return contents;
}

}  // namespace

VdfToken Sys_NextVdfToken(std::string_view& text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    if (text.empty()) return {VdfKind::kEnd};

    const char first = TakeCharacter(text);
    if (first == '{') return {VdfKind::kOpen};
    if (first == '}') return {VdfKind::kClose};
    std::string word = first == '"' ? TakeQuoted(text) : std::string(1, first);
    while (first != '"' && !text.empty() && !IsBlank(text.front()) && text.front() != '{' && text.front() != '}') {
        word += TakeCharacter(text);
    }
    return {VdfKind::kString, word.substr(0, kMaxSystemPath - 1)};
}
