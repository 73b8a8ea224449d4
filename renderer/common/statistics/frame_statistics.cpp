/*
 * Prints the frame's debug lines that r_speeds and the debug cvars ask for, then clears the
 * counters for the next frame. R_KeepShadowsForReport copies the back end's shadow plan aside
 * while a report wants it; R_ReportFrameStatistics puts that copy back, prints from it and ends
 * with ZeroFrame. Both therefore work on the shared `backEnd.shadows` and `kept`, and the copy
 * must be made before the report of the same frame. The printing functions only read the plan, the
 * light tables and the counters, and several stay silent when they have nothing to show.
 */
#include "renderer/common/statistics/frame_statistics.h"

#include <algorithm>

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/common/world/visibility.h"

namespace {

constexpr float kTexelsPerMillion = 1000000;
// Bounds the receiver bias as printed; the plan's own value is left alone.
constexpr float kMaxReceiverBias = 64;

// The values of r_speeds, compared with the cvar's integer, so their order is what the user types:
// 4 is the lights report and 7 the back end's. An entry put in the middle would renumber those
// after it.
enum Speeds {
    kSpeedsOff,
    kSpeedsCounts,
    kSpeedsCulling,
    kSpeedsCluster,
    kSpeedsLights,
    kSpeedsFar,
    kSpeedsFlares,
    kSpeedsBackEnd
};

/// The copy of the last view of the world that asked for a report.
struct KeptShadows {
    // `plan` counts only while this is set. ZeroFrame lowers the flag and leaves the old plan in
    // place.
    bool held;
    ShadowPlan plan;
} kept;

// One set switch is enough to turn the report on, even with r_speeds at 0. ReadSwitches fills the
// members by position, so a change in their order must be made there as well.
struct DebugSwitches {
    bool dlightShadows, sun, spots, staticLights, proxies, correctness;

