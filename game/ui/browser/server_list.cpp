/*
 * Keeps the server browser's sorted, filtered list and drives its refresh. `uiBrowser.rows` holds
 * the engine's entry numbers rather than server data, so a row's texts are fetched from the engine
 * by source and entry. A full refresh marks all entries visible, asks for servers, and is then
 * polled: polls update pings and place answered entries, clearing their mark so that they are
 * handled once. When no pings remain, a last pass ends the refresh. Rows must stay ordered by the
 * current column and direction, because insertion searches them by halves.
 */
#include "game/ui/browser/server_list.h"

#include <algorithm>

#include "base/sort.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/menu/menus.h"
#include "game/shared/names.h"
#include "game/ui/browser/find_player.h"
#include "game/ui/browser/server_status.h"
#include "game/ui/content/maps.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/module/feeders.h"
#include "game/ui/screen/cinematics.h"
#include "game/ui/screen/screen.h"

namespace {

constexpr int kEmptyListRetryMsec = 500;
constexpr int kPingWaitMsec = 1000;
constexpr int kMasterWaitMsec = 5000;

enum ServerColumn { kColumnName, kColumnMap, kColumnPlayers, kColumnGameType, kColumnPing, kColumnAntiCheat };

int Source() { return ui_netSource.integer; }

const char* LastRefreshCvar() { return B_FormatTemp("ui_lastServerRefresh_%i", Source()); }

/// The engine answers -1 while it has no list for the source.
bool HasNoServers() {
    const int count = UI_SysServerCount(Source());
    // An empty local list counts as missing, so a refresh goes on waiting for answers; 0 from
    // another source is a real count.
    return count < 0 || (Source() == kSourceLocal && count == 0);
}

/// The favourites are known at once; the other lists come in answers that take a while.
bool ListIsAwaited() { return Source() != kSourceFavorites && HasNoServers(); }

void ClearRows() {
    uiBrowser.rows.clear();
    uiBrowser.playerTotal = 0;
}

int UI_CompareDisplayServers(int a, int b) {
    return UI_SysCompareServers(Source(), uiBrowser.sortColumn, uiBrowser.sortDescending, a, b);
}

/// A full list makes room by dropping its last row.
void UI_InsertDisplayServer(int entry) {
    auto& rows = uiBrowser.rows;
    // Finds the first row that the entry does not sort after, so it lands before its equals.
    int* place = std::partition_point(rows.begin(), rows.end(),
                                      [&](int listed) { return UI_CompareDisplayServers(entry, listed) > 0; });
    if (rows.full()) {
        // The entry would come after the last row of a full list, so it is the one left out.
        if (place == rows.end()) return;
        rows.pop_back();
    }
    rows.push_back(entry);
    // Moves the appended entry into place: adding 30 to 10, 20, 40 gives 10, 20, 40, 30 and then
    // 10, 20, 30, 40.
    std::rotate(place, rows.end() - 1, rows.end());
}

void RemoveDisplayServer(int entry) {
    auto& rows = uiBrowser.rows;
    const int* found = std::find(rows.begin(), rows.end(), entry);
    if (found != rows.end()) rows.erase_at(static_cast<size_t>(found - rows.begin()));
}

bool PassesFilters(std::string_view info) {
    const int clients = Info_IntForKey(info, "clients");
    if (!ui_browserShowEmpty.integer && clients == 0) return false;
    if (!ui_browserShowFull.integer && clients == Info_IntForKey(info, "sv_maxclients")) return false;
    const int gameType = ui_joinGametype.integer;
    // A value that is no game type means no filter.
    if (IsGameTypeNumber(gameType) && gameType != Info_IntForKey(info, "gametype")) return false;
    return uiBrowser.filter == 0 ||
           B_SameTextNoCase(Info_Find(info, "game"), kServerFilters[uiBrowser.filter].gameDirectory);
}

/// The engine's visible flag marks the entries that have yet to be placed. A favourite is listed before it answers,
/// and placed again until it has.
void ExamineEntry(int entry) {
    const bool answered = UI_SysServerPing(Source(), entry) > 0;
    const bool isFavourite = Source() == kSourceFavorites;
    if (!answered && !isFavourite) return;

    const EngineText info = FetchEngineText(UI_SysServerInfoInto, Source(), entry);
    // Counted before the filters, so the total includes players on servers that are not listed.
    if (answered) uiBrowser.playerTotal += Info_IntForKey(info, "clients");
    // It may be listed from an earlier pass; without this it would stand there twice.
    if (isFavourite) RemoveDisplayServer(entry);
    // An unanswered favourite skips the filters, as there is no answer to judge.
    if (!answered || PassesFilters(info)) UI_InsertDisplayServer(entry);
    // Cleared even when the filters refuse the entry, or the next pass would count its players
    // again.
    if (answered) UI_SysMarkServerVisible(Source(), entry, false);
}

void AddAnsweredServers() {
    const EngineText motd = UI_CvarValueText("cl_motdString");
    B_strncpyz(uiBrowser.motd, motd.empty() ? "Welcome to Korvex!" : motd.text);
    if (HasNoServers()) {
        ClearRows();
        // Tries again half a second later instead of at every poll.
        uiBrowser.nextRebuildTime = uiDisplay.realTime + kEmptyListRetryMsec;
        return;
    }
    const int count = UI_SysServerCount(Source());
    for (int entry = 0; entry < count; ++entry) {
        if (UI_SysIsServerVisible(Source(), entry)) ExamineEntry(entry);
    }
    uiBrowser.pingPollTime = uiDisplay.realTime;
}

void StampRefreshTime() {
    constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    CalendarTime now{};
    UI_SysLocalRealTime(&now);
    char stamp[kMaxCvarText];
    Com_sprintf(stamp, "%s-%i, %i at %i:%i", kMonths[now.month], now.dayOfMonth, now.yearsSince1900 + kCalendarBaseYear,
                now.hour, now.minute);
    UI_SysSetCvar(LastRefreshCvar(), stamp);
}

void AskMaster(int master) {
    const EngineText protocol = UI_CvarValueText("debug_protocol");
    // The text becomes part of a console command, so a value that UI_IsSafeInCommand refuses gives
    // way to the number in `protocol`.
    if (!protocol.empty() && UI_IsSafeInCommand(protocol)) {
        UI_Executef("globalservers %d %s full empty\n", master, protocol.text);
    } else {
        UI_Executef("globalservers %d %d full empty\n", master, UI_CvarInt("protocol"));
    }
}

void UI_FinishServerRefresh() {
    // Both the poll and a stop come through here; the flag lets the summary print once per
    // refresh.
    if (!uiBrowser.refreshing) return;
    uiBrowser.refreshing = false;
    const int listed = static_cast<int>(uiBrowser.rows.size());
    UI_ConsolePrintf("%d servers listed in browser with %d players.\n", listed, uiBrowser.playerTotal);
    // A count of -1 makes this negative, and nothing is printed.
    if (const int unlisted = UI_SysServerCount(Source()) - listed; unlisted > 0) {
        UI_ConsolePrintf("%d servers not listed due to packet loss or pings higher than %d\n", unlisted,
                         UI_CvarInt("cl_maxPing"));
    }
}

template <typename Call>
EngineText FetchForRow(Call call, int row) {
    // Covers the current row of an empty list, which is 0 after a rebuild.
    if (!B_InRange(row, std::ssize(uiBrowser.rows))) return {};
    return FetchEngineText(call, Source(), uiBrowser.rows[row]);
}

const char* NameText(std::string_view info) {
    // Until a server has answered, its address stands in for the name.
    if (Info_IntForKey(info, "ping") <= 0) return Info_ValueForKey(info, "addr");
    const char* name = Info_ValueForKey(info, "hostname");
    if (Source() != kSourceLocal) return name;
    const int net = Info_IntForKey(info, "nettype");
    return B_FormatTemp("%s [%s]", name, net == kNetTypeIPv4 ? "UDP" : net == kNetTypeIPv6 ? "UDP6" : "???");
}

}  // namespace

