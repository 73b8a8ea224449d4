#pragma once

// The search of every listed server for a player whose name contains ui_findPlayer.

void UI_StartPlayerSearch();
/// Once a frame.
void UI_AdvancePlayerSearch();
void UI_StopPlayerSearch();
bool UI_PlayerSearchRuns();

/// A row for each match, and a last one that tells how the search goes.
int UI_SearchResultCount();
const char* UI_SearchResultText(int row);
/// Shows the row's server in the status panel.
void UI_SelectSearchResult(int row);
/// Empty unless the selected row is a server.
const char* UI_SelectedSearchAddress();
