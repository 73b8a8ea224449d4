/*
 * Measures how fast servers answer, using a fixed set of slots that each hold one request.
 * StartPing fills a slot and sends the request, CL_TakePingAnswer stores the time and info when
 * the answer comes, and CollectFinishedPings or CL_ClearPingSlot frees it. Results are passed on
 * to the server lists by address. Browsing works through repeated calls of CL_PingVisibleServers,
 * which starts new pings only while slots are free.
 */
#include "engine/client/browser/pings.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "engine/client/browser/server_lists.h"
#include "engine/client/net/address_arguments.h"
#include "engine/client/state/cvars.h"
#include "engine/common/net/address.h"
#include "engine/common/net/net.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/webui/webui.h"

namespace {

constexpr int kPingSlots = 32;
/// When all slots are taken, the "ping" command first gives up on a server slower than this.
constexpr int kSlowPingMsec = 499;

// A slot is free, waiting (in use with ping 0) or answered (ping of 1 or more). One that timed out
// stays in use until it is freed or reused.
struct PingSlot {
    bool Answered() const { return ping != 0; }
    int Waited() const { return Sys_ElapsedMilliseconds() - startTime; }
    bool TimedOut() const { return !Answered() && Waited() >= clCvars.maxPing->integer; }

    bool inUse;
    net_address_t address;
    int startTime;
    int ping;
    char info[kMaxInfoString];
};

PingSlot slots[kPingSlots];

template <typename Test>
PingSlot* FindSlot(Test test) {
    PingSlot* slot = std::ranges::find_if(slots, test);
    return slot != std::end(slots) ? slot : nullptr;
}

PingSlot* FreeSlot() {
    return FindSlot([](const PingSlot& slot) { return !slot.inUse; });
}

PingSlot* UsedSlot(int number) {
    return B_InRange(number, kPingSlots) && slots[number].inUse ? &slots[number] : nullptr;
}

bool IsBeingPinged(const net_address_t& address) {
    return FindSlot([&](const PingSlot& slot) { return slot.inUse && NET_SameAddress(slot.address, address); });
}

// Takes a free slot, else the first whose server took, or has so far kept us waiting, 500 ms or
// more, else the one started longest ago.
PingSlot& SlotToReuse() {
    if (PingSlot* free = FreeSlot()) return *free;
    PingSlot* slow =
        FindSlot([](const PingSlot& slot) { return (slot.Answered() ? slot.ping : slot.Waited()) > kSlowPingMsec; });
    return slow ? *slow : *std::ranges::min_element(slots, {}, &PingSlot::startTime);
}

void StartPing(PingSlot& slot, const net_address_t& address) {
    // Resets ping and info too, so nothing of the slot's last server shows while this one is
    // awaited.
    slot = {.inUse = true, .address = address, .startTime = Sys_ElapsedMilliseconds()};
    CL_SendInfoRequest(address);
}

ServerNetType NetTypeOf(const net_address_t& address) {
    if (address.type == kAddressIPv4 || address.type == kAddressBroadcast) return kNetTypeIPv4;
    return address.type == kAddressIPv6 ? kNetTypeIPv6 : kNetTypeOther;
}

void PingOrReplace(BrowserServerEntry& entry, PingSlot& freeSlot, bool mayReplace) {
    if (IsBeingPinged(entry.address)) return;
    // No slot is pinging this entry, so 0 is taken as a ping that went unanswered. Its row goes to
    // a server from the overflow, and the test below then looks at the new server.
    if (entry.ping == 0 && mayReplace && !clBrowser.overflow.empty()) {
        CL_InitBrowserEntry(entry, clBrowser.overflow.back());
        clBrowser.overflow.pop_back();
    }
    if (entry.ping == kNotPinged) StartPing(freeSlot, entry.address);
}

void CollectFinishedPings() {
    for (PingSlot& slot : slots) {
        if (!slot.inUse) continue;
        CL_SetServerInfoByAddress(slot.address, slot.info, slot.ping);
        if (slot.Answered() || slot.TimedOut()) slot.inUse = false;
    }
}

}  // namespace

void CL_SendInfoRequest(const net_address_t& to) { NET_OutOfBandPrint(kClientSide, to, "getinfo xxx"); }

bool CL_TakePingAnswer(const net_address_t& from, const char* info) {
    // An answered slot no longer matches, so a repeated answer cannot change its time.
    PingSlot* slot =
        FindSlot([&](const PingSlot& s) { return s.inUse && !s.Answered() && NET_SameAddress(s.address, from); });
    if (!slot) return false;

    // An answer within the same millisecond counts as 1, because 0 means unanswered.
    slot->ping = std::max(slot->Waited(), 1);
    Com_DeveloperPrintf("ping time %dms from %s\n", slot->ping, NET_AddressText(from));
    B_strncpyz(slot->info, info);
    Info_SetValueForKey(slot->info, "nettype", B_FormatTemp("%d", NetTypeOf(from)));
    CL_SetServerInfoByAddress(from, slot->info, slot->ping);
    CL_WebHost_OnServerInfoPacket(from, slot->info, slot->ping);
    return true;
}

void CL_Ping_f() {
    const std::optional<AddressArguments> arguments = CL_AddressArguments();
    if (!arguments) return Com_ConsolePrintf("usage: ping [-4|-6] <server>\n");

    net_address_t address;
    if (NET_ParseAddress(arguments->server, address, arguments->family) == kAddressInvalid) return;
    CL_SetServerInfoByAddress(address, {}, 0);
    StartPing(SlotToReuse(), address);
}

bool CL_PingVisibleServers(int source) {
    const ServerList* list = CL_BrowserSourceView(source);
    if (!list || source == kSourceInternetAlias) return false;
    clBrowser.pingSource = source;

    for (BrowserServerEntry& entry : list->Entries()) {
        if (!entry.visible || entry.ping > 0) continue;
        PingSlot* slot = FreeSlot();
        if (!slot) break;
        PingOrReplace(entry, *slot, source == kSourceInternet);
    }

    // Counted before finished slots are freed, so the call that collects the last results still
    // returns true.
    const bool busy = CL_PingSlotCount() > 0;
    CollectFinishedPings();
    return busy;
}

int CL_PingSlotCount() { return static_cast<int>(std::ranges::count(slots, true, &PingSlot::inUse)); }

void CL_ClearPingSlot(int number) {
    if (PingSlot* slot = UsedSlot(number)) slot->inUse = false;
}

int CL_PingSlotStatus(int number, std::span<char> address) {
    const PingSlot* slot = UsedSlot(number);
    B_strncpyz(address, slot ? NET_AddressTextWithPort(slot->address) : "");
    if (!slot) return 0;
    CL_SetServerInfoByAddress(slot->address, slot->info, slot->ping);
    // With a limit of 800, a slot gives 0 after 300 ms of waiting, 850 after 850 ms, and 45 once
    // answered in 45. A free slot gives 0 as well.
    return slot->TimedOut() ? slot->Waited() : slot->ping;
}

// Points into the slot itself, so the text changes when the slot is used again.
const char* CL_PingSlotInfo(int number) {
    const PingSlot* slot = UsedSlot(number);
    return slot ? slot->info : "";
}
