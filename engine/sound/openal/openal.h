#pragma once

#include <memory>

#include "engine/sound/backend.h"

/// Loads an OpenAL runtime and opens its device. Null when that fails.
std::unique_ptr<SoundBackend> SndAL_Install();

// Console commands that work whichever back end runs.
void SndAL_ListDevices();
void SndAL_ListHrtfs();
void SndAL_PrintConfigHints();
void SndAL_RecoverDevice(bool force);
