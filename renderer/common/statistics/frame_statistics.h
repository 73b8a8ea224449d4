#pragma once

/// Prints what r_speeds and the debugging cvars ask for, and zeroes the frame's counters.
void R_ReportFrameStatistics();
/// The back end has drawn a view of the world: keeps `backEnd.shadows` for the report, if one is wanted.
void R_KeepShadowsForReport();
