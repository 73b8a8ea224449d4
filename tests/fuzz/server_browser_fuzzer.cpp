// What reaches the page's server browser from outside: the page's requests for one server's details and for a
// favourite, and a server's status answer with its info string and player lines; and the addresses of avatars that
// the page asks for. The input is split at its first two zero bytes into the request, the info string and the lines.

#include <string>
#include <string_view>

#include "engine/common/net/address.h"
#include "engine/webui/browser/server_browser.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/steam/avatar_shaders.h"
#include "engine/webui/webui.h"
#include "tests/support/client/test_client.h"

namespace {

std::string_view TakePart(std::string_view& rest) {
    const size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TestClient client;
    CL_WebHost_ResetState();
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view request = TakePart(rest);
    const std::string info(TakePart(rest));
    const std::string lines(rest);

    uint64_t steamId = 0;
    ZarnSteamAvatarSize avatarSize = kSteamAvatarLarge;
    CL_WebHost_ParseAvatarUrl(request, steamId, avatarSize);
    CL_WebHost_SetFavoriteServer(request);
    CL_WebHost_QueryServerDetails(request);

    const net_address_t server = CL_WebHost_State().details.address;
    if (CL_WebHost_OnServerStatusPacket(server, info.c_str())) {
        std::string_view remaining = lines;
        while (!remaining.empty()) {
            const size_t end = remaining.find('\n');
            const std::string line(remaining.substr(0, end));
            CL_WebHost_OnServerRulesText(server, line.c_str());
            remaining = end == std::string_view::npos ? std::string_view{} : remaining.substr(end + 1);
        }
        CL_WebHost_OnServerStatusTimeout(server);
    }
    CL_WebHost_OnServerInfoPacket(server, info.c_str(), static_cast<int>(size));
    return 0;
}