    bool Any() const { return dlightShadows || sun || spots || staticLights || proxies || correctness; }
};

DebugSwitches ReadSwitches() {
    return {r_dlightShadowDebug->integer != 0,      r_csmDebug->integer != 0,
            r_spotShadowDebug->integer != 0,        r_staticLightDebug->integer != 0,
            r_surfaceLightProxyDebug->integer != 0, r_shadowCorrectness->integer != 0};
}

struct FilterName {
    const char* name;
    int taps;
    int pad;
};

// The mode goes through R_ClampShadowFilter first, so a raw cvar value may be passed. The return
// after the switch gives a mode without a case the hard filter's values.
FilterName NameOf(int mode) {
    switch (R_ClampShadowFilter(mode)) {
        case kShadowFilterHard: return {"hard", 1, 0};
        case kShadowFilter2x2: return {"2x2", 4, 1};
        case kShadowFilterPoisson: return {"poisson4", 4, 1};
    }
    return {"hard", 1, 0};
}

// The filter reported for cube and spot maps alike. While r_shadowCorrectness is on, it is the
// hard one whatever r_dlightShadowFilter says.
int LightFilterMode() { return r_shadowCorrectness->integer ? kShadowFilterHard : r_dlightShadowFilter->integer; }

void PrintCounts() {
    const BackEndCounters& counters = backEnd.counters;
    // At least 1, so that a display without a size does not divide by zero. As a double it also
    // keeps the fraction of the last figure: 614400 overdrawn pixels at 640x480 print as 2.00.
    const double pixels = std::max(1, display.config.videoWidth * display.config.videoHeight);
    // Triangles are indexes divided by three, first as the geometry was batched and then summed
    // over all passes.
    R_Print("%i/%i shaders/surfs %i leafs %i verts %i/%i tris %.2f mtex %.2f dc\n", counters.batches, counters.surfaces,
            frontEnd.counters.leaves, counters.vertices, counters.indexes / 3, counters.indexesOfAllPasses / 3,
            R_FrameTextureTexels() / kTexelsPerMillion, counters.overdrawPixels / pixels);
}

void PrintCulling() {
    // The first element fixes the pair type that the braces of the second are converted to. Each
    // pair holds its own copy of the counters.
    for (const auto& [name, cull] :
         {std::pair{"patch", frontEnd.counters.patches}, {"md3", frontEnd.counters.models}}) {
        R_Print("(%s) %i sin %i sclip  %i sout %i bin %i bclip %i bout\n", name, cull.sphere[kCullInside],
                cull.sphere[kCullClipped], cull.sphere[kCullOutside], cull.box[kCullInside], cull.box[kCullClipped],
                cull.box[kCullOutside]);
    }
}

// Prints the one line or report that belongs to the mode. Mode 0 also gets here, when just a debug
// switch asked for the report, and falls to the default.
void PrintSpeeds(int speeds) {
    const BackEndCounters& counters = backEnd.counters;
    switch (speeds) {
        case kSpeedsCounts: return PrintCounts();
        case kSpeedsCulling: return PrintCulling();
        case kSpeedsCluster: return R_Print("viewcluster: %i\n", R_ViewCluster());
        case kSpeedsLights:
            // Quiet when the back end handled no dynamic light vertices. The shadow part of this
            // mode comes from PrintShadowLines and does not depend on this test.
            if (counters.dlightVertices) {
                R_Print("dlight srf:%i  culled:%i  verts:%i  tris:%i\n", frontEnd.counters.dlightSurfaces,
                        frontEnd.counters.dlightSurfacesCulled, counters.dlightVertices, counters.dlightIndexes / 3);
            }
            return;
        case kSpeedsFar: return R_Print("zFar: %.0f\n", static_cast<double>(backEnd.view.farDistance));
        case kSpeedsFlares:
            return R_Print("flare adds:%i tests:%i renders:%i\n", counters.flareAdds, counters.flareTests,
                           counters.flareRenders);
        case kSpeedsBackEnd: return Backend_PrintFrameReport();
        default: return;
    }
}

// The values of one contract line, in the order in which PrintContracts lists them by position.
// `filter` is the mode before clamping and `fill` is a percentage.
struct AtlasContract {
    const char* atlas;
    const char* allocation;
    bool active;
    int tileSize, width, height, records, fill;
    int filter;
};

// Gives the three atlases one common line format. The clamp, sampler and deterministic entries are
// fixed text, not read from the atlas or the back end. The pad is 0 for any mode of 0 or less and
// otherwise comes from the filter's entry in NameOf.
void PrintContract(const AtlasContract& contract) {
    const FilterName filter = NameOf(contract.filter);
    R_Print("shadow atlas contract backend:%s atlas:%s active:%i tile:%i size:%ix%i records:%i fill:%i%% filter:%s "
            "pad:%i clamp:%i sampler:clamp-edge allocation:%s deterministic:1\n",
            Backend_Name(), contract.atlas, contract.active, contract.tileSize, contract.width, contract.height,
            contract.records, contract.fill, filter.name, contract.filter <= 0 ? 0 : filter.pad, 1,
            contract.allocation);
}

/// The published size, else the planned one.
ShadowAtlasLayout SunAtlasSize(const SunShadowPlan& sun) {
    // A copy of the plan's layout, so whatever is not overwritten below keeps its planned value. A
    // published width of 0 means that nothing has been published.
    ShadowAtlasLayout size = sun.atlas;
    if (sun.published.width > 0) {
        size.width = sun.published.width;
        size.height = sun.published.height;
        size.tileSize = sun.published.tileSize;
    }
    return size;
}

// The share of the atlas covered by cascade tiles, in whole percent. Three tiles of 1024 in an
// atlas of 4096x1024 give 75. Without an area, a tile size or a cascade it is 0; otherwise it is
// held to 1..100, so a used atlas never shows as empty.
int SunFill(const SunShadowPlan& sun, const ShadowAtlasLayout& size) {
    const long long area = static_cast<long long>(size.width) * size.height;
    if (area == 0 || size.tileSize == 0 || sun.cascades.empty()) return 0;
    // Widened before multiplying: three tiles of 4096 times 100 come to about five thousand
    // million, more than a 32-bit int holds.
    const long long texels = static_cast<long long>(sun.cascades.size()) * size.tileSize * size.tileSize;
    return static_cast<int>(std::clamp(texels * 100 / area, 1LL, 100LL));
}

void PrintContracts(const ShadowPlan& plan) {
    const CubeShadowPlan& cubes = plan.cubes;
    const SpotShadowPlan& spots = plan.spots;
    const SunShadowPlan& sun = plan.sun;
    PrintContract({"point", "priority-dlight-index", cubes.published.ready, cubes.atlas.tileSize, cubes.atlas.width,
                   cubes.atlas.height, static_cast<int>(cubes.records.size()), cubes.FillPercent(), LightFilterMode()});
    PrintContract({"spot", "priority-source-index", spots.published.ready, spots.atlas.tileSize, spots.atlas.width,
                   spots.atlas.height, static_cast<int>(spots.records.size()), spots.FillPercent(), LightFilterMode()});
    const ShadowAtlasLayout size = SunAtlasSize(sun);
    // Correctness mode wins, then the filter that an active plan was made with. The cvar is used
    // only when there is no active sun plan to ask.
    const int sunFilter = r_shadowCorrectness->integer ? kShadowFilterHard
                          : sun.Active()               ? static_cast<int>(sun.filter)
                                                       : r_csmShadowFilter->integer;
    PrintContract({"csm", "cascade-index", sun.published.ready, size.tileSize, size.width, size.height,
                   static_cast<int>(sun.cascades.size()), SunFill(sun, size), sunFilter});
}

// Condenses the whole plan into one line: passes, published state, then the inputs and atlas of
// each kind of light. The arguments pair with the format by position, so the two must be changed
// together. The sun's size is the published one alone, without the fallback to the planned size
// that SunAtlasSize makes for the contract line.
void PrintShadowManager(const ShadowPlan& plan) {
    const CubeShadowPlan& cubes = plan.cubes;
    const SpotShadowPlan& spots = plan.spots;
    const SunShadowPlan& sun = plan.sun;
    // Turns a bit of the pass mask into 0 or 1, since the masked value itself could be any power
    // of two.
    const auto pass = [&](ShadowPassKind kind) { return (plan.passMask & kind) ? 1 : 0; };
    R_Print("shadow manager view:%i frame:%i noworld:%i sched:%i mask:%x p:%i s:%i ca:%i cr:%i pub p:%i s:%i c:%i "
            "inputs dlight:%i point:%i/%i cand:%i records:%i/%i atlas:%ix%i/%i fill:%i%% gen:%u spot:%i/%i src "
            "static:%i/%i surface:%i/%i atlas:%ix%i/%i fill:%i%% gen:%u csm:%i atlas:%ix%i gen:%u\n",
            plan.viewCount, plan.frameCount, plan.noWorld, static_cast<int>(plan.schedule.size()), plan.passMask,
            pass(kShadowPassCubes), pass(kShadowPassSpots), pass(kShadowPassSunCasters), pass(kShadowPassSunReceivers),
            cubes.published.ready, spots.published.ready, sun.published.ready, plan.lightCount, cubes.counters.scored,
            cubes.counters.considered, cubes.counters.scored, static_cast<int>(cubes.records.size()),
            cubes.atlas.lightCount, cubes.atlas.width, cubes.atlas.height, cubes.atlas.tileSize, cubes.FillPercent(),
            cubes.published.generation, static_cast<int>(spots.records.size()), spots.atlas.lightCount,
            spots.counters.planned[0], spots.counters.candidates[0], spots.counters.planned[1],
            spots.counters.candidates[1], spots.atlas.width, spots.atlas.height, spots.atlas.tileSize,
            spots.FillPercent(), spots.published.generation, static_cast<int>(sun.cascades.size()), sun.published.width,
            sun.published.height, sun.published.generation);
}

// Candidates and planned are read at index 1, the surface lights; PrintShadowManager prints index
// 0 next to them as static. Pairs joined by a dash are the least and greatest value seen. The
// atlas and its fill are those of the whole spot plan, whatever the source of the light.
void PrintSpotPlan(const SpotShadowPlan& spots) {
    const SpotShadowCounters& c = spots.counters;
    R_Print("surfacelight spot plan cand:%i plan:%i req:%i-%i foot:%i-%i caster:%i-%i planreq:%i-%i tile:%i-%i "
            "cone:%i-%i/%i-%i alloc:%i atlas:%ix%i/%i fill:%i%% reject weak:%i offview:%i budget:%i malformed:%i\n",
            c.candidates[1], c.planned[1], c.requestedSize.least, c.requestedSize.greatest, c.extent.least,
            c.extent.greatest, c.range.least, c.range.greatest, c.plannedRequestedSize.least,
            c.plannedRequestedSize.greatest, c.tileSize.least, c.tileSize.greatest, c.innerAngle.least,
            c.innerAngle.greatest, c.outerAngle.least, c.outerAngle.greatest, c.withTiles, spots.atlas.width,
            spots.atlas.height, spots.atlas.tileSize, spots.FillPercent(), c.weak, c.outOfView, c.overBudget,
            c.invalid);
}

void PrintStaticLights() {
    const StaticLightTable& table = staticLights;
    const MapLightCensus& census = table.census;
    const PromotionCounters& promotion = table.promotion;
    R_Print("static lights file:%s loaded:%i parsefail:%i count:%i point:%i spot:%i spatial:%i/%i promoted:%i "
            "shadow:%i skip disabled:%i pvs:%i budget:%i unsupported:%i invalid:%i overflow:%i\n",
            table.path[0] ? table.path : "<none>", table.fileFound && !table.parseFailed, table.parseFailed,
            static_cast<int>(table.lights.size()), census.points, census.spots, census.inCluster,
            census.outsideClusters, promotion.promoted, promotion.shadows, promotion.disabled, promotion.outOfView,
            promotion.overBudget, table.unsupported, census.invalid, census.overflow);
}

// Follows the surface light proxies from their sources to the lights built, then to those
// promoted, with a count for each reason to skip one. The caller asks for it only once the table
// is built.
void PrintProxies() {
    const SurfaceLightProxyTable& table = lightProxies;
    const MapLightCensus& census = table.census;
    const PromotionCounters& promotion = table.promotion;
    R_Print("surfacelight proxies sources:%i built:%i point:%i spot:%i subdiv:%i/%i spatial:%i/%i promoted:%i "
            "shadow:%i spotdefer:%i skip sky:%i invalid:%i disabled:%i pvs:%i budget:%i overflow:%i\n",
            table.sources, static_cast<int>(table.lights.size()), census.points, census.spots, table.subdividedSurfaces,
            table.cellProxies, census.inCluster, census.outsideClusters, promotion.promoted, promotion.shadows,
            promotion.spotShadowsDeferred, table.skippedSky, census.invalid, promotion.disabled, promotion.outOfView,
            promotion.overBudget, census.overflow);
}

void PrintDlightShadows(const CubeShadowPlan& cubes) {
    const ShadowPassCounters& pass = shadowCaches.counters;
    const CubeShadowCounters& c = cubes.counters;
    const int planned = static_cast<int>(cubes.records.size());
    // Prints nothing if no light was planned or considered and no pass drew one, so maps without
    // such lights do not fill the console. Passes count on their own because they are tallied
    // apart from the plan.
    if (!planned && !c.considered && !pass.dlightFaces && !pass.dlightLights) return;
    // Brought into range here because R_ShadowFilterParams is handed the same mode as NameOf, and
    // the cvar may hold any integer.
    const int mode = std::clamp(LightFilterMode(), 0, 2);
    const FilterName filter = NameOf(mode);
    const auto [first, second] = R_ShadowFilterParams(mode);
    R_Print("dlight shadows plan:%i/%i cand:%i atlas:%ix%i/%i fill:%i%% filter:%s taps:%i offsets:%.2f/%.2f render "
            "lights:%i faces:%i batches:%i draws:%i surfs:%i cpu:%ims skip disabled:%i linear:%i nosurf:%i "
            "invalid:%i overflow:%i budget:%i lowvalue:%i\n",
            planned, cubes.atlas.lightCount, c.scored, cubes.atlas.width, cubes.atlas.height, cubes.atlas.tileSize,
            cubes.FillPercent(), filter.name, filter.taps, static_cast<double>(first), static_cast<double>(second),
            pass.dlightLights, pass.dlightFaces, pass.dlightBatches, pass.dlightDraws, pass.dlightSurfaces,
            pass.dlightMilliseconds, c.disabled, c.linear, c.withoutReceivers, c.invalid, c.overflowed, c.overBudget,
            c.weak);
}

const char* Flag(bool set, const char* yes, const char* no) { return set ? yes : no; }

// The sixteen values come out in storage order. Light and face are repeated on the line, so that
// it can be matched to its face without its neighbours.
void PrintMatrix(const char* kind, const CorrectnessFace& face, const Matrix4& m) {
    R_Print("shadow correctness %s light:%i face:%i matrix:[%.6g %.6g %.6g %.6g %.6g %.6g %.6g %.6g %.6g %.6g %.6g "
            "%.6g %.6g %.6g %.6g %.6g]\n",
            kind, face.lightIndex, face.face, m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11],
            m[12], m[13], m[14], m[15]);
}

