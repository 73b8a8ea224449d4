#pragma once

// maps/<name>.rcd keeps route caches from one run to the next. It fits exactly one area world.

/// False, and the caches stay empty, when the file is missing, damaged or made for another world.
bool AAS_LoadRouteCacheFile();
void AAS_SaveRouteCacheFile();
