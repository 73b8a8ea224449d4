/*
 * Shows standing player models in menus: the player's own, the opponent's and the four that can be
 * forced on teams and enemies. Each has a lasting preview record, since loading a model on each
 * frame would also restart its animation. The first two are loaded again when a flag in
 * uiSelections is raised, while the forced ones compare the text of their cvars with what was
 * loaded last. After that, each draw only renders the record at the menu's time.
 */
#include <utility>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/owner_draws/owner_draws.h"
#include "game/ui/owner_draws/painters.h"
#include "game/ui/owner_draws/selections.h"
#include "game/ui/preview/player_preview.h"
#include "game/ui/screen/screen.h"

namespace {

constexpr Vec3 kOwnAngles = {5, 210, 0};
constexpr Vec3 kOthersAngles = {0, 170, 0};
constexpr size_t kModelTextSize = 128;

struct ForcedModel {
    const char* modelCvar;
    const char* skinCvar;  ///< May be null.
    const char* colourPrefix;
};

// Indexed by the distance from kUiFirstForcedModel, so the order must match that of the enum: 555
// - 553 = 2 is the red team. The last three columns of that order share the team's colours except
// for the enemy.
constexpr ForcedModel kForcedModels[] = {
    {"cg_forceTeamModel", "cg_forceTeamSkin", "team"},
    {"cg_forceEnemyModel", "cg_forceEnemySkin", "enemy"},
    {"cg_forceRedTeamModel", nullptr, "team"},
    {"cg_forceBlueTeamModel", nullptr, "team"},
};

struct ForcedPreview {
    PlayerPreviewRecord record;
    char model[kModelTextSize];  ///< What the record was loaded from.
};

PlayerPreviewRecord ownPreview;
PlayerPreviewRecord opponentPreview;
ForcedPreview forcedPreviews[std::size(kForcedModels)];

// The order matters: setting the model wipes the record, and the pose that follows is then taken
// at once, without blending from an older one.
void LoadStanding(PlayerPreviewRecord& record, const char* model, const char* head, Vec3 angles, int weapon) {
    UI_PreviewSetModel(record, model, head);
    UI_PreviewSetPose(record, {.legs = kLegsIdle, .torso = kTorsoStand, .viewAngles = angles, .weapon = weapon});
}

/// In menus a player moves at half speed.
void Show(PlayerPreviewRecord& record, const OwnerDrawCall& item) {
    UI_RenderPlayerPreview(item.rect, record, uiDisplay.realTime / 2);
}

// Without loadouts the player holds the machine gun. With them, a primary weapon that is not in
// the list gives the heavy machine gun. The cvars are read only while the model is being loaded.
int OwnWeapon() {
    if (UI_CvarInt("cg_loadout") == 0) return kWeaponMachineGun;
    switch (const int primary = UI_CvarInt("cg_weaponPrimary")) {
        case kWeaponShotgun:
        case kWeaponRocketLauncher:
        case kWeaponLightning:
        case kWeaponRailgun:
        case kWeaponPlasma: return primary;
        default: return kWeaponHeavyMachineGun;
    }
}

/// "model/skin", or empty when nothing is forced.
void ReadForcedModel(const ForcedModel& forced, std::span<char> out) {
    const EngineText model = UI_CvarValueText(forced.modelCvar);
    const EngineText skin = forced.skinCvar ? UI_CvarValueText(forced.skinCvar) : EngineText{};
    if (skin.empty()) return B_strncpyz(out, model);
    // The forced skin replaces a skin that is already part of the model's text: "a/b" with the
    // skin "c" becomes "a/c". A skin without a model needs some model to go on, hence the default
    // name.
    std::string_view rest = model.empty() ? "tarsik" : model.text;
    const std::string_view name = B_TakeUntil(rest, '/');
    B_Format(out, "%.*s/%s", ZARN_VIEW_ARGS(name), skin.text);
}

ByteColor PartColour(const char* prefix, const char* part) {
    const EngineText cvar = UI_CvarValueText(B_FormatTemp("cg_%s%sColor", prefix, part));
    const std::string_view text = cvar;
    // Text with "0x" is read as hexadecimal from behind that mark, and 0 is used if that fails.
    // Other text is read as a decimal number. Both give one packed colour.
    const size_t hex = text.find("0x");
    return ByteColor::FromPacked(hex != text.npos ? B_ParseHex(B_Trim(text.substr(hex + 2))).value_or(0)
                                                  : static_cast<uint32_t>(B_TextToInt64(text)));
}

}  // namespace

void UI_DrawOwnModel(const OwnerDrawCall& item) {
    // Reading the flag also clears it, so one change causes one load.
    if (std::exchange(uiSelections.ownModelChanged, false)) {
        const EngineText model = UI_CvarValueText("model");
        const EngineText head = UI_CvarValueText("headmodel");
        LoadStanding(ownPreview, model.text, head.empty() ? model.text : head.text, kOwnAngles, OwnWeapon());
    }
    Show(ownPreview, item);
}

void UI_DrawOpponentModel(const OwnerDrawCall& item) {
    if (std::exchange(uiSelections.opponentModelChanged, false)) {
        const EngineText model = UI_CvarValueText("ui_opponentModel");
        LoadStanding(opponentPreview, model.text, model.text, kOthersAngles, kWeaponMachineGun);
    }
    Show(opponentPreview, item);
}

void UI_DrawForcedModelPreview(const OwnerDrawCall& item) {
    const int index = item.ownerDraw - kUiFirstForcedModel;
    const ForcedModel& forced = kForcedModels[index];
    ForcedPreview& preview = forcedPreviews[index];

    char model[kModelTextSize];
    ReadForcedModel(forced, model);
    // The stored text starts out empty, so nothing is loaded until a model is forced.
    if (!B_SameText(model, preview.model)) {
        B_strncpyz(preview.model, model);
        LoadStanding(preview.record, model, model, kOthersAngles, kWeaponMachineGun);
    }
    if (!model[0]) return;
    // Set on each draw, so a change of colour shows without loading the model again.
    preview.record.colours = PreviewColours{.legs = PartColour(forced.colourPrefix, "Lower"),
                                            .torso = PartColour(forced.colourPrefix, "Upper"),
                                            .head = PartColour(forced.colourPrefix, "Head")};
    Show(preview.record, item);
}