// Reports the conventions that the cube maps were drawn under, then three lines for each face: its
// rectangles, its projection and its model view. An inactive report gives a single line, since the
// other fields describe nothing then.
void PrintCorrectness(const ShadowCorrectnessReport& report) {
    if (!report.active) return R_Print("shadow correctness mode:1 backend:%s active:0\n", Backend_Name());
    const FilterName requested = NameOf(report.requestedFilter), effective = NameOf(report.effectiveFilter);
    R_Print("shadow correctness mode:1 backend:%s active:1 view:%i frame:%i atlas:%ix%i/%i pub:%i gen:%u depth:%s "
            "ndc:%s clear:%.1f compare:%s view-origin:lower-left api-origin:%s sample-origin:%s clip-y:%s bias "
            "receiver:%.2f caster-depth:%.2f caster-slope:%.2f caster-normal:%.2f filter requested:%s effective:%s "
            "taps:%i offsets:%.2f/%.2f faces:%i\n",
            Backend_Name(), report.viewCount, report.frameCount, report.atlasWidth, report.atlasHeight, report.tileSize,
            report.published, report.generation, Flag(report.reversedDepth, "reversed", "forward"),
            Flag(report.zeroToOneDepth, "0..1", "-1..1"), static_cast<double>(report.clearDepth),
            Flag(report.reversedDepth, "gequal", "lequal"), Flag(report.topLeftOrigin, "top-left", "lower-left"),
            Flag(report.topLeftOrigin, "top-left", "lower-left"), Flag(report.flippedClip, "flipped", "native"),
            static_cast<double>(report.receiverBias), static_cast<double>(report.casterDepthBias),
            static_cast<double>(report.casterSlopeBias), static_cast<double>(report.casterNormalBias), requested.name,
            effective.name, report.taps, static_cast<double>(report.filterOffsets[0]),
            static_cast<double>(report.filterOffsets[1]), static_cast<int>(report.faces.size()));
    // Each rectangle is shown twice, as the view holds it and as the graphics API was given it,
    // which makes a wrong turn of y visible.
    for (const CorrectnessFace& face : report.faces) {
        const auto rect = [](const PixelRect& r) { return std::array{r.x, r.y, r.width, r.height}; };
        const auto v = rect(face.viewport), s = rect(face.scissor), av = rect(face.apiViewport),
                   as = rect(face.apiScissor);
        // The slot is the light's first tile plus the face: base 12 and face 3 give slot 15.
        R_Print("shadow correctness face light:%i shadow:%i face:%i slot:%i base:%i atlas:%i,%i/%i viewport:%i,%i "
                "%ix%i scissor:%i,%i %ix%i api-viewport:%i,%i %ix%i api-scissor:%i,%i %ix%i z:%.2f..%.2f cached:%i "
                "rendered:%i surfs:%i\n",
                face.lightIndex, face.shadowNumber, face.face, face.firstTile + face.face, face.firstTile, face.atlasX,
                face.atlasY, face.tileSize, v[0], v[1], v[2], v[3], s[0], s[1], s[2], s[3], av[0], av[1], av[2], av[3],
                as[0], as[1], as[2], as[3], static_cast<double>(face.nearDistance),
                static_cast<double>(face.farDistance), face.cached, face.rendered, face.surfaces);
        PrintMatrix("projection", face, face.projection);
        PrintMatrix("model", face, face.modelView);
    }
}

