#pragma once

#include "renderer/common/world/ad_cells.h"

/// Counts the samples of each rectangle that the depth buffer lets through, and collects the counts of the last run.
void RB_RunOcclusionQueries(const AdQueryList& records);
