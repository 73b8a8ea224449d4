#pragma once

#include "engine/botlib/support/memory.h"

// Lists of words that mean the same. The first of each list is the one that templates expect.

void Chat_LoadSynonyms(const char* fileName);
void Chat_FreeSynonyms();

/// Replaces every synonym by the first of its list, as far as the buffer has room.
void BotChat_ApplySynonyms(char* text, int size, int context);

// These keep the text within the size of a chat message.

/// As BotChat_ApplySynonyms.
void Chat_UseFirstSynonyms(BotString& text, int context);
/// The same in one pass over the words, so that lists which swap two words ("I" and "you") do not undo each other.
void Chat_UseReplySynonyms(BotString& text, int context);
/// Draws one synonym of each list by weight, and replaces the others by it.
void Chat_UseWeightedSynonyms(BotString& text, int context);
