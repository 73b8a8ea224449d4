#pragma once

#include "abi/client/sound.h"
#include "abi/renderer/handles.h"

// The announcer's voice, and the medals that wait their turn.

void CG_ResetAnnouncer();
/// A sample by its short name, in the voice that the player has chosen.
SoundHandle CG_RegisterAnnouncerSound(const char* name);
/// Ignores a missing sound, and everything once the match is over.
void CG_QueueAnnouncer(SoundHandle sound);
/// Queues a sample by its short name.
void CG_Announce(const char* name);
void CG_PlayQueuedAnnouncement();
void CG_SilenceAnnouncer(bool silent);

/// Ignores a negative count, and everything while the queue is full.
void CG_PushReward(SoundHandle sound, ShaderHandle icon, int count);
void CG_ClearRewards();
/// Empties both queues.
void CG_ResetEventQueues();

/// "1st", "Tied for 2nd" and so on, for a place that counts from 1 and may have kRankTied. The next call overwrites it.
const char* CG_PlaceText(int place);
