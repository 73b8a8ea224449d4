/*
 * Draws a panel that lists the viewed player's teammates with name, health, armor, weapon,
 * location and powerups, and tells the caller where the next HUD element can go. The entry point
 * gathers the rows, measures the name and location columns, and derives the panel's box from them
 * before it draws anything. The rows are rebuilt on every call from the team list, the client
 * records and the current entity states. The gathering step reads the snapshot without a test, so
 * it relies on the entry point having checked it first.
 */
#include <algorithm>

#include "abi/game/powerups.h"
#include "base/fixed_vector.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/panels/panels.h"
#include "game/client/hud/text.h"
#include "game/client/overlays/player_looks.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"

namespace {

constexpr int kMaxRows = 8;
constexpr int kNameChars = 20;
constexpr int kMaxNameChars = 40;
constexpr int kMaxLocationChars = 64;
constexpr float kRowGap = 3;
constexpr Color kFrozenColour = {0.2f, 0.2f, 0.75f, 1};
constexpr Color kDeadColour = {1, 0, 0, 1};

/// What a row shows of a teammate.
struct Member {
    int clientNum;
    int health, armor, location;
    const entityState* entity;
};

// The cap of eight applies to the team list before the filters, so a skipped entry is not replaced
// from further down: with ten on the team and one of the first eight skipped, seven rows appear.
FixedVector<Member, kMaxRows> ListedMembers() {
    FixedVector<Member, kMaxRows> members;
    const int team = CG_ViewedTeam();
    const int count = std::min(static_cast<int>(cg.teamMembers.size()), kMaxRows);
    for (int n = 0; n < count; ++n) {
        const int clientNum = cg.teamMembers[n];
        const ClientInfo* client = CG_ValidClient(clientNum);
        if (!client || client->team != team) continue;
        if (clientNum == cg.clientNum && !cg_selfOnTeamOverlay.integer) continue;
        const entityState& entity = clientEntities[clientNum].current;
        // The skip above goes by cg.clientNum, this test by the viewed client, whose health, armor
        // and location come from the snapshot's player state instead of the entity.
        const bool own = clientNum == CG_ViewedClient();
        const playerState& player = cg.snap->player;
        members.push_back({clientNum, own ? player.stats[kStatHealth] : entity.health,
                           own ? player.stats[kStatArmor] : entity.armor, own ? player.location : entity.location,
                           &entity});
    }
    return members;
}

float WidestLocation(float scale) {
    float widest = 0;
    // Measures all named locations from slot 1 up, not just those in use, so the panel keeps its
    // width as teammates move. A result of 0 means that none is named, and the caller then leaves
    // the column out.
    for (int location = 1; location < kMaxLocations; ++location) {
        const char* text = CG_ConfigString(kConfigLocations + location);
        if (text[0]) widest = std::max(widest, static_cast<float>(CG_WidthOfTextFont(text, kHudFontSans, scale)));
    }
    return std::min(widest, static_cast<float>(kMaxLocationChars));
}

const char* ShortName(const ClientInfo& client) {
    // The result points into this one buffer, so the next call overwrites it. Twenty characters,
    // three dots and the terminator fill its 24 bytes.
    static char name[kNameChars + 4];
    const std::string_view full = std::string_view(client.name).substr(0, kMaxNameChars);
    B_strncpyz(name, full.substr(0, kNameChars));
    if (full.size() > kNameChars) B_strcat(name, "...");
    return name;
}

const char* LocationText(int location) {
    const char* text = B_InRange(location, kMaxLocations) ? CG_ConfigString(kConfigLocations + location) : "";
    return text[0] ? text : "unknown";
}

}  // namespace

