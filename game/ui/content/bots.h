#pragma once

// The bots that can be added to a game.

void UI_LoadBotList();
int UI_BotTotal();
/// A number that is no bot's is reported, and gives the default bot. Use the text at once, or copy it.
const char* UI_BotNameByNumber(int number);
