/*
 * Gives the menus access to the server browser's lists by source and index. Reads go through
 * EntryAt, which checks both, so a wrong source or an index past the count gets a neutral answer:
 * empty text, 0 or kNotPinged. Changes meant for a whole list go through SlotsOf and reach its
 * unused slots too. Adding and removing find a server by its parsed address and not by index,
 * since indices shift when an entry is removed.
 */
#include "engine/client/modules/ui_server_lists.h"

#include <algorithm>

#include "base/text/text.h"
#include "engine/client/browser/pings.h"
#include "engine/client/browser/server_lists.h"
#include "engine/client/browser/server_status.h"
#include "engine/common/module/runtime_imports.h"
#include "engine/common/net/address.h"

namespace {

// Covers the list's whole storage, past its count as well. An unknown source gives an empty span,
// so loops over it do nothing.
std::span<BrowserServerEntry> SlotsOf(int source) {
    const ServerList* list = CL_BrowserSourceView(source);
    return list ? list->slots : std::span<BrowserServerEntry>();
}

/// Null past the list's entries: the slots there hold nothing, or what a removal moved down.
BrowserServerEntry* EntryAt(int source, int index) {
    const ServerList* list = CL_BrowserSourceView(source);
    const std::span<BrowserServerEntry> entries = list ? list->Entries() : std::span<BrowserServerEntry>();
    return B_InRange(index, std::ssize(entries)) ? &entries[index] : nullptr;
}

// Gives 1, 0 or -1, so 50 against 120 is 0 - 1 = -1. Subtracting the numbers instead could
// overflow.
int CompareNumbers(int a, int b) { return (a > b) - (a < b); }

int CompareColumn(int column, const BrowserServerEntry& a, const BrowserServerEntry& b) {
    switch (column) {
        case kSortByHostName: return B_CompareNoCase(a.hostName, b.hostName);
        case kSortByMap: return B_CompareNoCase(a.mapName, b.mapName);
        case kSortByClients: return CompareNumbers(a.clients, b.clients);
        case kSortByGameType: return CompareNumbers(a.gameType, b.gameType);
        case kSortByPing: return CompareNumbers(a.ping, b.ping);
        // An unknown column makes all servers equal.
        default: return 0;
    }
}

}  // namespace

int CL_UIImport_ServerCount(int source) {
    const ServerList* list = CL_BrowserSourceView(source);
    return list ? list->count : 0;
}

void CL_UIImport_ServerAddressInto(int source, int index, char* buffer, int size) {
    const BrowserServerEntry* entry = EntryAt(source, index);
    B_strncpyz(ModuleBuffer(buffer, size), entry ? NET_AddressTextWithPort(entry->address) : "");
}

void CL_UIImport_ServerInfoInto(int source, int index, char* buffer, int size) {
    if (const BrowserServerEntry* entry = EntryAt(source, index)) {
        CL_UIServerInfoString(*entry, ModuleBuffer(buffer, size));
    } else {
        B_strncpyz(ModuleBuffer(buffer, size), "");
    }
}

int CL_UIImport_ServerPing(int source, int index) {
    const BrowserServerEntry* entry = EntryAt(source, index);
    // A missing entry looks the same to the menus as a server that has not been pinged.
    return entry ? entry->ping : kNotPinged;
}

int CL_UIImport_CompareServers(int source, int column, int reverse, int first, int second) {
    const BrowserServerEntry* a = EntryAt(source, first);
    const BrowserServerEntry* b = EntryAt(source, second);
    if (!a || !b) return 0;
    // Descending order swaps the two entries, so equal ones still compare as 0.
    return reverse ? CompareColumn(column, *b, *a) : CompareColumn(column, *a, *b);
}

void CL_UIImport_MarkServerVisible(int source, int index, int visible) {
    // Tested before the lookup, because kAllServers is a marker and not the index of an entry.
    if (index == kAllServers) {
        for (BrowserServerEntry& entry : SlotsOf(source)) entry.visible = visible;
    } else if (BrowserServerEntry* entry = EntryAt(source, index)) {
        entry->visible = visible;
    }
}

int CL_UIImport_IsServerVisible(int source, int index) {
    const BrowserServerEntry* entry = EntryAt(source, index);
    return entry ? entry->visible : 0;
}

void CL_UIImport_ResetPings(int source) {
    for (BrowserServerEntry& entry : SlotsOf(source)) entry.ping = kNotPinged;
}

AddServerResult CL_UIImport_AddServer(int source, const char* name, const char* addressText) {
    ServerList* list = CL_BrowserSourceView(source);
    net_address_t address;
    // An address that cannot be parsed and an unknown source are also reported as kServerListFull.
    if (!list || NET_ParseAddress(addressText, address) == kAddressInvalid) return kServerListFull;
    if (list->Find(address)) return kServerAlreadyListed;

    BrowserServerEntry* entry = list->Append();
    if (!entry) return kServerListFull;
    // Comes before the name and the visibility, so that nothing it sets can replace them.
    CL_InitBrowserEntry(*entry, address);
    B_strncpyz(entry->hostName, name);
    entry->visible = true;
    return kServerAdded;
}

void CL_UIImport_RemoveServer(int source, const char* addressText) {
    ServerList* list = CL_BrowserSourceView(source);
    net_address_t address;
    if (!list || NET_ParseAddress(addressText, address) == kAddressInvalid) return;

    // Closes the gap and keeps the order. With five entries and a match at index 1, entries 2 to 4
    // move to 1 to 3 and the count drops to 4; the old count still marks the end of the copy. Slot
    // 4 keeps its former content. An address that is not listed changes nothing.
    if (BrowserServerEntry* entry = list->Find(address))
        std::copy(entry + 1, list->slots.data() + list->count--, entry);
}

void CL_UIImport_PingSlotStatus(int slot, char* address, int size, int* ping) {
    // Runs even when `ping` is null, since it also writes the address.
    const int result = CL_PingSlotStatus(slot, ModuleBuffer(address, size));
    if (ping) *ping = result;
}

void CL_UIImport_PingSlotInfo(int slot, char* buffer, int size) {
    B_strncpyz(ModuleBuffer(buffer, size), CL_PingSlotInfo(slot));
}

int CL_UIImport_ServerStatusInto(const char* address, char* buffer, int size) {
    return CL_ServerStatusRequest(address, ModuleBuffer(buffer, size));
}
