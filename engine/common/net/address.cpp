/*
 * Parses, prints and compares network addresses. The type decides how many bytes of `ip` count,
 * and NET_AddressBytes is where that is settled; comparing, prefix matching and port printing
 * build on it, so a type without bytes is compared by type alone. Parsing splits off the port,
 * leaves the host to Sys_ResolveHost and then stores the port. Printed text lies in a few shared
 * static buffers, so a caller must use or copy it soon, and must not print from several threads at
 * once.
 */
#include "engine/common/net/address.h"

#include <algorithm>
#include <array>

#include "abi/common/limits.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/platform/sockets/sockets.h"

namespace {

constexpr int kIPv6Groups = kIPv6Bytes / 2;
/// The longest IPv6 address, in brackets and with a port.
constexpr size_t kAddressTextChars = 48;

struct AddressRange {
    net_address_t first;
    int prefixBits;
};

// Bytes left out are zero, and only the first `prefixBits` bits are compared. These are the
// loopback, private and link-local ranges; {172, 16} with 12 bits covers 172.16 to 172.31.
constexpr AddressRange kLocalRanges[] = {
    {{kAddressIPv4, {127}}, 8},       {{kAddressIPv4, {10}}, 8},
    {{kAddressIPv4, {172, 16}}, 12},  {{kAddressIPv4, {192, 168}}, 16},
    {{kAddressIPv4, {169, 254}}, 16}, {{kAddressIPv6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}, 128},
    {{kAddressIPv6, {0xFC}}, 7},      {{kAddressIPv6, {0xFE, 0x80}}, 10},
};

// Hands out four buffers in turn, so a text lasts until the fourth request after it. Printing an
// address with its port takes two, which lets two such texts stand in one message.
std::span<char> NextTextBuffer() {
    static char buffers[4][kAddressTextChars];
    static size_t next = 0;
    next = (next + 1) % std::size(buffers);
    // Appending needs an empty text to start from, and an unknown address type is returned as this
    // empty text.
    buffers[next][0] = '\0';
    return buffers[next];
}

/// The longest run of two or more zero groups becomes "::".
void AppendIPv6(std::span<char> out, const net_address_t& address) {
    ByteReader reader(NET_AddressBytes(address));
    std::array<uint16_t, kIPv6Groups> groups;
    int gapEnd = 0;
    int gapLength = 0;
    for (int index = 0, run = 0; index < kIPv6Groups; ++index) {
        groups[index] = reader.BigU16();
        run = groups[index] ? 0 : run + 1;
        // A later run must be longer to win, so the first of two equal runs is kept:
        // 2001:db8:0:0:1:0:0:1 prints as 2001:db8::1:0:0:1.
        if (run < 2 || run <= gapLength) continue;
        gapLength = run;
        gapEnd = index + 1;
    }
    for (int index = 0; index < kIPv6Groups; ++index) {
        if (gapLength && index == gapEnd - gapLength) {
            B_strcat(out, "::");
            // Stops on the last group of the gap, and the loop's own step then moves past it.
            index = gapEnd - 1;
        } else {
            // The first group needs no colon before it, and the one after the gap already has it
            // from "::".
            B_AppendFormat(out, "%s%x", index == 0 || index == gapEnd ? "" : ":", groups[index]);
        }
    }
}

// Both are views into the text that was parsed and must not outlive it.
struct HostAndPort {
    std::string_view host;
    std::string_view port;  ///< With its colon; empty when there is none.
};

HostAndPort SplitOffPort(std::string_view text) {
    if (const size_t close = text.find(']'); text.starts_with('[') && close != text.npos) {
        // Whatever follows the bracket counts as port text, so "[::1]x" yields "x", which
        // NET_ParseAddress refuses for its missing colon.
        return {text.substr(1, close - 1), text.substr(close + 1)};
    }
    // More than one colon makes it a bare IPv6 address.
    const size_t colon = text.find(':');
    if (colon == text.npos || colon != text.rfind(':')) return {text, {}};
    return {text.substr(0, colon), text.substr(colon)};
}

}  // namespace

