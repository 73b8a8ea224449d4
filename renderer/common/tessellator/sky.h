#pragma once

// The surfaces of a sky are not drawn. They only tell which parts of a box around the eye can be seen.

struct Shader;

/// Prepares the texture coordinates of a layer of clouds at this height.
void R_BuildSkyDomeCoords(float cloudHeight);

/// Draws the batch's sky: its outer box, and then its clouds through `drawStages`.
void RB_DrawSkyBatch(void (*drawStages)());
/// Only in a view whose sky was drawn. `scale` is its half size over its distance.
void RB_DrawSunSprite(float scale, const Shader& shader);
