/*
 * Hands the shared backend this module's settings: its main rows, those its hooks add and, only
 * while display.config.videoWidth is zero, the start-up rows; then adds vkinfo, which RE_Shutdown
 * removes by name.
 */
#include "renderer/vulkan/module/settings.h"
#include "renderer/common/backend.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvar_row.h"
#include "renderer/vulkan/module/diagnostics.h"
#include "renderer/vulkan/module/hooks.h"

std::span<const CvarRow> Backend_ChangedCvars() { return vk_hooks().changed_settings(); }
bool Backend_OffersTestLights() { return vk_hooks().offers_test_lights; }

void Backend_RegisterSettings() {
    R_RegisterCvars(vk_settings_rows());
    vk_hooks().register_settings();
    if (!display.config.videoWidth) R_RegisterCvars(vk_start_up_rows());
    services.Cmd_AddCommand("vkinfo", vk_hooks().vk_info);
}
