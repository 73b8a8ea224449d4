/*
 * Ties a connecting address to a Steam account. A ticket is kept for its address, the connect
 * packet that follows starts the check, and the packet's userinfo waits for the verdict.
 * SV_NoteAccountVerdict only records what Steam says; SV_RunAccountChecks later acts on it by
 * dropping clients or repeating the connect. Once confirmed, the session passes to the client
 * through SV_AdoptAccount, and SV_EndAccountSession ends it.
 */
#include "engine/server/online/accounts.h"

#include <string>
#include <utility>

#include "engine/platform/steam/operations.h"
#include "engine/server/clients/connect.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/online/game_server.h"
#include "engine/server/online/player_stats.h"
#include "engine/server/state.h"

namespace {

/// The top twelve bits of an identifier: the public universe, and the account of a person.
constexpr int kAccountKindShift = 52;
constexpr uint64_t kIndividualAccount = 0x011;

/// When Steam is silent for this long, the client plays without its account.
constexpr int kVerdictMsec = 5000;
constexpr int kApplicationLifetimeMsec = 15000;

enum class Stage { kUnused, kTicketKept, kChecking, kConfirmed, kRefused };

struct Application {
    // True in exactly the stages where a Steam session is open and has to be ended by Close or
    // handed to a client.
    bool HasSession() const { return stage == Stage::kChecking || stage == Stage::kConfirmed; }

    Stage stage = Stage::kUnused;
    net_address_t address{};
    uint64_t account = 0;
    std::vector<uint8_t> ticket;
    std::string waitingUserinfo;  ///< Of the connect packet that is yet to be answered.
    // Server real time when the ticket was kept, set anew when the check begins.
    int since = 0;
};

std::array<Application, 2 * kMaxClients> applications;
size_t nextApplication = 0;
std::vector<uint64_t> withdrawnAccounts;

// The address and the waiting userinfo stay in place, so SV_RunAccountChecks can still answer the
// connect packet of an applicant that was refused or timed out.
void Close(Application& application, Stage stage = Stage::kUnused) {
    if (application.HasSession()) SteamProvider_EndAuthSession(application.account);
    application.stage = stage;
}

Application* FindByAddress(const net_address_t& address) {
    for (Application& application : applications) {
        if (application.stage != Stage::kUnused && NET_SameAddress(application.address, address)) return &application;
    }
    return nullptr;
}

Application* FindSession(uint64_t account) {
    for (Application& application : applications) {
        if (application.HasSession() && application.account == account) return &application;
    }
    return nullptr;
}

/// The sender of a ticket is unproved, so it never displaces a check that has begun.
Application* PlaceForTicket(const net_address_t& from) {
    // A repeated ticket replaces the sender's earlier one, but only until its check has begun.
    if (Application* own = FindByAddress(from)) return own->HasSession() ? nullptr : own;
    // The counter advances even if this place turns out to be busy, so the next ticket tries
    // another.
    Application& next = applications[nextApplication++ % applications.size()];
    return next.HasSession() ? nullptr : &next;
}

/// Steam keeps one session for each account, which a second applicant must not end or take over.
void BeginCheck(Application& application) {
    const bool taken = SV_FindClientByAccount(application.account) || FindSession(application.account);
    const auto size = static_cast<uint32_t>(application.ticket.size());
    const bool begun = !taken && ZarnSteam_Accepted(SteamProvider_BeginAuthSession(application.ticket.data(), size,
                                                                                   application.account));
    // A taken account is refused without asking Steam.
    application.stage = begun ? Stage::kChecking : Stage::kRefused;
    application.since = server.realTime;
}

}  // namespace

bool SV_KeepAuthTicket(const net_address_t& from, ByteSpan request) {
    ByteReader reader(request);
    const uint64_t account = reader.U64();
    // An identifier with no ticket behind it is rejected.
    if (reader.AtEnd() || account >> kAccountKindShift != kIndividualAccount || request.size() > kMaxPacketBytes)
        return false;

    const ByteSpan ticket = request.subspan(reader.Position());
    Application* place = SV_SteamGameServerIsRunning() ? PlaceForTicket(from) : nullptr;
    if (place) *place = {Stage::kTicketKept, from, account, {ticket.begin(), ticket.end()}, "", server.realTime};
    // True says that the request was well formed. The ticket may still have been discarded for
    // want of a place or a running Steam server.
    return true;
}

