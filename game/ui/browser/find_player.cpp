/*
 * Searches the browser's listed servers by asking each for its status and looking for the wanted
 * text in its players' names. A start resets the shared `search` state and takes the first step;
 * after that a per-frame call takes a step at most every 25 ms until no query is waiting. Each
 * step settles answered or expired queries and hands their slots to the next rows. Matches collect
 * as result rows, followed by one progress row.
 */
#include "game/ui/browser/find_player.h"

#include <algorithm>

#include "base/text/color_codes.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/browser/server_status.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/screen/screen.h"
#include "game/ui/settings/cvars.h"

namespace {

constexpr size_t kParallelQueries = 16;
constexpr size_t kMaxMatches = 14;
constexpr size_t kResultLineSize = 64;
/// A name comes in its quotes.
constexpr size_t kQuotedNameSize = 34;
constexpr int kStepMsec = 25;

struct NamedServer {
    char address[kServerAddressSize];
    char hostName[kResultLineSize];
};

struct PendingStatusQuery {
    NamedServer server;
    int startTime;
    bool valid;
};

struct FindPlayerState {
    EngineText wanted;
    std::array<PendingStatusQuery, kParallelQueries> queries;
    FixedVector<NamedServer, kMaxMatches> matches;
    char progress[kResultLineSize];  ///< Empty before any search.
    // Also the stop switch: once it reaches the number of listed servers, no other is asked.
    int nextServerRow;
    int replies;
    int currentRow;
    bool running;
    int nextStepTime;
} search;

int ListedServers() { return static_cast<int>(uiBrowser.rows.size()); }

void ShowProgress() { B_Format(search.progress, "searching %d/%d...", search.nextServerRow, search.replies); }

void NoteMatches(const NamedServer& server, const ServerStatusRecord& status) {
    for (const ServerStatusRecord::Line& player : status.PlayerLines()) {
        // Only the lines that carry a ping are searched.
        if (player[ServerStatusRecord::kPing].empty()) continue;
        char name[kQuotedNameSize];
        B_strncpyz(name, player[ServerStatusRecord::kValue]);
        if (B_FindNoCase(B_StripColors(name), search.wanted) == std::string_view::npos) continue;
        // Runs for each matching line, so two matching players list their server twice.
        search.matches.push_back(server);
        // The list is full: the servers already asked still answer, but no other is asked.
        if (search.matches.full()) search.nextServerRow = ListedServers();
    }
}

/// Ends the query when it has been answered or has timed out.
void CheckQuery(PendingStatusQuery& query) {
    if (ServerStatusRecord status; UI_ParseServerStatus(query.server.address, status)) {
        ++search.replies;
        NoteMatches(query.server, status);
        ShowProgress();
    } else if (query.startTime >= uiDisplay.realTime - ui_serverStatusTimeOut.integer) {
        // Still within its time: asked at 1000 with a timeout of 750, a query waits through 1750
        // and ends at 1751.
        return;
    }
    UI_ForgetStatusQuery(query.server.address);
    query.valid = false;
}

void AskNextServer(PendingStatusQuery& query) {
    const int row = search.nextServerRow++;
    query = {.startTime = uiDisplay.realTime, .valid = true};
    // Copied, since sorting or rebuilding the list can put another server in this row before the
    // answer comes.
    B_strncpyz(query.server.address, UI_ServerRowAddress(row));
    B_strncpyz(query.server.hostName, Info_Find(UI_ServerRowInfo(row), "hostname"));
    ShowProgress();
}

void Finish() {
    const int found = static_cast<int>(search.matches.size());
    B_Format(search.progress, "%d server%s found with player %s", found, found == 1 ? "" : "s", search.wanted.text);
    search.running = false;
    // Selects again because a match may have arrived under the selected row; its server's status
    // is then requested.
    UI_SelectSearchResult(search.currentRow);
}

void Step() {
    bool waiting = false;
    for (PendingStatusQuery& query : search.queries) {
        // Checking first lets a freed slot take the next server in the same step, and `waiting`
        // must be read after both.
        if (query.valid) CheckQuery(query);
        if (!query.valid && search.nextServerRow < ListedServers()) AskNextServer(query);
        waiting |= query.valid;
    }
    search.nextStepTime = uiDisplay.realTime + kStepMsec;
    if (!waiting) Finish();
}

/// So that each server is asked twice before it is given up.
void SetResendTime() {
    constexpr int kShortestMsec = 50;
    constexpr int kMarginMsec = 10;
    // A timeout of 1000 gives 490; one of 100 gives 40, which is raised to 50.
    const int resendMsec = ui_serverStatusTimeOut.integer / 2 - kMarginMsec;
    UI_SetCvarInt("cl_serverStatusResendTime", std::max(resendMsec, kShortestMsec));
}

}  // namespace

void UI_StartPlayerSearch() {
    search = {.wanted = UI_CvarValueText("ui_findPlayer")};
    // With no visible character the search ends here, its progress empty and its result count 0.
    if (!*B_StripColors(search.wanted.text)) return;
    SetResendTime();
    UI_ForgetAllStatusQueries();
    B_Format(search.progress, "searching %d...", search.nextServerRow);
    search.running = true;
    Step();
}

void UI_AdvancePlayerSearch() {
    if (search.running && search.nextStepTime <= uiDisplay.realTime) Step();
}

// Matches and progress text stay readable.
void UI_StopPlayerSearch() { search.running = false; }
bool UI_PlayerSearchRuns() { return search.running; }

int UI_SearchResultCount() { return search.progress[0] ? static_cast<int>(search.matches.size()) + 1 : 0; }

const char* UI_SearchResultText(int row) {
    // A row outside the matches shows the progress line.
    return B_InRange(row, std::ssize(search.matches)) ? search.matches[row].hostName : search.progress;
}

void UI_SelectSearchResult(int row) {
    search.currentRow = row;
    // The progress row has no address, so choosing it starts no query.
    if (const char* address = UI_SelectedSearchAddress(); *address) UI_StartServerStatusQuery(address);
}

const char* UI_SelectedSearchAddress() {
    return B_InRange(search.currentRow, std::ssize(search.matches)) ? search.matches[search.currentRow].address : "";
}
