/*
 * Draws the armor, health and ammo items of the HUD as numbers, icons or bars, and answers
 * questions about the viewed player's weapon, ammo and colours. CG_DrawStatusOwnerDraw first
 * decides whether an item is one of its own, then checks the snapshot and the rectangle, and only
 * then hands over to the drawing helpers. Those helpers read the player state without checking for
 * a snapshot, so they depend on that order.
 */
#include <algorithm>

#include "base/math/scalar.h"
#include "base/text/format.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/owner_draws/item_text.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/panels/panels.h"
#include "game/client/hud/text.h"
#include "game/client/hud/text/kept_text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"

namespace {

// These codes share switch statements with the kOwnerDraw constants, so their values must stay
// distinct from those.
enum StatusItem {
    kStatusArmorBar = 41,
    kStatusArmorExcess = 42,
    kStatusHealthBar = 45,
    kStatusHealthExcess = 46,
    kStatusTeamPicture = 99,
};

constexpr int kFullArmor = 100;
constexpr int kDefaultMaxHealth = 100;
/// The share of the rectangle's height that an excess bar fills at twice the maximum.
constexpr float kExcessBarHeight = 0.6875f;

bool IsFiniteRect(const MenuRect& rect) {
    return B_IsFinite(rect.x) && B_IsFinite(rect.y) && B_IsFinite(rect.w) && B_IsFinite(rect.h);
}

// Needs a snapshot; CG_DrawStatusOwnerDraw returns before any drawing when there is none.
const playerState& Viewed() { return cg.snap->player; }

int MaxHealth() {
    const int maximum = Viewed().stats[kStatMaxHealth];
    // The result is always above zero, because the health bars divide by it.
    return maximum > 0 ? maximum : kDefaultMaxHealth;
}

/// The status figures that are drawn as numbers, each of which keeps its text between frames.
enum StatusFigure { kFigureArmor, kFigureHealth, kFigureAmmo, kFigureCount };
KeptNumberText figureTexts[kFigureCount];

/// A number, or the item's picture in its place.
void DrawValue(const OwnerDrawCall& call, StatusFigure figure, int value) {
    if (call.shader)
        return CG_DrawColouredIcon(call.rect.x, call.rect.y, call.rect.w, call.rect.h, call.colour, call.shader);
    const char* text = figureTexts[figure].TextOf(value);
    const HudTextSize size = CG_SizeOfText(text, call.scale);
    CG_DrawStyledText(CG_PlacedX(call.rect.x, static_cast<float>(size.width), call.alignment),
                      call.rect.y + static_cast<float>(size.height), call.scale, call.colour, text, call.textStyle);
}

void DrawAmmo(const OwnerDrawCall& call) {
    const int weapon = CG_CurrentWeapon();
    // These weapons show no ammo figure, whatever the count says.
    if (weapon == kWeaponNone || weapon == kWeaponGauntlet || weapon == kWeaponHook) return;
    const int ammo = CG_CurrentWeaponAmmo();
    if (ammo >= 0) return DrawValue(call, kFigureAmmo, ammo);
    // Among negative counts only the unlimited marker draws something, an icon in place of the
    // number.
    if (ammo != kUnlimitedAmmo) return;
    const float side = call.rect.h;
    const float x = CG_PlacedX(call.rect.x, call.rect.w, call.alignment);
    CG_DrawColouredIcon(x, call.rect.y, side, side, call.colour, cgs.media.unlimitedAmmoIcon);
}

/// A part of the item's picture, in the team's colour.
void DrawBarPart(const OwnerDrawCall& call, float x, float y, float w, float h, float s0, float t0, float s1,
                 float t1) {
    const Color colour = CG_TeamColour(1);
    CG_SysSetDrawColour(&colour);
    CG_DrawScaledPic(x, y, w, h, 1, s0, t0, s1, t1, call.shader ? call.shader : cgs.media.white);
    // Resets the draw colour, which would otherwise tint whatever is drawn next.
    CG_SysSetDrawColour(nullptr);
}

void CG_DrawStatusBar(const OwnerDrawCall& call) {
    const MenuRect& r = call.rect;
    if (!(r.w > 0 && r.h > 0)) return;
    const bool armor = call.ownerDraw == kStatusArmorBar || call.ownerDraw == kStatusArmorExcess;
    const int value = armor ? Viewed().stats[kStatArmor] : Viewed().stats[kStatHealth];
    const int maximum = armor ? kFullArmor : MaxHealth();
    switch (call.ownerDraw) {
        case kStatusArmorBar: {
            if (value <= 0) return;
            // The armor bar is anchored on the right and its picture is cropped, not squeezed.
            // With 25 armor in a rectangle 100 wide, f is 0.25: the bar starts 75 units in, is 25
            // wide and shows the picture from 0.75 to 1. Armor above 100 leaves the bar full.
            const float f = static_cast<float>(std::min(value, kFullArmor)) / kFullArmor;
            return DrawBarPart(call, r.x + r.w - r.w * f, r.y, r.w * f, r.h, 1 - f, 0, 1, 1);
        }
        case kStatusHealthBar: {
            // The health bar is anchored on the left instead, and shows the picture from 0 to f.
            // Half health fills the left half.
            const float f = static_cast<float>(std::clamp(value, 0, maximum)) / static_cast<float>(maximum);
            return DrawBarPart(call, r.x, r.y, r.w * f, r.h, 0, 0, f, 1);
        }
        default: {
            // The excess items grow upwards from the bottom edge and show only what lies above the
            // maximum. With 150 armor, f is 0.5, so the bar covers about 0.34 of the height and
            // shows the picture from about 0.66 down. Health's excess is capped at one maximum,
            // which keeps its f at 1 or less.
            int excess = value - maximum;
            if (excess <= 0) return;
            if (!armor) excess = std::min(excess, maximum);
            const float f = static_cast<float>(excess) / static_cast<float>(maximum);
            const float height = r.h * kExcessBarHeight * f;
            return DrawBarPart(call, r.x, r.y + r.h - height, r.w, height, 0, 1 - kExcessBarHeight * f, 1, 1);
        }
    }
}

}  // namespace

