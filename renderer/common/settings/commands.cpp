/*
 * Hands the renderer's console commands and cvars to the engine, and takes the commands back.
 * Registering and removing walk one table through the same filter, so they cover the same commands
 * as long as the backend's answer stays the same in between.
 */
#include "renderer/common/backend.h"
#include "renderer/common/capture/screenshot.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/lights/test_lights.h"
#include "renderer/common/models/model.h"
#include "renderer/common/models/skin.h"
#include "renderer/common/settings/registration.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/world/ad_cells.h"

namespace {

struct ConsoleCommand {
    const char* name;
    void (*handler)();
    bool testLights = false;  ///< Offered only by a module with test lights.
};

// The screenshot names share one handler, which takes no arguments, so nothing here tells it which
// name was typed.
constexpr ConsoleCommand kCommands[] = {
    {"imagelist", R_ListImages},
    {"shaderlist", R_PrintShaderList},
    {"skinlist", R_ListSkins},
    {"modellist", R_PrintModelList},
    {"advertlist", R_AdvertList_f},
    {"screenshot", R_ScreenshotCommand},
    {"screenshotPNG", R_ScreenshotCommand},
    {"screenshotTGA", R_ScreenshotCommand},
    {"screenshotJPEG", R_ScreenshotCommand},
    {"screenshotBMP", R_ScreenshotCommand},
    {"gfxinfo", R_GfxInfoCommand},
    {"r_dlightTest", R_DlightTest_f, true},
    {"r_staticLightReload", R_StaticLightReload_f},
};

// Of the commands in the table, only r_dlightTest depends on the backend's answer.
bool Offered(const ConsoleCommand& command) { return !command.testLights || Backend_OffersTestLights(); }

}  // namespace

void R_RegisterCvarsAndCommands() {
    for (const ConsoleCommand& command : kCommands) {
        if (Offered(command)) services.Cmd_AddCommand(command.name, command.handler);
    }
    R_RegisterCommonCvars();
}

// Undoes the commands only; the cvars stay registered.
void R_RemoveCommands() {
    for (const ConsoleCommand& command : kCommands) {
        if (Offered(command)) services.RemoveCommand(command.name);
    }
}
