/*
 * Translates between the menus' settings and the client game's, chiefly slider positions into
 * packed colours. A position runs through UI_PaletteColour, which blends neighbouring palette
 * entries, and UI_ApplyColourRow writes the result to the cvars that the slider's row lists. That
 * happens both when a cvar is set through UI_SetCvarMirrored and when a refresh notices a change.
 * The remaining functions handle the announcer's voice and the flag for bright models.
 */
#include "game/ui/settings/appearance.h"

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/ui/module/engine_calls.h"

namespace {

/// Once round the hues at half intensity, then two greys.
constexpr uint32_t kPalette[kPaletteSize] = {
    0x800000FF, 0x802300FF, 0x804000FF, 0x805E00FF, 0x808000FF, 0x5E8000FF, 0x408000FF, 0x238000FF, 0x008000FF,
    0x008023FF, 0x008040FF, 0x00805EFF, 0x008080FF, 0x005E80FF, 0x004080FF, 0x002380FF, 0x000080FF, 0x230080FF,
    0x400080FF, 0x5E0080FF, 0x800080FF, 0x80005EFF, 0x800040FF, 0x800023FF, 0x808080FF, 0x404040FF,
};
// The brightest channel in the palette, so dividing by it stretches the half-intensity hues to the
// full 0 to 1.
constexpr float kPaletteFullChannel = 0x80;
constexpr float kPositionsPerEntry = 4;

// Position 96 is entry 24, the lighter grey, and 27 lies between the greens of entries 6 and 7.
// The watched rows in cvars.cpp repeat both numbers as text and must agree with them.
constexpr int kDefaultTeamPosition = 96;
constexpr int kDefaultEnemyPosition = 27;
/// A slider outside these has never been set, and leaves the client game's colour alone.
constexpr float kLowestPosition = 0.001f;
constexpr float kHighestPosition = 1e6f;

struct ColourRow {
    const char* slider;
    // Unused places are null, and UI_ApplyColourRow skips them.
    const char* targets[3];
};

constexpr ColourRow kColourRows[] = {
    {"ui_teamColor", {"cg_teamUpperColor", "cg_teamLowerColor", "cg_teamHeadColor"}},
    {"ui_enemyColor", {"cg_enemyUpperColor", "cg_enemyLowerColor", "cg_enemyHeadColor"}},
    {"ui_teamHeadColor", {"cg_teamHeadColor"}},
    {"ui_teamUpperColor", {"cg_teamUpperColor"}},
    {"ui_teamLowerColor", {"cg_teamLowerColor"}},
    {"ui_enemyHeadColor", {"cg_enemyHeadColor"}},
    {"ui_enemyUpperColor", {"cg_enemyUpperColor"}},
    {"ui_enemyLowerColor", {"cg_enemyLowerColor"}},
    {"ui_screenDamage", {"cg_screenDamage"}},
    {"ui_screenDamage_Team", {"cg_screenDamage_Team"}},
};

void UI_ApplyColourRow(std::string_view slider, float position) {
    // Written as a negated comparison so that a NaN is turned away too.
    if (!(position > kLowestPosition) || position > kHighestPosition) return;
    for (const ColourRow& row : kColourRows) {
        if (!B_SameTextNoCase(row.slider, slider)) continue;
        for (const char* target : row.targets) {
            if (target) UI_SysSetCvar(target, B_FormatTemp("0x%08x", UI_PaletteColour(position)));
        }
    }
}

// The whole word must lie within the first 64 characters to be found.
bool MentionsBright(std::string_view text) {
    constexpr size_t kCharactersSearched = 64;
    return B_FindNoCase(text.substr(0, kCharactersSearched), "bright") != text.npos;
}

}  // namespace

// Position 27 gives place 6.75, so red goes three quarters of the way from 64 to 35, to 42.25.
// Positions up to 1, and NaN, give the first entry.
uint32_t UI_PaletteColour(float position) {
    const float place = position > 1 ? position / kPositionsPerEntry : 0;
    // Keeps entry + 1 inside the table: position 100 is place 25, the last entry, which has no
    // successor to blend with.
    if (place >= kPaletteSize - 1) return kPalette[kPaletteSize - 1];
    const int entry = static_cast<int>(place);
    const ByteColor from = ByteColor::FromPacked(kPalette[entry]);
    const ByteColor to = ByteColor::FromPacked(kPalette[entry + 1]);
    uint32_t packed = 0;
    for (size_t channel = 0; channel < sizeof(ByteColor); ++channel) {
        const float blended = Lerp(from[channel], to[channel], place - static_cast<float>(entry));
        // The first channel is shifted up furthest, which yields the 0xRRGGBBAA order of the
        // palette.
        packed = packed << 8 | B_FloatToByte(blended + 0.5f);
    }
    return packed;
}

// Number 1 becomes position 0 and number 26 position 100, so whole numbers hit palette entries
// exactly. Numbers outside that range end at the first or last entry.
Color UI_CrosshairColour(int number) {
    const ByteColor c = ByteColor::FromPacked(UI_PaletteColour((static_cast<float>(number) - 1) * kPositionsPerEntry));
    return {c.r / kPaletteFullChannel, c.g / kPaletteFullChannel, c.b / kPaletteFullChannel, 1};
}

// Works for any cvar, since a name without a colour row is merely set. The colours follow from the
// text passed in, without waiting for the next refresh.
void UI_SetCvarMirrored(const char* name, const char* text) {
    const float position = B_TextToFloat(text);
    UI_SysSetCvar(name, text);
    UI_ApplyColourRow(name, position);
}

void UI_ColourCvarChanged(const UiCvar& cvar) { UI_ApplyColourRow(cvar.name, cvar.value); }

// The names built here, such as "ui_teamHeadColor", must match rows of kColourRows, or the client
// game's colours would not follow.
void UI_RestoreDefaultColours(ModelSide side) {
    const bool team = side == ModelSide::kTeam;
    for (const char* part : {"Head", "Upper", "Lower"}) {
        char slider[kMaxCvarText];
        Com_sprintf(slider, "ui_%s%sColor", team ? "team" : "enemy", part);
        UI_SetCvarMirrored(slider, B_FormatTemp("%d", team ? kDefaultTeamPosition : kDefaultEnemyPosition));
    }
}

void UI_AnnouncerChanged(const UiCvar& cvar) {
    constexpr int kEvilVoice = 2;
    constexpr int kFemaleVoice = 3;
    const char* path = cvar.integer == kEvilVoice     ? "sound/misc/vo_evil.wav"
                       : cvar.integer == kFemaleVoice ? "sound/misc/vo_female.wav"
                                                      : "sound/misc/vo_default.wav";
    // A handle of 0 means there is no sample to play; the choice is still stored below.
    if (const SoundHandle sample = UI_SysRegisterSound(path, false)) UI_SysStartLocalSound(sample, kChannelAnnouncer);
    UI_SetCvarInt("ui_announcer", cvar.integer);
}

// A skin that is set decides alone, even if the model's text contains "bright"; the model counts
// only when the skin is empty.
void UI_UpdateForcedModelBright(ModelSide side) {
    const bool team = side == ModelSide::kTeam;
    const EngineText model = UI_CvarValueText(team ? "cg_forceTeamModel" : "cg_forceEnemyModel");
    const EngineText skin = UI_CvarValueText(team ? "cg_forceTeamSkin" : "cg_forceEnemySkin");
    UI_SetCvarInt(team ? "ui_forceTeamModelBright" : "ui_forceEnemyModelBright",
                  MentionsBright(skin.empty() ? model : skin));
}
