#pragma once

#include "renderer/common/settings/cvar_row.h"

namespace cvar_row {

/// The flags of most GLx cvars.
constexpr CvarFlags kSavedForDevelopers = kSaved | kCvarDeveloper;

}  // namespace cvar_row
