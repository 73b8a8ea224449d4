#include "renderer/rtx/raytrace/scene_state.h"

#include "renderer/common/engine/services.h"
#include "renderer/rtx/raytrace/dispatch_state.h"
#include "renderer/rtx/raytrace/structure_rules.h"
#include "renderer/rtx/raytrace/temporal.h"
#include "renderer/rtx/raytrace/uploads.h"

vk_rt_scene_record vk_rt_scene = {.last_dynamic_build_frame = -1};

namespace {

void DestroyGeometry(vk_rt_geometry_buffers* geometry) {
    vk_rt_destroy_as(&geometry->blas);
    vk_rt_destroy_buffer(&geometry->vertices);
    vk_rt_destroy_buffer(&geometry->indices);
    vk_rt_destroy_buffer(&geometry->materials);
    *geometry = {};
}

const char* ReasonOf(const char* reason) { return reason && *reason ? reason : "unspecified"; }

}  // namespace

bool vk_rt_charge_build_budget(uint64_t needed, uint64_t* used, uint64_t budget, bool report) {
    if (rtx_charge_build_budget(needed, used, budget)) return true;
    ++vk_rt_scene.stats.throttled;
    if (report)
        services.Print(kPrintDeveloper, "RTX RT: build throttled (needed=%llu, used=%llu, budget=%llu)\n",
                       static_cast<unsigned long long>(needed), static_cast<unsigned long long>(*used),
                       static_cast<unsigned long long>(budget));
    return false;
}

void vk_rt_invalidate_state(const char* reason, bool report) {
    if (report) services.Print(kPrintDeveloper, "RTX RT: invalidating RT state (%s)\n", ReasonOf(reason));
    if (!vk_rt_wait_gpu(reason && *reason ? reason : "RT state invalidation")) return;

    vk_rt_scene_record& scene = vk_rt_scene;
    DestroyGeometry(&scene.world);
    DestroyGeometry(&scene.dynamic);
    vk_rt_destroy_as(&scene.tlas);
    vk_rt_destroy_buffer(&scene.instances);
    for (vk_rt_buffer& lights : scene.lights) vk_rt_destroy_buffer(&lights);

    const uint64_t invalidations = scene.invalidation_count + 1;
    const vk_rt_build_statistics kept = scene.stats;
    scene = {};
    scene.invalidation_count = invalidations;
    // The byte and skip totals run for the whole session; the triangle counts describe what is built.
    scene.stats = kept;
    scene.stats.world_triangles = scene.stats.dynamic_triangles = scene.stats.masked_triangles = 0;
    scene.tlas_dirty = true;
    scene.last_dynamic_build_frame = -1;

    // Nothing was traced over the new scene yet: its first dispatch reports the validation lines again.
    vk_rt_dispatch_state.dispatched = false;
    vk_rt_dispatch_state.validation_printed = false;

    vk_rt_reset_history(reason, report);
    vk_rt_temporal.history_index = 0;
    vk_rt_temporal.has_previous = false;
}