float CG_DrawTeamOverlay(float y, bool rightSide, bool downward) {
    // The snapshot test must stay ahead of the flag test, which reads through the pointer.
    // Returning y unchanged means that the overlay takes up no room.
    if (!cg_drawTeamOverlay.integer || !cg.snap || !IsRedOrBlue(CG_ViewedTeam()) ||
        (cg.snap->player.eFlags & kEntitySpectator)) {
        return y;
    }
    const float scale = cg_drawTeamOverlaySize.value;
    const FixedVector<Member, kMaxRows> members = ListedMembers();
    if (members.empty()) return y;
    const float f = static_cast<float>(CG_HeightOfText("O", kHudFontNormal, scale));
    float names = 0;
    for (const Member& member : members) {
        names = std::max(names, static_cast<float>(CG_WidthOfTextFont(cgs.clients[member.clientNum].name, kHudFontSans,
                                                                      scale, kNameChars)));
    }
    const float locations = WidestLocation(scale);

    // The columns are counted in f, the height of a letter. With f 8, names 100 and locations 60
    // the width is 264, so a right-hand panel starts at 376, its status column at 492 and its
    // location at 556.
    const float width = locations + 13 * f + names;
    const float x = rightSide ? 640 - width + cg_drawTeamOverlayX.value : cg_drawTeamOverlayX.value;
    const float height = static_cast<float>(members.size()) * (f + kRowGap);
    // Downward, y is the upper edge of the panel; upward, it is the lower one. With f 8, three
    // rows take 33 units, so without an offset an upward panel at 400 starts at 367.
    const float top = downward ? y - cg_drawTeamOverlayY.value : y - height - cg_drawTeamOverlayY.value;
    const float next = downward ? y + height : top;

    const Vec3 tint = CG_ViewedTeam() == kTeamRed ? Vec3{0.75f, 0.5f, 0.5f} : Vec3{0.5f, 0.5f, 0.75f};
    CG_DrawColouredIcon(x, top, width, height, Color::FromRgb(tint, cg_drawTeamOverlayOpacity.value),
                        cgs.media.colorBar);

    float rowTop = top;
    for (const Member& member : members) {
        const ClientInfo& client = cgs.clients[member.clientNum];
        const char* name = ShortName(client);
        CG_SelectHudFont(kHudFontSans);
        const float nameHeight = static_cast<float>(CG_HeightOfHudText(name, scale));
        CG_DrawStyledText(x + f, rowTop + nameHeight, scale, kColorWhite, name, kHudTextShadow);

        const float status = x + 2 * f + names;
        const float baseline = rowTop + f;
        const bool frozen = member.entity->powerups & PowerupBit(kPowerupFrozen);
        CG_SelectHudFont(kHudFontMono);
        // Frozen is tested before dead, so a frozen teammate whose health is below 1 still reads
        // as FROZEN.
        if (frozen) {
            CG_DrawStyledText(status, baseline, scale, kFrozenColour, "FROZEN", kHudTextShadow);
        } else if (member.health < 1 || (member.entity->eFlags & kEntityDead)) {
            CG_DrawStyledText(status, baseline, scale, kDeadColour, "DEAD", kHudTextShadow);
        } else {
            const Color colour = CG_ColourForHealth(member.health, member.armor);
            CG_DrawStyledText(status, baseline, scale, colour, B_FormatTemp("%3i", member.health), kHudTextShadow);
            CG_DrawStyledText(status + 3 * f, baseline, scale, colour, B_FormatTemp("%3i", member.armor),
                              kHudTextShadow);
        }
        if (!frozen) {
            const int weapon = member.entity->weapon;
            ShaderHandle icon = 0;
            // The weapon number is checked before it indexes weaponInfos, and the media is loaded
            // before its icon is read. A handle of 0 falls back to the deferred icon.
            if (IsWeapon(weapon)) {
                CG_LoadWeaponMedia(weapon);
                icon = weaponInfos[weapon].gunIcon;
            }
            CG_DrawPicVirtual(status + 6 * f, rowTop, f, f, icon ? icon : cgs.media.deferIcon);
        }
        if (locations != 0) {
            CG_SelectHudFont(kHudFontSans);
            CG_DrawStyledText(status + 8 * f, baseline, scale, kColorWhite, LocationText(member.location),
                              kHudTextShadow);
        }
        // The first icon lies just inside the panel's edge and further ones run outward, towards
        // the middle of the screen. A right-hand panel at 376 with f 8 puts them at 376, 368 and
        // so on.
        float iconX = rightSide ? x : x + width - f;
        for (int powerup = kPowerupRedFlag; powerup <= kPowerupCount; ++powerup) {
            if (powerup == kPowerupFlight || powerup == kPowerupFrozen) continue;
            if (!(member.entity->powerups & PowerupBit(powerup))) continue;
            const ItemRecord* item = CG_PowerupItem(powerup);
            if (!item) continue;
            CG_RegisterItemVisuals(BG_ItemIndex(*item));
            CG_DrawPicVirtual(iconX, rowTop, f, f, itemInfos[BG_ItemIndex(*item)].icon);
            iconX += rightSide ? -f : f;
        }
        rowTop += f + kRowGap;
    }
    CG_SelectHudFont(kHudFontNormal);
    return next;
}
