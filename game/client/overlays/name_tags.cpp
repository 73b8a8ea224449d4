/*
 * Draws tags over players' heads and the name of the player under the crosshair. For each client,
 * the overhead pass projects a point above the head, then stacks name, vitals and icons upwards
 * from it; the cvars and the viewer's team decide which parts appear. Shortened names and their
 * measures are cached per client in shownNames. Health and armour are scaled by the maximum in the
 * snapshot, so both public functions return early without one.
 */
#include "game/client/overlays/name_tags.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "abi/client/client_state.h"
#include "abi/game/powerups.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "game/client/hud/text.h"
#include "game/client/hud/text/screen.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/player_looks.h"
#include "game/client/overlays/screen.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/weapons/weapon_media.h"

namespace {

constexpr float kTagHeight = 40;
constexpr float kTagScale = 0.12f;
constexpr Color kTagBackground = {0, 0, 0, 0.5f};
constexpr Color kArmorBarColour = {0, 0.625f, 1, 1};
constexpr Color kHitColour = {1, 0, 0, 1};

// In units of the virtual screen.
constexpr float kVitalsWidth = 11;
constexpr float kVitalsHeight = 6;
constexpr float kSegmentSize = 2;
constexpr float kSegmentPitch = 3;
constexpr float kIconSize = 8;
constexpr float kIconPitch = 10;
constexpr int kHealthSegments = 4;

/// The values of cg_specNames and cg_teammateNames.
enum NameDisplay { kNamesOff, kNamesWhenAimedAt, kNamesAlways };

/// Draws around a player's head, in units of the virtual screen from a point above it.
struct Tag {
    Vec2 anchor;  ///< In pixels.

