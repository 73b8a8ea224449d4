#pragma once

#include <span>

#include "abi/net/address.h"

// A few slots in which "getinfo" requests wait for their answers.

void CL_SendInfoRequest(const net_address_t& to);
/// False when no slot waits for this server.
bool CL_TakePingAnswer(const net_address_t& from, const char* info);

void CL_Ping_f();
/// Pings the visible servers of a list that have no ping, as slots become free. False once there is nothing left to do.
bool CL_PingVisibleServers(int source);

int CL_PingSlotCount();
void CL_ClearPingSlot(int number);
/// Returns the ping: 0 while an answer may still come, and the time waited after that. A free slot has no address.
int CL_PingSlotStatus(int number, std::span<char> address);
const char* CL_PingSlotInfo(int number);
