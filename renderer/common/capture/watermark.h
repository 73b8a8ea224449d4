#pragma once

struct Picture;

/// Blends the image that r_screenshotWatermark names, if any, over the picture.
void R_StampScreenshotWatermark(Picture& picture);
