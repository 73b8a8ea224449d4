/*
 * Draws what a spectator sees: the spectator menus with the chat, the mode and join messages, and
 * a column of player rows for each team. CG_DrawTeamVitals picks the players and holds one running
 * height per team, which DrawVitalsRow moves down as it draws. The viewed player's values come
 * from the snapshot's player state and the others' from their entities. Menus are looked up by
 * name, and one that is not loaded is skipped.
 */
#include <algorithm>
#include <cmath>

#include "abi/game/powerups.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/client/hud/boards/boards.h"
#include "game/client/hud/chat/chat.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/hud.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/panels/panels.h"
#include "game/client/hud/text.h"
#include "game/client/overlays/player_looks.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"
#include "game/menu/menus.h"

namespace {

constexpr char kFollowMenu[] = "comp_specfollowhud_menu";
constexpr char kFreeMenu[] = "comp_spechud_menu";
constexpr const char* kTeamColumnMenus[] = {"comp_specred_top", "comp_specred_bottom", "comp_specblue_top",
                                            "comp_specblue_bottom"};

constexpr Color kHintGrey = {0.73f, 0.73f, 0.73f, 0.7f};

bool Follows() { return cg.snap && CG_IsFollowing(); }

void PaintIfLoaded(const char* name) {
    if (MenuRecord* menu = Menus_LookupName(name)) Menu_Draw(menu, true);
}

float MaxHealthOf(const ClientInfo& client) {
    float maximum = static_cast<float>(cgs.startingHealth);
    // A handicap of 50 with a starting health of 100 gives a maximum of 50. A result below 1, as
    // from a handicap of 0, or above the starting health is ignored.
    const float handicapped = maximum * static_cast<float>(client.handicap) / 100;
    if (handicapped >= 1 && handicapped <= maximum) maximum = handicapped;
    return maximum;
}

/// One player's row of the team columns.
struct VitalsLayout {
    // The length of a full health or armor bar, in virtual units.
    float barWidth;
    // Room for the health number in front of the name; 0 leaves the number out and gives the name
    // the whole bar.
    float numberColumn;
    // How far the text is shifted against the row's height, to fit the style of bar.
    float gap;
    // Chooses a thin bar coloured by health under the text, instead of a bar in the team's colour
    // behind it.
    bool healthColour;
};

// `runningY` is both input and output: the row is drawn at it and then moves it to the next row.
// The widescreen alignment is left at the default, not at what it was before.
void DrawVitalsRow(const VitalsLayout& layout, int clientNum, const entityState& entity, float& runningY) {
    constexpr float kNameScale = 0.18f, kNumberScale = 0.12f;
    constexpr float kIconSize = 16, kBarIndent = 18;
    constexpr Color kNumberColour = {1, 1, 1, 0.25f};
    const ClientInfo& client = cgs.clients[clientNum];
    const bool red = client.team == kTeamRed;
    const bool own = clientNum == CG_ViewedClient();
    const bool dead = entity.eFlags & kEntityDead;
    // Death comes first, so a dead player shows 0 whatever health the state still holds.
    const int health = dead ? 0 : own ? cg.snap->player.stats[kStatHealth] : entity.health;
    const int armor = own ? cg.snap->player.stats[kStatArmor] : entity.armor;
    const float B = layout.barWidth;
    // Mirrors the margin of 5. With a bar of 100 the blue row starts at 517, and its bar runs from
    // 535, behind the icon, to 635.
    const float x = red ? 5 : 640 - B - 23;
    CG_SetWidescreenAlignment(red ? kWidescreenLeft : kWidescreenRight);
    const float maximum = MaxHealthOf(client);
    float y = runningY;

    CG_SelectHudFont(kHudFontSans);
    CG_DrawStyledText(x - 5, y, kNumberScale, kNumberColour, B_FormatTemp("%d", clientNum), kHudTextShadow);
    if (own) CG_DrawPicVirtual(x - 1, y - 17, 18, 18, cgs.media.voiceWindow);
    // A powerup hides the dead sprite, which in turn hides the weapon; with none of them there is
    // no icon.
    ShaderHandle icon = CG_FirstPowerupIcon(entity.powerups);
    if (!icon)
        icon = dead ? cgs.media.friendDeadSprite : IsWeapon(entity.weapon) ? weaponInfos[entity.weapon].gunIcon : 0;
    if (icon) CG_DrawPicVirtual(x, y - kIconSize, kIconSize, kIconSize, icon);
    // Raised here and lowered again after the bar, so in this style the text ends up at the row's
    // own height.
    if (layout.healthColour) y -= layout.gap;

    char plain[64];
    // Works on a copy, because the colour codes are stripped in place. The cut comes before that,
    // so codes count towards the length.
    B_strncpyz(plain, std::string_view(client.name).substr(0, kMaxNameChars));
    CG_StripColours(plain);
    const float room = B - layout.numberColumn;
    char name[64];
    CG_FitText(plain, kNameScale, room, std::nextafter(room, room + 1), kMaxNameChars, name);
    const float nameHeight = static_cast<float>(CG_HeightOfHudText(name, kNameScale));

    // Health above the maximum fills the bar and no more, and a maximum of 0 gives an empty bar
    // instead of a division by zero.
    const float fraction = health > maximum ? 1 : maximum > 0 ? static_cast<float>(health) / maximum : 0;
    // Negative health would give a negative width, so the length stops at 0.
    const float length = std::max(fraction, 0.0f) * B;
    Color textColour = kColorWhite;
    const Color overlay = CG_TeamOverlayColour(client.team);
    if (!layout.healthColour) {
        const float top = std::trunc(y - 16);
        CG_FillRectVirtual(x + kBarIndent, top, B, nameHeight + 2, red ? Color{1, 0, 0, 0.25f} : Color{0, 0, 1, 0.25f});
        // A bar that is full because health exceeds the maximum gets the overlay colour, which
        // tells it from one that is exactly full.
        const Color bar = health > maximum ? Color::FromRgb(overlay.Rgb(), 0.5f)
                          : red            ? Color{1, 0, 0, 0.75f}
                                           : Color{0, 0, 1, 0.75f};
        CG_FillRectVirtual(x + kBarIndent, top, length, nameHeight + 2, bar);
        y -= layout.gap;
    } else {
        CG_FillRectVirtual(x + kBarIndent, y, B, 4, {0, 0, 0, 0.25f});
        CG_FillRectVirtual(x + kBarIndent, std::trunc(y), length, 4, CG_HealthTint(clientNum, health));
        y += layout.gap;
        // The bar shows health in this style, so the team has to be told by the text.
        textColour = CG_TeamTextColor(client.team);
    }
    if (layout.numberColumn > 0) {
        CG_SelectHudFont(kHudFontSans);
        CG_DrawStyledText(x + 19, y - nameHeight + 1, kNameScale, textColour, B_FormatTemp("%d", health),
                          kHudTextShadow);
    }
    CG_SelectHudFont(kHudFontNormal);
    CG_DrawStyledText(x + kBarIndent + layout.numberColumn + 1, y - nameHeight + 1, kNameScale, textColour, name,
                      kHudTextShadow);
    // Armor is measured against the maximum health, with the same limits: 50 armor at a maximum of
    // 100 fills half of the bar.
    const float armorLength = (armor > maximum ? 1 : maximum > 0 ? std::max(armor / maximum, 0.0f) : 0) * B;
    if (layout.healthColour) {
        CG_FillRectVirtual(x + kBarIndent, y - 1, armorLength, 1, {0, 1, 1, 1});
    } else {
        CG_FillRectVirtual(x + kBarIndent, y - 5, armorLength, 6, Color::FromRgb(overlay.Rgb(), 1));
    }
    CG_SetWidescreenAlignment(kWidescreenDefault);
    // The thin style has undone its shift and steps 22 per row; the other has moved up by its gap
    // of 1 and steps 21.
    runningY = y + 22;
}

}  // namespace

