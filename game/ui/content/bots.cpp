/*
 * Loads the bots' info strings into one list and looks up their names by number.
 */
#include "game/ui/content/bots.h"

#include "base/text/info.h"
#include "game/ui/content/info_files.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/settings/cvars.h"

namespace {

InfoList bots;

}  // namespace

void UI_LoadBotList() {
    // A g_botsFile that is not empty replaces only the main file; the .bot files in "scripts" are
    // read either way.
    const char* mainFile = g_botsFile.text[0] ? g_botsFile.text : "scripts/bots.txt";
    UI_LoadInfoFiles({.mainFile = mainFile, .extension = ".bot", .compressed = true}, bots);
    UI_ConsolePrintf("%i bots parsed\n", UI_BotTotal());
}

int UI_BotTotal() { return static_cast<int>(bots.size()); }

const char* UI_BotNameByNumber(int number) {
    if (B_InRange(number, UI_BotTotal())) return Info_ValueForKey(bots[number], "name");
    UI_ConsolePrintf("^1Invalid bot number: %i\n", number);
    return "Tarsik";
}
