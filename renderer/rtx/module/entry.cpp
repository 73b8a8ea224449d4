#include "renderer/common/capture/screenshot.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/scene/render_scene.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/world/world.h"
#include "renderer/rtx/draw/proxy_selection.h"
#include "renderer/rtx/module/spine_checks.h"
#include "renderer/rtx/raytrace/dispatch.h"
#include "renderer/vulkan/module/entry_table.h"

namespace {

constexpr RefExport EntryPoints() {
    RefExport table = vk_module_entry_points();
    table.RE_LoadWorldMap = rtx_load_world_map;
    table.RE_RemapShader = rtx_remap_shader;
    return table;
}

constexpr RefExport kEntryPoints = EntryPoints();

}  // namespace

ZARN_EXPORT const RefExport* GetRefAPI(int version, const RefImport* table) {
    // Every routine of the back end reports through the hooks, so they are in place before R_Init.
    vk_set_hooks(rtx_backend_hooks());
    // This module reads the map's side files strictly.
    R_SetStrictSideFiles(true);
    R_UseRayTracedWorldRules(true);
    R_UseRayTracedScreenshotCommand(true);
    R_ReportMissingShaderImages(true);
    // Each scene carries the surface-light proxies that the tracer lights with.
    R_SetSceneProxySelector(R_SelectSurfaceLightProxies);
    return R_AnswerRefAPI(version, *table, kEntryPoints);
}