AddressParse NET_ParseAddress(std::string_view text, net_address_t& address, AddressType family) {
    address = {};
    // Only the exact word takes this path. It skips the resolver and reports a port, so a caller
    // sees nothing left to fill in.
    if (text == "localhost") {
        address.type = kAddressLoopback;
        return kAddressWithPort;
    }

    const auto [host, portText] = SplitOffPort(text);
    uint32_t port = kDefaultServerPort;
    if (!portText.empty()) {
        // Text that is not a number becomes 0 and is refused together with a real port 0.
        port = portText.starts_with(':') ? B_ParseUnsignedDecimal(portText.substr(1)).value_or(0) : 0;
        if (port == 0 || port > UINT16_MAX) return kAddressInvalid;
    }

    char name[kMaxSystemPath];
    B_strncpyz(name, host);
    // The comparison catches a host that did not fit the buffer. Without it, the shortened name
    // would be looked up as if it were the one asked for.
    if (host.empty() || host != name || !Sys_ResolveHost(name, family, address)) return kAddressInvalid;
    NET_SetPort(address, static_cast<uint16_t>(port));
    return portText.empty() ? kAddressWithoutPort : kAddressWithPort;
}

const char* NET_AddressText(const net_address_t& address) {
    const std::span<char> text = NextTextBuffer();
    const uint8_t* ip = address.ip;
    switch (address.type) {
        case kAddressBot: return "bot";
        case kAddressLoopback: return "loopback";
        case kAddressBroadcast: return "broadcast";
        case kAddressMulticast6: return "multicast";
        case kAddressIPv4: B_Format(text, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]); break;
        case kAddressIPv6: AppendIPv6(text, address); break;
        default: break;
    }
    return text.data();
}

const char* NET_AddressTextWithPort(const net_address_t& address) {
    const char* host = NET_AddressText(address);
    // Types without bytes are printed by name alone, with no port.
    if (NET_AddressBytes(address).empty()) return host;
    const std::span<char> text = NextTextBuffer();
    // Brackets keep the port's colon apart from those of an IPv6 address, in the form that
    // SplitOffPort reads back.
    B_Format(text, address.type == kAddressIPv6 ? "[%s]:%hu" : "%s:%hu", host, NET_Port(address));
    return text.data();
}

ByteSpan NET_AddressBytes(const net_address_t& address) {
    if (address.type == kAddressIPv4) return {address.ip, kIPv4Bytes};
    return address.type == kAddressIPv6 ? ByteSpan(address.ip) : ByteSpan();
}

bool NET_SameBaseAddress(const net_address_t& a, const net_address_t& b) {
    return a.type == b.type && AsText(NET_AddressBytes(a)) == AsText(NET_AddressBytes(b));
}

bool NET_SameAddress(const net_address_t& a, const net_address_t& b) {
    // The port counts only for types that have address bytes.
    return NET_SameBaseAddress(a, b) && (NET_AddressBytes(a).empty() || a.port == b.port);
}

bool NET_SamePrefix(const net_address_t& a, const net_address_t& b, int bits) {
    const size_t size = NET_AddressBytes(a).size();
    if (a.type != b.type || size == 0) return false;
    for (size_t index = 0; index < size && bits > 0; ++index, bits -= 8) {
        // The shift drops the bits beyond the prefix, and std::max keeps it at 0 while whole bytes
        // remain. For 172.16 with 12 bits, the second byte has 4 left: 31 ^ 16 is 15, shifted to
        // 0, a match; 32 ^ 16 is 48, shifted to 3, no match.
        if ((a.ip[index] ^ b.ip[index]) >> std::max(8 - bits, 0)) return false;
    }
    return true;
}

bool NET_AddressIsLocalNetwork(const net_address_t& address) {
    const auto holds = [&](const AddressRange& range) {
        return NET_SamePrefix(address, range.first, range.prefixBits);
    };
    // An address of the loopback type has no bytes, so no range could match it and it needs its
    // own test.
    return NET_AddressIsLoopback(address) || std::any_of(std::begin(kLocalRanges), std::end(kLocalRanges), holds);
}
