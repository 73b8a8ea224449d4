#pragma once

#include <cstdint>
#include <string_view>

#include "abi/net/address.h"
#include "base/bytes/byte_reader.h"

struct ServerClient;

// A client may send a Steam ticket with its challenge request. Its connection then waits for Steam's verdict, so that
// the game knows the account when it decides whether to let it in. Without a ticket, or Steam, it is anonymous.

enum class AccountVerdict { kAnonymous, kPending, kConfirmed, kRefused };

/// False when the request holds no ticket.
bool SV_KeepAuthTicket(const net_address_t& from, ByteSpan request);
/// For a client that has proved its address. A pending connection is tried again when the verdict comes.
AccountVerdict SV_CheckAccount(const net_address_t& from, std::string_view userinfo);
/// Gives a new client the account that was confirmed for its address, if any.
void SV_AdoptAccount(ServerClient& client);
void SV_EndAccountSession(ServerClient& client);

/// Steam may also withdraw a confirmation later.
void SV_NoteAccountVerdict(uint64_t account, bool confirmed);
/// Acts on the verdicts, and gives up the checks that nobody waits for.
void SV_RunAccountChecks();

/// 0 for a client without a confirmed account.
uint64_t SV_ClientAccountNumber(int slot);
ServerClient* SV_FindClientByAccount(uint64_t account);
