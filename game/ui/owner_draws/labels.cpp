/*
 * Finds the text that a text-only owner draw shows, and the width the menu code uses to align it.
 * Team slots are recognised first, and other owner draws are looked up in a table of functions.
 * Some of these functions also repair a cvar that is out of range, so asking for a label can
 * change settings. Texts built by formatting sit in temporary storage, which is why callers must
 * use them at once.
 */
#include "game/ui/owner_draws/labels.h"

#include "abi/game/configstrings.h"
#include "base/text/format.h"
#include "game/menu/controls/key_binding.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/content/bots.h"
#include "game/ui/content/game_records.h"
#include "game/ui/content/maps.h"
#include "game/ui/content/players.h"
#include "game/ui/content/teams.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/owner_draws/owner_draws.h"
#include "game/ui/owner_draws/selections.h"
#include "game/ui/screen/text.h"

namespace {

constexpr const char* kSkillLabels[kUiSkillCount] = {"Novice", "Casual", "Skilled", "Veteran", "Merciless"};
constexpr const char* kSourceLabels[] = {"Local", "Mplayer", "Internet", "Favorites"};

// Copies the text into temporary storage, because the EngineText passed in is often itself a
// temporary that is gone before the caller reads the pointer.
const char* Kept(const EngineText& text) { return B_FormatTemp("%s", text.text); }
const char* CvarLabel(const char* name) { return Kept(UI_CvarValueText(name)); }

const char* HandicapLabel() {
    // Integer division rounds down to a whole step: if the step were 5, a handicap of 97 would
    // read 95.
    const int handicap = UI_Handicap() / kUiHandicapStep * kUiHandicapStep;
    return handicap == kUiNoHandicap ? "None" : B_FormatTemp("%d", handicap);
}

// Skills count from 1 and the labels from 0: skill 1 is Novice and 5 is Merciless. A skill outside
// the range, such as 0, reads Novice.
const char* SkillLabel(int skill) { return kSkillLabels[B_InRange(skill - 1, kUiSkillCount) ? skill - 1 : 0]; }

const char* SourceLabel() {
    // Stores a valid source instead of merely showing one, so that the index below is in range and
    // other readers of the cvar agree with the label.
    if (!B_InRange(ui_netSource.integer, std::ssize(kSourceLabels))) ui_netSource.Store(kSourceLocal);
    return B_FormatTemp("Source: %s", kSourceLabels[ui_netSource.integer]);
}

const char* NetGameTypeLabel() {
    // Both cvars are repaired together, so the actual type does not keep a different value from
    // the one shown.
    if (!IsGameTypeNumber(ui_netGametype.integer)) {
        ui_netGametype.Store(kGameFreeForAll);
        ui_actualNetGametype.Store(kGameFreeForAll);
    }
    return GameTypeLongName(ui_netGametype.integer);
}

const char* JoinGameTypeLabel() {
    if (!IsGameTypeNumber(ui_joinGametype.integer)) ui_joinGametype.Store(kGameFreeForAll);
    return GameTypeLongName(ui_joinGametype.integer);
}

const char* MapNameLabel(MapMenu menu) {
    const MapRecord* map = UI_CurrentMap(menu);
    return map ? map->longName : "";
}

const char* TimeToBeatLabel() {
    // If the cvar points at no map, it is set to the first one before the time is shown.
    if (!UI_CurrentMap(MapMenu::kSolo)) ui_currentMap.Store(0);
    // Minutes and seconds both get two digits: 95 seconds would read 01:35.
    return B_FormatTemp("%02i:%02i", kTimeToBeatSeconds / 60, kTimeToBeatSeconds % 60);
}

const char* BotNameLabel() {
    // The range test also catches the -1 that UI_StepBotSelection stores when there are no bots.
    return B_InRange(uiSelections.bot, UI_BotTotal()) ? UI_BotNameByNumber(uiSelections.bot) : "No bots available";
}

const char* OrderedPlayerLabel() {
    UI_RefreshPlayerListsWhenStale();
    // A team leader sees whom the orders go to, anyone else sees their own name.
    return CvarLabel(uiPlayers.leadsTeam ? "cg_selectedPlayerName" : "name");
}

const char* KeyBindingHint() {
    return Menu_IsWaitingForKey() ? "Waiting for new key... Press ESCAPE to cancel"
                                  : "Press ENTER or CLICK to change, Press BACKSPACE to clear";
}

const char* TeamNameLabel(Team colour) {
    const TeamRecord* team = UI_TeamOfCvar(UI_TeamNameCvar(colour));
    // Empty when the cvar names no known team.
    return team ? B_FormatTemp("%s: %s", UI_TeamWord(colour), team->name) : "";
}

const char* SlotLabel(TeamSlot slot) {
    const int value = slot.Value();
    // Values below the first bot are human or closed; any such value other than human reads as
    // closed.
    if (value < TeamSlot::kFirstBot) return value == TeamSlot::kHuman ? "Human" : "Closed";
    const int bot = value - TeamSlot::kFirstBot;
    // A bot number past the end shows the first bot: with 3 bots, number 5 reads as number 0. With
    // no bots at all the text is empty.
    return UI_SlotBotCount() > 0 ? UI_SlotBotName(bot < UI_SlotBotCount() ? bot : 0) : "";
}

struct Label {
    UiOwnerDraw ownerDraw;
    const char* (*text)();
    /// Whether its width counts when the item is aligned.
    bool measured = false;
};

// Entries that leave out the last field are drawn but report a width of 0 to UI_MeasureOwnerDraw.
constexpr Label kLabels[] = {
    {kUiHandicap, HandicapLabel, true},
    {kUiSoloGameType, [] { return IsGameTypeNumber(ui_gametype.integer) ? GameTypeLongName(ui_gametype.integer) : ""; },
     true},
    {kUiSkill, [] { return SkillLabel(UI_CvarInt("g_spSkill")); }, true},
    {kUiBrowserSource, SourceLabel, true},
    {kUiBrowserFilter, [] { return B_FormatTemp("Filter: %s", kServerFilters[uiBrowser.filter].label); }, true},
    {kUiKeyBindingHint, KeyBindingHint, true},
    {kUiTeamName, [] { return CvarLabel("ui_teamName"); }, true},
    {kUiBlueTeamName, [] { return TeamNameLabel(kTeamBlue); }, true},
    {kUiRedTeamName, [] { return TeamNameLabel(kTeamRed); }, true},
    {kUiNetGameType, NetGameTypeLabel},
    {kUiJoinGameType, JoinGameTypeLabel},
    {kUiNetMapName, [] { return MapNameLabel(MapMenu::kNetwork); }},
    {kUiSoloMapName, [] { return MapNameLabel(MapMenu::kSolo); }},
    {kUiTimeToBeat, TimeToBeatLabel},
    {kUiOpponentName, [] { return CvarLabel("ui_opponentName"); }},
    {kUiBotName, BotNameLabel},
    {kUiBotSkill, [] { return kSkillLabels[uiSelections.botSkillIndex]; }},
    {kUiBotTeam, [] { return UI_TeamWord(uiSelections.botTeam); }},
    {kUiOrderedPlayer, OrderedPlayerLabel},
    {kUiNextMap, [] { return Kept(UI_ConfigString(kConfigNextMap)); }},
    {kUiVoteText, [] { return CvarLabel("ui_votestring"); }},
    // No file defines the tiers of a campaign, so these show a tier without a name or maps.
    {kUiTier, [] { return "Tier: "; }},
    {kUiTierMapName, [] { return ""; }},
    {kUiTierGameType, [] { return GameTypeLongName(kGameFreeForAll); }},
};

const Label* FindLabel(int ownerDraw) {
    for (const Label& label : kLabels) {
        if (label.ownerDraw == ownerDraw) return &label;
    }
    return nullptr;
}

/// Slots are aligned as if they were numbered and held aliases.
const char* SlotWidthText(TeamSlot slot) {
    // Worked out before the slot is known to hold a bot, so it can be negative here; holdsAlias
    // keeps such a value from being used as an index.
    const int alias = slot.Value() - TeamSlot::kFirstBot;
    const auto& aliases = uiTeams.aliases;
    const bool holdsAlias = slot.Value() >= TeamSlot::kFirstBot && !aliases.empty();
    // An alias number past the end falls back to the first, as SlotLabel does with bots.
    const char* occupant = holdsAlias ? aliases[alias < std::ssize(aliases) ? alias : 0].name : SlotLabel(slot);
    return B_FormatTemp("%i. %s", slot.number, occupant);
}

}  // namespace

const char* UI_OwnerDrawLabel(int ownerDraw) {
    if (const auto slot = TeamSlot::OfOwnerDraw(ownerDraw)) return SlotLabel(*slot);
    const Label* label = FindLabel(ownerDraw);
    // Null means that this is no text-only owner draw, while an empty text is still an answer.
    return label ? label->text() : nullptr;
}

// The refresh line has a width here but no label above, so it needs its own case. What is unknown
// or not measured has width 0.
int UI_MeasureOwnerDraw(int ownerDraw, float scale) {
    if (const auto slot = TeamSlot::OfOwnerDraw(ownerDraw)) return UI_TextWidth(SlotWidthText(*slot), scale);
    if (ownerDraw == kUiRefreshLine) return UI_TextWidth(UI_LastRefreshText().text, scale);
    const Label* label = FindLabel(ownerDraw);
    return label && label->measured ? UI_TextWidth(label->text(), scale) : 0;
}
