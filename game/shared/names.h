#pragma once

#include <span>
#include <string_view>

/// "EV_JUMP" and so on; null for a number that is no event.
const char* BG_EventName(int event);
/// "MOD_ROCKET" and so on; null for a number that is no means of death.
const char* BG_MeansOfDeathName(int means);
/// "FFA", "DUEL" and so on, as maps and file names spell them; "ERR" for a number that is no game type.
const char* BG_GameTypeShortName(int type);

/// Copies a name without leading blanks, black colour codes, unprintable characters and long runs of blanks. When
/// nothing visible remains, `fallback` (unless null) takes its place.
void BG_CleanPlayerName(std::string_view input, std::span<char> output, const char* fallback);
