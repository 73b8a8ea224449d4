#pragma once

#include <span>

#include "abi/common/cvar.h"

struct CvarBounds {
    CvarValidation kind = kValidateNone;
    const char* minimum = nullptr;
    const char* maximum = nullptr;
};

/// How one cvar is registered.
struct CvarRow {
    CvarRecord** record;
    const char* name;
    const char* defaultText;
    CvarFlags flags;
    CvarBounds bounds;
    unsigned options;
    const char* help;  ///< May be null.
};

/// The first two fields of a row, for a cvar whose pointer has its name.
#define ZARN_CVAR(name) &name, #name

/// The words that tables of rows are written in.
namespace cvar_row {

constexpr CvarFlags kSaved = kCvarArchiveIfChanged;
constexpr CvarFlags kSavedLatched = kSaved | kCvarLatched;

constexpr CvarBounds Integers(const char* minimum = nullptr, const char* maximum = nullptr) {
    return {kValidateInteger, minimum, maximum};
}
constexpr CvarBounds Floats(const char* minimum = nullptr, const char* maximum = nullptr) {
    return {kValidateFloat, minimum, maximum};
}
constexpr CvarBounds kAny;
constexpr CvarBounds kSwitch = Integers("0", "1");

/// The end of each frame looks for changes to it.
constexpr unsigned kWatched = 0x1;
/// It applies at once, even when another renderer has registered it as latched.
constexpr unsigned kNeverLatched = 0x2;
/// This module does not offer it: the engine never hears of it, and it reads as its default.
constexpr unsigned kWithheld = 0x4;
/// Registered only by a renderer start before the window exists: a start that keeps the window leaves it, and any
/// value latched for it, as they are.
constexpr unsigned kStartUpOnly = 0x8;

/// A switch for looking into the renderer: off by default, a cheat, and looked at again at the end of each frame.
constexpr CvarRow CheatSwitch(CvarRecord** record, const char* name, const char* help) {
    return {record, name, "0", kCvarCheat, kSwitch, kWatched, help};
}

/// The help of a cvar that the colour pipeline registers first, with its own description, which stands.
constexpr const char* kDescribedByPipeline = nullptr;

}  // namespace cvar_row

void R_RegisterCvars(std::span<const CvarRow> rows);
