#pragma once

#include "base/bytes/byte_reader.h"

// The internet list and the favourites, kept in a file between runs.

void CL_LoadServerCache();
void CL_SaveServerCache();

/// Replaces the two lists by those of a cache file. A damaged one leaves them empty.
void CL_ParseServerCache(ByteSpan file);
