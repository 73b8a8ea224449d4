#pragma once

#include "abi/renderer/scene.h"

void CG_DrawFrame(int serverTime, StereoFrame stereo, bool demoPlayback);
/// Fills the frame's camera. True when it is in a liquid.
bool CG_ComputeViewSetup();

/// The commands "+zoom" and "-zoom".
void CG_ZoomDown();
void CG_ZoomUp();
/// Ends the zoom in the intermission, and on death when the player wants that.
void CG_CheckZoomOnDeath();
