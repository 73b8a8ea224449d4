#pragma once

#include "tools/azbc/zones/records.h"

namespace azbc {

/// The zones of an ".audiozones" text, in the order in which they are written.
std::vector<ZoneRecord> parseAudioZonesText(std::string_view source);

}  // namespace azbc
