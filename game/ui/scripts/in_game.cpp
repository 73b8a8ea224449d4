/*
 * Turns choices made in the in-game menus into console commands: adding a bot, calling votes,
 * acting on the selected player and ordering team-mates about. The actions read the selection from
 * shared state (uiPlayers, uiSelections or the module's cvar copies), check it, and pass the
 * finished text to UI_Executef; a selection that fails its check sends nothing. For orders, the
 * row from UI_OrderedTeamMateRow decides between one team-mate, the whole team and nobody.
 */
#include <algorithm>

#include "abi/game/configstrings.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/ui/content/bots.h"
#include "game/ui/content/maps.h"
#include "game/ui/content/players.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/module/menu_states.h"
#include "game/ui/owner_draws/selections.h"
#include "game/ui/scripts/actions.h"

namespace {

// Command, client number and suffix are joined with no blank before the suffix, so a suffix
// carries its own: "putred" on client 5 sends "put 5 r".
struct PlayerCommand {
    std::string_view name;
    const char* command;
    const char* suffix = "";  ///< After the client number.
};

constexpr PlayerCommand kPlayerCommands[] = {
    {"kickPlayer", "callvote clientkick"},
    {"tempbanPlayer", "tempban"},
    {"banPlayer", "ban"},
    {"mutePlayer", "mute"},
    {"unmutePlayer", "unmute"},
    {"modPlayer", "addmod"},
    {"adminPlayer", "addadmin"},
    {"deopPlayer", "demote"},
    {"putred", "put", " r"},
    {"putblue", "put", " b"},
    {"putspec", "put", " s"},
    {"clientmutePlayer", "clientmute"},
    {"clientviewProfile", "clientviewprofile"},
    {"clientFriendInvite", "clientfriendinvite"},
};

// Names that pass may stand unquoted in a command, since a blank, quote or semicolon fails. An
// empty name fails too, as it would shift the arguments after it.
bool UI_IsPlainName(std::string_view name) {
    const auto isPlain = [](char c) { return B_IsLetter(c) || B_IsDigit(c) || c == '_' || c == '-' || c == '/'; };
    return !name.empty() && std::all_of(name.begin(), name.end(), isPlain);
}

const ListedPlayer* SelectedPlayer() { return UI_PlayerAt(uiPlayers.players, uiPlayers.selectedPlayer); }

/// The order comes from a menu file, so it is never used as a format.
void ExecuteOrder(std::string_view order, const char* addressee) {
    // The earliest placeholder wins and only that one is replaced: "tell %i follow" for client 3
    // becomes "tell 3 follow". npos is the largest size_t, so the minimum is npos only when none
    // of the three occurs.
    const size_t at = std::min({order.find("%i"), order.find("%d"), order.find("%s")});
    if (at == order.npos) return UI_Executef("%.*s\n", ZARN_VIEW_ARGS(order));
    UI_Executef("%.*s%s%.*s\n", ZARN_VIEW_ARGS(order.substr(0, at)), addressee, ZARN_VIEW_ARGS(order.substr(at + 2)));
}

void OrderSelectedTeamMate(const char* order) {
    // A row outside the list gives null, and then no order goes out.
    if (const ListedPlayer* mate = UI_PlayerAt(uiPlayers.teamMates, UI_OrderedTeamMateRow())) {
        ExecuteOrder(order, B_FormatTemp("%i", mate->clientNumber));
    }
}

void OrderEveryTeamMate(const char* order) {
    for (const ListedPlayer& mate : uiPlayers.teamMates) {
        // Skips the player's own entry, and names that could break up the command line. Unlike an
        // order to one team-mate, this fills in the name and not the client number.
        if (mate.clientNumber != uiPlayers.ownClientNumber && UI_IsSafeInCommand(mate.name)) {
            ExecuteOrder(order, mate.name);
        }
    }
}

/// The row after the last team-mate stands for the whole team.
bool TeamIsSelected() { return UI_OrderedTeamMateRow() == std::ssize(uiPlayers.teamMates); }
/// A row below the list stands for nobody.
bool NobodyIsSelected() { return UI_OrderedTeamMateRow() < 0; }

}  // namespace

void UI_AddSelectedBot() {
    if (!B_InRange(uiSelections.bot, UI_BotTotal())) return;
    const char* name = UI_BotNameByNumber(uiSelections.bot);
    if (!UI_IsPlainName(name)) return;
    // The index counts from 0 and the command's skill from 1, so index 3 sends skill 4.
    UI_Executef("addbot %s %d %s\n", name, uiSelections.botSkillIndex + 1, UI_TeamWord(uiSelections.botTeam));
}

void UI_VoteForMap() {
    const int map = UI_VoteMapAt(ui_mapIndex.integer);
    // The kNoMap test has to come first, because the number then indexes uiMaps.
    if (map == kNoMap || !UI_IsPlainName(uiMaps[map].loadName)) return;
    UI_Executef("callvote map %s %s\n", uiMaps[map].loadName, UI_GameTypeCode(ui_cvGameType.integer));
}

void UI_VoteForGameType() {
    if (IsGameTypeNumber(ui_netGametype.integer)) UI_Executef("callvote g_gametype %i\n", ui_netGametype.integer);
}

void UI_VoteToKick() {
    const ListedPlayer* player = SelectedPlayer();
    // Quoted: a name with a blank must never be taken for the name of another player, its first word.
    if (player && UI_IsSafeInCommand(player->name)) UI_Executef("callvote kick \"%s\"\n", player->name);
}

bool UI_RunPlayerCommand(std::string_view name) {
    for (const PlayerCommand& row : kPlayerCommands) {
        if (!B_SameTextNoCase(row.name, name)) continue;
        const ListedPlayer* player = SelectedPlayer();
        // An empty config string means that nobody holds this client number now, so the listed row
        // is out of date and no command is sent.
        if (player && !UI_ConfigString(kConfigPlayers + player->clientNumber).empty()) {
            UI_Executef("%s %d%s\n", row.command, player->clientNumber, row.suffix);
            UI_CloseInGameMenus();
        }
        // True even when nothing was sent: the name was recognised, and UI_RunMenuScript must not
        // go on to look it up elsewhere.
        return true;
    }
    return false;
}

/// Any row past the team-mates orders the whole team.
void UI_GiveOrders(const char* text) {
    // With three team-mates, rows 0 to 2 order one of them, row 3 and above order all, and a
    // negative row orders nobody. The menus close in each case.
    if (UI_PlayerAt(uiPlayers.teamMates, UI_OrderedTeamMateRow())) {
        OrderSelectedTeamMate(text);
    } else if (!NobodyIsSelected()) {
        OrderEveryTeamMate(text);
    }
    UI_CloseInGameMenus();
}

void UI_GiveVoiceOrderToOne(const char* text) {
    OrderSelectedTeamMate(text);
    UI_CloseInGameMenus();
}

void UI_GiveVoiceOrderToAll(const char* text) {
    // Only the row just after the last team-mate counts here. The text goes out once and as it
    // stands, not once for each team-mate.
    if (TeamIsSelected()) UI_Executef("%s\n", text);
    UI_CloseInGameMenus();
}
