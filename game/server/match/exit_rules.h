#pragma once

#include "game/server/clients/client.h"

/// Ends the match at a limit, and runs the intermission's timers.
void G_CheckExitRules();
/// Ends the match: logs and reports it, and queues the intermission.
void G_LogExit(const char* reason);
/// Ends the match as forfeited.
void G_AbortMatch();
/// Reports a match that a shutdown cuts short.
void G_ReportAbortedMatch(bool restart);
