#pragma once

#include "abi/net/address.h"

// The Steam ticket with which a challenge request of the retail protocol proves who the player is.

/// Sends the request with a ticket. False when there is none to be had.
bool CL_SendTicketChallengeRequest(const net_address_t& server);
/// The server has the ticket: wipes the copy, and keeps the handle for the cancellation.
void CL_WipeAuthTicket();
void CL_CancelAuthTicket();
