/*
 * Turns the names of a player and of a weapon into renderer handles and an animation table.
 * UI_PreviewLoadModels splits each name into model and skin, loads the three models, then the
 * three skins, then the animation file, and stops at the first step that fails. A body file is
 * looked for in each of the body folders in turn, so an early miss is normal and only the last
 * path is reported. UI_ParseAnimationText can also be used alone on text already in memory.
 * Weapons are loaded separately and fall back to another weapon instead of failing. On failure the
 * output may be partly filled, so callers must go by the returned bool.
 */
#include "game/ui/preview/player_model.h"
#include "base/time_units.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/shared/items/items.h"
#include "game/ui/module/engine_calls.h"

namespace {

constexpr char kDefaultSkin[] = "default";
constexpr size_t kSkinPathSize = 128;
constexpr size_t kAnimationFileSize = 19999;

/// Under "models/players/".
constexpr const char* kBodyFolders[] = {"", "characters/"};
constexpr char kHeadFolder[] = "heads/";

struct ModelName {
    explicit ModelName(std::string_view text) {
        const bool hasSkin = text.find('/') != text.npos;
        B_strncpyz(model, B_TakeUntil(text, '/'));
        // A name without a slash gets the skin "default".
        B_strncpyz(skin, hasSkin ? text : kDefaultSkin);
    }

    bool IsLooseHead() const { return model[0] == '*'; }
    // Adding the bool steps over the '*', so "*james" gives "james" while "james" stays as it is.
    const char* Head() const { return model + IsLooseHead(); }