// Gives the complete line for each reason, and null for kNone, which tells the caller to print
// nothing. The switch has no default, which lets a compiler warn about a reason added without a
// line; the last return covers values outside the enumeration.
const char* SunSkipLine(SunShadowSkip skip) {
    switch (skip) {
        case SunShadowSkip::kNoWorld: return "csm plan cascades:0 skip no-world\n";
        case SunShadowSkip::kNoSun: return "csm plan cascades:0 skip no-sky-sun\n";
        case SunShadowSkip::kRangeTooShort: return "csm plan cascades:0 skip projection\n";
        case SunShadowSkip::kNoAtlas: return "csm plan cascades:0 skip atlas\n";
        case SunShadowSkip::kZeroStrength: return "csm plan cascades:0 skip strength\n";
        case SunShadowSkip::kZeroCascades: return "csm plan cascades:0 skip zero-cascade\n";
        case SunShadowSkip::kDisabled: return "csm plan cascades:0 skip disabled\n";
        case SunShadowSkip::kNone: return nullptr;
    }
    return nullptr;
}

// The bounds are in the cascade's own axes, where x runs along the light, so this is the middle of
// the depth range.
float ForwardCenter(const SunCascade& cascade) { return (cascade.bounds.mins.x + cascade.bounds.maxs.x) / 2; }

