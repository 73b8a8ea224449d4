/*
 * Loads the sounds and pictures of the player's feedback and hands out their handles by number.
 * The two register functions fill the file's static tables and have to run before the getters give
 * anything but 0. The getters that take a number check its range, so callers may pass on a cvar or
 * a computed value unchecked.
 */
#include <array>

#include "abi/game/game_type.h"
#include "base/text/format.h"
#include "game/client/hud/announcements/feedback.h"
#include "game/client/hud/drawing.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"

namespace {

constexpr int kHitSoundCount = 4;
constexpr int kKillSoundCount = 8;
// CG_BeepSound counts these from 1, so number 8 is the last path.
constexpr const char* kKillSoundPaths[kKillSoundCount] = {"sound/feedback/impact1.ogg", "sound/feedback/impact2.ogg",
                                                          "sound/feedback/impact3.ogg", "sound/feedback/impact4.ogg",
                                                          "sound/feedback/impact5.ogg", "sound/feedback/impact6.ogg",
                                                          "sound/world/bell_01.ogg",    "sound/misc/chaching.ogg"};

constexpr const char* kFlagRowPrefixes[kFlagSlotCount] = {"", "red_", "blue_"};
// In the order of FlagIconState, as the row prefixes follow the flag slots: row 1 with state 2
// gives "gfx/2d/flag_status/red_flag_dropped.tga".
constexpr const char* kFlagStateNames[kFlagIconStates] = {"at_base", "taken", "dropped", "stolen"};

struct FeedbackSounds {
    std::array<SoundHandle, kHitSoundCount> hits;
    std::array<SoundHandle, kKillSoundCount> kills;
    SoundHandle teammateHit;
    SoundHandle capture;
};

FeedbackSounds sounds;
std::array<std::array<ShaderHandle, kFlagIconStates>, kFlagSlotCount> flagIcons;
ShaderHandle trackPointer;

bool CapturesFlags(int gameType) {
    // The range covers whatever game types are numbered between these two, so a new one placed
    // there counts as well.
    return (gameType >= kGameCaptureTheFlag && gameType <= kGameHarvester) || gameType == kGameDomination ||
           gameType == kGameAttackDefend;
}

}  // namespace

void CG_RegisterFeedbackSounds() {
    // Clearing first makes the two conditional sounds 0 when the game type has no use for them,
    // instead of keeping a handle from an earlier registration. cgs.gameType must be set by then.
    sounds = {};
    for (int hit = 0; hit < kHitSoundCount; ++hit) {
        sounds.hits[hit] = CG_SysRegisterSound(B_FormatTemp("sound/feedback/hit%d.ogg", hit));
    }
    for (int kill = 0; kill < kKillSoundCount; ++kill) sounds.kills[kill] = CG_SysRegisterSound(kKillSoundPaths[kill]);
    if (CG_IsTeamGame()) sounds.teammateHit = CG_SysRegisterSound("sound/feedback/hit_teammate.ogg");
    if (CapturesFlags(cgs.gameType)) sounds.capture = CG_SysRegisterSound("sound/teamplay/flagcapture_yourteam.ogg");
}

SoundHandle CG_BeepSound(int number) { return number >= 1 && number <= kKillSoundCount ? sounds.kills[number - 1] : 0; }

SoundHandle CG_HitSound(int number) { return B_InRange(number, kHitSoundCount) ? sounds.hits[number] : 0; }
SoundHandle CG_TeammateHitSound() { return sounds.teammateHit; }
SoundHandle CG_CaptureSound() { return sounds.capture; }

void CG_RegisterFlagStatusIcons() {
    for (int row = 0; row < kFlagSlotCount; ++row) {
        for (int state = 0; state < kFlagIconStates; ++state) {
            // The longest path, with "blue_" and "at_base", takes 40 characters and the
            // terminator.
            char path[64];
            B_Format(path, "gfx/2d/flag_status/%sflag_%s.tga", kFlagRowPrefixes[row], kFlagStateNames[state]);
            flagIcons[row][state] = CG_SysRegisterUnmippedShader(path);
        }
    }
    trackPointer = CG_SysRegisterUnmippedShader("gfx/2d/flag_status/track_pointer.tga");
}

ShaderHandle CG_FlagStatusIcon(int flag, int status) {
    if (!B_InRange(flag, kFlagSlotCount) || !B_InRange(status, kFlagIconStates)) return 0;
    return flagIcons[flag][status];
}

ShaderHandle CG_TrackPointerIcon() { return trackPointer; }

void CG_DrawTintedPicture(float x, float y, float w, float h, ShaderHandle picture, bool white) {
    // Without white, the picture takes the colour that the caller set beforehand.
    if (white) CG_SysSetDrawColour(&kColorWhite);
    CG_DrawPicVirtual(x, y, w, h, picture);
    // The colour is reset in both cases, so a caller that draws several tinted pictures has to set
    // its colour again before each.
    CG_SysSetDrawColour(nullptr);
}
