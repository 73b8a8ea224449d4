/*
 * Turns key presses into team orders, answers and tasks, spoken as voice commands. Choosing an
 * order only stores it in the shared order state with a due time; CG_IssueDueOrder has to be
 * called regularly to send it once that time has passed. Changing the selected member sends a
 * waiting order at once. The selection is an index into cg.teamMembers kept in a cvar, where the
 * index just past the end stands for everyone. Answers and tasks bypass this state and go out
 * immediately.
 */
#include "game/client/hud/commands/team_orders.h"

#include "base/text/format.h"
#include "game/client/hud/commands/commands.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

/// An order is given once the player has left it unchanged this long.
constexpr int kOrderDelay = 3000;

/// What each order says to the one who gets it, what the one who takes it says, and the gesture that goes with it.
struct OrderWords {
    const char* teamVoice;
    const char* ownVoice;
    // Console text that presses a button, waits and releases it; null where the order has no
    // gesture.
    const char* gesture;
};
// Indexed by the order's number, so the rows must keep the sequence of TeamTask. The empty row
// fills index 0.
constexpr OrderWords kOrderWords[] = {
    {},
    {"offense", "onoffense", "+button7; wait; -button7"},
    {"defend", "ondefense", "+button8; wait; -button8"},
    {"patrol", "onpatrol", "+button9; wait; -button9"},
    {"followme", "onfollow", "+button10; wait; -button10"},
    {"returnflag", "ongetflag", nullptr},
    {"followflagcarrier", "onfollowcarrier", nullptr},
    {"camp", "oncamp", nullptr},
};
constexpr int kFirstOrder = kTaskOffense;
constexpr int kLastOrder = kTaskCamp;

/// What a player says on taking a task, by TeamTask.
constexpr const char* kTaskVoices[] = {"",         "onoffense",    "ondefense",       "onpatrol",
                                       "onfollow", "onreturnflag", "onfollowcarrier", "oncamp"};

struct OrderState {
    int order;  ///< A TeamTask from kFirstOrder.
    bool pending;
    int time;  ///< When the pending order is given.
};
constexpr OrderState kNoOrder = {kFirstOrder, false, 0};
OrderState orders = kNoOrder;

// Relies on the numbering of the game types: those up to and including kGameClanArena have no
// orders.
bool OrdersApply() { return cgs.gameType > kGameClanArena; }

int SelectedIndex() { return cg_currentSelectedPlayer.integer; }
int MemberCount() { return static_cast<int>(cg.teamMembers.size()); }

/// A selected member that is a client, or -1 for "Everyone" and for an index outside the list.
int SelectedMember() {
    // With three members, 0 to 2 name clients and 3 is "Everyone". The cvar can hold any number,
    // hence the check at both ends.
    const int index = SelectedIndex();
    return index >= 0 && index < MemberCount() ? cg.teamMembers[static_cast<size_t>(index)] : -1;
}

// Everyone hears the order as team chat, another member gets it privately, and a player who
// selected themselves takes the task and announces it. For client 5, the "defend" row queues "cmd
// vtell 5 defend", then its gesture.
void IssueOrder() {
    if (!OrdersApply() || !orders.pending) return;
    const OrderWords& words = kOrderWords[orders.order];
    const int member = SelectedMember();
    if (member == -1) {
        CG_SysQueueConsoleText(B_FormatTemp("cmd vsay_team %s\n", words.teamVoice));
    } else if (member == cg.clientNum) {
        CG_SysQueueConsoleText(B_FormatTemp("teamtask %i\n", orders.order));
        CG_SysQueueConsoleText(B_FormatTemp("cmd vsay_team %s\n", words.ownVoice));
    } else {
        CG_SysQueueConsoleText(B_FormatTemp("cmd vtell %d %s\n", member, words.teamVoice));
    }
    if (words.gesture) CG_SysQueueConsoleText(words.gesture);
    orders.pending = false;
}

void PublishSelection(int index) {
    CG_SysSetCvarInt("cg_currentSelectedPlayer", index);
    // SelectedMember reads the module's copy of the cvar; without this refresh it would still look
    // up the old index.
    CG_SysRefreshCvar(&cg_currentSelectedPlayer);
    const int member = SelectedMember();
    if (const ClientInfo* client = IsClientNumber(member) ? &cgs.clients[member] : nullptr) {
        CG_SysSetCvar("cg_selectedPlayerName", client->name);
        CG_SysSetCvarInt("cg_selectedPlayer", member);
        // Choosing then goes on from what the member is doing now.
        orders.order = client->task;
    } else {
        CG_SysSetCvar("cg_selectedPlayerName", "Everyone");
    }
}

int FlagStatus(int slot) { return cgs.flagStatus[slot]; }

