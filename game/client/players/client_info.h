#pragma once

#include <array>

#include "abi/client/sound.h"
#include "abi/renderer/handles.h"
#include "base/math/vec3.h"
#include "base/text/path.h"
#include "game/shared/animation.h"

/// The model that stands in for any that cannot be loaded.
constexpr char kDefaultPlayerModel[] = "tarsik";

/// The sounds that each model has of its own, as CG_ClientSound takes them.
inline constexpr const char* kCustomSoundNames[] = {
    "*death1.wav",    "*death2.wav",   "*death3.wav", "*jump1.wav", "*pain25_1.wav", "*pain50_1.wav", "*pain75_1.wav",
    "*pain100_1.wav", "*falling1.wav", "*gasp.wav",   "*drown.wav", "*fall1.wav",    "*taunt.wav"};

struct Animation {
    int firstFrame;
    int frameCount;
    int loopFrames;  ///< How many of the last frames repeat; with 0 it stops on the last.
    int frameTime;   ///< In ms.
    int initialFrameTime;
    bool reversed;
};

enum FootstepKind { kFootstepsNormal, kFootstepsBoot, kFootstepsFlesh, kFootstepsMech, kFootstepsEnergy };
enum Gender { kGenderMale, kGenderFemale, kGenderNeuter };

/// What is loaded for a model and its skins. Clients that look alike share a copy.
struct PlayerModel {
    ModelHandle legsModelHandle, torsoModelHandle, headModelHandle;
    SkinHandle legsSkinHandle, torsoSkinHandle, headSkinHandle;
    ShaderHandle iconHandle;
    float modelScale;  ///< Brings it to the standard height; 0 when it could not be measured.
    bool hasFlagTag;
    bool fixedLegs, fixedTorso;
    Vec3 headOffset;
    FootstepKind footsteps;
    Gender gender;
    std::array<Animation, kAnimationCount> animations;
    std::array<SoundHandle, std::size(kCustomSoundNames)> sounds;
};

/// What the snapshots and the score commands say of a player.
struct PlayerStatus {
    int score;
    int location;  ///< 0..kMaxLocations - 1
    int health;
    int armor;
    int weapon;    ///< 0..kWeaponCount - 1
    int powerups;  ///< A bit for each Powerup.
};

/// One client slot. All zero while the slot is free.
struct ClientInfo : PlayerModel, PlayerStatus {
    bool valid;
    char name[32];
    int team;   ///< 0..kTeamCount
    int skill;  ///< 0 for a human.
    Vec3 firstColour, secondColour;
    int handicap;  ///< In percent.
    int wins, losses;
    int queueValue;  ///< Whether a spectator stays out of the duel queue.
    int pqValue;     ///< The place in that queue.
    int task;        ///< A TeamTask, unchecked.
    int leader;
    /// From the key "st", 0 without one: the scoreboard asks after it for every row while it is shown.
    uint64_t steamId;

    int voiceActivity;
    int voiceActivityTime;
    int itemUseTime;
    int glowStartTime, glowSeenTime;  ///< Of the invulnerability shield.
    int breathPuffTime;

    /// After the viewer's and the server's overrides.
    char chosenModel[kMaxGamePath];
    char chosenSkin[kMaxGamePath];
    char chosenHeadModel[kMaxGamePath];
    char chosenHeadSkin[kMaxGamePath];
    bool deferred;  ///< The model is another client's, until there is time to load the right one.
    bool forcedColours;
    Vec3 headColour, torsoColour, legsColour;
};
