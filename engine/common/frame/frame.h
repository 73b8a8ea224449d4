#pragma once

/// Runs one frame and recovers from any error in it. With `unpaced`, it does not wait for the frame's time.
void Com_RunFrame(bool unpaced);

/// Hands out every waiting event and loopback packet.
void Com_EventLoop();

/// Milliseconds that parts of the last frame took, for "com_speeds". Their owners write them.
struct FrameTimings {
    int game;
    int rendererFrontEnd;
    int rendererBackEnd;
};
extern FrameTimings comFrameTimings;
