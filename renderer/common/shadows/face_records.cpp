/*
 * Collects, while r_shadowCorrectness is non-zero, a description of the cube shadow faces that a
 * back end drew or kept, in the report held in the shared back end state. The first face to find
 * that report inactive fills in its view-wide part from the settings, the atlas and the depth
 * conventions. Later faces only append their own entry, so a setting changed in between does not
 * show in an active report.
 */
#include "renderer/common/shadows/face_records.h"

#include "base/math/scalar.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/shadow_keys.h"

namespace {

// Upper end of the recorded receiver bias: a setting of 100 is reported as 64, and one of -3 as 0.
constexpr float kMaxReceiverBias = 64;
constexpr float kNearPlane = 1;
constexpr int kHardFilterTaps = 1;

// Members not named here start zeroed, so the report begins unpublished and without faces. The
// requested filter is the raw setting, while the effective one is the hard filter with one tap
// whatever was requested.
ShadowCorrectnessReport StartedReport(const FaceRecordArgs& args) {
    const CasterBiases biases = R_LightCasterBiases();
    const ShadowDepthConventions& conventions = args.conventions;
    return {.active = true,
            .viewCount = backEnd.shadows.viewCount,
            .frameCount = backEnd.shadows.frameCount,
            .atlasWidth = args.atlas.width,
            .atlasHeight = args.atlas.height,
            .generation = args.generation,
            .tileSize = args.atlas.tileSize,
            .reversedDepth = conventions.reversedDepth,
            .zeroToOneDepth = conventions.zeroToOneDepth,
            .topLeftOrigin = conventions.topLeftOrigin,
            .flippedClip = conventions.flippedClip,
            .clearDepth = conventions.clearDepth,
            .receiverBias = B_ClampFloat(0, kMaxReceiverBias, r_dlightShadowBias->value),
            .casterDepthBias = biases.depth,
            .casterSlopeBias = biases.slope,
            .casterNormalBias = biases.normal,
            .requestedFilter = r_dlightShadowFilter->integer,
            .effectiveFilter = kShadowFilterHard,
            .taps = kHardFilterTaps};
}

}  // namespace

void RB_RecordDlightShadowFace(const FaceRecordArgs& args, bool cached, bool rendered, int surfaces) {
    if (!r_shadowCorrectness->integer) return;
    ShadowCorrectnessReport& report = backEnd.shadows.correctness;
    if (!report.active) report = StartedReport(args);
    const DlightShadowRecord* record = args.record;
    // Without a record the face is still reported, with an empty tile at 0, 0 and -1 for its
    // numbers.
    const PixelRect tile = record ? record->tiles[args.face] : PixelRect{};
    // A cached face gets -1 surfaces whatever count was passed, which tells it from a face drawn
    // with 0 casters.
    report.faces.push_back({.lightIndex = record ? record->lightIndex : -1,
                            .shadowNumber = record ? record->shadowNumber : -1,
                            .face = args.face,
                            .firstTile = record ? record->firstTile : -1,
                            .tileSize = record ? record->tileSize : 0,
                            .atlasX = tile.x,
                            .atlasY = tile.y,
                            .viewport = args.view.viewport,
                            .scissor = args.view.scissor,
                            .apiViewport = args.view.viewport,
                            .apiScissor = args.view.scissor,
                            .nearDistance = kNearPlane,
                            .farDistance = args.view.farDistance,
                            .cached = cached,
                            .rendered = rendered,
                            .surfaces = cached ? -1 : surfaces,
                            .projection = args.view.projection,
                            .modelView = args.view.world.modelView});
}
