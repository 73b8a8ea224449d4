#pragma once

/// Compiles the set afresh from the cvars. False when the part that everything needs was rejected.
bool RB_BuildARBPrograms();
bool RB_ARBShadersAvailable();
/// Returns to the fixed functions. It costs nothing when they are in use already.
void RB_DisableARBPrograms();
