#pragma once

#include "abi/bot/area_file.h"

/// The AasTravelFlag bits that a traveller needs to use a link of this stored travel type.
int AAS_TravelFlagOfType(int travelType);
/// The bits that a traveller needs to enter an area that exists.
int AAS_AreaTravelFlagsOf(int area);
/// The bits that a traveller needs to use the link and enter the area beyond it.
inline int AAS_TravelFlagsOfLink(const AasReachability& link) {
    return AAS_TravelFlagOfType(link.travelType) | AAS_AreaTravelFlagsOf(link.area);
}

/// A traveller's flags for one journey: whoever starts or ends in a forbidden area may pass through others.
int AAS_TravelFlagsBetween(int area, int goalArea, int travelFlags);
