#pragma once

#include <cstddef>

/// The size of a line of chat, written or spoken.
constexpr size_t kMaxChatLine = 150;

void CG_ResetServerCommands();
/// Runs the server's commands up to that sequence number.
void CG_RunPendingServerCommands(int latestSequence);
/// Runs the engine's current command as one from the server.
void CG_DispatchServerCommand();

/// Makes the HUD's clocks and records those of a match that has just begun.
void CG_ResetMatchRecords();
