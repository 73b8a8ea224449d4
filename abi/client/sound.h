#pragma once

#include <cstdint>

/// A registered sample. 0 is the default sample, and what a failed registration gives.
using SoundHandle = int32_t;

/// What a sound is to the entity that makes it.
enum SoundChannel : int32_t {
    kChannelAuto,  ///< Never cuts off another sound of the entity.
    kChannelOwner,
    kChannelWeapon,
    kChannelVoice,
    kChannelItem,
    kChannelBody,
    kChannelInterface,  ///< Menus, chat and other feedback without a place in the world.
    kChannelAnnouncer,
};
