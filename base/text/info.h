#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// An info string is a list of pairs, "\key\value\key\value". Keys ignore case.

/// Buffer sizes, with the terminator.
constexpr size_t kMaxInfoString = 1024;
constexpr size_t kMaxBigInfoString = 8192;

struct InfoPair {
    std::string_view key;
    std::string_view value;
};

/// Takes the first pair off `rest`. False when there is none left.
bool Info_TakePair(std::string_view& rest, InfoPair& pair);

/// The value of a key as a view into the info string; empty when the key is absent.
std::string_view Info_Find(std::string_view info, std::string_view key);
/// The value of a key, terminated, in one of a few rotating buffers: use it at once, or copy it.
const char* Info_ValueForKey(std::string_view info, std::string_view key);
int Info_IntForKey(std::string_view info, std::string_view key);
float Info_FloatForKey(std::string_view info, std::string_view key);

/// Replaces the key's pair by one at the end; an empty value only removes it. Prints why and returns false when the
/// pair holds a forbidden character or does not fit.
bool Info_SetValueForKey(std::span<char> info, std::string_view key, std::string_view value);
/// Removes every pair with the key, so that none can hide behind another. Returns the number of characters removed.
int Info_DeleteKey(char* info, std::string_view key);

/// Whether the text can travel inside a quoted command argument.
bool Info_IsValid(std::string_view info);
/// Whether the text can be a key or a value.
bool Info_IsValidToken(std::string_view text);

void Info_PrintPairs(std::string_view info);
