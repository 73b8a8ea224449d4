#pragma once

#include "renderer/common/settings/cvar_row.h"

namespace cvar_row {

/// The flags of most GLx cvars.
constexpr CvarFlags kSavedForDevelopers = kSaved | kCvarDeveloper;

/// A developer's setting of the module: saved when changed, applied where it is read.
constexpr CvarRow DeveloperRow(CvarRecord** record, const char* name, const char* defaultText, CvarBounds bounds,
                               const char* help) {
    return {record, name, defaultText, kSavedForDevelopers, bounds, 0, help};
}
/// One that takes any value.
constexpr CvarRow DeveloperCvar(CvarRecord** record, const char* name, const char* defaultText, const char* help) {
    return DeveloperRow(record, name, defaultText, kAny, help);
}
/// One that is 0 or 1.
constexpr CvarRow DeveloperSwitch(CvarRecord** record, const char* name, const char* defaultText, const char* help) {
    return DeveloperRow(record, name, defaultText, kSwitch, help);
}

}  // namespace cvar_row
