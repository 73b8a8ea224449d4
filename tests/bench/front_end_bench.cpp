/*
 * Times the renderer's front end on generated maps, with and without dynamic lights, and reports
 * the average number of surfaces beside the time.
 */
#include <benchmark/benchmark.h>

#include <algorithm>

#include "base/math/angles.h"
#include "tests/support/renderer_scene/scene_rig.h"
#include "tools/datagen/map/maps.h"
#include "tools/datagen/pipeline/generators.h"

namespace {

// The maps are generated once, on the first call, and stay alive in the static, so the returned
// reference remains valid. The name must be that of a generated map, because the search result is
// used directly.
const BspFile& SampleMap(const std::string& name) {
    static const datagen::Build build = [] {
        datagen::Build made = {.sources = datagen::FileSet::FromFolder(ZARN_DATA_DIR)};
        datagen::RunGenerators(made);
        return made;
    }();
    return (*std::ranges::find(build.maps, name, &datagen::CompiledMap::name))->file;
}

/// Gathering, lighting, planning shadows for and sorting the world, as the camera turns in the middle of a map.
void GatherView(benchmark::State& state, const char* map) {
    SceneRig rig;
    rig.LoadMap(SampleMap(map));
    const Vec3 eye = world->models.front().bounds.Center();
    float yaw = 0;
    double surfaces = 0;
    for (auto _ : state) {
        rig.NextFrame();
        // The lights stand 45 degrees apart in yaw, so eight of them close the circle around the
        // eye.
        for (int i = 0; i < state.range(); ++i)
            RE_AddDynamicLight(eye + B_AnglesToForward({30, 45.0f * i, 0}) * 400, 600, 1, 1, 1);
        // Turning 7 degrees per iteration spreads the timing over many views instead of one.
        surfaces += rig.Render(CameraAt(eye, {10, yaw += 7, 0})).surfaces.size();
    }
    // The sum is divided by the iterations: views of 100, 110 and 120 surfaces report 110.
    state.counters["surfaces"] = {surfaces, benchmark::Counter::kAvgIterations};
}

BENCHMARK_CAPTURE(GatherView, atrium, "atrium")->ArgName("lights")->Arg(0)->Arg(8);
BENCHMARK_CAPTURE(GatherView, bastion, "bastion")->ArgName("lights")->Arg(8);
BENCHMARK_CAPTURE(GatherView, proving, "proving")->ArgName("lights")->Arg(8);

}  // namespace
