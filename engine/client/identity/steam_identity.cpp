/*
 * Copies the Steam persona name and country into the cvars "name" and "country" and holds them
 * there. The provider is asked about once a second; on the frames in between, the last answer is
 * applied again, which undoes local changes. A message explains the undoing, and the web interface
 * is told when the identity changes.
 */
#include "engine/client/identity/steam_identity.h"

#include <array>
#include <utility>

#include "base/math/scalar.h"
#include "base/text/text.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/system.h"
#include "engine/server/server.h"
#include "engine/webui/webui.h"

namespace {

constexpr int kCheckIntervalMsec = 1000;

using PersonaName = std::array<char, 32>;

struct SteamIdentity {
    bool operator==(const SteamIdentity&) const = default;

    bool valid;
    PersonaName name;
    std::array<char, 3> country;  ///< Two capitals, or empty.
};

SteamIdentity identity;
PersonaName lastRevertedName;
/// Not for the first time that an identity is applied: that name was nobody's attempt to rename.
bool mayExplainRevert;
int nextCheckTime;

SteamIdentity AskProvider() {
    ZarnSteamStatus status{.size = sizeof(status)};
    // With the lock off, or no Steam user known, the identity is empty and the cvars are left to
    // the player.
    if (!clCvars.steamNameLock->integer || !SteamProvider_HasCapabilities(ZARN_STEAM_CAP_IDENTITY) ||
        !SteamProvider_GetStatus(&status) || status.steamId == 0) {
        return {};
    }

    SteamIdentity found{.valid = true};
    PersonaName clean;
    // A name that the server's rules reject entirely is replaced by a fixed one, so a valid
    // identity always has a name.
    B_CopyPadded(found.name,
                 SV_SanitizeDisplayName(B_FieldText(status.personaName), clean) ? clean.data() : "UnnamedPlayer");

    const std::string_view country = B_FieldText(status.ipCountry);
    if (country.size() == 2 && B_IsLetter(country[0]) && B_IsLetter(country[1])) {
        // The third character stays 0 and ends the text. Anything but two letters leaves the
        // country empty.
        found.country = {B_ToUpper(country[0]), B_ToUpper(country[1])};
    }
    return found;
}

/// True when it has changed.
bool CL_RefreshSteamIdentity() {
    const SteamIdentity found = AskProvider();
    // Stores the new answer and compares it with the one it replaces.
    if (std::exchange(identity, found) == found) return false;
    lastRevertedName = {};
    mayExplainRevert = false;
    return true;
}

void ExplainRevert(std::string_view attemptedName) {
    PersonaName attempt;
    // The comparison below covers all 32 characters, so the copy has to fill the array to its end.
    B_CopyPadded(attempt, attemptedName);
    // The exchange comes last, so only an attempt that passed the other tests is remembered.
    // Trying "abc" repeatedly prints one message; trying "abd" next prints another.
    if (!mayExplainRevert || attemptedName.empty() || std::exchange(lastRevertedName, attempt) == attempt) return;
    Com_ConsolePrintf(
        "Your player name follows your Steam profile name. Rename through Steam, or set \\cl_steamNameLock 0 to "
        "manage \\name locally.\n");
}

void CL_ApplySteamPersona() {
    if (!identity.valid) return;
    if (const std::string_view name = Cvar_TextOf("name"); name != identity.name.data()) {
        ExplainRevert(name);
        Cvar_Store("name", identity.name.data());
    }
    if (!B_SameText(Cvar_TextOf("country"), identity.country.data())) Cvar_Store("country", identity.country.data());
    mayExplainRevert = true;
}

}  // namespace

void CL_SteamIdentityFrame() {
    const bool changed = CL_RefreshSteamIdentity();
    // The cvars are set before the web interface is told to refresh its configuration.
    CL_ApplySteamPersona();
    if (!changed) return;

    CL_WebHost_InvalidateNativeConfig();
    if (identity.valid) {
        Com_DeveloperPrintf("Steam identity published: name \"%s\", country \"%s\".\n", identity.name.data(),
                            identity.country[0] ? identity.country.data() : "unavailable");
    }
}

void CL_KeepSteamIdentity() {
    const int now = Sys_ElapsedMilliseconds();
    // 0 means that no check was made yet. The wrapping difference keeps working when the clock
    // overflows: with a check due at 5000, 4200 gives -800 and only the known identity is applied.
    if (nextCheckTime != 0 && B_WrappingSub(now, nextCheckTime) < 0) return CL_ApplySteamPersona();
    nextCheckTime = B_WrappingAdd(now, kCheckIntervalMsec);
    CL_SteamIdentityFrame();
}

const char* CL_SteamPersonaName() { return identity.name.data(); }
