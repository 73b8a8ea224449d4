#pragma once

/// Picks two bots to breed and one to be replaced by their child. A negative ranking takes a bot out of the draw.
/// 0, with all three set to 0, when there are too many bots or too few.
int GeneticParentsAndChildSelection(int count, const float* rankings, int& firstParent, int& secondParent, int& child);
