#pragma once

#include "engine/common/net/channel.h"
#include "engine/common/net/message.h"

// The client's end of the channel, with the scrambling of the protocols that have it.

/// Takes every packet that is addressed to the client.
void CL_HandlePacket(const net_address_t& from, msg_t& msg);

/// These scramble the message in place.
void CL_Netchan_Transmit(net_channel_t& channel, msg_t& msg);
/// All copies carry one sequence number, so the server takes the first that arrives.
void CL_Netchan_TransmitCopies(net_channel_t& channel, msg_t& msg, int copies);
