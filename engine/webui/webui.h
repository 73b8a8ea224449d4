#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "abi/net/address.h"
#include "abi/renderer/display.h"
#include "abi/renderer/handles.h"
#include "abi/steam/codes.h"

// The host of the HTML menus, as the client and the window see it. Main thread only.

// Life cycle.
void CL_WebHost_RegisterSteamEvents();
void CL_WebHost_AddCommands();
void CL_WebHost_RemoveCommands();
void CL_WebHost_MountWebPak();
void CL_WebHost_UnmountWebPak();
void CL_WebHost_BootstrapAwesomiumMenu();
void CL_WebHost_Shutdown();
void CL_WebHost_Frame();

// Showing the page.
/// True when the page takes over the menu.
bool CL_WebHost_ResumeBrowser();
void CL_WebHost_ForcePauseBrowser();
/// Whether the page runs and takes input.
bool CL_WebHost_BrowserInteractive();
bool CL_WebHost_SurfaceReady();
/// Whether the page can take events.
bool CL_WebHost_PageReady();
void CL_WebHost_CompositeSurface();
void CL_WebHost_SyncSurfaceSize();
void CL_WebHost_ForgetMenuMusic();
void CL_WebHost_SetWindowActive(bool active);
/// The system cursor that the page asks for, or null.
void* CL_WebHost_BrowserCursor();
/// Why the page is or is not available, for status texts.
const char* CL_WebHost_BackendPolicyLabel();

/// In pixels; zeros without a surface.
struct WebSurfaceSize {
    int width, height;
};
WebSurfaceSize CL_WebHost_SurfaceSize();

// Input.
/// True when the page was waiting for a key to bind, and took this one.
bool CL_WebHost_KeyCapture(int key, bool down);
bool CL_WebHost_KeyCaptureActive();
void CL_WebHost_ForwardKey(int key, bool down);
void CL_WebHost_ForwardChar(int codePoint);
void CL_WebHost_ForwardMouseButton(int key, bool down);
void CL_WebHost_ForwardMouseWheel(int step);
void CL_WebHost_ForwardMouseMove(int x, int y);
/// The pointer, in window pixels, while the page holds the key catcher.
void CL_WebHost_ForwardPointer(int x, int y);
void CL_WebHost_SetCursorPosition(int x, int y);
/// False until a position has been set.
bool CL_WebHost_GetCursorPosition(int& x, int& y);

// Events for the page.
void CL_WebHost_PublishEvent(const char* name, std::string_view json);
/// A notice of the client game: a type, and an info string of details.
void CL_WebHost_PostCommNotice(const char* type, const char* info);
void CL_WebHost_PublishGameStart(const char* serverAddress);
void CL_WebHost_PublishGameStartOnSnapshot();
void CL_WebHost_PublishGameEnd();
void CL_WebHost_PublishDemo(const char* path, const char* displayName);
void CL_WebHost_PostScreenshotEvent(const char* identifier, const char* fileName);
void CL_WebHost_PublishCvarChange(const char* name, const char* value, bool replicate);
void CL_WebHost_PublishBindChanged(const char* keyName, const char* binding);
/// Text that the console shows, held until the page can be shown it; any time, even before the host starts.
void CL_WebHost_FeedConsoleText(std::string_view text);
/// The players or the mute list have changed.
void CL_WebHost_InvalidateNativeState();
/// The settings have changed.
void CL_WebHost_InvalidateNativeConfig();
void CL_WebHost_InvalidateFactories();
void CL_WebHost_InvalidateMaps();

// The page's server browser.
void CL_WebHost_OnServerInfoPacket(const net_address_t& from, const char* info, int ping);
/// True when the page claims the answer: it then gets each player line, and the end.
bool CL_WebHost_OnServerStatusPacket(const net_address_t& from, const char* info);
void CL_WebHost_OnServerRulesText(const net_address_t& from, const char* line);
void CL_WebHost_OnServerStatusTimeout(const net_address_t& from);

// Pictures.
/// Registers a shader of the user interface, without mipmaps. The name may be the address of an avatar.
ShaderHandle CL_WebHost_ResourceBridgeRequest(const char* name);
/// 0 while the picture is not there.
ShaderHandle CL_WebHost_AvatarShader(uint64_t steamId, ZarnSteamAvatarSize size);
void CL_WebHost_AvatarFrame();
void CL_WebHost_ResetAvatarShaders();

// Steam.
void CL_WebHost_WorkshopDownloadProgress(uint64_t item, uint64_t& downloaded, uint64_t& total);
void CL_SteamP2P_Frame();
void CL_SteamVoice_StopAll();
/// Lets go of every push-to-talk key.
void CL_SteamVoice_ReleaseKeys();
void CL_SteamVoice_KeyUp(int key);

// What the host asks of the client, which defines these.

/// Registers a shader without mipmaps in the loaded renderer; 0 without a renderer that can.
ShaderHandle CL_RendererUnmippedShader(const char* name);
bool CL_RendererOffersUnmippedShaders();
/// Registers RGBA pixels as a shader in the started renderer; 0 without one that can.
ShaderHandle CL_RendererImageShader(const char* name, const uint8_t* pixels, int width, int height);
/// Whether the loaded renderer has started and can register pictures as shaders.
bool CL_RendererOffersImageShaders();
/// Has the loaded renderer refresh the advertisement cells, which it does through CL_AdvertBridge_FrameUpdate. False
/// when it has no such entry.
bool CL_RendererRefreshAdCells();
/// What the renderer last said of the display.
const GlConfig& CL_VideoConfig();
/// Whether the loaded renderer can draw the page's pixels.
bool CL_RendererHasWebImage();
/// Draws the page's pixels over the screen rectangle in white; with `changed` clear, the pixels last given stay.
void CL_RendererDrawWebImage(int x, int y, int width, int height, int columns, int rows, const uint8_t* pixels,
                             bool changed);
/// Whether the client has a connection from the open channel to the game itself.
bool CL_GameConnected();
/// Whether the client has no connection at all.
bool CL_Disconnected();
/// The address, with its port, of the server that the client is connected to (its channel's when none was set).
const char* CL_ServerAddressText();
/// Whether the client plays a demo back.
bool CL_PlayingDemo();
/// Whether the sound system has started.
bool CL_SoundStarted();
/// The first line of the system clipboard's text, cut to the buffer; empty when there is none.
void CL_ClipboardLine(char* dst, size_t size);
void CL_SetClipboardText(const char* text);
/// The client's main clock, in ms.
int CL_RealTime();
/// Whether the client plays in a game, which it does from the first snapshot of a level.
bool CL_InGame();
/// A configstring of the level being played; "" when it is unset.
const char* CL_GameStateText(int index);
/// The Steam account of the player's own slot in the game being played; 0 when none is known.
uint64_t CL_OwnSteamId();
/// Whether the player has muted the voice of the client in this slot.
bool CL_VoiceMuted(int clientNum);
/// Tells the client game that the client in a slot, or the local player, talks or has stopped.
void CL_ShowTalking(int clientNum, bool talking);
void CL_ShowLocalPlayerTalking(bool talking);

/// Where the button command that runs came from.
enum class ButtonCommandOrigin {
    kKey,    ///< The binding of `key`.
    kTyped,  ///< Typed, or run by a script.
    kStale,  ///< A key that has been released by force since.
};
struct ButtonCommandSource {
    ButtonCommandOrigin origin;
    int key;
};
ButtonCommandSource CL_ButtonCommandSource();
