/*
 * Lets the rest of the back end use newer extension names even when the installed headers lack
 * them. Each guard tests the macro that alext.h defines for an extension, so the includes must
 * come first. These names only make the code compile; whether the runtime has an extension must
 * still be asked at run time.
 */
#pragma once

// The OpenAL headers, and the values of the extensions that are newer than some of them.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#ifndef ALC_SOFT_output_mode
constexpr ALCenum ALC_OUTPUT_MODE_SOFT = 0x19AC;
constexpr ALCenum ALC_ANY_SOFT = 0x19AD;
constexpr ALCenum ALC_STEREO_BASIC_SOFT = 0x19AE;
constexpr ALCenum ALC_STEREO_UHJ_SOFT = 0x19AF;
constexpr ALCenum ALC_STEREO_HRTF_SOFT = 0x19B2;
// The surround modes share their values with the older loopback channel formats.
constexpr ALCenum ALC_SURROUND_5_1_SOFT = ALC_5POINT1_SOFT;
constexpr ALCenum ALC_SURROUND_6_1_SOFT = ALC_6POINT1_SOFT;
constexpr ALCenum ALC_SURROUND_7_1_SOFT = ALC_7POINT1_SOFT;
#endif

#ifndef ALC_SOFT_system_events
constexpr ALCenum ALC_PLAYBACK_DEVICE_SOFT = 0x19D4;
constexpr ALCenum ALC_EVENT_TYPE_DEFAULT_DEVICE_CHANGED_SOFT = 0x19D6;
constexpr ALCenum ALC_EVENT_TYPE_DEVICE_ADDED_SOFT = 0x19D7;
constexpr ALCenum ALC_EVENT_TYPE_DEVICE_REMOVED_SOFT = 0x19D8;
constexpr ALCenum ALC_EVENT_SUPPORTED_SOFT = 0x19D9;
constexpr ALCenum ALC_EVENT_NOT_SUPPORTED_SOFT = 0x19DA;
using LPALCEVENTISSUPPORTEDSOFT = ALCenum (*)(ALCenum eventType, ALCenum deviceType);
#endif

#ifndef ALC_SOFT_reopen_device
using LPALCREOPENDEVICESOFT = ALCboolean (*)(ALCdevice* device, const ALCchar* name, const ALCint* attributes);
#endif

#ifndef AL_SOFT_UHJ
constexpr ALenum AL_FORMAT_UHJ2CHN16_SOFT = 0x19A3;
constexpr ALenum AL_FORMAT_UHJ3CHN16_SOFT = 0x19A6;
constexpr ALenum AL_FORMAT_UHJ4CHN16_SOFT = 0x19A9;
#endif

#ifndef AL_SOFT_direct_channels_remix
// Values for a source's direct channels setting, beyond plain off.
constexpr ALint AL_DROP_UNMATCHED_SOFT = 1;
constexpr ALint AL_REMIX_UNMATCHED_SOFT = 2;
#endif
