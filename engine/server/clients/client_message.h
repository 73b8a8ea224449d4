#pragma once

#include "abi/net/address.h"

struct msg_t;

/// Finds the client that a packet of a channel is from, and does what it says. False when it is nobody's.
bool SV_SequencedPacket(const net_address_t& from, msg_t& packet);
