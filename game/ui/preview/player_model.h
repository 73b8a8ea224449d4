#pragma once

#include <array>
#include <string_view>

#include "abi/game/weapons.h"
#include "abi/renderer/handles.h"
#include "base/math/vec3.h"
#include "game/shared/animation.h"

// The files of a player and of the weapon in their hands.

struct AnimationRecord {
    int firstFrame;
    int frameCount;
    int loopFrames;  ///< How many frames at the end repeat; with 0 the last one is held.
    int frameMsec;   ///< At least 1.
};
using AnimationTable = std::array<AnimationRecord, kAnimationsInFile>;

struct ModelPart {
    ModelHandle model;
    SkinHandle skin;
};

struct PreviewModel {
    ModelPart legs, torso, head;
    AnimationTable animations;
};

struct PreviewWeapon {
    int weapon;  ///< Another than the one asked for when that has no model.
    ModelHandle model, barrel, flash;
    Vec3 flashColour;
};

/// Each name is "model" or "model/skin"; a head that begins with '*' is in the folder of heads. Prints what is missing.
bool UI_PreviewLoadModels(PreviewModel& out, std::string_view modelName, std::string_view headName);
/// The path is for messages.
bool UI_ParseAnimationText(const char* text, const char* path, AnimationTable& animations);
PreviewWeapon UI_PreviewLoadWeapon(int weapon);
