#pragma once

#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/scene/view.h"
#include "renderer/common/shadows/atlas_layout.h"
#include "renderer/common/shadows/shadow_plan.h"

// The cube faces that r_shadowCorrectness reports, as each back end drew or kept them.

/// How a back end's cube atlas stores depth and places its tiles.
struct ShadowDepthConventions {
    bool reversedDepth, zeroToOneDepth, topLeftOrigin, flippedClip;
    float clearDepth;
};

/// What r_shadowCorrectness records of one face.
struct FaceRecordArgs {
    const DynamicLight& light;
    const DlightShadowRecord* record;
    int face;
    const ShadowAtlasLayout& atlas;
    uint32_t generation;
    const ViewSetup& view;
    const ShadowDepthConventions& conventions;
};

/// Appends the face to the view's report, starting the report with the first face.
void RB_RecordDlightShadowFace(const FaceRecordArgs& args, bool cached, bool rendered, int surfaces);
