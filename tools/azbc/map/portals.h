#pragma once

#include "tools/azbc/map/contacts.h"
#include "tools/azbc/zones/records.h"

namespace azbc {

/// Joins zones that touch by a portal in each direction, the widest openings first, while both have room for one.
void generatePortals(std::span<ZoneRecord> zones, const ContactMaps& contacts);

}  // namespace azbc
