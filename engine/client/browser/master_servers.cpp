/*
 * Asks master servers for game servers and gathers their answers into the internet list. A request
 * records the master's address and marks the list as awaiting; the first answer from an asked
 * master then starts the list afresh, and further answers add to it. Servers beyond its limit go
 * to the overflow, from which the ping code refills rows whose servers stay silent.
 */
#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "abi/common/limits.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "engine/client/browser/discovery.h"
#include "engine/client/browser/server_lists.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/net/address.h"
#include "engine/common/net/message.h"
#include "engine/common/net/net.h"
#include "engine/common/print.h"

namespace {

constexpr int kMasterCount = 5;
constexpr int kMaxServersPerPacket = 256;
constexpr char kIPv4Separator = '\\';
constexpr char kIPv6Separator = '/';

/// Where the last request to each master went.
net_address_t askedMasters[kMasterCount];
/// The servers of the internet list, since several masters name the same ones.
std::set<std::string> listedServers;

const char* MasterName(int number) { return Cvar_TextOf(B_FormatTemp("sv_master%d", number)); }

void QueueRequestsToAllMasters() {
    bool any = false;
    for (int number = 1; number <= kMasterCount; ++number) {
        if (!MasterName(number)[0]) continue;
        // Each request has to be a command of its own, because SendRequest takes the protocol and
        // keywords from the arguments of the running command.
        Cbuf_AddText(B_FormatTemp("globalservers %d %s %s\n", number, Cmd_ArgText(2), Cmd_JoinArgsFrom(3)));
        any = true;
    }
    if (!any) Com_ConsolePrintf("CL_GlobalServers_f: Error: No master server addresses.\n");
}

void SendRequest(const net_address_t& master) {
    char request[kMaxStringChars];
    if (master.type == kAddressIPv6) {
        const bool onlyIPv6 = !(Cvar_IntOf("net_enabled") & kNetIPv4);
        B_Format(request, "getserversExt %s %s%s", kNetGameName, Cmd_ArgText(2), onlyIPv6 ? " ipv6" : "");
    } else {
        B_Format(request, "getservers %s", Cmd_ArgText(2));
    }
    for (int index = 3; index < Cmd_CountArgs(); ++index) B_AppendFormat(request, " %s", Cmd_ArgText(index));
    NET_OutOfBandPrint(kServerSide, master, "%s", request);
}

void AskMaster(int number) {
    const char* name = MasterName(number);
    if (!name[0]) return Com_ConsolePrintf("CL_GlobalServers_f: Error: No master server address given.\n");

    net_address_t master;
    const AddressParse result = NET_ParseAddress(name, master);
    if (result == kAddressInvalid) {
        return Com_ConsolePrintf("CL_GlobalServers_f: Error: could not resolve address of master %s\n", name);
    }
    if (result == kAddressWithoutPort) NET_SetPort(master, kDefaultMasterPort);
    Com_ConsolePrintf("Requesting servers from %s (%s)...\n", name, NET_AddressTextWithPort(master));

    // Masters count from 1 and the array from 0. It is written only after the name was resolved,
    // so a failed lookup leaves the earlier address in force.
    askedMasters[number - 1] = master;
    clBrowser.internet.count = kAwaitingMaster;
    clBrowser.pingSource = kSourceInternet;
    SendRequest(master);
}

/// An entry is a separator, the address and the port. It counts only when another separator follows.
std::optional<net_address_t> TakeEntry(std::string_view& list, const net_address_t& master, bool extended) {
    const bool ipv6 = extended && list.starts_with(kIPv6Separator);
    if (!ipv6 && !list.starts_with(kIPv4Separator)) return std::nullopt;

    // An IPv6 address that holds only on one link also needs a scope, which is taken from the
    // master that named it.
    net_address_t address = {.type = ipv6 ? kAddressIPv6 : kAddressIPv4, .scope = ipv6 ? master.scope : 0};
    ByteReader reader(AsBytes(list.substr(1)));
    std::ranges::copy(reader.Bytes(ipv6 ? kIPv6Bytes : kIPv4Bytes), address.ip);
    NET_SetPort(address, reader.BigU16());
    // An IPv4 entry takes 1 + 4 + 2 = 7 bytes and an IPv6 entry 1 + 16 + 2 = 19. Entries are
    // stepped over by length, not by searching, since an address may itself contain a separator:
    // 92 is the code of the backslash.
    list.remove_prefix(1 + reader.Position());
    if (!list.starts_with(kIPv4Separator) && !list.starts_with(kIPv6Separator)) return std::nullopt;
    return address;
}

// The key includes the port, so two servers on one host both get a row, while one that a second
// master repeats does not get another.
void AddInternetServer(const net_address_t& address) {
    if (clBrowser.internet.count == kMaxInternetServers) {
        clBrowser.overflow.push_back(address);
    } else if (listedServers.insert(NET_AddressTextWithPort(address)).second) {
        CL_InitBrowserEntry(*clBrowser.internet.Append(), address);
    }
}

}  // namespace

void CL_GlobalServers_f() {
    const int number = B_TextToInt(Cmd_ArgText(1));
    if (Cmd_CountArgs() < 3 || !B_InRange(number, kMasterCount + 1)) {
        Com_ConsolePrintf("usage: globalservers <master# 0-%d> <protocol> [keywords]\n", kMasterCount);
    } else if (number == 0) {
        QueueRequestsToAllMasters();
    } else {
        AskMaster(number);
    }
}

void CL_ServersResponsePacket(const net_address_t& from, msg_t& msg, bool extended) {
    if (std::ranges::none_of(askedMasters, [&](const net_address_t& master) { return NET_SameAddress(master, from); }))
        return;
    if (clBrowser.internet.count == kAwaitingMaster) {
        clBrowser.internet.count = 0;
        clBrowser.overflow.clear();
        listedServers.clear();
    }

    std::string_view list = AsText(MSG_Bytes(msg));
    // Skips the text before the first entry. Without a separator find gives npos, which the size
    // caps, so the list becomes empty and no entry is taken.
    list.remove_prefix(
        std::min({list.find(kIPv4Separator), extended ? list.find(kIPv6Separator) : list.size(), list.size()}));

    int parsed = 0;
    for (; parsed < kMaxServersPerPacket; ++parsed) {
        const std::optional<net_address_t> address = TakeEntry(list, from, extended);
        if (!address) break;
        AddInternetServer(*address);
    }
    // Repeated servers count as parsed, and those in the overflow are part of the total.
    Com_ConsolePrintf("getserversResponse:%3d servers parsed (total %d)\n", parsed,
                      clBrowser.internet.count + static_cast<int>(clBrowser.overflow.size()));
}