/// Fetching the flag makes sense only when the team's own is away; escorting only when a teammate has the enemy's.
bool OrderMakesSense(int order, int team) {
    constexpr int kTaken = 1, kHeldByRed = 3, kHeldByBlue = 4;
    // Also keeps OpposingTeam from being asked about a team that is neither red nor blue.
    if (!IsRedOrBlue(team)) return false;
    const int other = OpposingTeam(team);
    if (cgs.gameType == kGameCaptureTheFlag) {
        // For a red player, fetching looks at red's flag and escorting at blue's.
        return FlagStatus(order == kTaskRetrieve ? team : other) == kTaken;
    }
    if (cgs.gameType == kGameOneFlag) {
        // Here a single neutral flag records who holds it. While blue has it, a red player may
        // order fetching but not escorting.
        const bool redHolds = FlagStatus(kFlagSlotNeutral) == kHeldByRed;
        const bool blueHolds = FlagStatus(kFlagSlotNeutral) == kHeldByBlue;
        const bool enemyHolds = team == kTeamRed ? blueHolds : redHolds;
        const bool ownHolds = team == kTeamRed ? redHolds : blueHolds;
        return order == kTaskRetrieve ? enemyHolds : ownHolds;
    }
    return false;
}

// Takes no notice of the deadline, so a late answer is still spoken to the leader.
void AnswerOrder(const char* answer, const char* gesture) {
    ReceivedOrder& received = cg.receivedOrder;
    CG_SysQueueConsoleText(B_FormatTemp("cmd vtell %d %s\n", received.leader, answer));
    CG_SysQueueConsoleText(gesture);
}

}  // namespace

void CG_ResetTeamOrders() { orders = kNoOrder; }

void CG_IssueDueOrder() {
    // An order chosen at 1000 is due at 4000 and goes out on the first call with a later time.
    if (orders.pending && orders.time < cg.time) IssueOrder();
}

void CG_SelectTeamMember(int step) {
    // Must come before the selection changes, or the waiting order would go to the newly selected
    // member.
    IssueOrder();
    const int index = SelectedIndex();
    const int count = MemberCount();
    if (step > 0) {
        // With three members, stepping forward goes 0, 1, 2, 3 and back to 0. An index outside the
        // list also leads to 0.
        PublishSelection(index >= 0 && index < count ? index + 1 : 0);
    } else {
        PublishSelection(index >= 1 && index < count ? index - 1 : count);
    }
}

void CG_NextOrder() {
    const int self = cg.clientNum;
    // Only a leader may order others; anyone may pick a task for themselves.
    if (!cgs.clients[self].leader && SelectedMember() != self) return;
    const int team = cgs.clients[self].team;
    // The order starts from the member's task, which any player may set to any number.
    const bool listed = orders.order >= kFirstOrder && orders.order < kLastOrder;
    // The last order is left out of the range above, so it wraps round to the first, as does a
    // stray number such as 99.
    int order = listed ? orders.order + 1 : kFirstOrder;
    // These two checks must stay in this sequence: an order to fetch that makes no sense becomes
    // one to escort, which is then tested itself and may become camping.
    if (order == kTaskRetrieve && !OrderMakesSense(kTaskRetrieve, team)) order = kTaskEscort;
    if (order == kTaskEscort && !OrderMakesSense(kTaskEscort, team)) order = kTaskCamp;
    orders.order = order;
    orders.pending = true;
    // Each press restarts the wait, so stepping quickly through several orders sends only the
    // last.
    orders.time = cg.time + kOrderDelay;
}

void CG_ConfirmOrder() {
    ReceivedOrder& received = cg.receivedOrder;
    AnswerOrder("yes", "+button5; wait; -button5");
    if (cg.time < received.deadline) {
        CG_SysQueueReliableCommand(B_FormatTemp("teamtask %d\n", received.task));
        // Uses the order up, so a second confirmation is spoken but does not send the task again.
        received.deadline = 0;
    }
}

void CG_DenyOrder() {
    ReceivedOrder& received = cg.receivedOrder;
    AnswerOrder("no", "+button6; wait; -button6");
    // After this, a later confirmation is only spoken and no longer takes the task.
    if (cg.time < received.deadline) received.deadline = 0;
}

void CG_TakeTask(TeamTask task) {
    const bool flagGame = cgs.gameType == kGameCaptureTheFlag || cgs.gameType == kGameOneFlag;
    // In the flag games, attacking is announced as going for the flag; the task sent to the server
    // stays the same.
    const char* voice = task == kTaskOffense && flagGame ? "ongetflag" : kTaskVoices[task];
    CG_SysQueueConsoleText(B_FormatTemp("cmd vsay_team %s\n", voice));
    CG_SysQueueReliableCommand(B_FormatTemp("teamtask %d\n", task));
}
