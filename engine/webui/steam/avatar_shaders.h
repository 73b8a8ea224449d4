#pragma once

#include <cstdint>
#include <string_view>

#include "abi/steam/codes.h"

// Steam avatars as renderer shaders, cached for the renderer's session, and the addresses that name them.
// CL_WebHost_AvatarShader, CL_WebHost_AvatarFrame and CL_WebHost_ResetAvatarShaders are in webui.h.

/// "asset://steam/avatar/[small/|medium/|large/]<id>" or "steam://avatar/…"; without a size word, large.
bool CL_WebHost_ParseAvatarUrl(std::string_view text, uint64_t& steamId, ZarnSteamAvatarSize& size);
/// Forgets the cached shaders of one player, whose picture has changed.
void CL_WebHost_ForgetAvatarEntries(uint64_t steamId);
/// Makes the page's waiting requests for the player's avatars due at once.
void CL_WebHost_TouchAvatarUrls(uint64_t steamId);
