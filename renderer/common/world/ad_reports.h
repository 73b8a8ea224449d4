#pragma once

/// While r_debugAds is set, prints the state of the cells once for each change of it or of the map.
void R_DebugAdsDump();
