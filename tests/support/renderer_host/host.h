#pragma once

#include <string>
#include <vector>

#include "abi/renderer/renderer_api.h"

/// What the parts of the program share.
struct Host {
    const RefExport* renderer = nullptr;
    GlConfig config{};
    int time = 1000;  ///< Of scenes and of the engine's clock alike, so that every run draws the same.
    /// The next frame that is presented goes into this file too.
    std::string shotPath;
};
inline Host host;

/// The engine's services, on the real common core and a window of the program's own.
const RefImport& Host_Imports();
void Host_RegisterWindowCvars();
/// After the renderer's frame: writes the picture asked for, when the renderer presents the window by itself.
void Host_FrameFinished();

struct SDL_Window;
/// What the X server shows in the window: RGB rows, the top one first.
std::vector<char> Host_ReadPresentedWindow(SDL_Window* window, int width, int height);

/// Adds the commands that describe a frame.
void Host_AddSceneCommands();
/// Hands the renderer all that they have described.
void Host_SubmitScene(StereoFrame eye);
