#pragma once

#include <cstdint>
#include <string_view>

#include "abi/net/address.h"
#include "base/bytes/byte_reader.h"

/// The results of NET_ParseAddress.
enum AddressParse { kAddressInvalid, kAddressWithPort, kAddressWithoutPort };

/// Reads "localhost" (the loopback), "host", "host:port", an IPv6 address or "[address]:port". A name is looked up,
/// which may block. Without a port in the text, the address gets kDefaultServerPort.
AddressParse NET_ParseAddress(std::string_view text, net_address_t& address, AddressType family = kAddressEitherFamily);

/// The texts live in a few rotating buffers: use them at once, or copy them.
const char* NET_AddressText(const net_address_t& address);
const char* NET_AddressTextWithPort(const net_address_t& address);

bool NET_SameAddress(const net_address_t& a, const net_address_t& b);
/// Ignores the ports.
bool NET_SameBaseAddress(const net_address_t& a, const net_address_t& b);
/// Whether two IP addresses of one family agree in their first bits.
bool NET_SamePrefix(const net_address_t& a, const net_address_t& b, int bits);

constexpr bool NET_AddressIsLoopback(const net_address_t& address) { return address.type == kAddressLoopback; }
/// The loopback, this machine, and the private and link-local ranges.
bool NET_AddressIsLocalNetwork(const net_address_t& address);

/// The 4 or 16 bytes of an IP address; none for the other types.
ByteSpan NET_AddressBytes(const net_address_t& address);
/// In host order.
constexpr uint16_t NET_Port(const net_address_t& address) { return B_Swap16(address.port); }
constexpr void NET_SetPort(net_address_t& address, uint16_t port) { address.port = B_Swap16(port); }
