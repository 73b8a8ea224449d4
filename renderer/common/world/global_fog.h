#pragma once

#include <span>
#include <string_view>

#include "base/math/vec3.h"

enum class GlobalFogMode { kExp, kExp2, kLinear };

/// Fog over the whole of a map, from its side file. It is only ever drawn, and hides nothing from the game.
struct GlobalFogSettings {
    bool loaded = false;
    GlobalFogMode mode = GlobalFogMode::kExp2;
    Vec3 color{};
    float density = 0;
    float start = 0;
    float end = 0;
    float opacity = 1;
    bool coversSky = true;
};

/// False, with the defaults in `settings` and the reason in `error`, when the text is not valid.
bool R_ParseGlobalFog(GlobalFogSettings& settings, std::string_view text, std::span<char> error);
/// The defaults when r_globalFog is off or the map has no valid file.
GlobalFogSettings R_LoadGlobalFog(const char* mapBaseName);