    // Both axes use xScale, so a tag keeps its proportions when the screen's two scales differ.
    Vec2 At(float x, float y) const { return anchor + Vec2{x, y} * cgs.screen.xScale; }
    void Rect(float x, float y, float width, float height, const Color& colour, ShaderHandle shader) const {
        const Vec2 corner = At(x, y);
        CG_DrawTintedRect(corner.x, corner.y, width * cgs.screen.xScale, height * cgs.screen.xScale, colour, shader);
    }
};

bool IsTeammate(const ClientInfo& client) { return CG_IsTeamGame() && client.team == CG_ViewedTeam(); }

// The viewed player's own maximum is the yardstick for everyone's bars. Needs cg.snap.
float FullHealth() { return static_cast<float>(cg.snap->player.stats[kStatMaxHealth]); }

int NameDisplayFor(const ClientInfo& client) {
    // Tested first, so a spectator's setting covers players of every team. For other viewers,
    // opponents are always off.
    if (CG_ViewedTeam() == kTeamSpectator) return cg_specNames.integer;
    return IsTeammate(client) ? cg_teammateNames.integer : kNamesOff;
}

/// `place` is in fractions of the view, from its bottom left.
bool IsAimedAt(Vec2 place) { return place.x > 0.4f && place.x < 0.6f && place.y > 0.4f && place.y < 0.7f; }

int NameWidth(const char* name) { return CG_WidthOfTextFont(name, kHudFontNormal, kTagScale); }

/// A player's name as its tag shows it, with its measures in virtual units.
struct ShownName {
    // The second sizeof is 4, as it counts the terminator, so even an uncut name has room for the
    // dots.
    char text[sizeof ClientInfo::name + sizeof "..."];
    int width;
    int height;
};

ShownName ShortenName(const ClientInfo& client) {
    ShownName shown;
    std::span<char> name = shown.text;
    B_strncpyz(name, client.name);
    CG_StripColours(name.data());
    const auto tooWide = [&] { return NameWidth(name.data()) > cg_overheadNamesWidth.integer; };
    if (tooWide()) {
        // Cuts from the end until the name fits or one character is left. The limit applies to the
        // name alone; the dots come on top of it.
        for (size_t length = std::string_view(name.data()).size(); length > 1 && tooWide();) name[--length] = '\0';
        B_strcat(name, "...");
    }
    shown.width = NameWidth(name.data());
    shown.height = CG_HeightOfText(name.data(), kHudFontNormal, kTagScale);
    return shown;
}

/// Measuring a name walks its glyphs in the engine, so each player's is kept for as long as the name, the width it
/// must fit and the size of the font on the screen stay the same.
class ShownNames {
public:
    const ShownName& Of(int clientNum, const ClientInfo& client) {
        Kept& kept = kept_[static_cast<size_t>(clientNum)];
        const Measure measure = {cg_overheadNamesWidth.integer, CG_FontPixelSize(kTagScale), cgs.screen.xScale,
                                 cgs.screen.yScale};
        // The raw name is compared, colour codes included, so a change of colours alone also
        // measures again.
        if (!kept.valid || kept.measure != measure || std::strcmp(kept.name, client.name) != 0) {
            kept = {true, {}, measure, ShortenName(client)};
            // Needed for the next comparison: with the name left empty, the tag would be measured
            // again every frame.
            B_strncpyz(kept.name, client.name);
        }
        return kept.shown;
    }

private:
    struct Measure {
        int widthLimit;
        float pixelSize;
        float xScale;
        float yScale;
        bool operator==(const Measure&) const = default;
    };
    struct Kept {
        bool valid;
        char name[sizeof ClientInfo::name];
        Measure measure;
        ShownName shown;
    };
    std::array<Kept, kMaxClients> kept_{};
};

ShownNames shownNames;

void DrawName(const Tag& tag, const ClientInfo& client, const ShownName& shown, float top, float vitalsHeight) {
    const char* name = shown.text;
    const float width = static_cast<float>(shown.width);
    const float boxWidth = std::max(width, kVitalsWidth) + 2;
    // Covers the vitals and the name with a margin of one unit. With a name 10 high and vitals of
    // 6, the box starts at -17 and is 18 high, so it ends at 1, just below the anchor.
    tag.Rect(-boxWidth / 2, top - vitalsHeight - 1, boxWidth, vitalsHeight - top + 2, kTagBackground, cgs.media.white);

    const bool byOwnTeam = CG_ViewedTeam() == kTeamSpectator && CG_IsTeamGame();
    const Vec2 start = tag.At(-width / 2, 0);
    // The black copy lies one pixel off and is drawn first, so that the coloured text covers it
    // and leaves a shadow.
    CG_DrawPixelText(start + Vec2{1, 1}, name, kTagScale, kColorBlack);
    // A spectator of a team game sees each name in its player's team colour; anyone else sees all
    // names in the colour of the viewed team.
    CG_DrawPixelText(start, name, kTagScale, CG_TeamTextColor(byOwnTeam ? client.team : CG_ViewedTeam()));
}

void DrawVitals(const Tag& tag, const entityState& state, float top) {
    const Color tint = CG_HealthTint(state.clientNum, state.health);
    for (int segment = 0; segment < kHealthSegments; ++segment) {
        // The first segment is always drawn. With a maximum of 100, the others need more than 25,
        // 50 and 75, so 60 health shows three.
        if (segment > 0 && static_cast<float>(state.health) <= FullHealth() * segment / kHealthSegments) break;
        tag.Rect(-kVitalsWidth / 2 + kSegmentPitch * segment, top, kSegmentSize, kSegmentSize, tint,
                 cgs.media.healthSegment);
    }
    if (state.armor <= 0) return;
    const float armor = static_cast<float>(state.armor);
    // At a maximum of 100, 50 armour fills 5.5 of the 11 units, and 100 or more fills them all. A
    // maximum of 0 takes the second branch, so nothing is divided by it.
    const float share = armor < FullHealth() ? armor / FullHealth() : 1;
    tag.Rect(-kVitalsWidth / 2, top + kSegmentPitch, kVitalsWidth * share, 1, kArmorBarColour, cgs.media.white);
}

FixedVector<ShaderHandle, kPowerupCount> PowerupIcons(int powerups) {
    FixedVector<ShaderHandle, kPowerupCount> icons;
    for (int powerup = kPowerupRedFlag; powerup < kPowerupFrozen; ++powerup) {
        if (powerup == kPowerupFlight || !(powerups & PowerupBit(powerup))) continue;
        const ItemRecord* item = CG_PowerupItem(powerup);
        if (!item) continue;
        // Comes before the icon is read, so that the item's visuals are registered by then.
        CG_RegisterItemVisuals(BG_ItemIndex(*item));
        icons.push_back(itemInfos[BG_ItemIndex(*item)].icon);
    }
    return icons;
}

void DrawIcons(const Tag& tag, const ClientEntity& entity, bool teammate, float top) {
    const auto icons = PowerupIcons(entity.current.powerups);
    // A teammate without powerups gets one friend icon in place of the row, which turns red for a
    // while after pain. An opponent without powerups gets nothing.
    if (icons.empty() && teammate) {
        const bool hit = cg.time - entity.pose.painTime < cg_drawHitFriendTime.integer;
        const Color tint = hit ? kHitColour : CG_HealthTint(entity.current.clientNum, entity.current.health);
        tag.Rect(-kIconSize / 2, top, kIconSize, kIconSize, tint,
                 hit ? cgs.media.friendHitSprite : cgs.media.friendSprite);
    }
    // Centres the row, leaving out the gap after the last icon: two icons start at -(20 - 2) / 2 =
    // -9 and span -9 to -1 and 1 to 9.
    float left = -(kIconPitch * static_cast<float>(icons.size()) - (kIconPitch - kIconSize)) / 2;
    for (const ShaderHandle icon : icons) {
        tag.Rect(left, top, kIconSize, kIconSize, kColorWhite, icon);
        left += kIconPitch;
    }
}

/// From the head upwards: the name, the health and armour, the icons.
void CG_DrawOverheadName(const ClientEntity& entity) {
    const entityState& state = entity.current;
    if (!entity.currentValid || state.eType != ET_PLAYER || (state.eFlags & kEntityDead)) return;
    const ClientInfo* client = CG_ValidClient(state.clientNum);
    if (!client || state.number == CG_ViewedClient()) return;
    // An opponent shows only the powerups that it carries.
    const int display = NameDisplayFor(*client);

    const Vec3 point = entity.drawOrigin + kVecUp * kTagHeight;
    const std::optional<Vec2> anchor = CG_ScreenPosition(point);
    const std::optional<Vec2> place = CG_SysProjectToUnit(point);
    // Skips points that can't be projected or that lie outside the view.
    if (!anchor || !place || std::min(place->x, place->y) < 0 || std::max(place->x, place->y) > 1) return;

    const Tag tag = {*anchor};
    const ShownName& name = shownNames.Of(state.clientNum, *client);
    // Heights are negative because y grows downwards. With a name 10 high, the vitals start at -16
    // and the icons at -25, or at -19 without vitals.
    const float nameTop = -static_cast<float>(name.height);
    // Vitals don't depend on the aim: with names only when aimed at, the bars still show for the
    // others, in the same place but without the box. Frozen players have none.
    const bool hasVitals = display != kNamesOff && !(state.powerups & PowerupBit(kPowerupFrozen));
    const float vitalsHeight = hasVitals ? kVitalsHeight : 0;
    const bool nameShown = display == kNamesAlways || (display == kNamesWhenAimedAt && IsAimedAt(*place));
    if (nameShown) DrawName(tag, *client, name, nameTop, vitalsHeight);
    if (vitalsHeight > 0) DrawVitals(tag, state, nameTop - vitalsHeight);
    DrawIcons(tag, entity, IsTeammate(*client), nameTop - vitalsHeight - 1 - kIconSize);
}

void DrawCrosshairVitals(const ClientInfo& client, float alpha) {
    constexpr int kColouredNumbers = 2;
    constexpr float kSlashWidth = 5;
    const float scale = cg_drawCrosshairTeamHealthSize.value;
    // Larger text starts lower: a scale of 0.25 gives 202, and 0.5 gives 206.
    const float y = 198 + scale * 16;
    const auto colourOf = [&](int value) {
        const bool coloured = cg_drawCrosshairTeamHealth.integer == kColouredNumbers;
        return (coloured ? CG_RatioColour(static_cast<float>(value), FullHealth()) : kColorWhite).WithAlpha(alpha);
    };
    const char* health = B_FormatTemp("%i ", client.health);
    const float healthWidth = static_cast<float>(CG_WidthOfText(health, scale));
    // The health text ends at the centre of the screen, where the slash begins, so the slash stays
    // put as the number gains or loses digits.
    CG_DrawStyledText(kVirtualScreenCentreX - healthWidth, y, scale, colourOf(client.health), health, kHudTextShadow);
    CG_DrawStyledText(kVirtualScreenCentreX, y, scale, kColorWhite.WithAlpha(alpha), "/", kHudTextShadow);
    CG_DrawStyledText(kVirtualScreenCentreX + kSlashWidth, y, scale, colourOf(client.armor),
                      B_FormatTemp(" %i", client.armor), kHudTextShadow);
}

/// A spectator who flies about sees nobody's tag, not even a powerup, unless he asks for names.
bool IsRoamingSpectatorWithoutNames() {
    const playerState& viewer = cg.predicted;
    return viewer.pm_type == kPlayerSpectator && !(viewer.pm_flags & kMoveFollowing) && !cg_specNames.integer;
}

}  // namespace

