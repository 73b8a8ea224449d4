/*
 * Works out the crosshair's shape, colour and size from the settings and the snapshot, then draws
 * it in screen pixels. CG_RecordHitFeedback leaves the strength and time of a hit in `cg`, and
 * CG_DrawCrosshair reads them back to animate it. The later of the last hit and the last pickup
 * decides which animation may run, so the two never mix.
 */
#include "game/client/hud/drawing.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/hud/panels/panels.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/shared/player_body.h"

namespace {

// The setting wraps at this number: 31 draws shape 1, while 30 and its multiples wrap to 0 and
// draw nothing.
constexpr int kCrosshairShapes = 30;
constexpr float kPulseTime = 200;

/// What each hit style of cg_crosshairHitStyle does.
struct HitStyle {
    // Replaces the health or palette colour while the hit lasts.
    bool recolour;
    // Grows with the strength of the hit.
    bool grow;
    // Grows alike for every strength, and wins over `grow` if both are set.
    bool fixedGrow;
    // Has an effect only together with `recolour`: the player's chosen colour instead of the one
    // by strength.
    bool paletteColour;
};
// Indexed by the setting itself, so the order of the rows is what the setting's numbers mean; row
// 0 leaves the crosshair alone.
constexpr HitStyle kHitStyles[] = {
    {},
    {true, false, false, false},
    {true, false, false, true},
    {false, true, false, false},
    {true, true, false, false},
    {true, true, false, true},
    {false, false, true, false},
    {true, false, true, false},
    {true, false, true, true},
};

// The first 24 entries go round the colour wheel from red; white and grey close the table.
constexpr Vec3 kPalette[] = {
    {1, 0, 0},    {1, 0.2734375f, 0}, {1, 0.5f, 0}, {1, 0.734375f, 0},  {1, 1, 0},    {0.734375f, 1, 0},
    {0.5f, 1, 0}, {0.2734375f, 1, 0}, {0, 1, 0},    {0, 1, 0.2734375f}, {0, 1, 0.5f}, {0, 1, 0.734375f},
    {0, 1, 1},    {0, 0.734375f, 1},  {0, 0.5f, 1}, {0, 0.2734375f, 1}, {0, 0, 1},    {0.2734375f, 0, 1},
    {0.5f, 0, 1}, {0.734375f, 0, 1},  {1, 0, 1},    {1, 0, 0.734375f},  {1, 0, 0.5f}, {1, 0, 0.2734375f},
    {1, 1, 1},    {0.5f, 0.5f, 0.5f}};

/// The colour of a hit by its strength, 1..4.
constexpr Vec3 kHitColours[] = {{0.25f, 0.5f, 1}, {1, 1, 0}, {1, 0.5f, 0}, {1, 0, 0}};

}  // namespace

void CG_RecordHitFeedback(const playerState& player, const playerState& previous) {
    // An equal count means no new hit, and a lower one, as after a reset, is not taken for one
    // either.
    if (player.persistant[kPersistHits] <= previous.persistant[kPersistHits]) return;
    cg.hitLevel = (player.generic1 >> kHitLevelShift) + 1;
    cg.hitTime = cg.time;
}

Color CG_CrosshairPaletteColor(int entry) {
    // Settings count from 1 and the table from 0: entry 9 reads index 8, pure green, while 0 and
    // 27 fall back to index 0, red.
    const int index = entry >= 1 && entry <= static_cast<int>(std::size(kPalette)) ? entry - 1 : 0;
    return Color::FromRgb(kPalette[index], 1);
}

void CG_DrawCrosshair() {
    int shape = cg_drawCrosshair.integer;
    if (shape < 1) return;
    shape %= kCrosshairShapes;
    if (shape == 0 || cg.thirdPerson || !cg.snap) return;

    const playerState& player = cg.snap->player;
    Color colour = cg_crosshairHealth.integer ? CG_ColourForHealth(player.stats[kStatHealth], player.stats[kStatArmor])
                                              : CG_CrosshairPaletteColor(cg_crosshairColor.integer);
    // Brightness scales the base colour and leaves it opaque. It comes before the hit colours,
    // which are therefore not dimmed by it.
    colour = Color::FromRgb(colour.Rgb() * cg_crosshairBrightness.value, 1);
    float size = cg_crosshairSize.value;

    const int style = cg_crosshairHitStyle.integer;
    // A tie goes to the hit. While the hit is the later event a pickup does not pulse, even with
    // hit style 0.
    if (cg.hitTime >= cg.pickup.time) {
        const float since = static_cast<float>(cg.time - cg.hitTime);
        const float hitTime = cg_crosshairHitTime.value;
        // `since` must be above 0 and below the duration, so a duration of 0 never reaches the
        // division below.
        if (style >= 1 && style < static_cast<int>(std::size(kHitStyles)) && since > 0 && since < hitTime) {
            const HitStyle& hit = kHitStyles[style];
            if (hit.grow || hit.fixedGrow) {
                // Halfway through the hit time a hit of level 2 gives 0.5 * 2 + 1, twice the size;
                // a fixed grow gives 1.5 times.
                size *= since / hitTime * (hit.fixedGrow ? 1.0f : static_cast<float>(cg.hitLevel)) + 1;
            }
            if (hit.recolour) {
                const int strength = cg.hitLevel >= 1 && cg.hitLevel <= 4 ? cg.hitLevel : 1;
                colour = hit.paletteColour ? CG_CrosshairPaletteColor(cg_crosshairHitColor.integer)
                                           : Color::FromRgb(kHitColours[strength - 1], 1);
            }
        }
    } else if (cg_crosshairPulse.integer) {
        const float since = static_cast<float>(cg.time - cg.pickup.time);
        if (since > 0 && since < kPulseTime) size *= since / kPulseTime + 1;
    }

    // The width alone sets the scale for both axes, which keeps the picture square: at 1920 pixels
    // k is 3, and a size of 32 becomes 96.
    const float k = static_cast<float>(cgs.glConfig.videoWidth) / 640;
    const float side = k * size;
    const SceneDef& view = cg.scene;
    // The offset settings are in 640-wide units and move the picture away from the centre of the
    // view, not of the whole screen.
    const float x = cg_crosshairX.value * k + static_cast<float>(view.x) + (static_cast<float>(view.width) - side) / 2;
    const float y = cg_crosshairY.value * k + static_cast<float>(view.y) + (static_cast<float>(view.height) - side) / 2;
    CG_SysSetDrawColour(&colour);
    CG_SysDrawPicture(x, y, side, side, 0, 0, 1, 1, cgs.media.crosshairs[shape - 1]);
    CG_SysSetDrawColour(nullptr);
}
