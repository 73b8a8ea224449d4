/*
 * Turns a client's user info into its rate, snapshot setting and name, and puts the server's own
 * keys in place of any the client sent. A requested change is first stored in deferredUserinfo and
 * applied at once if the allowance permits; otherwise SV_ApplyDeferredUserinfo tries again later.
 * Either way ApplyChange applies it, runs the filter and then tells the game.
 */
#include "engine/server/clients/userinfo.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/clock.h"
#include "engine/server/admin/filter.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/cvars.h"
#include "engine/server/game/game_module.h"
#include "engine/server/server.h"
#include "engine/server/state.h"
#include "engine/services/lockstep/lockstep.h"

namespace {

constexpr int kDefaultRate = 25000;
constexpr int kLowestRate = 2500;
constexpr char kDelete = 0x7F;

/// Each change costs a command to every client.
constexpr RateLimit kUserinfoLimit = {.burst = 5, .intervalMsec = 1000};

bool TakeChangeAllowance(ServerClient& client) {
    // The allowance is tested last, so a loopback client, or a server without flood protection,
    // uses none of it.
    return !svCvars.floodProtect->integer || NET_AddressIsLoopback(client.channel.remoteAddress) ||
           client.userinfoAllowance.Take(kUserinfoLimit, Com_CurrentTime());
}

void ApplySchedule(ServerClient& client) {
    const int rate = Info_IntForKey(client.userinfo, "rate");
    // A rate of zero or less becomes 25000, while a positive one such as 1000 is raised to 2500.
    client.schedule.rate = std::max(rate > 0 ? rate : kDefaultRate, kLowestRate);
    const bool local = NET_AddressIsLoopback(client.channel.remoteAddress);
    client.schedule.snaps = local ? 0 : std::max(Info_IntForKey(client.userinfo, "snaps"), 0);
}

/// The game grants every right to the address "localhost", so only the server may say where a client is.
const char* AddressForGame(const ServerClient& client) {
    // A scripted address goes before the real one.
    if (const char* scripted = Lockstep_ScriptedClientIp(SV_ClientNumber(client))) return scripted;
    const net_address_t& address = client.channel.remoteAddress;
    return NET_AddressIsLoopback(address) ? "localhost" : NET_AddressText(address);
}

/// The server's pairs come first, where no malformed pair can shift or crowd them out.
void OverwriteServerKeys(ServerClient& client) {
    char rebuilt[kMaxInfoString] = "";
    Info_SetValueForKey(rebuilt, "ip", AddressForGame(client));
    Info_SetValueForKey(rebuilt, "tld", client.country);

    // Reads the old text while the new one grows in `rebuilt`, so the record may be overwritten
    // only after the loop.
    std::string_view rest = client.userinfo;
    size_t length = std::string_view(rebuilt).size();
    for (InfoPair pair; Info_TakePair(rest, pair);) {
        // Compares without regard to case, so a client's "IP" is left out as well as its "ip".
        if (pair.key.empty() || B_SameTextNoCase(pair.key, "ip") || B_SameTextNoCase(pair.key, "tld")) continue;
        // The 2 stands for the backslashes: name and Bob need 4 + 3 + 2 = 9 characters.
        const size_t needed = pair.key.size() + pair.value.size() + 2;
        // Keeps a place for the terminator. A pair that does not fit is left out whole, and a
        // shorter one after it may still go in.
        if (length + needed >= sizeof(rebuilt)) continue;
        B_AppendFormat(rebuilt, "\\%.*s\\%.*s", ZARN_VIEW_ARGS(pair.key), ZARN_VIEW_ARGS(pair.value));
        length += needed;
    }
    B_strncpyz(client.userinfo, rebuilt);
}

void ApplyChange(ServerClient& client) {
    B_strncpyz(client.userinfo, client.deferredUserinfo);
    // An empty string means that no change is waiting; without this the same change would be
    // applied again at the next chance.
    client.deferredUserinfo.clear();
    SV_ApplyClientUserinfo(client, true, true);
    // The filter may have dropped the client just above, and the game must then hear no more about
    // it.
    if (client.state >= kSlotConnected) SV_CallGame(kGameClientUserinfoChanged, SV_ClientNumber(client));
}

}  // namespace

bool SV_SanitizeDisplayName(std::string_view name, std::span<char> out) {
    if (out.empty()) return false;
    size_t length = 0;
    for (const char c : name) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // be removed as control characters.
        const bool isControl = static_cast<unsigned char>(c) < ' ' || c == kDelete;
        // Quotes, semicolons and backslashes have a meaning in commands and info strings. Leading
        // spaces go too, so `  A;b` becomes `Ab`.
        if (isControl || c == '"' || c == ';' || c == '\\' || (c == ' ' && length == 0)) continue;
        // Text beyond the buffer is cut, with one place kept for the terminator.
        if (length + 1 < out.size()) out[length++] = c;
    }
    out[length] = '\0';
    return length > 0;
}

void SV_ApplyClientUserinfo(ServerClient& client, bool updateIdentity, bool runFilter) {
    ApplySchedule(client);
    if (updateIdentity) {
        // Comes before the filter, which therefore sees the server's address key and not one that
        // the client made up.
        if (!client.IsBot()) OverwriteServerKeys(client);
        SV_SanitizeDisplayName(Info_Find(client.userinfo, "name"), client.name);
    }
    if (!runFilter) return;
    if (const char* refusal = SV_FilterRefusal(client.channel.remoteAddress, client.userinfo)) {
        SV_DropClient(client, refusal);
    }
}

void SV_ChangeClientUserinfo(ServerClient& client, std::string_view userinfo) {
    if (userinfo.empty() || !Info_IsValid(userinfo)) return;
    // Replaces a change that is still waiting, so of several quick requests only the newest is
    // applied. An empty or malformed request leaves the waiting one alone.
    client.deferredUserinfo = userinfo;
    if (TakeChangeAllowance(client)) ApplyChange(client);
}

void SV_ApplyDeferredUserinfo() {
    for (ServerClient& client : server.clients) {
        // Tested before the allowance, so only a client with a waiting change spends from it.
        if (client.state < kSlotConnected || client.deferredUserinfo.empty()) continue;
        if (TakeChangeAllowance(client)) ApplyChange(client);
    }
}
