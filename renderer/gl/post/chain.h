#pragma once

// The framebuffers that the scene is drawn into, and its way from them to the window.

void R_InitPostProcessing();
void R_ShutdownPostProcessing();
/// The level's images are about to go, while the chain may stay.
void R_ForgetPostImages();
/// Stops the chain if it runs, and starts it by the cvars.
void FBO_StartChain();
/// Tells GLx what the chain is: at each start, and when a renderer that kept its context starts again.
void R_NotePostFboState();
void R_UpdateRenderScale(bool verbose);
/// Framebuffers are asked for, and the driver can draw through them.
bool R_PostChainWanted();

bool RE_FramebufferChainActive();
/// These three are false without the chain.
bool R_MultisampleActive();
bool R_RenderScaleActive();
bool R_SupersampleActive();

/// Does nothing without the chain.
void FBO_BindScene();
void FBO_ResolveMultisample(bool depth);
/// Resolves the colours if the multisampled target is still the one that is drawn into.
void FBO_ResolvePendingMultisample();
/// Leaves the frame at the capture size bound for reading.
void FBO_ResolveSupersample();

void RB_PostProcessFrame();
/// Turns the frame so far into displayable colours, bound for reading. The next undoes the binding.
bool RB_PrepareCaptureOutput();
void RB_RestoreSceneTarget();
