#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "abi/steam/codes.h"
#include "abi/steam/records.h"
#include "engine/webui/backend/backend.h"

// Steam for the page: friends, lobbies, statistics and the Workshop as JSON documents, and the avatar pictures that
// the back end's "steam" source serves. All through the platform's guarded provider calls.

/// Where a player's community profile lives; the SteamID follows.
inline constexpr char kSteamProfileBase[] = "https://steamcommunity.com/profiles/";
/// The page's addresses of a player's avatar; the SteamID follows.
inline constexpr char kAvatarLarge[] = "asset://steam/avatar/large/";
inline constexpr char kAvatarSmall[] = "asset://steam/avatar/small/";
/// The friend list's buffer.
inline constexpr size_t kFriendListBytes = 262144;

/// A JSON array: the player's Steam friends, else the players of the current game.
void CL_WebHost_FriendListJson(char* dst, size_t size);
/// The same in a buffer of kFriendListBytes of its own; null when the buffer cannot be had.
std::unique_ptr<char[]> CL_WebHost_BuildFriendList();
bool CL_WebHost_AppendFriendJson(char* dst, size_t size, const ZarnSteamFriend& record, bool* first);
const char* CL_WebHost_PersonaStateText(int state);
void CL_WebHost_PublishLobbyEnter(uint64_t lobbyId);
void CL_WebHost_PublishUserStats(const ZarnSteamEvent& event);
bool CL_WebHost_PublishUgcResults();
bool CL_WebHost_ListSubscribedUgc(int filter);
/// The local user's, from the provider's status.
bool CL_WebHost_LocalSteamId(uint64_t& out);

/// The avatar provider of the back end's start: a PNG of the avatar at `path`, else the file of the web packs.
bool CL_WebHost_ReadSteamResource(void* user, const char* path, uint32_t length, zarn::webui::WebAvatarPayload* answer);
void CL_WebHost_FreeResourceBuffer(void* user, const zarn::webui::WebAvatarPayload* answer);
bool CL_WebHost_EncodeAvatarPng(std::string_view path, zarn::webui::WebAvatarPayload& png);

// The Steam commands of the console.
void CL_WebHost_SteamAvatarTest_f();
void CL_WebHost_SteamFriendsTest_f();
void CL_WebHost_SteamUgcQueryTest_f();
void CL_WebHost_StatsClear_f();
void CL_WebHost_SteamUserStatsTest_f();
void CL_WebHost_ClientOverlay_f();
void CL_WebHost_ConnectLobby_f();
