#pragma once

#include "abi/net/address.h"

struct msg_t;

// Finding servers: on the local network by broadcast, and elsewhere through master servers.

void CL_LocalServers_f();
void CL_ServerInfoPacket(const net_address_t& from, msg_t& msg);

void CL_GlobalServers_f();
/// Ignored unless it comes from a master that was asked. An extended answer may hold IPv6 addresses.
void CL_ServersResponsePacket(const net_address_t& from, msg_t& msg, bool extended);