void CG_DrawOverheadNames() {
    if (!cg.snap || IsRoamingSpectatorWithoutNames()) return;
    for (int clientNum = 0; clientNum < cgs.maxClients; ++clientNum) CG_DrawOverheadName(clientEntities[clientNum]);
}

void CG_DrawCrosshairName(Color colour) {
    constexpr float kNameY = 190;
    constexpr float kNameScale = 0.26f;
    const ClientInfo* client = CG_ValidClient(cg.crosshairClient);
    if (!cg.snap || !client) return;
    const bool teammate = IsTeammate(*client);
    // A teammate's name appears here only while overhead names for teammates are off, so it isn't
    // shown twice. Opponents depend on their own cvar alone.
    const bool wanted =
        teammate ? cg_teammateCrosshairNames.integer && !cg_teammateNames.integer : cg_enemyCrosshairNames.integer;
    if (!wanted) return;

    // The opacity multiplies the alpha that the caller passed, so a fade by the caller still
    // works, and the vitals below take the same result.
    colour.a *= (teammate ? cg_teammateCrosshairNamesOpacity : cg_enemyCrosshairNamesOpacity).value;
    CG_SelectHudFont(kHudFontNormal);
    const float left = static_cast<float>(kVirtualScreenWidth - CG_WidthOfText(client->name, kNameScale)) / 2;
    CG_DrawStyledText(left, kNameY, kNameScale, colour, client->name, kHudTextShadow);
    if (teammate && cg_drawCrosshairTeamHealth.integer) DrawCrosshairVitals(*client, colour.a);
}
