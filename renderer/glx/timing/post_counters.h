#pragma once

// What the post-processing passes did, for the reports.

void GLX_CountPostBlit();
void GLX_CountPostBind();
void GLX_CountPostClear();
void GLX_CountPostFullscreenPass();
