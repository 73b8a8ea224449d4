#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/steam_standin/world.h"

// Auth tickets: the account's id and the text that the scenario gives it. A game server accepts the texts that its
// own scenario calls good; a ticket of another shape is refused at once, and a forged one once Steam has looked.

namespace standin {

std::vector<uint8_t> EncodeTicket(uint64_t account, const std::string& text);
/// Steam's begin-auth answer; the verdict follows as a validate-ticket callback on the side.
int32_t BeginAuthSession(Side side, const void* ticket, int32_t size, uint64_t steamId);
void EndAuthSession(Side side, uint64_t steamId);

}  // namespace standin