bool CG_DrawStatusOwnerDraw(const OwnerDrawCall& call) {
    // Every code drawn below must be listed here too, or it is refused before it gets there. A
    // code listed only here would end up in the status bar branch.
    switch (call.ownerDraw) {
        case kOwnerDrawArmor:
        case kStatusArmorBar:
        case kStatusArmorExcess:
        case kOwnerDrawHealth:
        case kStatusHealthBar:
        case kStatusHealthExcess:
        case kOwnerDrawAmmo:
        case kStatusTeamPicture: break;
        default: return false;
    }
    // True means that the item belongs here, even when nothing can be drawn for it.
    if (!cg.snap || !IsFiniteRect(call.rect)) return true;
    switch (call.ownerDraw) {
        case kOwnerDrawArmor: DrawValue(call, kFigureArmor, Viewed().stats[kStatArmor]); break;
        case kOwnerDrawHealth: DrawValue(call, kFigureHealth, Viewed().stats[kStatHealth]); break;
        case kOwnerDrawAmmo: DrawAmmo(call); break;
        case kStatusTeamPicture:
            CG_DrawColouredIcon(call.rect.x, call.rect.y, call.rect.w, call.rect.h, CG_TeamColour(call.colour.a),
                                call.shader ? call.shader : cgs.media.white);
            break;
        default: CG_DrawStatusBar(call); break;
    }
    return true;
}

int CG_CurrentWeapon() {
    if (!cg.snap || !IsClientNumber(CG_ViewedClient())) return kWeaponNone;
    // The weapon comes from the viewed client's entity, while the ammo count comes from the
    // snapshot's player state.
    const int weapon = clientEntities[CG_ViewedClient()].current.weapon;
    return IsWeapon(weapon) ? weapon : kWeaponNone;
}

int CG_CurrentWeaponAmmo() {
    const int weapon = CG_CurrentWeapon();
    // No weapon also covers a missing snapshot, so the snapshot is not read in that case.
    return weapon == kWeaponNone ? -1 : cg.snap->player.ammo[weapon];
}

Color CG_TeamColour(float alpha) {
    return CG_TeamOverlayColour(cg.snap ? CG_ViewedTeam() : kTeamFree).WithAlpha(alpha);
}

Color CG_ColourForHealth(int health, int armor) {
    constexpr double kArmorShare = 0.66, kHealthShare = 0.34;
    if (health <= 0) return kColorBlack;
    // Armor counts only as far as this health lets it absorb damage. With 30 health at most 58
    // armor counts, so 100 armor gives an effective 88, and blue becomes (88 - 66) / 33, about
    // 0.67.
    const int absorbable = static_cast<int>(health * kArmorShare / kHealthShare);
    const float effective = static_cast<float>(health + std::min(armor, absorbable));
    Color colour = {1, 1, 0, 1};
    if (effective >= 100) {
        colour.b = 1;
    } else if (effective > 65) {
        colour.b = (effective - 66) / 33;
    }
    // Green runs from 0 at 30 to full at 60, and blue from 0 at 66 to full at 99, so the colour
    // goes from red through yellow to white. An effective 40 gives a green of about 0.33.
    if (effective > 60) {
        colour.g = 1;
    } else if (effective < 30) {
        colour.g = 0;
    } else {
        colour.g = (effective - 30) / 30;
    }
    return colour;
}
