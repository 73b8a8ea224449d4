#pragma once

#include "engine/services/lockstep/script.h"

/// Carries the event out and records it. One for a client that is not in the game is skipped with a warning.
void Lockstep_PlayTimelineEvent(const TimelineEvent& event, int frame);