    char model[kMaxGamePath];
    char skin[kMaxGamePath];
};

// Hands the handle back unchanged, so that a loader can report and return in one statement. Handle
// 0 means that nothing was loaded.
ModelHandle ReportIfMissing(ModelHandle model, const char* path) {
    if (!model) UI_ConsolePrintf("Failed to load model file %s\n", path);
    return model;
}

ModelHandle LoadBodyModel(const ModelName& name, const char* part) {
    // Declared outside the loop because the message after it needs the last path tried. For
    // "sarge" and "lower" the paths are models/players/sarge/lower.md3, then
    // models/players/characters/sarge/lower.md3.
    char path[kMaxGamePath];
    for (const char* folder : kBodyFolders) {
        B_Format(path, "models/players/%s%s/%s.md3", folder, name.model, part);
        if (const ModelHandle model = UI_SysRegisterModel(path)) return model;
    }
    return ReportIfMissing(0, path);
}

ModelHandle LoadHeadModel(const ModelName& name) {
    char path[kMaxGamePath];
    // A head marked with '*' has no body folder to look in. An unmarked one that is not beside its
    // body is still looked for among the loose heads, and only that second miss is reported.
    if (!name.IsLooseHead()) {
        B_Format(path, "models/players/%s/head.md3", name.model);
        if (const ModelHandle model = UI_SysRegisterModel(path)) return model;
    }
    B_Format(path, "models/players/heads/%s/%s.md3", name.Head(), name.Head());
    return ReportIfMissing(UI_SysRegisterModel(path), path);
}

// Returns 0 without a message, because UI_PreviewLoadModels tries the default skin next and
// reports only when that fails too.
SkinHandle LoadBodySkin(const ModelName& name, const char* part, const char* skinName) {
    for (const char* folder : kBodyFolders) {
        char path[kSkinPathSize];
        B_Format(path, "models/players/%s%s/%s_%s.skin", folder, name.model, part, skinName);
        if (const SkinHandle skin = UI_SysRegisterSkin(path)) return skin;
    }
    return 0;
}

SkinHandle LoadHeadSkin(const ModelName& name, const char* skinName) {
    for (const char* folder : {"", kHeadFolder}) {
        if (name.IsLooseHead() && !*folder) continue;
        // Both formats take the same three arguments, so the skin is a folder in the first and
        // part of the file name in the second. For "sarge" and "blue" this tries
        // models/players/sarge/blue/head_default.skin, then models/players/sarge/head_blue.skin,
        // and then the same two below heads/.
        for (const char* format : {"models/players/%s%s/%s/head_default.skin", "models/players/%s%s/head_%s.skin"}) {
            char path[kSkinPathSize];
            B_Format(path, format, folder, name.Head(), skinName);
            // The first file that exists settles the search, even if registering it gives 0.
            if (UI_FileExists(path)) return UI_SysRegisterSkin(path);
        }
    }
    return 0;
}

bool UI_PreviewLoadSkins(PreviewModel& out, const ModelName& body, const char* bodySkin, const ModelName& head,
                         const char* headSkin) {
    // All three are looked up before any is tested, so a second call with other skin names
    // overwrites every handle of the first, and named and default skins are never mixed.
    out.legs.skin = LoadBodySkin(body, "lower", bodySkin);
    out.torso.skin = LoadBodySkin(body, "upper", bodySkin);
    out.head.skin = LoadHeadSkin(head, headSkin);
    return out.legs.skin && out.torso.skin && out.head.skin;
}

bool UI_ParseAnimationConfig(const char* path, AnimationTable& animations) {
    char text[kAnimationFileSize];
    // A file that cannot be read counts as length 0. Like an empty one it fails without a message
    // here, which lets LoadAnimations go on to the next folder.
    const size_t length = UI_ReadFile(path, text).value_or(0);
    if (length >= sizeof text) UI_ConsolePrintf("File %s too long\n", path);
    // A length equal to the buffer's is refused as well, so the longest file accepted has 19998
    // bytes.
    return length > 0 && length < sizeof text && UI_ParseAnimationText(text, path, animations);
}

bool LoadAnimations(const ModelName& name, AnimationTable& animations) {
    char path[kMaxGamePath];
    for (const char* folder : kBodyFolders) {
        B_Format(path, "models/players/%s%s/animation.cfg", folder, name.model);
        // A file that is found but does not parse also sends the search on to the next folder.
        if (UI_ParseAnimationConfig(path, animations)) return true;
    }
    UI_ConsolePrintf("Failed to load animation file %s\n", path);
    return false;
}

/// Stops with the first number as the cursor's token.
void SkipAnimationHeader(TextCursor& cursor, const char* path) {
    // The header has no end mark: the first token that starts with a digit is taken as the first
    // frame of the first animation. An empty token means the text has run out.
    while (*B_NextTokenAnyLine(cursor) && !B_IsDigit(cursor.token[0])) {
        const auto is = [&](const char* keyword) { return B_SameTextNoCase(cursor.token, keyword); };
        // The arguments have to be skipped by count, since the numbers after "headoffset" would
        // otherwise be taken for the start of the table. An unknown word counts as having none, so
        // it is reported and the next token is looked at.
        const int arguments = is("footsteps") || is("sex") ? 1 : is("headoffset") ? 3 : 0;
        if (arguments == 0) UI_ConsolePrintf("unknown token '%s' is %s\n", cursor.token, path);
        for (int i = 0; i < arguments; ++i) B_NextTokenAnyLine(cursor);
    }
}

/// Begins at the cursor's token, and reads one ahead.
bool ReadAnimation(TextCursor& cursor, AnimationRecord& animation) {
    // The token for the first field is already in the cursor. Each pass converts the current token
    // and then fetches the next, and text that ends before the fourth number makes the record
    // fail.
    for (int* field : {&animation.firstFrame, &animation.frameCount, &animation.loopFrames}) {
        *field = B_TextToInt(cursor.token);
        if (!*B_NextTokenAnyLine(cursor)) return false;
    }
    const float framesPerSecond = B_TextToFloat(cursor.token);
    // Turns a rate into a duration: 20 frames per second give 50 ms. A rate of 0 is read as 1,
    // which gives 1000 ms and avoids dividing by zero; the lower bound of 1 catches rates so high
    // that the duration would come out as 0, and negative ones.
    animation.frameMsec = std::max(B_FloatToInt(kMsecPerSecond / (framesPerSecond != 0 ? framesPerSecond : 1)), 1);
    // The result is ignored on purpose: after the last record of the file there may be no further
    // token, and that is no error.
    B_NextTokenAnyLine(cursor);
    return true;
}

Vec3 FlashColour(int weapon) {
    switch (weapon) {
        case kWeaponGauntlet:
        case kWeaponLightning:
        case kWeaponPlasma:
        case kWeaponHook: return {0.6f, 0.6f, 1};
        case kWeaponMachineGun:
        case kWeaponShotgun: return {1, 1, 0};
        case kWeaponGrenadeLauncher: return {1, 0.7f, 0.5f};
        case kWeaponRocketLauncher: return {1, 0.75f, 0};
        case kWeaponRailgun: return {1, 0.5f, 0};
        case kWeaponVoz: return {1, 0.7f, 1};
        default: return {1, 1, 1};
    }
}

}  // namespace