Color CG_TeamOverlayColour(int team) {
    constexpr Vec3 kColours[kTeamCount] = {{1, 0.8f, 0.2f}, {1, 0.2f, 0.1f}, {0.2f, 0.4f, 1}, {0.75f, 0.75f, 0.75f}};
    // A team number outside the table gives white.
    return Color::FromRgb(B_InRange(team, kTeamCount) ? kColours[team] : Vec3{1, 1, 1}, 1);
}

bool CG_SpectatorHudActive() {
    return (cg.predicted.eFlags & kEntitySpectator) || cg.predicted.pm_type == kPlayerSpectator;
}

void CG_DrawSpectatorMenus() {
    // The free menu stands in when nobody is followed, and also when the follow menu is not
    // loaded. The scoreboard hides this menu and the chat, but not the team columns.
    if (!cg.scoreboard.drawn) PaintIfLoaded(Follows() && Menus_LookupName(kFollowMenu) ? kFollowMenu : kFreeMenu);
    for (const char* name : kTeamColumnMenus) PaintIfLoaded(name);
    if (!cg.scoreboard.drawn) CG_DrawChatHistory(5, 287, 634, 120, 1);
}

void CG_DrawSpectatorMessages(float x, float y) {
    constexpr float kRoundScale = 0.35f, kModeScale = 0.22f, kHintScale = 0.18f, kJoinScale = 0.28f;
    if (!cg_drawSpecMessages.integer || !cg.snap) return;
    CG_SelectHudFont(kHudFontNormal);
    const playerState& player = cg.snap->player;
    const bool roundGame = cgs.gameType == kGameClanArena || cgs.gameType == kGameAttackDefend;
    // The viewed player belongs to a team but only watches, so has to wait for the round to end.
    // That message replaces all the others.
    if (roundGame && player.pm_type == kPlayerSpectator && CG_ViewedTeam() != kTeamSpectator) {
        const char* text = "Round In Progress";
        const int previous = CG_SetWidescreenAlignment(kWidescreenCentre);
        const float width = static_cast<float>(CG_WidthOfText(text, kRoundScale));
        CG_DrawStyledText(320 - width / 2, 60, kRoundScale, kColorWhite, text, kHudTextShadow);
        CG_SetWidescreenAlignment(previous);
        return;
    }
    // With no entity flags at all there is no spectator text.
    if (player.eFlags == 0) return;
    CG_DrawStyledText(x, y, kModeScale, kColorWhite, "SPECTATOR MODE", kHudTextPlain);
    CG_DrawStyledText(x, y + 12, kHintScale, kHintGrey, "Press mouse button 1 to cycle through players", kHudTextPlain);
    // While a player is followed and the follow menu is loaded, the hints on how to join are left
    // out.
    if (Menus_LookupName(kFollowMenu) && Follows()) return;
    const int previous = CG_SetWidescreenAlignment(kWidescreenLeft);
    if (cgs.gameType == kGameDuel) {
        // The hint follows the local player's own place in the queue.
        if (cgs.clients[cg.clientNum].queueValue == 0) {
            CG_DrawStyledText(20, 461, kJoinScale, kColorWhite, "waiting to play", kHudTextShadow);
        }
    } else if (CG_IsTeamGame()) {
        CG_DrawStyledText(20, 453, kJoinScale, kColorWhite, "press ESC and use the JOIN buttons", kHudTextShadow);
        CG_DrawStyledText(20, 470, kJoinScale, kColorWhite, "to enter the game", kHudTextShadow);
    }
    CG_SetWidescreenAlignment(previous);
}

