#pragma once

#include <string_view>

#include "engine/botlib/support/memory.h"

// Searching and editing what players type. Case is ignored unless it is asked for.

/// The position of the first occurrence; -1 when there is none, or a text is null.
int BotChat_FindSubstring(const char* text, const char* part, int caseSensitive);
/// Makes one space of each run of characters that belong to no word, and trims the ends.
void BotChat_CollapseSpaces(char* text);

bool Chat_Contains(std::string_view text, std::string_view part);
/// Whether the word stands at the position with a space, "!", "," or "." or the text's end on either side.
bool Chat_IsWordAt(std::string_view text, size_t position, std::string_view word);
bool Chat_ContainsWord(std::string_view text, std::string_view word);

/// Replaces a stretch of the text. False, and nothing changes, when it would then not fit a buffer of that size.
bool Chat_ReplaceWithin(BotString& text, size_t size, size_t position, size_t length, std::string_view replacement);
/// Replaces the word, which is not empty, wherever it is not already part of the replacement.
void Chat_ReplaceWords(BotString& text, size_t size, std::string_view word, std::string_view replacement);
