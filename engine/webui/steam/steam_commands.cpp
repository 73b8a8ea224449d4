/*
 * Checks the words typed at the console, hands the work to the Steam provider or to the page's
 * Steam functions, and prints the outcome or a usage line. Handlers keep no state between calls:
 * arguments are read afresh through Cmd_ArgText, and two constant tables turn words into avatar
 * sizes and overlay dialogs. Provider requests are only started here; their answers arrive later,
 * outside these handlers. The social overlay command reports its refusals to the page instead of
 * printing them.
 */
#include <string>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/client/identity/players.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/webui/bridge/native_requests.h"
#include "engine/webui/steam/steam_data.h"
#include "engine/webui/webui.h"

// The console's Steam commands: tests of the page's Steam data, and the social overlay for a player of the game.

namespace {

struct AvatarSizeWord {
    const char* word;
    ZarnSteamAvatarSize size;
};
// The avatar test picks its default row with kSteamAvatarLarge as the index, so the rows must stay
// in the order of the enum's values.
constexpr AvatarSizeWord kAvatarSizeWords[] = {
    {"small", kSteamAvatarSmall}, {"medium", kSteamAvatarMedium}, {"large", kSteamAvatarLarge}};

struct SocialOverlayVerb {
    const char* command;
    const char* dialog;
};
constexpr SocialOverlayVerb kSocialOverlayVerbs[] = {{"clientviewprofile", "steamid"},
                                                     {"clientfriendinvite", "friendadd"}};

constexpr int kDefaultUgcFilter = 1;
constexpr char kUserStatsUnavailable[] = "^3Steam user stats request is unavailable.\n";

// Null means an unknown word. A found entry points into the constant table, so callers may keep it
// without owning it.
const AvatarSizeWord* SizeWord(std::string_view word) {
    for (const AvatarSizeWord& entry : kAvatarSizeWords) {
        if (B_SameTextNoCase(word, entry.word)) return &entry;
    }
    return nullptr;
}

const char* OverlayDialog(std::string_view command) {
    for (const SocialOverlayVerb& verb : kSocialOverlayVerbs) {
        if (B_SameTextNoCase(command, verb.command)) return verb.dialog;
    }
    return nullptr;
}

}  // namespace

void CL_WebHost_SteamAvatarTest_f() {
    uint64_t steamId = 0;
    // With any count but three this falls back to the large row, even when the count is wrong; the
    // next test then rejects bad counts. A third word such as "tiny" gives null and so ends in the
    // usage line.
    const AvatarSizeWord* size = Cmd_CountArgs() == 3 ? SizeWord(Cmd_ArgText(2)) : &kAvatarSizeWords[kSteamAvatarLarge];
    if (Cmd_CountArgs() < 2 || Cmd_CountArgs() > 3 || !size || !CL_WebHost_ParseSteamId(Cmd_ArgText(1), steamId)) {
        return Com_ConsolePrintf("usage: steam_avatar_test <steamid64> [small|medium|large]\n");
    }
    const ShaderHandle shader = CL_WebHost_AvatarShader(steamId, size->size);
    const char* suffix = shader ? ""
                         : SteamProvider_HasCapabilities(ZARN_STEAM_CAP_AVATARS)
                             ? " (transfer queued or pending; repeat to read it)"
                             : " (Steam avatars unavailable)";
    Com_ConsolePrintf("Steam %s avatar shader for %llu: %d%s\n", size->word, static_cast<unsigned long long>(steamId),
                      shader, suffix);
}

void CL_WebHost_SteamFriendsTest_f() {
    // The 256 KiB buffer lives on the heap, and c_str() below prints only up to the first
    // terminator, not the zero filling behind it.
    std::string friends(kFriendListBytes, '\0');
    CL_WebHost_FriendListJson(friends.data(), friends.size());
    Com_ConsolePrintf("Steam friends snapshot: %s\n", friends.c_str());
}

void CL_WebHost_SteamUgcQueryTest_f() {
    if (Cmd_CountArgs() > 2) return Com_ConsolePrintf("usage: steam_ugc_query_test [filter]\n");
    const int filter = Cmd_CountArgs() == 2 ? B_TextToInt(Cmd_ArgText(1)) : kDefaultUgcFilter;
    if (CL_WebHost_ListSubscribedUgc(filter)) Com_ConsolePrintf("Steam UGC query requested with filter %d.\n", filter);
}

void CL_WebHost_StatsClear_f() {
    if (SteamProvider_ResetAllStats(true) == ZARN_STEAM_OK) {
        Com_ConsolePrintf("Steam client stats and achievements reset.\n");
    } else {
        Com_ConsolePrintf("^3Steam client stats reset is unavailable.\n");
    }
}

void CL_WebHost_SteamUserStatsTest_f() {
    constexpr char kUsage[] = "usage: steam_user_stats_test [steamid64]\n";
    if (Cmd_CountArgs() > 2) return Com_ConsolePrintf(kUsage);
    uint64_t steamId = 0;
    if (Cmd_CountArgs() == 2) {
        if (!CL_WebHost_ParseSteamId(Cmd_ArgText(1), steamId)) return Com_ConsolePrintf(kUsage);
    } else {
        ZarnSteamStatus status{};
        status.size = sizeof(status);
        if (!SteamProvider_GetStatus(&status)) return Com_ConsolePrintf(kUserStatsUnavailable);
        steamId = status.steamId;
    }
    // Pending is the success case here, since the statistics come later. A zero id, as from a
    // status without a user, skips the request and falls through to the unavailable message.
    if (steamId && SteamProvider_RequestClientUserStats(steamId) == ZARN_STEAM_PENDING) {
        return Com_ConsolePrintf("Steam user stats requested for %llu.\n", static_cast<unsigned long long>(steamId));
    }
    Com_ConsolePrintf(kUserStatsUnavailable);
}

void CL_WebHost_ClientOverlay_f() {
    // Word 0 is the command's own name, which lets one handler serve both verbs:
    // "clientfriendinvite 3" selects the "friendadd" dialog for client 3.
    const char* command = Cmd_ArgText(0);
    if (Cmd_CountArgs() < 2) {
        CL_WebHost_PublishUnsupported(command, "missing target client");
        return;
    }
    const char* dialog = OverlayDialog(command);
    if (!dialog) {
        CL_WebHost_PublishUnsupported(command, "unsupported social overlay verb");
        return;
    }
    const uint64_t steamId = CL_ClientSteamId(B_TextToInt(Cmd_ArgText(1)));
    if (!steamId) {
        CL_WebHost_PublishUnsupported(command, "target client has no Steam identity");
        return;
    }
    CL_WebHost_OverlayToUser(dialog, std::to_string(steamId).c_str());
}

void CL_WebHost_ConnectLobby_f() {
    // Without an argument the stored value stays as it was.
    if (Cmd_CountArgs() >= 2) Cvar_Store("lobby_autoconnect", Cmd_ArgText(1));
}