void PrintCascade(const SunShadowPlan& sun, const ShadowAtlasLayout& size, size_t index) {
    const SunCascade& cascade = sun.cascades[index];
    // The cascades lie side by side in one row, as R_SetupSunCascadeView places them: index 2 with
    // tiles of 1024 starts at x 2048.
    const int x = static_cast<int>(index) * size.tileSize;
    const Bounds& box = cascade.bounds;
    // The view and api rectangles are given the same numbers. The depth direction, ndc range,
    // clear value, compare function and y directions are constants of this line, so a change to
    // how cascades are drawn has to be repeated here.
    R_Print("csm cascade backend:%s index:%i split:%.0f..%.0f atlas:%i,%i/%i view:%i,%i %ix%i api:%i,%i %ix%i "
            "sample-y:%s clip-y:%s depth:forward ndc:%s clear:1.0 compare:lequal bounds x:%.0f..%.0f y:%.0f..%.0f "
            "z:%.0f..%.0f origin:%.0f %.0f %.0f texel:%.2f\n",
            Backend_Name(), static_cast<int>(index), static_cast<double>(cascade.splitNear),
            static_cast<double>(cascade.splitFar), x, 0, size.tileSize, x, 0, size.tileSize, size.tileSize, x, 0,
            size.tileSize, size.tileSize, "lower-left", "native", "-1..1", static_cast<double>(box.mins.x),
            static_cast<double>(box.maxs.x), static_cast<double>(box.mins.y), static_cast<double>(box.maxs.y),
            static_cast<double>(box.mins.z), static_cast<double>(box.maxs.z), static_cast<double>(cascade.center.x),
            static_cast<double>(cascade.center.y), static_cast<double>(cascade.center.z),
            static_cast<double>(cascade.texelSize));
}

