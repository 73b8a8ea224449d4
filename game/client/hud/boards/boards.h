#pragma once

#include <span>

#include "abi/renderer/handles.h"
#include "base/math/color.h"
#include "game/client/hud/panels.h"
#include "game/client/hud/score_list.h"
#include "game/client/players/client_info.h"
#include "game/menu/display_context.h"

// The scoreboard menus: their names, their cells, and the owner draws of the duel and team panels.

/// A cell of the team statistics lists.
const char* CG_TeamStatsCellText(const ScoreRow& row, const ClientInfo& client, int column);

/// "999", "1.2k", "12k".
const char* CG_ShortThousands(int value);
/// The lights of a ping, at alpha 0.8: green when quick, yellow, red when slow.
Color CG_PingColour(int ping);
/// "-" for none, else as "1:05".
const char* CG_MinutesSecondsText(int seconds);

/// The characters of a player's name that the boards and panels fit at most.
constexpr int kMaxNameChars = 39;
/// Whether the player in a client slot has said it is ready, as the viewed player's ready mask tells.
bool CG_ClientIsReady(int clientNum);
/// Shortens `text` one character at a time while it measures `over` or more at `scale`, until it measures less than
/// `under`, and marks the cut with "...". `sourceLimit` characters of the text are taken at most.
void CG_FitText(const char* text, float scale, float over, float under, int sourceLimit, std::span<char> out);

// Owner draws; each is true when the item was its own.
bool CG_DrawAccuracyColumn(const OwnerDrawCall& call);
bool CG_DrawDuelPanelItem(const OwnerDrawCall& call);
bool CG_DrawTeamStatItem(const OwnerDrawCall& call);
bool CG_DrawTeamPickupPanel(const OwnerDrawCall& call);

/// The pictures of the boards, looked up by name once a level.
enum BoardPicture {
    kPictureReady,
    kPictureNotReady,
    kPictureNoFlag,
    kPictureFirstLeads,
    kPictureFirstTied,
    kPictureFirstTrails,
    kPictureFirstReady,
    kPictureFirstNotReady,
    kPictureSecondLeads,
    kPictureSecondTied,
    kPictureSecondTrails,
    kPictureSecondReady,
    kPictureSecondNotReady,
    kPickupRedArmor,
    kPickupYellowArmor,
    kPickupGreenArmor,
    kPickupMegaHealth,
    kPickupMedkit,
    kPickupQuad,
    kPickupBattleSuit,
    kPickupRegeneration,
    kPickupHaste,
    kPickupInvisibility,
    kPickupRedFlag,
    kPickupBlueFlag,
    kPickupNeutralFlag,
    kBoardPictureCount,
};
void CG_RegisterBoardPictures();
ShaderHandle CG_BoardPicture(BoardPicture picture);

/// The health and armour bars of a duel player, 0 or 1, across a rectangle of that width.
void CG_DrawDuelVitals(int player, float x, float y, float width);
void CG_DrawDuelItemPickups(const OwnerDrawCall& call, int player, const ScoreRow& record);
