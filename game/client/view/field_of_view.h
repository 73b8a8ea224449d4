#pragma once

/// Sets the camera's two angles of view and the zoom's sensitivity. True when the camera is in a liquid.
bool CG_ComputeFieldOfView();
/// The horizontal angle that shows as much in height, on a screen of the shape that r_aspectRatio names, as `fov` does
/// on a 4:3 one.
float CG_FovForChosenAspect(float fov);
