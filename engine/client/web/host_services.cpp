/*
 * Gives the web user interface its view of the client and passes on its drawing. The functions
 * read shared client state or forward to the renderer's table, in which the entries used here may
 * be null. These are tested before the call, and a missing one yields zero, false or no drawing.
 */
#include "engine/client/identity/players.h"
#include "engine/client/input/buttons.h"
#include "engine/client/modules/cgame.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/net/address.h"
#include "engine/webui/webui.h"

ShaderHandle CL_RendererUnmippedShader(const char* name) {
    // 0 stands for no shader here, so a caller that must tell a missing entry from a failed load
    // asks CL_RendererOffersUnmippedShaders.
    return clRenderer.RE_GetShaderHandleNoMips ? clRenderer.RE_GetShaderHandleNoMips(name) : 0;
}

bool CL_RendererOffersUnmippedShaders() { return clRenderer.RE_GetShaderHandleNoMips != nullptr; }

ShaderHandle CL_RendererImageShader(const char* name, const uint8_t* pixels, int width, int height) {
    return CL_RendererOffersImageShaders() ? clRenderer.RE_RegisterImageShader(name, pixels, width, height) : 0;
}

// Asks for a started renderer as well as the entry, so image registration gives 0 until then.
bool CL_RendererOffersImageShaders() { return clStatic.rendererStarted && clRenderer.RE_RegisterImageShader; }

// The result says whether the renderer has this service, not whether any cell changed.
bool CL_RendererRefreshAdCells() {
    if (!clRenderer.RE_RefreshAdCells) return false;
    clRenderer.RE_RefreshAdCells();
    return true;
}

const GlConfig& CL_VideoConfig() { return clVideo.config; }

bool CL_RendererHasWebImage() { return clRenderer.RE_UploadWebUIImage != nullptr; }

void CL_RendererDrawWebImage(int x, int y, int width, int height, int columns, int rows, const uint8_t* pixels,
                             bool changed) {
    if (!clRenderer.RE_UploadWebUIImage) return;
    // This entry is optional in its own right: without it the image is still drawn.
    if (clRenderer.RE_SetDrawColor) clRenderer.RE_SetDrawColor(nullptr);
    clRenderer.RE_UploadWebUIImage(x, y, width, height, columns, rows, pixels, changed);
}

// Relies on the order of the connection states. One beyond CONN_ACTIVE does not count as connected
// to a game.
bool CL_GameConnected() { return clStatic.state >= CONN_CONNECTED && clStatic.state <= CONN_ACTIVE; }

bool CL_Disconnected() { return clStatic.state <= CONN_DISCONNECTED; }

const char* CL_ServerAddressText() {
    const net_address_t& server = clConnection.serverAddress;
    // Falls back to the channel's remote address while no server address is set.
    return NET_AddressTextWithPort(server.type != kAddressNone ? server : clConnection.channel.remoteAddress);
}

bool CL_PlayingDemo() { return clConnection.demo.playing; }

bool CL_SoundStarted() { return clStatic.soundStarted; }

int CL_RealTime() { return clStatic.realTime; }

bool CL_InGame() { return clStatic.state == CONN_ACTIVE; }

const char* CL_GameStateText(int index) { return CL_ConfigstringText(index); }

// 0 means that there is no id yet, as the client number is used only once the game is active.
uint64_t CL_OwnSteamId() { return CL_InGame() ? CL_ClientSteamId(clConnection.clientNum) : 0; }

bool CL_VoiceMuted(int clientNum) { return CL_IsClientMuted(clientNum); }

void CL_ShowTalking(int clientNum, bool talking) { CL_CGamePlayerQuery(clientNum, talking); }

void CL_ShowLocalPlayerTalking(bool talking) { CL_CGameLocalPlayerQuery(talking); }

// Two reserved key values mark a command that was typed and one that is stale; any other value is
// a real key. The value is handed back in all three cases.
ButtonCommandSource CL_ButtonCommandSource() {
    const int key = CL_KeyForCurrentButtonCommand();
    if (key == kUntaggedCommand) return {ButtonCommandOrigin::kTyped, key};
    if (key == kStaleCommand) return {ButtonCommandOrigin::kStale, key};
    return {ButtonCommandOrigin::kKey, key};
}
