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
};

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
    {"r_dlightTest", R_DlightTest_f},
    {"r_staticLightReload", R_StaticLightReload_f},
};

}  // namespace

void R_RegisterCvarsAndCommands() {
    for (const auto& [name, handler] : kCommands) services.Cmd_AddCommand(name, handler);
    R_RegisterCommonCvars();
}

void R_RemoveCommands() {
    for (const ConsoleCommand& command : kCommands) services.RemoveCommand(command.name);
}
