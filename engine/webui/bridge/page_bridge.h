#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The engine's side of the page: the readiness tests that guard every script, the scripts that call the page's
// setters, the bridge script with its injection, and the delivery of native data each frame. Every back-end call
// here reports its outcome as the last WebUI error.

// Readiness. Each asks the back end afresh.
bool CL_WebHost_ViewAlive();
bool CL_WebHost_ViewStarted();
/// `cl_webuiEnable` is on and the back end is usable.
bool CL_WebHost_BackendAvailable();
/// The page is shown and has a surface to draw.
bool CL_WebHost_PageInteractive();
// CL_WebHost_SurfaceReady, CL_WebHost_PageReady and CL_WebHost_BrowserInteractive are in webui.h.

// Calls of the page's functions. False when the guard fails or the page answers false.
bool CL_WebHost_CallPageWithArray(const char* name, std::string_view items);
/// The same without arguments.
bool CL_WebHost_CallPage(const char* name);
/// Gives the page the configuration snapshot; false when it could not.
bool CL_WebHost_SendNativeConfig(std::string_view snapshot);
bool CL_WebHost_DeliverChunkedArray(const char* begin, const char* add, const char* commit, std::string_view arrayText);
bool CL_WebHost_DeliverFactories(std::string_view objectText);
void CL_WebHost_DeliverMaps(std::string_view arrayText);
void CL_WebHost_SendNativeCvar(const char* name, const char* value);
void CL_WebHost_SendFileExists(const char* path, bool exists);
void CL_WebHost_SendClipboardText(const char* text);
void CL_WebHost_SendCursorPosition(int x, int y);
void CL_WebHost_SendDemoList(std::string_view arrayText);
bool CL_WebHost_SendFriendList(std::string_view arrayText);
void CL_WebHost_SendUgcList(std::string_view arrayText);
/// Whether the retail pack is mounted and a game runs; sent when either changed.
void CL_WebHost_SendNativeState();

// The bridge script.
/// Null when it cannot be allocated.
std::unique_ptr<char[]> CL_WebHost_ComposeBridgeScript(std::string_view configJson, std::string_view factoriesJson,
                                                       std::string_view friendsJson);
void CL_WebHost_FillBridgeScript(char* dst, size_t size, std::string_view configJson, std::string_view factoriesJson,
                                 std::string_view friendsJson);
bool CL_WebHost_InjectBridge(bool retryOnly);
bool CL_WebHost_InjectSettingsScript();
void CL_WebHost_SyncNativeData(bool force);

/// The pieces of a list text between its brackets or braces, split at the commas of its top level. False for a text of
/// the wrong shape: unbalanced, with an open string, or not enclosed in `open` and `close`.
bool CL_WebHost_SplitTopLevel(std::string_view text, char open, char close, std::vector<std::string_view>& pieces);
