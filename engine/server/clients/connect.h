#pragma once

#include <string_view>

#include "abi/net/address.h"
#include "base/bytes/byte_reader.h"

/// Answers "getchallenge". The request is what follows that word and its blank: text, or a Steam ticket.
void SV_AnswerChallengeRequest(const net_address_t& from, ByteSpan request);
/// Answers "connect" with a slot or a reason, or not yet while Steam checks the client's ticket.
void SV_DirectConnect(const net_address_t& from, std::string_view userinfo);