AccountVerdict SV_CheckAccount(const net_address_t& from, std::string_view userinfo) {
    Application* application = FindByAddress(from);
    if (!application) return AccountVerdict::kAnonymous;
    if (application->stage == Stage::kTicketKept) BeginCheck(*application);
    // Also reached straight after BeginCheck. Connect packets repeated during the check just
    // replace the waiting userinfo.
    if (application->stage == Stage::kChecking) {
        application->waitingUserinfo = userinfo;
        return AccountVerdict::kPending;
    }
    return application->stage == Stage::kConfirmed ? AccountVerdict::kConfirmed : AccountVerdict::kRefused;
}

void SV_AdoptAccount(ServerClient& client) {
    Application* application = FindByAddress(client.channel.remoteAddress);
    if (!application || application->stage != Stage::kConfirmed) return;
    // The client takes over the open session. The entry is then overwritten and not closed,
    // because Close would end that session.
    client.identity = {.id = application->account, .verified = true};
    *application = {};
    SteamProvider_RequestUserStats(client.identity.id);
}

void SV_EndAccountSession(ServerClient& client) {
    if (!client.identity.verified) return;
    // Storing the stats comes first, while the account is still verified and its session open.
    // Clearing the flag at the end makes a second call do nothing.
    SV_StoreClientStats(client);
    SteamProvider_CloseP2PSession(kSteamP2PGameServer, client.identity.id);
    SteamProvider_EndAuthSession(client.identity.id);
    client.identity.verified = false;
}

void SV_NoteAccountVerdict(uint64_t account, bool confirmed) {
    Application* application = FindSession(account);
    if (application && confirmed) application->stage = Stage::kConfirmed;
    if (application && !confirmed) Close(*application, Stage::kRefused);
    // Steam may withdraw an account that is already playing. Its client is only noted here and
    // dropped in SV_RunAccountChecks.
    if (!confirmed && SV_FindClientByAccount(account)) withdrawnAccounts.push_back(account);
}

void SV_RunAccountChecks() {
    // The list is emptied before the loop, so accounts added while clients are dropped wait for
    // the next run. Each client is looked up again because it may have left since.
    for (const uint64_t account : std::exchange(withdrawnAccounts, {})) {
        if (ServerClient* client = SV_FindClientByAccount(account))
            SV_DropClient(*client, "is no longer signed in to Steam");
    }
    for (Application& application : applications) {
        if (application.stage == Stage::kUnused) continue;
        const int allowed = application.stage == Stage::kChecking ? kVerdictMsec : kApplicationLifetimeMsec;
        // A check begun 5001 ms ago is closed and becomes unused, yet its waiting userinfo goes on
        // to the connect below. SV_CheckAccount then finds no entry for the address and answers
        // kAnonymous.
        if (SV_MsecSince(application.since) > allowed) Close(application);
        if (application.stage == Stage::kChecking || application.waitingUserinfo.empty()) continue;
        // Copied because the entry may be reset during the connect, as SV_AdoptAccount does. The
        // userinfo is taken out beforehand, so each packet is answered once.
        const net_address_t address = application.address;
        SV_DirectConnect(address, std::exchange(application.waitingUserinfo, {}));
    }
}

uint64_t SV_ClientAccountNumber(int slot) {
    const ServerClient* client = SV_FindClient(slot);
    // 0 stands for an empty slot as well as for a client without a verified account.
    return client && client->identity.verified ? client->identity.id : 0;
}

ServerClient* SV_FindClientByAccount(uint64_t account) {
    for (ServerClient& client : server.clients) {
        if (client.identity.verified && client.identity.id == account) return &client;
    }
    return nullptr;
}
