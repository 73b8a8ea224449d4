#pragma once

#include <cstdint>

#include "abi/net/address.h"

// A challenge proves that a client receives what is sent to the address that it claims. It is a keyed hash of the
// address and the time, so the server keeps nothing for those who never come back.

int32_t SV_MakeChallenge(const net_address_t& address);
/// Whether the challenge was made for this address and port within the last minute.
bool SV_IsValidChallenge(const net_address_t& address, int32_t challenge);
