#include "tests/support/steam_standin/auth.h"

#include <iterator>
#include <set>

namespace standin {

namespace {

constexpr char kTicketMagic[4] = {'Z', 'S', 'T', '1'};
constexpr size_t kTicketHeader = sizeof(kTicketMagic) + sizeof(uint64_t);

// Steam's answers to a begin-auth call, and its verdicts.
constexpr int32_t kBeginInvalidTicket = 1;
constexpr int32_t kBeginDuplicateRequest = 2;
constexpr int32_t kAuthTicketInvalid = 8;

std::set<uint64_t> sessions[2];

std::set<uint64_t>& SessionsOf(Side side) { return sessions[side == Side::kClient ? 0 : 1]; }

}  // namespace

std::vector<uint8_t> EncodeTicket(uint64_t account, const std::string& text) {
    uint8_t header[kTicketHeader];
    std::memcpy(header, kTicketMagic, sizeof(kTicketMagic));
    std::memcpy(header + sizeof(kTicketMagic), &account, sizeof(account));
    std::vector<uint8_t> bytes(std::begin(header), std::end(header));
    for (const char c : text) bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
}

int32_t BeginAuthSession(Side side, const void* ticket, int32_t size, uint64_t steamId) {
    if (!ticket || size < static_cast<int32_t>(kTicketHeader) ||
        std::memcmp(ticket, kTicketMagic, sizeof(kTicketMagic)) != 0)
        return kBeginInvalidTicket;
    if (!SessionsOf(side).insert(steamId).second) return kBeginDuplicateRequest;
    const auto* const bytes = static_cast<const uint8_t*>(ticket);
    uint64_t account = 0;
    std::memcpy(&account, bytes + sizeof(kTicketMagic), sizeof(account));
    const std::string text(bytes + kTicketHeader, bytes + size);
    const bool good = account == steamId && TheWorld().scenario.goodTickets.contains(text);
    SteamValidateAuthTicket verdict{};
    verdict.user = steamId;
    verdict.response = good ? kSteamAuthResponseOk : kAuthTicketInvalid;
    TheWorld().Post(side, kSteamValidateAuthTicketId, verdict);
    return kSteamBeginAuthOk;
}

void EndAuthSession(Side side, uint64_t steamId) { SessionsOf(side).erase(steamId); }

}  // namespace standin