void UI_RebuildServerList() {
    ClearRows();
    Menu_SelectFeederRow(nullptr, kUiFeederServers, 0);
    // The list box now highlights its first row, whatever comes to stand there.
    uiBrowser.currentRow = 0;
    // Entries placed earlier have lost their mark, so without this they would be missing from the
    // cleared list.
    UI_SysMarkServerVisible(Source(), kAllServers, true);
    AddAnsweredServers();
}

void UI_BeginServerRefresh(bool full) {
    StampRefreshTime();
    uiBrowser.refreshing = true;
    UI_SysResetPings(Source());
    // How long polls put up with a missing list: 5 s for a full refresh of a source other than
    // local, else 1 s.
    uiBrowser.pingPollTime = uiDisplay.realTime + (full && Source() != kSourceLocal ? kMasterWaitMsec : kPingWaitMsec);
    // A partial refresh only pings again and keeps the rows.
    if (!full) return;

    uiBrowser.nextRebuildTime = uiDisplay.realTime + kPingWaitMsec;
    ClearRows();
    UI_SysMarkServerVisible(Source(), kAllServers, true);
    // The favourites match no case, as their list needs no request.
    switch (Source()) {
        case kSourceLocal: return UI_SysExecuteText("localservers\n");
        case kSourceInternetAlias: return AskMaster(1);
        case kSourceInternet: return AskMaster(0);
    }
}

