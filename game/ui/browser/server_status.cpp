/*
 * Asks one server for its status until it answers and holds the answer as a table that the menu
 * reads by line and column. Starting a query stores the address and asks at once. While no reply
 * has come, nextPollTime holds the time of the next try, and the per-frame poll asks again until a
 * reply parses or the query is stopped. A running player search holds all of this back.
 */
#include "game/ui/browser/server_status.h"

#include "base/text/format.h"
#include "base/text/text.h"
#include "game/menu/menus.h"
#include "game/ui/browser/find_player.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/module/feeders.h"
#include "game/ui/screen/screen.h"

namespace {

constexpr int kPollMsec = 500;

ServerStatusRecord panel;
char panelAddress[kServerAddressSize];
/// Nothing while no answer is awaited.
std::optional<int> nextPollTime;

// The reset comes first, so each early return ends the polling. Only an unanswered query sets a
// new time: asked at 10000, it is asked again from 10500 on.
void AskPanelServer() {
    nextPollTime.reset();
    if (uiBrowser.rows.empty() || !panelAddress[0]) return;
    if (UI_ParseServerStatus(panelAddress, panel)) {
        UI_ForgetStatusQuery(panelAddress);
    } else {
        nextPollTime = uiDisplay.realTime + kPollMsec;
    }
}

}  // namespace

bool UI_ParseServerStatus(const char* address, ServerStatusRecord& record) {
    char reply[kMaxStringChars] = "";
    record.Clear();
    if (!UI_SysServerStatusInto(address, reply, sizeof reply)) return false;
    record.Parse(address, reply);
    return true;
}

void UI_ForgetStatusQuery(const char* address) { UI_SysServerStatusInto(address, nullptr, 0); }
void UI_ForgetAllStatusQueries() { UI_SysServerStatusInto(nullptr, nullptr, 0); }

void UI_StartServerStatusQuery(std::string_view address) {
    B_strncpyz(panelAddress, address);
    if (UI_PlayerSearchRuns()) return;
    Menu_SelectFeederRow(nullptr, kUiFeederServerStatus, 0);
    panel.Clear();
    UI_ForgetAllStatusQueries();
    AskPanelServer();
}

void UI_PollServerStatus() {
    if (!UI_PlayerSearchRuns() && nextPollTime && *nextPollTime <= uiDisplay.realTime) AskPanelServer();
}

void UI_StopServerStatusQuery() { nextPollTime.reset(); }

void UI_ClearStatusPanel() { panel.Clear(); }

int UI_StatusPanelLineCount() { return static_cast<int>(panel.Lines().size()); }

const char* UI_StatusPanelText(int line, int column) {
    if (!B_InRange(column, ServerStatusRecord::kColumnCount)) return "";
    const std::string_view text = panel.Lines()[line][column];
    // A cell may be a view into a longer text with no terminator of its own, so the precision ends
    // the copy at its length.
    return text.empty() ? "" : B_FormatTemp("%.*s", ZARN_VIEW_ARGS(text));
}
