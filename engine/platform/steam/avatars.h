#pragma once

#include <cstdint>

// Avatars are fetched on a worker thread, because Steam may block. Ask from the frame, and collect later.

/// A finished request. Only a status of ZARN_STEAM_OK comes with an image.
struct SteamAvatarImage {
    uint64_t steamId;
    uint32_t size;   ///< A ZarnSteamAvatarSize.
    int32_t status;  ///< ZARN_STEAM_PENDING means that Steam is still loading it: ask again later.
    uint32_t width;
    uint32_t height;
    const uint8_t* pixels;  ///< RGBA, valid until the next result is taken or the provider stops.
};

/// ZARN_STEAM_PENDING when the request is queued or already known; negative when it is refused.
int32_t SteamProvider_RequestAvatar(uint64_t steamId, uint32_t size);
/// Takes the oldest finished request. False when there is none.
bool SteamProvider_TakeAvatarResult(SteamAvatarImage* image);
