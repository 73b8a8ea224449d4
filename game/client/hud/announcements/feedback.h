#pragma once

#include "abi/client/sound.h"
#include "abi/renderer/handles.h"

// The player's feedback: hit sounds, and the pictures of the flags' states.

/// The looks of a flag on the HUD, by FlagSlot and one of these.
enum FlagIconState { kFlagIconAtBase, kFlagIconTaken, kFlagIconDropped, kFlagIconStolen, kFlagIconStates };

/// By the hit's strength, 0..3; 0 for any other number.
SoundHandle CG_HitSound(int number);
/// 0 outside the team games.
SoundHandle CG_TeammateHitSound();
/// 0 in the game types without captures.
SoundHandle CG_CaptureSound();
ShaderHandle CG_TrackPointerIcon();
/// Draws a picture over the rectangle, in white when asked, else in the colour already set.
void CG_DrawTintedPicture(float x, float y, float w, float h, ShaderHandle picture, bool white);
