#pragma once

#include "abi/client/server_browser.h"
#include "game/menu/records.h"
#include "game/shared/import_call.h"

// The server browser. The engine owns the servers and pings them; this keeps the filtered and sorted view of the list
// that ui_netSource selects.

/// Lists only the servers of one game.
struct ServerFilter {
    const char* label;
    const char* gameDirectory;
};
/// The first filters nothing.
inline constexpr ServerFilter kServerFilters[] = {
    {"All", ""},      {"Zarn", ""},     {"Expansion", "expansion"}, {"Arena", "arena"},
    {"Race", "race"}, {"Duel", "duel"}, {"Instagib", "instagib"},
};

/// Fewer than an internet list can hold: past this many, a server that sorts after the last row is left out.
constexpr int kMaxDisplayedServers = 2048;

struct ServerBrowserState {
    /// Milliseconds of real time. Until then a refresh waits for a list that has not arrived.
    int pingPollTime = 0;
    int sortColumn = kSortByHostName;
    bool sortDescending = false;
    bool refreshing = false;
    int currentRow = 0;
    FixedVector<int, kMaxDisplayedServers> rows;  ///< The engine's entry numbers, in the order shown.
    /// On all the servers that have answered since the list was emptied, listed or not.
    int playerTotal = 0;
    /// Milliseconds of real time; the frame adds the servers that have answered only after it.
    int nextRebuildTime = 0;
    int filter = 0;                ///< Of kServerFilters.
    ShaderHandle previewShot = 0;  ///< Of the current row's map, or of the map chosen for a vote.
    int previewCinematic = kNoCinematic;
    char motd[kMaxStringChars] = "";
};
inline ServerBrowserState uiBrowser;

/// Empties the view and fills it again with the servers that have answered.
void UI_RebuildServerList();
/// A full refresh asks for the list anew; the other kind only pings the known servers again.
void UI_BeginServerRefresh(bool full);
/// Once a frame.
void UI_PollServerRefresh();
/// Also stops the status panel's query and the search for a player.
void UI_StopServerRefresh();
/// The same column twice reverses the order.
void UI_SortServerList(int column);

/// These two are empty for a row that does not exist.
EngineText UI_ServerRowInfo(int row);
EngineText UI_ServerRowAddress(int row);
/// When the current source was last refreshed.
EngineText UI_LastRefreshText();
/// The text lasts until the next call.
const char* UI_ServerColumnText(int row, int column);
void UI_SelectServerRow(int row);
