#pragma once

#include <cstdint>

enum AddressType : int32_t {
    kAddressNone,  ///< Leads nowhere; a scripted client has it.
    kAddressBot,
    kAddressLoopback,  ///< The other half of this process.
    kAddressBroadcast,
    kAddressIPv4,
    kAddressIPv6,
    kAddressMulticast6,
    kAddressEitherFamily,  ///< Only as the family argument of NET_ParseAddress.
};

constexpr int kIPv4Bytes = 4;
constexpr int kIPv6Bytes = 16;

/// Where a packet comes from or goes to. The server cache file stores it whole, so unused bytes are zero.
struct net_address_t {
    AddressType type;
    uint8_t ip[kIPv6Bytes];  ///< In network order; IPv4 uses the first four.
    uint16_t port;           ///< In network order.
    uint16_t padding;
    uint32_t scope;  ///< The interface of a link-local IPv6 address.
};
static_assert(sizeof(net_address_t) == 28);

constexpr uint16_t kDefaultServerPort = 27960;
constexpr uint16_t kDefaultMasterPort = 27950;
/// A server whose port is taken tries the next ones; a scan of the local network asks this many.
constexpr int kScannedServerPorts = 4;
