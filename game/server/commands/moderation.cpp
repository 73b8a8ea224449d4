/*
 * Carries out the operators' commands: listing, muting, banning, promoting, demoting and speaking
 * to everybody. A null issuer stands for the server's console, which outranks every player. A
 * promotion or demotion goes to two places, the access list, keyed by account, and the client's
 * privilegeLevel, which holds for the session. Commands aimed at a connected player get it from
 * G_TargetPlayerArgument and stop when that returns null.
 */
#include "game/server/commands/moderation.h"

#include <algorithm>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/clients/connection.h"
#include "game/server/commands/access_list.h"
#include "game/server/commands/arguments.h"
#include "game/server/commands/chat.h"
#include "game/server/commands/privileged.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"

namespace {

// The issuer must stand strictly higher: an admin outranks a moderator but not another admin.
bool Outranks(const GameEntity* issuer, const GameClient& target) {
    return !issuer || issuer->client->privilegeLevel > target.privilegeLevel;
}

/// A client without an account has no entry: what is done to it holds for its slot only.
bool G_UpdateAccessEntry(const GameEntity* issuer, const GameClient& target, PrivilegeLevel standing, bool temporary) {
    const uint64_t account = G_SysClientAccountNumber(target.Number());
    // Having no account counts as success, so the caller goes on and a kick still disconnects such
    // a player.
    if (account == kNoAccount || G_AccessSet(account, standing, temporary)) return true;
    G_ReplyTo(issuer, "Unable to update the access list\n");
    return false;
}

// Changes the running session only; the caller settles the access list first.
void SetPrivilege(GameClient& target, PrivilegeLevel standing, const char* news) {
    target.privilegeLevel = standing;
    G_SendPrint(kAllClients, "%s %s\n", target.playerName, news);
    G_SendCommand(target.Number(), "priv %i", standing);
    ClientUserinfoChanged(target.Number());
}

}  // namespace

void G_ListPlayersCommand(const GameEntity* issuer) {
    // The level is the index: a blank for none, M for a moderator, A for an admin and * for the
    // local client. A level outside 0 to 3 is shown as * too.
    constexpr std::string_view kLevelMarks = " MA*";
    for (const GameClient& client : G_ConnectedClients()) {
        const char mark =
            B_InRange(client.privilegeLevel, kLevelMarks.size()) ? kLevelMarks[client.privilegeLevel] : '*';
        G_ReplyTo(issuer, "%2d %s %c %s\n", client.Number(),
                  G_AccountNumberText(G_SysClientAccountNumber(client.Number())), mark, client.playerName);
    }
}

void G_MuteTarget(const GameEntity* issuer, bool muted) {
    GameClient* target = G_TargetPlayerArgument(issuer);
    // Rank counts only for muting, so a mute can be lifted from a player of the same or a higher
    // level.
    if (!target || (muted && !Outranks(issuer, *target))) return;
    target->voiceMuted = muted;
    G_SendPrint(kAllClients, "%s has been %smuted\n", target->playerName, muted ? "" : "un");
}

void G_BanTarget(const GameEntity* issuer, bool temporary) {
    const GameClient* target = G_TargetPlayerArgument(issuer);
    if (!target) return;
    // Holds for the console as well, unlike the rank tests: a moderator or admin has to be demoted
    // before a ban.
    if (target->privilegeLevel >= kPrivilegeModerator) return G_ReplyTo(issuer, "Can not kick admins.\n");
    // The entry comes before the disconnect because the account is looked up through the client's
    // slot. If it cannot be written, the player stays connected.
    if (G_UpdateAccessEntry(issuer, *target, kPrivilegeBanned, temporary))
        G_SysDisconnectClient(target->Number(), "was kicked");
}

void G_UnbanCommand(const GameEntity* issuer) {
    if (G_SysCmdArgTotal() < 2) return;
    const std::optional<uint64_t> account = B_ParseUInt64(G_SysCmdArgAt(1));
    // An account with a privilege is refused, so that lifting a ban cannot disturb a moderator's
    // or an admin's entry.
    if (!account || G_AccessLevelOfAccount(*account) > kPrivilegeNone) return G_ReplyTo(issuer, "Invalid account\n");
    G_AccessLiftBan(*account);
    G_ReplyTo(issuer, "%s has been unbanned\n", G_AccountNumberText(*account));
}

void G_PromoteTarget(const GameEntity* issuer, PrivilegeLevel standing) {
    GameClient* target = G_TargetPlayerArgument(issuer);
    // Goes upward only: naming an admin for moderator changes nothing. The access list comes last
    // in the chain, so it is written only when the other tests have passed.
    if (!target || target->privilegeLevel >= standing || !G_UpdateAccessEntry(issuer, *target, standing, false)) return;
    SetPrivilege(*target, standing,
                 standing == kPrivilegeAdmin ? "has become an administrator" : "has become a moderator");
}

void G_DemoteCommand(const GameEntity* issuer) {
    GameClient* target = G_TargetPlayerArgument(issuer);
    if (!target || target->privilegeLevel == kPrivilegeNone) return;
    if (!Outranks(issuer, *target)) return G_ReplyTo(issuer, "Can not demote someone at or above your level.\n");
    G_AccessRemove(G_SysClientAccountNumber(target->Number()));
    SetPrivilege(*target, kPrivilegeNone, "has had their privileges removed");
}

void G_ListAccessCommand(const GameEntity* issuer) {
    // Pages count from 1 for the issuer and from 0 inside: no argument, 0 or -5 gives page 0, and
    // 3 gives page 2.
    G_AccessListPage(issuer, std::max(G_IntegerArgument(1).value_or(1), 1) - 1);
}

void G_OperatorSayCommand(const GameEntity* issuer) {
    if (G_SysCmdArgTotal() < 2) return;
    char text[kMaxChatText];
    // G_DefuseChatText works on the text in place, so it gets a copy, cut to fit the buffer.
    B_strncpyz(text, G_ConcatArgs(1));
    G_DefuseChatText(text);
    G_SendPrint(kAllClients, "<@%s^7> %s\n", issuer ? issuer->client->playerName : "server", text);
}