void CG_DrawTeamVitals() {
    if (!cg_specTeamVitals.integer || cg.scoreboard.drawn || !CG_IsTeamGame() || !cg.snap) return;
    // Read once, so all rows of a frame share the same layout. The number column exists only in
    // mode 2.
    const VitalsLayout layout = {cg_specTeamVitalsWidth.value, cg_specTeamVitals.integer == 2 ? 21.0f : 0.0f,
                                 cg_specTeamVitalsHealthColor.integer ? 5.0f : 1.0f,
                                 cg_specTeamVitalsHealthColor.integer != 0};
    // Both columns start at the same height and then grow apart with the size of their teams.
    float redY = cg_specTeamVitalsY.value, blueY = redY;
    for (int clientNum = 0; clientNum < cgs.maxClients; ++clientNum) {
        const entityState& entity = clientEntities[clientNum].current;
        // A slot whose entity is not a player is passed over, so its old values are not drawn as a
        // row.
        if (entity.eType != ET_PLAYER || !IsClientNumber(entity.clientNum)) continue;
        const ClientInfo* client = CG_ValidClient(clientNum);
        if (!client || !IsRedOrBlue(client->team)) continue;
        // Hands over the height of the player's own team by reference, so a red row does not move
        // the blue column.
        DrawVitalsRow(layout, clientNum, entity, client->team == kTeamRed ? redY : blueY);
    }
}
