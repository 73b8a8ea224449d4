#pragma once

#include <span>

#include "abi/renderer/scene.h"
#include "base/math/color.h"

// What is to be drawn is queued as render commands, which the back end executes when the frame ends.

struct DrawSurface;
struct OcclusionQueryRecord;
struct ScreenQuad;
struct Shader;

void R_ClearCommandList();
/// Has the back end execute what is queued now, without ending the frame.
void R_FlushRenderCommands();

/// Queues the front end's current view with copies of its scene, its set-up and its shadow plan.
void R_QueueDrawView(std::span<const DrawSurface> surfaces);
void R_QueueOcclusionQueries(std::span<const OcclusionQueryRecord> records);

// RefExport describes these.
void RE_BeginFrame(StereoFrame eye);
void RE_FinishFrame(int* frontEndMilliseconds, int* backEndMilliseconds);
void RE_SetDrawColor(const float* color);
void RE_DrawStretchedPic(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                         ShaderHandle shader);
/// As RE_DrawStretchedPic, for a caller that draws many pictures with one shader and looks it up once for all.
void R_QueueStretchedPic(const Shader& shader, const ScreenQuad& quad);
void RE_FinishBloom();
void RE_SetMenuBlur(float amount);
void RE_SkipBackEndThisFrame();

/// What the screen is cleared to: r_fastSkyColor in place of the sky, else black.
Color R_ClearColor();
