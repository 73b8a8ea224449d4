/*
 * Hashes an address and the current second under a key of random bytes, drawn on first use and
 * kept until the process exits. A check makes the number again for one second after another, going
 * back from now.
 */
#include "engine/server/clients/challenge.h"

#include <array>

#include "base/time_units.h"
#include "engine/common/clock.h"
#include "engine/common/util/md5.h"
#include "engine/platform/system.h"

namespace {

constexpr uint32_t kLifetimeSeconds = 60;

using Secret = std::array<uint8_t, 16>;

Secret DrawSecret() {
    Secret secret;
    Com_RandomBytes(secret);
    return secret;
}

uint32_t CurrentSecond() { return static_cast<uint32_t>(Sys_Microseconds() / kMicrosecondsPerSecond); }

int32_t ChallengeAt(const net_address_t& address, uint32_t second) {
    static const Secret secret = DrawSecret();
    const struct {
        net_address_t address;
        uint32_t second;
    } subject = {address, second};
    return static_cast<int32_t>(Com_MD5Folded(secret, {reinterpret_cast<const uint8_t*>(&subject), sizeof(subject)}));
}

}  // namespace

int32_t SV_MakeChallenge(const net_address_t& address) { return ChallengeAt(address, CurrentSecond()); }

bool SV_IsValidChallenge(const net_address_t& address, int32_t challenge) {
    const uint32_t now = CurrentSecond();
    // A challenge made in second 100 is still matched in second 159, at age 59; in second 160 it
    // is past the last age tried.
    for (uint32_t age = 0; age < kLifetimeSeconds; ++age) {
        if (ChallengeAt(address, now - age) == challenge) return true;
    }
    return false;
}
