#pragma once

#include <span>

#include "abi/net/address.h"

struct msg_t;

// A few slots in which "getstatus" requests wait for their answers.

void CL_ServerStatus_f();
void CL_ServerStatusResponse(const net_address_t& from, msg_t& msg);

/// Asks, or asks again, until the answer is there; then copies it and returns true. The text is the server's info
/// string and a backslash, a backslash and "score ping name" for each player, and a last backslash. An empty buffer
/// gives the query up, and a null address all queries.
bool CL_ServerStatusRequest(const char* address, std::span<char> buffer);
