#pragma once

#include <optional>

#include "abi/renderer/handles.h"
#include "base/math/color.h"
#include "base/math/vec3.h"
#include "game/client/hud/panels.h"
#include "game/menu/display_context.h"

/// The HUD's owner draws that more than one of its parts names: the rest belong to the routine that draws them.
enum HudOwnerDraw {
    kOwnerDrawGameType = 4,
    kOwnerDrawStanding = 7,
    kOwnerDrawPlayerPreview = 37,
    kOwnerDrawArmor = 40,
    kOwnerDrawHealth = 44,
    kOwnerDrawAmmo = 49,
    kOwnerDrawPlayerScore = 51,
    kOwnerDrawFraggedBy = 63,
    kOwnerDrawWinnerPreview = 85,
    kOwnerDrawRedScore = 284,
    kOwnerDrawRedName = 285,
    kOwnerDrawBlueName = 311,
    kOwnerDrawBlueScore = 312,
};

// The owner draws of the HUD menus, grouped by what they show. Each routine is true when the item was its own.

bool CG_DrawStatusOwnerDraw(const OwnerDrawCall& call);
bool CG_DrawMatchInfoOwnerDraw(const OwnerDrawCall& call);
bool CG_DrawMatchTextItem(const OwnerDrawCall& call);
bool CG_DrawAwardWinnerItem(const OwnerDrawCall& call);
bool CG_DrawPlayerItem(const OwnerDrawCall& call);
bool CG_DrawFlagItem(const OwnerDrawCall& call);
void CG_DrawSpectatorTicker(const OwnerDrawCall& call);

/// The last test of an item's visibility: the score-tied conditions of its flags.
bool CG_OwnerDrawFlagCondition(OwnerDrawFlags flags);
bool CG_OwnerItemVisible(OwnerDrawFlags flags);
bool CG_DuelItemVisible(OwnerDrawFlags2 flags);

// The score information of the configstrings.
void CG_InitScoreInfo();
void CG_ScoreInfoConfigstring(int index);

// The viewed player.
/// 1..14, else 0.
int CG_CurrentWeapon();
/// -1 for none.
int CG_CurrentWeaponAmmo();
bool CG_IsWinning();
/// The snapshot team's colour.
Color CG_TeamColour(float alpha);
/// From black when dead, through red and yellow, to white with health and armour to spare.
Color CG_ColourForHealth(int health, int armor);

// Pictures and models in a rectangle of the virtual screen.
void CG_Draw3DModel(float x, float y, float w, float h, ModelHandle model, SkinHandle skin, Vec3 origin, Vec3 angles,
                    ByteColor shaderColour = {});
/// Team 0 is the neutral flag.
void CG_DrawFlagIcon(float x, float y, float w, float h, int team, bool force2D);
inline void CG_DrawHeadForClient(float x, float y, float w, float h, int clientNum, Vec3 angles) {
    CG_DrawHead(x, y, w, h, clientNum, angles, nullptr);
}
void CG_DrawTeamBackground(float x, float y, float w, float h, float alpha, int team);
void CG_DrawScaledPic(float x, float y, float w, float h, float scale, float s0, float t0, float s1, float t1,
                      ShaderHandle shader);
void CG_DrawColouredIcon(float x, float y, float w, float h, const Color& colour, ShaderHandle shader);
/// The name of the first or the second place.
const char* CG_PlaceName(bool second);
const char* CG_GametypeTitle();
/// Who wins or leads the match, shortened to fit at that scale; empty when nobody has a score.
const char* CG_WinnerText(float scale);
/// What the viewed player did best, or empty.
const char* CG_PersonalSummaryText();
/// The player model of kOwnerDrawPlayerPreview and kOwnerDrawWinnerPreview.
void CG_DrawPreviewItem(const OwnerDrawCall& call);
