#pragma once

#include <string_view>

#include "game/ui/browser/status_record.h"

// Asking servers for their status, and the panel that shows one answer.

/// Asks the server, or asks again. True once its reply is in the record.
bool UI_ParseServerStatus(const char* address, ServerStatusRecord& record);
void UI_ForgetStatusQuery(const char* address);
void UI_ForgetAllStatusQueries();

/// Points the panel at a server. Nothing is asked while a search for a player runs.
void UI_StartServerStatusQuery(std::string_view address);
/// Once a frame.
void UI_PollServerStatus();
void UI_StopServerStatusQuery();

void UI_ClearStatusPanel();
int UI_StatusPanelLineCount();
/// Use the text at once, or copy it.
const char* UI_StatusPanelText(int line, int column);
