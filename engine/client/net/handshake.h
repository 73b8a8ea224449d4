#pragma once

#include "abi/net/address.h"

// From a server's address to an open channel: challenge request and response, then connect request and response.

/// The next CL_CheckForResend sends the request of the present state without waiting.
void CL_ResendAtOnce();
/// Once a frame: sends that request again while no answer has come.
void CL_CheckForResend();

/// These take the packet's line from the current command. True when it was accepted.
bool CL_OnChallengeResponse(const net_address_t& from);
bool CL_OnConnectResponse(const net_address_t& from);
