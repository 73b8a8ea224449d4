/*
 * Reads a model's traits and animation table from text, with one cursor passed through both
 * stages. ReadTraits stops with the first number as the current token and ReadAnimation begins at
 * that token, so nothing may be read in between. Once the file's rows are in, ReadAnimations
 * shifts the legs' frames and adds the animations that the file does not list. A load that fails
 * part of the way leaves the model with what was read until then.
 */
#include "game/client/players/animation_file.h"

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/client/module/engine_calls.h"

namespace {

constexpr size_t kFileBufferSize = 19999;

struct FootstepName {
    const char* name;
    FootstepKind kind;
};

constexpr FootstepName kFootstepNames[] = {
    {"default", kFootstepsNormal}, {"normal", kFootstepsNormal}, {"boot", kFootstepsBoot},
    {"flesh", kFootstepsFlesh},    {"mech", kFootstepsMech},     {"energy", kFootstepsEnergy},
};

void ReadFootsteps(TextCursor& cursor, PlayerModel& model) {
    const char* value = B_NextTokenAnyLine(cursor);
    for (const FootstepName& row : kFootstepNames) {
        if (!B_SameTextNoCase(row.name, value)) continue;
        model.footsteps = row.kind;
        return;
    }
    // The model keeps the normal footsteps that ReadTraits set beforehand.
    CG_ConsolePrintf("Bad footsteps parm in %s: %s\n", cursor.source, value);
}

Gender GenderOf(const char* word) {
    const char initial = B_ToLower(word[0]);
    // Only the first letter counts, in either case. Any other word, or none, means male.
    return initial == 'f' ? kGenderFemale : initial == 'n' ? kGenderNeuter : kGenderMale;
}

/// Stops with the first number as the cursor's token.
void ReadTraits(TextCursor& cursor, PlayerModel& model) {
    // Set before reading, so that a trait the file leaves out does not keep an earlier model's
    // value.
    model.footsteps = kFootstepsNormal;
    model.headOffset = kVecZero;
    model.gender = kGenderMale;
    model.fixedLegs = model.fixedTorso = false;

    const auto is = [&](const char* keyword) { return B_SameTextNoCase(cursor.token, keyword); };
    const auto number = [&] { return B_TextToFloat(B_NextTokenAnyLine(cursor)); };
    // A table must open with a digit: a first number with a minus sign would be taken for an
    // unknown trait.
    while (*B_NextTokenAnyLine(cursor) && !B_IsDigit(cursor.token[0])) {
        if (is("footsteps")) {
            ReadFootsteps(cursor, model);
        } else if (is("headoffset")) {
            // Braces evaluate from left to right, so the three calls read x, y and z in the file's
            // order.
            model.headOffset = {number(), number(), number()};
        } else if (is("sex")) {
            model.gender = GenderOf(B_NextTokenAnyLine(cursor));
        } else if (is("fixedlegs")) {
            model.fixedLegs = true;
        } else if (is("fixedtorso")) {
            model.fixedTorso = true;
        } else {
            CG_ConsolePrintf("unknown token '%s' in %s\n", cursor.token, cursor.source);
        }
    }
}

constexpr Animation Timed(int firstFrame, int frameCount, int loopFrames, float framesPerSecond) {
    // A rate of 0 counts as 1 and gives 1000 ms a frame; a rate of 20 gives 50 ms.
    const int frameTime = B_FloatToInt(1000 / (framesPerSecond != 0 ? framesPerSecond : 1));
    // A negative count asks for reverse play: -8 means 8 frames, last to first.
    const bool reversed = frameCount < 0;
    return {firstFrame, reversed ? -frameCount : frameCount, loopFrames, frameTime, frameTime, reversed};
}

constexpr Animation Played(Animation animation, bool reversed) {
    animation.reversed = reversed;
    return animation;
}

/// Begins at the cursor's token, and reads one ahead.
std::optional<Animation> ReadAnimation(TextCursor& cursor) {
    int counts[3];
    for (int& count : counts) {
        count = B_TextToInt(cursor.token);
        // The three counts must each be followed by another token, the last of them by the frame
        // rate.
        if (!*B_NextTokenAnyLine(cursor)) return std::nullopt;
    }
    const Animation animation = Timed(counts[0], counts[1], counts[2], B_TextToFloat(cursor.token));
    // The result is not tested, since the last row may end the file.
    B_NextTokenAnyLine(cursor);
    return animation;
}

/// The team gestures are optional.
bool ReadAnimations(TextCursor& cursor, std::span<Animation> table) {
    for (int index = 0; index < kAnimationsInFile; ++index) {
        const std::optional<Animation> animation = ReadAnimation(cursor);
        // A row that is cut short fails the load only before this index. From here on it becomes a
        // copy of the torso gesture, which has been read by then.
        if (!animation && index < kTorsoGetFlag) return false;
        table[index] = animation ? *animation : Played(table[kTorsoGesture], false);
    }
    // The file counts the torso's frames before the legs', but the legs' model does not hold them.
    const int torsoFrames = table[kLegsCrouchWalk].firstFrame - table[kTorsoGesture].firstFrame;
    // If the gesture begins at 90 and the crouched walk at 150, the difference is 60 and the walk
    // moves to 90. The difference is worked out before the loop because the loop changes the
    // walk's own row.
    for (int legs = kLegsCrouchWalk; legs <= kLegsTurn; ++legs) table[legs].firstFrame -= torsoFrames;

    // Copied after the shift, so that the backward walks take over the corrected first frame.
    table[kLegsCrouchWalkBack] = Played(table[kLegsCrouchWalk], true);
    table[kLegsWalkBack] = Played(table[kLegsWalk], true);
    table[kFlagClothRun] = Timed(0, 16, 16, 15);
    table[kFlagClothStand] = Timed(16, 5, 0, 20);
    // Runs from frame 20 down to 16 and, with a loop of one frame, stays there.
    table[kFlagClothStandToRun] = Played(Timed(16, 5, 1, 15), true);
    return true;
}

}  // namespace

bool CG_LoadAnimationConfig(const char* path, PlayerModel& model) {
    char text[kFileBufferSize];
    const size_t length = CG_ReadTextFile(path, text).value_or(0);
    // A text that fills the buffer may have been cut off, so it is refused; 19998 bytes is the
    // most that passes. A file that cannot be read counts as empty and fails without this message.
    if (length >= sizeof text) CG_ConsolePrintf("File %s too long\n", path);
    if (length == 0 || length >= sizeof text) return false;

    TextCursor cursor(text, path);
    ReadTraits(cursor, model);
    if (ReadAnimations(cursor, model.animations)) return true;
    CG_ConsolePrintf("Error parsing animation file: %s\n", path);
    return false;
}
