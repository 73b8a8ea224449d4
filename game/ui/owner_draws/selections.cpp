/*
 * Translates between owner draw numbers, the cvars behind team slots, and the bots that can fill
 * them. Slots are stateless: each read or write goes straight to the cvar named by team and
 * number, such as "ui_redteam3".
 */
#include "game/ui/owner_draws/selections.h"

#include <algorithm>

#include "base/text/format.h"
#include "game/ui/content/bots.h"
#include "game/ui/content/teams.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/owner_draws/owner_draws.h"
#include "game/ui/settings/cvars.h"

namespace {

const char* CvarOf(TeamSlot slot) {
    return B_FormatTemp(slot.team == kTeamBlue ? "ui_blueteam%i" : "ui_redteam%i", slot.number);
}

bool SlotsHoldCharacters() { return IsTeamGame(ui_actualNetGametype.integer); }

}  // namespace

// Values outside 5 to 100 are pulled to the nearer end, so 0 gives 5.
int UI_Handicap() { return std::clamp(UI_CvarInt("handicap"), kUiHandicapStep, kUiNoHandicap); }

std::optional<TeamSlot> TeamSlot::OfOwnerDraw(int ownerDraw) {
    const bool blue = ownerDraw < kUiFirstRedSlot;
    // For 1035 the red range starts at 1033, so the index is 2 and the slot is red number 3. For
    // 1030 the blue index is 6, which is no slot.
    const int index = ownerDraw - (blue ? kUiFirstBlueSlot : kUiFirstRedSlot);
    if (!B_InRange(index, kPerTeam)) return std::nullopt;
    return TeamSlot{blue ? kTeamBlue : kTeamRed, index + 1};
}

int TeamSlot::Value() const { return UI_CvarInt(CvarOf(*this)); }

void TeamSlot::Store(int value) const { UI_SetCvarInt(CvarOf(*this), value); }

int UI_SlotBotCount() { return SlotsHoldCharacters() ? static_cast<int>(uiTeams.characters.size()) : UI_BotTotal(); }

const char* UI_SlotBotName(int bot) {
    if (!SlotsHoldCharacters()) return UI_BotNameByNumber(bot);
    return B_InRange(bot, UI_SlotBotCount()) ? uiTeams.characters[bot].name : "";
}