void PrintSunCascades(const SunShadowPlan& sun) {
    const ShadowPassCounters& pass = shadowCaches.counters;
    // Zero filled, because the line below always prints four values of each: with two cascades the
    // last two show as 0. This needs kMaxSunCascades to be at least 4.
    std::array<float, kMaxSunCascades> far{}, texel{}, center{};
    for (size_t i = 0; i < sun.cascades.size(); ++i) {
        far[i] = sun.cascades[i].splitFar;
        texel[i] = sun.cascades[i].texelSize;
        center[i] = ForwardCenter(sun.cascades[i]);
    }
    const int filterMode = r_shadowCorrectness->integer ? kShadowFilterHard : static_cast<int>(sun.filter);
    const auto d = [](float value) { return static_cast<double>(value); };
    R_Print("csm shadows sky:%s cascades:%i res:%i max:%i lambda:%.2f filter:%s strength:%.2f rbias:%.2f "
            "cbias:%.2f/%.2f/%.2f light-dir:%.2f %.2f %.2f to-sun:%.2f %.2f %.2f split far:%.0f %.0f %.0f %.0f "
            "texel:%.2f %.2f %.2f %.2f depth center:%.0f %.0f %.0f %.0f caster:%i cache h/m/u:%i/%i/%i cpu:%ims recv "
            "world:%i ent:%i\n",
            sun.shaderName[0] ? sun.shaderName : "<none>", static_cast<int>(sun.cascades.size()), sun.atlas.tileSize,
            static_cast<int>(sun.farDistance), d(sun.splitLambda), NameOf(filterMode).name, d(sun.strength),
            d(B_ClampFloat(0, kMaxReceiverBias, sun.receiverBias)), d(sun.casterDepthBias), d(sun.casterSlopeBias),
            d(sun.casterNormalBias), d(sun.lightDirection.x), d(sun.lightDirection.y), d(sun.lightDirection.z),
            d(sun.toSun.x), d(sun.toSun.y), d(sun.toSun.z), d(far[0]), d(far[1]), d(far[2]), d(far[3]), d(texel[0]),
            d(texel[1]), d(texel[2]), d(texel[3]), d(center[0]), d(center[1]), d(center[2]), d(center[3]),
            pass.sunCasters, pass.sun.hits, pass.sun.misses, pass.sun.uncacheable, pass.sunMilliseconds,
            pass.sunReceiversWorld, pass.sunReceiversEntities);
    // Taken once for all the cascades, so that each of their lines shows the same atlas as the
    // contract line.
    const ShadowAtlasLayout size = SunAtlasSize(sun);
    for (size_t i = 0; i < sun.cascades.size(); ++i) PrintCascade(sun, size, i);
}

