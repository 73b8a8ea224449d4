/*
 * Decides whether a menu item is shown, from the condition bits in its flags. Most rows of a table
 * pair a test with the bit that needs it to hold and the bit that needs it to fail, and one failed
 * demand hides the item. Flags without any of these bits leave it visible.
 */
#include "abi/client/server_browser.h"
#include "game/ui/content/game_records.h"
#include "game/ui/content/maps.h"
#include "game/ui/content/players.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/owner_draws/owner_draws.h"
#include "game/ui/screen/screen.h"

namespace {

bool OrdersOthers() {
    const ListedPlayer* selected = UI_PlayerAt(uiPlayers.teamMates, UI_OrderedTeamMateRow());
    // A leader with no team mate selected counts as ordering others.
    return uiPlayers.leadsTeam && !(selected && selected->clientNumber == uiPlayers.ownClientNumber);
}

// Numbers that are no game type count as early.
bool IsLateType(const UiCvar& type) { return IsGameTypeNumber(type.integer) && type.integer > kGameTeamDeathmatch; }

/// The fanfare waits until the local server, with its sounds, is gone.
bool CelebratesHighScore() {
    if (uiPostGame.highScoreUntil < uiDisplay.realTime) return false;
    // The item is visible while the sound still waits; clearing the flag makes it play once.
    if (uiPostGame.highScoreSoundDue && UI_SysCvarFloat("sv_killserver") == 0) {
        UI_SysStartLocalSound(uiAssets.newHighScoreSound, kChannelAnnouncer);
        uiPostGame.highScoreSoundDue = false;
    }
    return true;
}

struct Condition {
    OwnerDrawFlags whenTrue;
    OwnerDrawFlags whenFalse;
    bool (*holds)();
};

// A 0 means that no bit asks for that outcome. The high score test can play a sound, so it stands
// after rows that may hide the same item first.
constexpr Condition kConditions[] = {
    {kUiShowFreeForAll, kUiShowNotFreeForAll, [] { return UI_CvarInt("g_gametype") == kGameFreeForAll; }},
    {kUiShowLoadout, kUiShowNoLoadout, [] { return UI_CvarInt("cg_loadout") == 1; }},
    {0, kUiShowNotIntermission, [] { return UI_SysCvarFloat("ui_intermission") == 1; }},
    {kUiShowWarmup, kUiShowNotWarmup, [] { return UI_SysCvarFloat("ui_warmup") < 0; }},
    {kUiShowOrderingOthers, kUiShowNotOrderingOthers, OrdersOthers},
    {kUiShowFavourites, kUiShowNotFavourites, [] { return ui_netSource.integer == kSourceFavorites; }},
    {kUiShowLateSoloType, kUiShowEarlySoloType, [] { return IsLateType(ui_gametype); }},
    {kUiShowLateNetType, kUiShowEarlyNetType, [] { return IsLateType(ui_netGametype); }},
    {kUiShowNewHighScore, 0, CelebratesHighScore},
    {kUiShowNewBestTime, 0, [] { return uiPostGame.bestTimeUntil >= uiDisplay.realTime; }},
    {kUiShowDemoAvailable, 0, [] { return uiPostGame.demoAvailable; }},
};

}  // namespace

bool UI_IsOwnerDrawShown(OwnerDrawFlags flags) {
    for (const Condition& condition : kConditions) {
        // Tests that the item does not ask for are skipped, along with their side effects.
        if (!(flags & (condition.whenTrue | condition.whenFalse))) continue;
        if (flags & (condition.holds() ? condition.whenFalse : condition.whenTrue)) return false;
    }
    return true;
}
