/*
 * Fills uiTeams from text files made of named blocks: teams, characters and aliases. One general
 * reader walks the braces of a block and calls a reader for each entry, which stores its record
 * once all its words are there. Words are interned in the menu system's string pool, because the
 * file buffer is used again for the next file. Loading starts by emptying uiTeams, so records from
 * an earlier load do not mix with the new ones.
 */
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/menu/pools.h"
#include "game/menu/scripts.h"
#include "game/ui/content/teams.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/screen/screen.h"

namespace {

constexpr int kFileBufferSize = 32768;
constexpr size_t kListingSize = 4096;

// The token is consumed whether or not it matches. At the end of the text it is empty, which
// matches no brace.
bool NextBeginsWith(TextCursor& cursor, char mark) { return *B_NextTokenAnyLine(cursor) == mark; }

bool TakePooledWord(TextCursor& cursor, const char*& text) {
    ScriptWord word;
    if (!Script_TakeWord(cursor, word)) return false;
    text = Menu_InternOrEmpty(word.text);
    return true;
}

// When the list is full the newest entry takes the last place: a 65th team overwrites index 63,
// and the earlier indices keep their meaning.
template <typename List, typename Entry>
void AddOrReplaceLast(List& list, const Entry& entry, const char* warning) {
    if (list.push_back(entry)) return;
    UI_SysPrintText(warning);
    list.back() = entry;
}

/// Reads a block of entries, each in braces of its own. False when the block is not whole.
bool ReadEntries(TextCursor& cursor, bool (*readEntry)(TextCursor&)) {
    if (!NextBeginsWith(cursor, '{')) return false;
    // An entry's reader starts just after its opening brace and must stop just before the closing
    // one, so a word too many breaks the block. Tokens between entries that are not braces are
    // skipped. Running out of text before the block's own brace gives false.
    while (*B_NextTokenAnyLine(cursor)) {
        if (B_SameText(cursor.token, "}")) return true;
        if (cursor.token[0] == '{' && !(readEntry(cursor) && NextBeginsWith(cursor, '}'))) return false;
    }
    return false;
}

bool ReadTeam(TextCursor& cursor) {
    TeamRecord team = {.cinematic = kNoCinematic};
    if (!TakePooledWord(cursor, team.name) || !TakePooledWord(cursor, team.imagePath)) return false;
    for (const char*& member : team.members) {
        if (!TakePooledWord(cursor, member)) return false;
    }
    // The order must follow TeamLogo. An image path "ui/a" gives "ui/a", "ui/a_metal" and
    // "ui/a_name".
    team.logos = {UI_SysRegisterUnmippedShader(team.imagePath),
                  UI_SysRegisterUnmippedShader(B_FormatTemp("%s_metal", team.imagePath)),
                  UI_SysRegisterUnmippedShader(B_FormatTemp("%s_name", team.imagePath))};
    UI_ConsolePrintf("Loaded team %s with team icon %s.\n", team.name, team.imagePath);
    AddOrReplaceLast(uiTeams.teams, team, "Too many teams, last team replaced!\n");
    return true;
}

bool ReadAlias(TextCursor& cursor) {
    CharacterAlias alias{};
    for (const char** field : {&alias.name, &alias.ai, &alias.action}) {
        if (!TakePooledWord(cursor, *field)) return false;
    }
    UI_ConsolePrintf("Loaded character alias %s using character ai %s.\n", alias.name, alias.ai);
    AddOrReplaceLast(uiTeams.aliases, alias, "Too many aliases, last alias replaced!\n");
    return true;
}

bool ReadCharacter(TextCursor& cursor) {
    char model[kMaxGamePath], skin[kMaxGamePath];
    // The cursor holds just its latest token, so the model is copied before the skin is read.
    B_strncpyz(model, B_NextTokenAnyLine(cursor));
    B_strncpyz(skin, B_NextTokenAnyLine(cursor));
    if (!model[0] || !skin[0]) return false;
    // Unlike teams and aliases, characters beyond the limit are dropped without a message, and
    // reading goes on.
    if (uiTeams.characters.full()) return true;
    return uiTeams.characters.push_back({
        .name = Menu_InternOrEmpty(model),
        .skin = Menu_InternOrEmpty(skin),
        .base = Menu_InternOrEmpty(B_FormatTemp("%s/%s", model, skin)),
        .iconPath = Menu_InternOrEmpty(B_FormatTemp("models/players/%s/icon_%s", model, skin)),
        .headImage = kShaderNotRegistered,
    });
}

/// The block after the word "teams". False when it is not whole; the teams read before the fault stay.
bool UI_ReadTeamList(TextCursor& cursor) { return ReadEntries(cursor, ReadTeam); }

void UI_ReadTeamFile(const char* path) {
    static char text[kFileBufferSize];
    if (UI_ReadWholeFile(path, text, "menu file", ", using default")) UI_ParseTeamText(text);
}

}  // namespace

void UI_ParseTeamText(const char* text) {
    // Unknown words are skipped. A broken teams block ends the whole text, while after the other
    // two the loop carries on from where their reading stopped.
    for (TextCursor cursor(text); *B_NextTokenAnyLine(cursor) && cursor.token[0] != '}';) {
        if (B_SameTextNoCase(cursor.token, "teams")) {
            if (!UI_ReadTeamList(cursor)) return;
        } else if (B_SameTextNoCase(cursor.token, "characters")) {
            ReadEntries(cursor, ReadCharacter);
        } else if (B_SameTextNoCase(cursor.token, "aliases")) {
            ReadEntries(cursor, ReadAlias);
        }
    }
}

void UI_LoadTeamFiles() {
    uiTeams = {};
    // Read first, so its teams get the lowest indices. Index 0 is what lookups fall back to.
    UI_ReadTeamFile("ui/teaminfo.txt");
    char names[kListingSize];
    FileListing listing("", "team", names);
    while (const char* name = listing.Next()) UI_ReadTeamFile(name);
}
