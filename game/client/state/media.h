#pragma once

#include <array>

#include "abi/client/sound.h"
#include "abi/renderer/handles.h"

/// A shader that was registered without mipmaps.
using PictureHandle = ShaderHandle;

constexpr int kFootstepVariants = 4;
/// The entry of CGMedia::digits after the ten digits.
constexpr int kMinusDigit = 10;

/// The level's assets. A handle is 0 when its file is missing, or when the game type has no use for it.
struct CGMedia {
#define MEDIA_GROUP(group, gameTypes)
#define MEDIA(kind, name, path) kind##Handle name;
#define MEDIA_SERIES(kind, name, count, pattern) std::array<kind##Handle, count> name;
#include "game/client/state/media_list.inc"
#undef MEDIA_SERIES
#undef MEDIA
#undef MEDIA_GROUP

    std::array<ShaderHandle, kMinusDigit + 1> digits;
    SoundHandle youWinSound;
    SoundHandle youLoseSound;
};
