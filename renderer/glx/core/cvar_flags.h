#pragma once

#include "renderer/common/settings/cvar_row.h"

namespace cvar_row {

/// The flags of most GLx cvars.
constexpr CvarFlags kSavedForDevelopers = kSaved | kCvarDeveloper;

/// A developer's setting of the module: saved when changed, any value, applied where it is read.
constexpr CvarRow DeveloperCvar(CvarRecord** record, const char* name, const char* defaultText, const char* help) {
    return {record, name, defaultText, kSavedForDevelopers, kAny, 0, help};
}

}  // namespace cvar_row
