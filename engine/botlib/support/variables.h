#pragma once

#include <string_view>

#include "engine/botlib/support/memory.h"

/// A setting of the library. It stays where it is until BotLib_VarFreeAll. Names ignore case.
struct BotLibVar {
    BotString name;
    BotString text;
    float value;  ///< 0 unless the text is all digits, with at most one point among them.
};

/// These three create a variable that does not exist.
const BotLibVar& BotLib_VarGet(std::string_view name, std::string_view defaultText);
float BotLib_VarValue(std::string_view name, std::string_view defaultText);
const char* BotLib_VarText(std::string_view name, std::string_view defaultText);
/// The value, truncated.
int BotLib_VarInt(std::string_view name, std::string_view defaultText);

/// The size of a table. A negative one is reported and set back to the default.
size_t BotLib_VarTableSize(const char* name, std::string_view defaultText);

/// These two give 0 and "" for a variable that does not exist.
float BotLib_VarGetValue(std::string_view name);
const char* BotLib_VarGetText(std::string_view name);

void BotLib_VarSet(std::string_view name, std::string_view text);
void BotLib_VarFreeAll();

/// Whether each bot reads its own copy of the files that bots otherwise share.
inline bool BotLib_ReloadsCharacters() { return BotLib_VarGetValue("bot_reloadcharacters") != 0; }

/// What the variables said when the library was started.
struct BotLibSettings {
    int maxclients;
    int maxentities;
    bool developer;
};
inline BotLibSettings botLibSettings;
