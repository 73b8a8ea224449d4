#pragma once

#include <memory>

#include "engine/sound/backend.h"

/// Starts the software mixer on the platform's audio device. Null when there is none.
std::unique_ptr<SoundBackend> S_LegacyInstall();
