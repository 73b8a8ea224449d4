#pragma once

#include "abi/net/address.h"

struct msg_t;

/// Handles a packet that belongs to no channel. True when it shows that the connection's server is alive.
bool CL_ConnectionlessPacket(const net_address_t& from, msg_t& msg);
