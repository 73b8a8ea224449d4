#pragma once

// Decals on the world.

void CG_ResetMarkPool();
void CG_DrawMarkPolys();
