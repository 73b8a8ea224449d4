#pragma once

// The choices behind the player's feedback.

/// The hit sound, 0..3, that cg_hitBeep's mode gives for a hit of that strength.
int CG_HitSoundNumber(int mode, int strength);
/// The announcer's sample for a medal: the first name for the first of the match, else a take of the base name.
const char* CG_AwardSampleName(int count, const char* firstName, const char* baseName);