void PrintSun(const SunShadowPlan& sun) {
    if (sun.Active()) return PrintSunCascades(sun);
    // The reason for having no cascades is given only when sun shadows are switched on and their
    // debug cvar is set. The lights mode of r_speeds alone prints nothing for an inactive sun.
    if (!(r_csmDebug->integer && r_csmShadows->integer)) return;
    if (const char* line = SunSkipLine(sun.skip)) R_Print("%s", line);
}

void PrintShadowLines(int speeds, const DebugSwitches& debug) {
    const ShadowPlan& plan = backEnd.shadows;
    const bool lightsSpeeds = speeds == kSpeedsLights;
    // The manager, contract and spot lines need a valid plan. The proxies switch does not open
    // this block by itself; it adds the spot plan when something else has opened it.
    if ((lightsSpeeds || debug.dlightShadows || debug.sun || debug.spots) && plan.valid) {
        PrintShadowManager(plan);
        PrintContracts(plan);
        if (lightsSpeeds || debug.spots || debug.proxies) PrintSpotPlan(plan.spots);
        if ((lightsSpeeds || debug.spots) && shadowCaches.counters.spot.Any()) {
            const ShadowPassCounters::CacheUse& spot = shadowCaches.counters.spot;
            R_Print("spot shadow atlas cache h/m/u:%i/%i/%i\n", spot.hits, spot.misses, spot.uncacheable);
        }
    }
    // A failed parse is enough to print the line, so that a broken file shows up and not just a
    // loaded one.
    if ((lightsSpeeds || debug.staticLights) && (staticLights.fileFound || staticLights.parseFailed)) {
        PrintStaticLights();
    }
    if ((lightsSpeeds || debug.proxies) && lightProxies.built) PrintProxies();
    // These three run without looking at `plan.valid`. Each has a test of its own for a plan with
    // nothing in it.
    if (lightsSpeeds || debug.dlightShadows) PrintDlightShadows(plan.cubes);
    if (debug.correctness) PrintCorrectness(plan.correctness);
    if (lightsSpeeds || debug.sun) PrintSun(plan.sun);
}

// Everything counted per frame goes back to its start, including the plan, so a frame that draws
// no world does not report the last one again. The light tables are left alone.
void ZeroFrame() {
    frontEnd.counters = {};
    backEnd.shadows = kNoShadowPlan;
    backEnd.counters = {};
    shadowCaches.counters = {};
    kept.held = false;
}

}  // namespace

void R_ReportFrameStatistics() {
    const DebugSwitches debug = ReadSwitches();
    const int speeds = r_speeds->integer;
    if (speeds != kSpeedsOff || debug.Any()) {
        // By now `backEnd.shadows` may belong to a later view than the one kept, so the copy goes
        // back before anything is printed.
        if (kept.held) backEnd.shadows = kept.plan;
        PrintSpeeds(speeds);
        PrintShadowLines(speeds, debug);
    }
    // Outside the condition on purpose of the counters: they must start from zero each frame even
    // when nothing is printed, or the first report after switching one on would show the sum of
    // many frames.
    ZeroFrame();
}

void R_KeepShadowsForReport() {
    // The other r_speeds modes print nothing from the plan unless a debug switch is set, so the
    // copy is saved for the cases that read it. The condition has to cover everything that
    // PrintShadowLines tests.
    if (r_speeds->integer != kSpeedsLights && !ReadSwitches().Any()) return;
    // A whole copy, so later changes to the back end's plan do not reach it. With several calls in
    // a frame the last one stands.
    kept = {true, backEnd.shadows};
}
