#include "renderer/rtx/draw/traced_view.h"

#include <array>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/scene/scene_entity.h"
#include "renderer/rtx/raytrace/dispatch.h"
#include "renderer/rtx/scene/extraction.h"
#include "renderer/rtx/scene/world_lights.h"
#include "renderer/rtx/settings/rt_setting.h"
#include "renderer/rtx/spine/frame_graph.h"
#include "renderer/vulkan/draw/effects.h"

namespace {

/// rtx_rt_require 1 turns a failed primary trace into an error rather than a raster frame.
constexpr int kRequireTrace = 1;

}  // namespace

bool rtx_view_is_traced() {
    if (vk_rt_view_wants_trace()) return true;
    vk_rt_note_declined_view();
    return false;
}

bool rtx_surface_is_traced(const DrawSurface& surface) {
    const SortKeyFields fields = R_UnpackSortKey(surface.key);
    return fields.entityNumber == kWorldEntityNumber && fields.fogIndex == 0 && fields.shader &&
           RB_ShaderIsSimpleOpaque(*fields.shader);
}

void rtx_trace_view() {
    // The raster reference lights the traced surfaces the raster way before the trace, for comparison; otherwise
    // raster lights stand in for the trace's only when it failed. Either way the rest of the view is lit later.
    const bool lit = RB_ViewHasLitSurfaces();
    const bool raster_reference = rtx_setting_on("rtx_rt_raster_reference");
    if (raster_reference && lit) RB_DynamicLightPass(vk_surface_subset::kTraced, false);

    RB_FrameGraphPass(kPassTrace);
    std::array<vk_rt_proxy_light, kMaxSelectedLightProxies> proxies;
    const auto& selected = backEnd.scene.selectedProxies;
    for (size_t i = 0; i < selected.size(); ++i) proxies[i] = vk_rt_proxy_light_from(selected[i]);
    if (vk_rt_dispatch(std::span(proxies).first(selected.size()))) return;
    if (rtx_setting_int("rtx_rt_require", 0) == kRequireTrace)
        R_Fatal("RTX RT: rtx_rt_require 1 primary-view dispatch or scene-color copy failed; refusing silent raster "
                "fallback");
    if (!raster_reference && lit) RB_DynamicLightPass(vk_surface_subset::kTraced, false);
}
