#pragma once

/// Prepares the texture coordinates of a layer of clouds at this height.
void R_BuildSkyDomeCoords(float cloudHeight);
