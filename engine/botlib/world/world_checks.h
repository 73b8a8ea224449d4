#pragma once

#include "engine/botlib/world/world.h"

/// Checks every number by which one table of a file points into another, and makes each empty range start at 0.
/// Returns the name of the first table that is damaged, or null.
const char* AAS_CheckWorld(AasWorld& world);
