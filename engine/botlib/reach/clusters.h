#pragma once

/// Groups the areas into clusters joined by portals, unless the area file brought them. An area that the builder
/// cannot place keeps cluster 0, and routing leaves it out.
void AAS_BuildClusters();
