#pragma once

#include <cstdint>

#include "base/time_units.h"

/// Resumes play when a timeout has run out.
void G_CheckTimeoutEnd();
/// Tells the clients how many timeouts each team has left.
void G_PublishTimeoutsLeft();

/// Lengthens the wait for a respawn as overtime goes on.
void G_UpdateSuddenDeath();
/// How long a dead player waits, in ms.
int G_RespawnDelay();

/// The ms played.
int64_t G_MatchMsec();

bool G_RoundCountingDown();
/// A round is in progress or over.
bool G_RoundStarted();
