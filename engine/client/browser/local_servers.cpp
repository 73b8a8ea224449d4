/*
 * Finds servers on the local network by asking everyone on a few ports and listing whoever
 * answers. The command empties the list and makes local the ping source; answers arrive later as
 * packets, and while that source stays set, those that match no waiting ping become new entries.
 */
#include "base/text/info.h"
#include "base/text/text.h"
#include "engine/client/browser/discovery.h"
#include "engine/client/browser/pings.h"
#include "engine/client/browser/server_lists.h"
#include "engine/common/common_cvars.h"
#include "engine/common/net/address.h"
#include "engine/common/net/message.h"
#include "engine/common/print.h"

namespace {

/// Broadcasts are the first packets that a busy network drops.
constexpr int kScanRounds = 2;

void AskAllOnPort(int port) {
    for (const AddressType type : {kAddressBroadcast, kAddressMulticast6}) {
        net_address_t everyone = {.type = type};
        NET_SetPort(everyone, static_cast<uint16_t>(port));
        CL_SendInfoRequest(everyone);
    }
}

void AddLocalServer(const net_address_t& from, msg_t& msg) {
    // A server may answer once for each round and address family, but gets one entry per address.
    if (clBrowser.local.Find(from)) return;
    BrowserServerEntry* entry = clBrowser.local.Append();
    if (!entry) return Com_DeveloperPrintf("MAX_OTHER_SERVERS hit, dropping infoResponse\n");

    CL_InitBrowserEntry(*entry, from);
    Com_ConsolePrintf("%s: %s\n", NET_AddressTextWithPort(from), MSG_ReadTextLine(msg));
}

}  // namespace

void CL_LocalServers_f() {
    Com_ConsolePrintf("Scanning for servers on the local network...\n");
    clBrowser.local.count = 0;
    clBrowser.pingSource = kSourceLocal;
    // Old results go, but visibility is kept, because CL_PingVisibleServers skips entries that are
    // not visible.
    for (BrowserServerEntry& entry : clBrowser.local.slots) entry = {.visible = entry.visible != 0};

    for (int round = 0; round < kScanRounds; ++round) {
        for (int offset = 0; offset < kScannedServerPorts; ++offset) AskAllOnPort(kDefaultServerPort + offset);
    }
}

void CL_ServerInfoPacket(const net_address_t& from, msg_t& msg) {
    const char* info = MSG_ReadPlainText(msg);
    const int protocol = Info_IntForKey(info, "protocol");
    if (protocol != kProtocolLegacy && protocol != kProtocolExtended && protocol != comCvars.protocol->integer) {
        return Com_DeveloperPrintf("Different protocol info packet: %s\n", info);
    }
    // A waiting ping takes the answer first, so the reply to a ping already sent is not added as a
    // discovery.
    if (!CL_TakePingAnswer(from, info) && clBrowser.pingSource == kSourceLocal) AddLocalServer(from, msg);
}
