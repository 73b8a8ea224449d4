#pragma once

#include "game/menu/display_context.h"

// The items of menus that the module paints and steps itself.

/// The numbers by which menu files ask for them.
enum UiOwnerDraw : int {
    kUiHandicap = 513,
    kUiOwnModel,
    kUiSoloGameType,
    kUiNetMapShot,
    kUiSkill,
    kUiBrowserSource,
    kUiBrowserShot,
    kUiBrowserFilter,
    kUiTier,
    kUiOpponentModel,
    kUiFirstTierShot,
    kUiLastTierShot = 525,
    kUiTierMapName,
    kUiTierGameType,
    kUiNetMapName,
    kUiOpponentName,
    kUiBotName = 531,
    kUiBotSkill,
    kUiBotTeam,
    kUiCrosshair,
    kUiOrderedPlayer,
    kUiSoloMapCinematic,
    kUiNetGameType,
    kUiBrowserCinematic,
    kUiRefreshLine,
    kUiMotd,
    kUiRendererInfo,
    kUiKeyBindingHint,
    kUiTeamCinematic,
    kUiTimeToBeat,
    kUiJoinGameType,
    kUiMoviePreview,
    kUiNetMapCinematic,
    kUiSoloMapName,
    kUiPicture,
    kUiCrosshairColour,
    kUiNextMap,
    kUiVoteText,
    kUiFirstForcedModel,  ///< Team, enemy, red, blue.
    kUiLastForcedModel = 556,
    kUiSettingsSummary,
    kUiLoadout,

    kUiFirstBlueSlot = 1024,
    kUiBlueTeamName = 1029,
    kUiTeamLogo,
    kUiTeamName,
    kUiEffectColour,
    kUiFirstRedSlot,
    kUiRedTeamName = 1038,

    kUiFirstOwnLogo = 1100,  ///< By TeamLogo.
    kUiLastOwnLogo = 1102,
    kUiFirstOpponentLogo,
    kUiLastOpponentLogo = 1105,
};

/// The bits of "ownerdrawFlag". An item shows only while every one of its conditions holds.
enum UiShowCondition : OwnerDrawFlags {
    kUiShowOrderingOthers = 0x1,  ///< The player leads the team and has not selected themselves.
    kUiShowNotOrderingOthers = 0x2,
    kUiShowFavourites = 0x4,
    kUiShowEarlySoloType = 0x8,  ///< The game types up to Team Deathmatch.
    kUiShowLateSoloType = 0x10,
    kUiShowNewHighScore = 0x20,
    kUiShowDemoAvailable = 0x40,
    kUiShowNewBestTime = 0x80,
    kUiShowFreeForAll = 0x100,
    kUiShowNotFreeForAll = 0x200,
    kUiShowEarlyNetType = 0x400,
    kUiShowLateNetType = 0x800,
    kUiShowNotFavourites = 0x1000,
    kUiShowLoadout = 0x2000,
    kUiShowNoLoadout = 0x4000,
    kUiShowNotIntermission = 0x8000,
    kUiShowWarmup = 0x10000,
    kUiShowNotWarmup = 0x20000,
};

void UI_DrawOwnerItem(const OwnerDrawCall& call);
bool UI_IsOwnerDrawShown(OwnerDrawFlags flags);
/// The width of its text, for aligning it; 0 for most.
int UI_MeasureOwnerDraw(int ownerDraw, float scale);
/// Whether the item's action is to run.
bool UI_HandleOwnerDrawKey(int ownerDraw, OwnerDrawFlags flags, float& special, int key);
/// Takes a cinematic's handle, or minus the number of an owner draw that plays one.
void UI_StopOwnerDrawCinematic(int handle);
