#pragma once

#include "tools/azbc/text/lexer.h"
#include "tools/azbc/zones/records.h"

namespace azbc {

/// Reads what follows the word "portal" and adds it to the zone.
void parsePortalBlock(AudioZoneLexer& lexer, ZoneRecord& zone);
/// Turns target names into indexes, and checks every index.
void resolvePortalTargets(std::span<ZoneRecord> zones);

}  // namespace azbc