bool UI_ParseAnimationText(const char* text, const char* path, AnimationTable& animations) {
    TextCursor cursor(text);
    SkipAnimationHeader(cursor, path);
    // The records have no names in the file; their order alone decides which animation each one
    // is, and the table has to be filled completely.
    for (AnimationRecord& animation : animations) {
        if (ReadAnimation(cursor, animation)) continue;
        UI_ConsolePrintf("Error parsing animation file: %s", path);
        return false;
    }
    // The file numbers the frames from the legs' first animation on as if they followed the torso's, which the
    // legs' model does not have.
    const int torsoFrames = animations[kLegsCrouchWalk].firstFrame - animations[kTorsoGesture].firstFrame;
    // With the gesture starting at 90 and the crouched walk at 153, 63 is taken off, so the
    // crouched walk starts at 90 in the legs' model. The difference has to be worked out before
    // this loop, which changes one of the two numbers it comes from.
    for (int later = kLegsCrouchWalk; later < kAnimationsInFile; ++later) animations[later].firstFrame -= torsoFrames;
    return true;
}

bool UI_PreviewLoadModels(PreviewModel& out, std::string_view modelName, std::string_view headName) {
    if (modelName.empty()) return false;
    const ModelName body(modelName);
    const ModelName head(headName);
    if (!(out.legs.model = LoadBodyModel(body, "lower")) || !(out.torso.model = LoadBodyModel(body, "upper")) ||
        !(out.head.model = LoadHeadModel(head))) {
        return false;
    }
    // One missing skin of the three makes all of them fall back to the default, head included.
    if (!UI_PreviewLoadSkins(out, body, body.skin, head, head.skin) &&
        !UI_PreviewLoadSkins(out, body, kDefaultSkin, head, kDefaultSkin)) {
        UI_ConsolePrintf("Failed to load skin file: %s : %s\n", body.model, body.skin);
        return false;
    }
    return LoadAnimations(body, out.animations);
}

PreviewWeapon UI_PreviewLoadWeapon(int weapon) {
    if (weapon == kWeaponNone) return {};
    const ItemRecord* item = BG_FindItem(kItemWeapon, weapon);
    const char* path = item ? item->worldModels[kItemMainModel] : nullptr;
    const ModelHandle model = path ? UI_SysRegisterModel(path) : 0;
    // The recursion ends after at most two steps: any other weapon falls back to the machine gun,
    // and the machine gun to none, which returns an empty record with no model.
    if (!model) return UI_PreviewLoadWeapon(weapon == kWeaponMachineGun ? kWeaponNone : kWeaponMachineGun);

    // The path cannot be null here, since a null path gives no model and has returned above. The
    // stem is a view with a length, hence the "%.*s".
    const auto loadPart = [stem = B_WithoutExtension(path)](const char* ending) {
        return UI_SysRegisterModel(B_FormatTemp("%.*s%s", ZARN_VIEW_ARGS(stem), ending));
    };
    // For other weapons the barrel stays 0, which makes the drawing code leave it out.
    const bool hasBarrel = weapon == kWeaponGauntlet || weapon == kWeaponMachineGun || weapon == kWeaponVoz;
    return {.weapon = weapon,
            .model = model,
            .barrel = hasBarrel ? loadPart("_barrel.md3") : 0,
            .flash = loadPart("_flash.md3"),
            .flashColour = FlashColour(weapon)};
}
