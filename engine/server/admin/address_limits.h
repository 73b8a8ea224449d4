#pragma once

#include "abi/net/address.h"

// Anyone can send a packet in anyone's name, so what the server does for each is counted against the address.

enum class AddressLimit { kConnection, kQuery, kRemoteCommand, kWrongPassword, kStrayPacket, kCount };

/// Counts one use. False when the address has had its share.
bool SV_TakeAddressAllowance(const net_address_t& address, AddressLimit limit);
/// The same answer without the counting.
bool SV_HasAddressAllowance(const net_address_t& address, AddressLimit limit);
