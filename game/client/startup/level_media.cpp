/*
 * Registers the sounds, shaders, models and skins of a level, and keeps handles that are needed
 * later in `cgs`. The rows of media_list.inc are registered group by group, and a group is skipped
 * when the current game type has no use for it. Items, configstrings, inline models and the
 * default player model have loops of their own. The two functions that take a configstring's
 * number serve those loops and can also be called for a single one.
 */
#include "game/client/startup/level_media.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/client/commands/voice_chat.h"
#include "game/client/effects/gibs.h"
#include "game/client/effects/particles.h"
#include "game/client/events/announcer.h"
#include "game/client/hud/boards/boards.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/weapons/weapon_media.h"

namespace {

enum class MediaGroup { kBase, kEventSounds, kSounds, kRace, kMarkers, kGraphics };
enum class MediaKind { kSound, kShader, kPicture, kModel, kSkin };

// Sets of game types, with a bit for each.
constexpr uint32_t kEveryGame = ~0u;
// Sets the bits from `first` up to the last game type: with 5 types and a first of 2, 32 - 4 = 28,
// which is bits 2, 3 and 4.
constexpr uint32_t GamesFrom(GameType first) { return (1u << kGameTypeCount) - (1u << first); }
constexpr uint32_t Games(auto... types) { return ((1u << types) | ...); }

bool NeededInThisGame(uint32_t gameTypes) {
    if (gameTypes == kEveryGame || com_buildScript.integer) return true;
    // The range is tested first, since Games shifts by the game type, and a shift by a negative or
    // too large count is undefined.
    return B_InRange(cgs.gameType, kGameTypeCount) && (gameTypes & Games(cgs.gameType));
}

int32_t Register(MediaKind kind, const char* path) {
    switch (kind) {
        case MediaKind::kSound: return CG_SysRegisterSound(path);
        case MediaKind::kShader: return CG_SysRegisterShader(path);
        case MediaKind::kPicture: return CG_SysRegisterUnmippedShader(path);
        case MediaKind::kModel: return CG_SysRegisterModel(path);
        case MediaKind::kSkin: return CG_SysRegisterSkin(path);
    }
    return 0;
}

// Numbers start at 1: three handles get the pattern filled with 1, 2 and 3, so it must take one
// integer.
void RegisterSeries(MediaKind kind, std::span<int32_t> handles, const char* pattern) {
    int number = 0;
    for (int32_t& handle : handles) handle = Register(kind, B_FormatTemp(pattern, ++number));
}

void RegisterGroup(MediaGroup wanted) {
    // Each group row of the list sets this anew, and it holds for the media rows after it, up to
    // the next group row.
    bool due = false;
#define MEDIA_GROUP(group, gameTypes) due = wanted == MediaGroup::group && NeededInThisGame(gameTypes);
#define MEDIA(kind, name, path) \
    if (due) cgs.media.name = Register(MediaKind::k##kind, path);
#define MEDIA_SERIES(kind, name, count, pattern) \
    if (due) RegisterSeries(MediaKind::k##kind, cgs.media.name, pattern);
#include "game/client/state/media_list.inc"
#undef MEDIA_SERIES
#undef MEDIA
#undef MEDIA_GROUP
}

void RegisterItemSounds(const ItemRecord& item) {
    constexpr size_t kShortestPath = 5;
    if (item.pickupSound) CG_SysRegisterSound(item.pickupSound);
    for (std::string_view rest = item.soundList; !rest.empty();) {
        const std::string_view path = B_TakeUntil(rest, ' ');
        if (path.size() < kShortestPath || path.size() >= kMaxGamePath) {
            CG_Abort("PrecacheItem: %s has bad precache string", item.classname);
        }
        // A path of another kind is checked for its length but not registered. The view has no
        // terminator of its own, hence the formatted copy.
        if (path.ends_with("wav")) CG_SysRegisterSound(B_FormatTemp("%.*s", ZARN_VIEW_ARGS(path)));
    }
}

/// Goes through a range of configstrings from its second, up to the first that is empty.
void RegisterConfigRange(int first, int count, void (*registerOne)(int index)) {
    // A gap ends the walk: with entries 1, 2 and 4 set, 4 is not registered.
    for (int index = 1; index < count && CG_ConfigString(first + index)[0]; ++index) registerOne(index);
}

void RegisterDigits() {
    constexpr const char* kNames[] = {"zero", "one",   "two",   "three", "four", "five",
                                      "six",  "seven", "eight", "nine",  "minus"};
    // `kNames` has 11 entries, with the minus sign at index 10, so `digits` must not hold more.
    for (size_t digit = 0; digit < cgs.media.digits.size(); ++digit) {
        cgs.media.digits[digit] = CG_SysRegisterShader(B_FormatTemp("gfx/2d/numbers/%s_32b", kNames[digit]));
    }
}

void RegisterPresentItems() {
    const std::string_view present = CG_ConfigString(kConfigItems);
    for (size_t item = 1; item < itemTableCount; ++item) {
        // The configstring has one character for each item number: "0101" stands for items 1 and
        // 3. Items past the end of a short string count as absent.
        if (!com_buildScript.integer && (item >= present.size() || present[item] != '1')) continue;
        CG_ShowLoadingItem(static_cast<int>(item));
        CG_RegisterItemVisuals(static_cast<int>(item));
    }
}

void RegisterInlineModels() {
    cgs.inlineModelCount = std::min(CG_SysInlineModelCount(), kMaxGameModels);
    for (int index = 1; index < cgs.inlineModelCount; ++index) {
        cgs.inlineModels[index] = CG_SysRegisterModel(B_FormatTemp("*%i", index));
        cgs.inlineModelCentres[index] = CG_SysModelBounds(cgs.inlineModels[index]).Center();
    }
}

// The default model is loaded ahead, so that a player who falls back on it in the middle of a match causes no hitch.

void PreloadFallbackSounds() {
    for (const char* name : kCustomSoundNames) {
        // `name + 1` leaves out the first character, so "*x.wav" becomes x.wav in the default
        // model's folder.
        CG_SysRegisterSound(B_FormatTemp("sound/player/%s/%s", kDefaultPlayerModel, name + 1));
    }
}

void PreloadFallbackModels() {
    for (const char* part : {"lower", "upper", "head"}) {
        CG_SysRegisterModel(B_FormatTemp("models/players/%s/%s.md3", kDefaultPlayerModel, part));
    }
}

}  // namespace

void CG_RegisterGameModel(int index) {
    const char* path = CG_ConfigString(kConfigModels + index);
    cgs.gameModels[index] = path[0] ? CG_SysRegisterModel(path) : 0;
}

void CG_RegisterGameSound(int index) {
    const char* path = CG_ConfigString(kConfigSounds + index);
    const bool ofPlayerModel = path[0] == '*';
    // A name that starts with `*` depends on the player's model, so it has no single handle and
    // gets 0.
    cgs.gameSounds[index] = path[0] && !ofPlayerModel ? CG_SysRegisterSound(path) : 0;
}

void CG_RegisterBaseMedia() { RegisterGroup(MediaGroup::kBase); }

void CG_RegisterSoundMedia() {
    CG_LoadVoiceChatFiles();
    CG_RegisterFeedbackSounds();
    RegisterGroup(MediaGroup::kEventSounds);
    RegisterGroup(MediaGroup::kSounds);
    for (const ItemRecord& item : BG_Items()) RegisterItemSounds(item);
    RegisterConfigRange(kConfigSounds, kMaxGameSounds, CG_RegisterGameSound);
    cgs.media.youWinSound = CG_RegisterAnnouncerSound("you_win");
    cgs.media.youLoseSound = CG_RegisterAnnouncerSound("you_lose");
    PreloadFallbackSounds();
}

void CG_RegisterGraphicMedia() {
    cg.scene = {};
    CG_SysClearScene();
    CG_SetLoadingText(CG_ConfigString(kConfigLevelTitle));
    // Must come before RegisterInlineModels, whose `*1`, `*2` and so on name parts of the loaded
    // map.
    CG_SysLoadWorld(cgs.mapPath);
    RegisterGroup(MediaGroup::kRace);
    RegisterGroup(MediaGroup::kMarkers);
    CG_RegisterFlagStatusIcons();
    CG_RegisterBoardPictures();

    CG_SetLoadingText("game media");
    RegisterDigits();
    RegisterGroup(MediaGroup::kGraphics);
    CG_RegisterAddonGibs();
    RegisterPresentItems();
    RegisterInlineModels();
    RegisterConfigRange(kConfigModels, kMaxGameModels, CG_RegisterGameModel);
    PreloadFallbackModels();
    CG_ResetParticlePool();
}
