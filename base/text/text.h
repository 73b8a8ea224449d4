#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// Comparing, copying and editing text. Case folding is ASCII only and ignores the locale.

constexpr bool B_IsDigit(int c) { return c >= '0' && c <= '9'; }
constexpr bool B_IsUpper(int c) { return c >= 'A' && c <= 'Z'; }
constexpr bool B_IsLower(int c) { return c >= 'a' && c <= 'z'; }
constexpr bool B_IsLetter(int c) { return B_IsUpper(c) || B_IsLower(c); }
constexpr bool B_IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool B_IsPrintable(int c) { return c >= ' ' && c <= '~'; }
constexpr bool B_IsControl(int c) { return (c >= 0 && c < ' ') || c == '\x7F'; }
constexpr char B_ToLower(char c) { return B_IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char B_ToUpper(char c) { return B_IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

/// A view of a text that may be absent.
constexpr std::string_view B_TextOrEmpty(const char* text) { return text ? text : ""; }

/// The text in a fixed field, which need not be terminated.
std::string_view B_FieldText(std::span<const char> field);
/// Whether the text in a terminated field is `text`, which holds no zero byte. Reads no further into the field than
/// `text` is long, where a comparison of the field's whole text would first measure it.
constexpr bool B_FieldIs(std::span<const char> field, std::string_view text) {
    return text.size() < field.size() && field[text.size()] == '\0' &&
           std::string_view(field.data(), text.size()) == text;
}

/// -1, 0 or 1.
int B_CompareNoCase(std::string_view a, std::string_view b);
/// -1, 0 or 1; an absent text sorts before any other.
int B_CompareNoCase(const char* a, const char* b);
int B_CompareNoCaseN(std::string_view a, std::string_view b, size_t count);
int B_CompareN(std::string_view a, std::string_view b, size_t count);

constexpr bool B_SameText(std::string_view a, std::string_view b) { return a == b; }
bool B_SameTextNoCase(std::string_view a, std::string_view b);
bool B_SameTextNoCaseN(std::string_view a, std::string_view b, size_t count);
/// Takes the same time wherever the two differ: for passwords.
bool B_SameSecret(std::string_view a, std::string_view b);

/// These three ignore case.
bool B_HasPrefix(std::string_view text, std::string_view prefix);
bool B_HasSuffix(std::string_view text, std::string_view suffix);
/// The position of the first match, or std::string_view::npos.
size_t B_FindNoCase(std::string_view text, std::string_view pattern);

/// The text without the white space at its ends.
std::string_view B_Trim(std::string_view text);

/// Takes what stands before the first separator off `rest`, and the separator with it; everything when there is none.
constexpr std::string_view B_TakeUntil(std::string_view& rest, char separator) {
    const std::string_view taken = rest.substr(0, rest.find(separator));
    rest.remove_prefix(taken.size() < rest.size() ? taken.size() + 1 : taken.size());
    return taken;
}

/// Copies what fits and always terminates. The two may overlap.
void B_strncpyz(std::span<char> out, std::string_view text);
void B_strncpyz(char* out, const char* text, ptrdiff_t size);
/// As B_strncpyz, and fills the rest with zeros: for records that are compared, stored or sent whole.
void B_CopyPadded(std::span<char> out, std::string_view text);
/// Appends what fits and always terminates.
void B_strcat(std::span<char> out, std::string_view text);
/// Copies a text, replacing its middle by "..." when it does not fit.
void B_ShortenMiddle(std::string_view text, std::span<char> out);

char* B_LowercaseInPlace(char* text);
char* B_UppercaseInPlace(char* text);
/// True when any character was replaced.
bool B_ReplaceChar(char from, char to, char* text);

/// Cuts a text in place at the separator and returns the number of fields. The last field takes the rest of the
/// text, and fields beyond the text's are empty.
int B_SplitFields(char* text, std::span<char*> fields, char separator);

struct DecodedCharacter {
    char32_t codepoint;
    int length;  ///< In bytes.
};
/// Decodes the first character of a text that is not empty. An invalid sequence gives its lead byte alone.
DecodedCharacter B_DecodeUTF8(std::string_view text);
/// Returns the number of bytes written: 0 for a value that is no character.
int B_EncodeUTF8(char32_t codepoint, std::span<char, 4> out);
