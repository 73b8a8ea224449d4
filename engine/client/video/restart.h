#pragma once

#include "abi/renderer/renderer_api.h"

/// Reloads the renderer, and with it the sound's registrations, the user interface and the client game.
void CL_Vid_Restart(RendererShutdown depth);

void CL_Vid_Restart_f();
void CL_RendererSwitch_f();
void CL_Snd_Restart_f();