void UI_PollServerRefresh() {
    if (!uiBrowser.refreshing) return;
    const bool waiting = ListIsAwaited();
    // Past the deadline the poll goes on without a list, but the refresh can't finish below until
    // there is one.
    if (waiting && uiDisplay.realTime < uiBrowser.pingPollTime) return;

    if (UI_SysUpdateVisiblePings(Source())) {
        uiBrowser.pingPollTime = uiDisplay.realTime + kPingWaitMsec;
    } else if (!waiting) {
        AddAnsweredServers();
        return UI_FinishServerRefresh();
    }
    // Shows servers as they answer, once the first second of a full refresh has passed.
    if (uiDisplay.realTime > uiBrowser.nextRebuildTime) AddAnsweredServers();
}

void UI_StopServerRefresh() {
    UI_FinishServerRefresh();
    uiBrowser.nextRebuildTime = 0;
    UI_StopServerStatusQuery();
    UI_StopPlayerSearch();
}

void UI_SortServerList(int column) {
    // Choosing the same column flips the direction; a new column keeps the current one.
    if (column == uiBrowser.sortColumn) uiBrowser.sortDescending = !uiBrowser.sortDescending;
    uiBrowser.sortColumn = column;
    // Insertion relies on this same comparison, so the rows must be sorted again whenever column
    // or direction changes.
    BG_QuickSort(uiBrowser.rows, UI_CompareDisplayServers);
}

EngineText UI_ServerRowInfo(int row) { return FetchForRow(UI_SysServerInfoInto, row); }
EngineText UI_ServerRowAddress(int row) { return FetchForRow(UI_SysServerAddressInto, row); }
EngineText UI_LastRefreshText() { return UI_CvarValueText(LastRefreshCvar()); }

const char* UI_ServerColumnText(int row, int column) {
    const EngineText info = UI_ServerRowInfo(row);
    switch (column) {
        case kColumnName: return NameText(info);
        case kColumnMap: return Info_ValueForKey(info, "mapname");
        case kColumnPlayers:
            return B_FormatTemp("%s (%s)", Info_ValueForKey(info, "clients"), Info_ValueForKey(info, "sv_maxclients"));
        case kColumnGameType: {
            const int type = Info_IntForKey(info, "gametype");
            return IsGameTypeNumber(type) ? BG_GameTypeShortName(type) : "Unknown";
        }
        case kColumnPing: return Info_IntForKey(info, "ping") > 0 ? Info_ValueForKey(info, "ping") : "...";
        case kColumnAntiCheat: return Info_IntForKey(info, "punkbuster") ? "Yes" : "No";
        default: return "";
    }
}

void UI_SelectServerRow(int row) {
    uiBrowser.currentRow = row;
    char map[kMaxGamePath];
    B_strncpyz(map, Info_Find(UI_ServerRowInfo(row), "mapname"));
    // The old handle must be stopped before a new one overwrites it.
    UI_StopPreviewCinematic(uiBrowser.previewCinematic);
    // Without a map name the picture is cleared and no new cinematic starts.
    uiBrowser.previewShot = map[0] ? UI_SysRegisterUnmippedShader(B_FormatTemp("levelshots/%s", map)) : 0;
    if (map[0]) uiBrowser.previewCinematic = UI_StartPreviewCinematic(map);
}
