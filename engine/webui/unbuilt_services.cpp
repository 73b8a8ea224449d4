#include "base/text/text.h"
#include "engine/webui/webui.h"

// The page's Steam pictures, Workshop progress and server browser are not built yet: user-interface shaders are
// registered as before, avatars are never there, and the page claims no server answer.

ShaderHandle CL_WebHost_ResourceBridgeRequest(const char* name) {
    const std::string_view text = B_TextOrEmpty(name);
    const bool isUrl = text.find("://") != std::string_view::npos;
    return text.empty() || isUrl ? 0 : CL_RendererUnmippedShader(name);
}

bool CL_WebHost_OnServerStatusPacket(const net_address_t&, const char*) { return false; }
ShaderHandle CL_WebHost_AvatarShader(uint64_t, ZarnSteamAvatarSize) { return 0; }
void CL_WebHost_WorkshopDownloadProgress(uint64_t, uint64_t& downloaded, uint64_t& total) { downloaded = total = 0; }
void CL_WebHost_OnServerInfoPacket(const net_address_t&, const char*, int) {}
void CL_WebHost_OnServerRulesText(const net_address_t&, const char*) {}
void CL_WebHost_OnServerStatusTimeout(const net_address_t&) {}
void CL_WebHost_AvatarFrame() {}
void CL_WebHost_ResetAvatarShaders() {}
