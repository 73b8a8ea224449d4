#pragma once

#include <string_view>

#include "base/text/text.h"
#include "game/server/entities/actions.h"

/// The arguments of the current command from one on, joined by blanks. It lasts until the next call.
const char* G_ConcatArgs(int start);
/// The client that a slot number or a name stands for; -1 after telling the asker why there is none.
int G_ClientFromString(GameEntity& asker, std::string_view text);
/// The same for the server's console, which may also name a client that is still connecting. Null for none.
GameClient* G_FindClientByText(std::string_view text, bool allowPartial);
/// Whether the first argument of the current command means yes.
bool G_AnswerIsYes();

/// The row of a command table that has the word, ignoring case; or null.
template <typename Row, size_t Count>
const Row* G_FindCommand(const Row (&table)[Count], std::string_view word) {
    for (const Row& row : table) {
        if (B_SameTextNoCase(row.word, word)) return &row;
    }
    return nullptr;
}
