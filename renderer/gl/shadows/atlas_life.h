#pragma once

// The shadow atlases come and go with the chain of framebuffers. Each is made only if its cvars ask for it.

bool R_CreateDlightShadowAtlas();
bool R_CreateSpotShadowAtlas();
bool R_CreateSunShadowAtlas();
/// All three. A sun atlas that could not be made may be tried again afterwards.
void R_DeleteShadowAtlases();
