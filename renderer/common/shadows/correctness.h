#pragma once

#include <array>

#include "base/fixed_vector.h"
#include "renderer/common/math/matrix4.h"
#include "renderer/common/math/rectangle.h"

// What r_shadowCorrectness records of a view's cube faces, so that the conventions of the back end can be checked
// from its report: where each face lies, how it was set up and whether it was drawn.

constexpr int kMaxRecordedFaces = 6;

struct CorrectnessFace {
    int lightIndex;  ///< -1 for a light that the plan gave no record.
    int shadowNumber;
    int face;
    int firstTile;
    int tileSize;
    int atlasX, atlasY;  ///< From the top left.
    PixelRect viewport, scissor;
    PixelRect apiViewport, apiScissor;  ///< As the interface was given them.
    float nearDistance, farDistance;
    bool cached;
    bool rendered;
    int surfaces;  ///< -1 for a face that was kept.
    Matrix4 projection;
    Matrix4 modelView;
};

struct ShadowCorrectnessReport {
    bool active;
    int viewCount, frameCount;
    int atlasWidth, atlasHeight;
    uint32_t generation;
    int tileSize;
    // The conventions: all false here, for forward depth in -1..1 from the lower left, not flipped.
    bool reversedDepth, zeroToOneDepth, topLeftOrigin, flippedClip;
    float clearDepth;
    float receiverBias, casterDepthBias, casterSlopeBias, casterNormalBias;
    int requestedFilter, effectiveFilter, taps;
    float filterOffsets[2];
    bool published;
    FixedVector<CorrectnessFace, kMaxRecordedFaces> faces;
};
