#pragma once

#include <utility>

#include "base/fixed_vector.h"
#include "base/text/path.h"
#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/shadows/atlas_layout.h"
#include "renderer/common/shadows/correctness.h"

// Which shadow maps a view gets, and where in their atlases. The front end plans, the plan travels in the view's render
// command, and the back end notes in its copy what it has drawn.

enum ShadowPassKind : uint32_t {
    kShadowPassCubes = 0x1,
    kShadowPassSpots = 0x2,
    kShadowPassSunCasters = 0x4,
    kShadowPassSunReceivers = 0x8,
};

enum ShadowFilter { kShadowFilterHard, kShadowFilter2x2, kShadowFilterPoisson };

constexpr ShadowFilter R_ClampShadowFilter(int value) {
    return value <= kShadowFilterHard  ? kShadowFilterHard
           : value == kShadowFilter2x2 ? kShadowFilter2x2
                                       : kShadowFilterPoisson;
}

/// The two offsets, in texels, of the taps of a filter mode.
constexpr std::pair<float, float> R_ShadowFilterParams(int mode) {
    switch (R_ClampShadowFilter(mode)) {
        case kShadowFilterHard: return {0, 0};
        case kShadowFilter2x2: return {0.5f, 0.5f};
        case kShadowFilterPoisson: return {0.25f, 0.75f};
    }
    return {0, 0};
}

/// What the back end has in an atlas for this view.
struct PublishedAtlas {
    bool ready;
    uint32_t generation;  ///< Changes whenever the atlas is made anew.
    int width, height, tileSize;
};

/// One slice of the view as the sun sees it.
struct SunCascade {
    float splitNear, splitFar;  ///< Distances from the eye.
    float radius;
    float texelSize;  ///< In world units.
    Vec3 center;      ///< Snapped to whole texels, so that shadow edges do not crawl.
    Axis axis;        ///< The way the light travels, then two vectors across it.
    Bounds bounds;    ///< Along those axes.
};

/// Why a view has no sun shadows.
enum class SunShadowSkip { kNone, kDisabled, kNoWorld, kNoSun, kRangeTooShort, kNoAtlas, kZeroStrength, kZeroCascades };

struct SunShadowPlan {
    SunShadowSkip skip;
    FixedVector<SunCascade, kMaxSunCascades> cascades;
    ShadowAtlasLayout atlas;
    float farDistance;
    float splitLambda;
    ShadowFilter filter;
    float receiverBias;
    float casterDepthBias, casterSlopeBias, casterNormalBias;
    float strength;
    Vec3 lightDirection;  ///< The way the light travels.
    Vec3 toSun;
    Vec3 color;  ///< Of unit length.
    char shaderName[kMaxGamePath];
    PublishedAtlas published;

    bool Active() const { return !cascades.empty(); }
};

/// The six faces of one dynamic light.
struct DlightShadowRecord {
    int lightIndex;    ///< In the view's lights.
    int shadowNumber;  ///< The most telling light has 0.
    int firstTile;     ///< In the atlas; -1 when there is none.
    int tileSize;
    std::array<PixelRect, kCubeFaces> tiles;  ///< From the top left.
    float range;
    float score;
    int receiverCount;

    bool HasTiles() const { return firstTile >= 0; }
};

/// What became of the view's lights.
struct CubeShadowCounters {
    int considered;
    int scored;
    int disabled;
    int linear;
    int withoutReceivers;
    int invalid;
    int weak;
    int overBudget;
    int overflowed;  ///< Their casters did not fit into the frame's lists.
};

struct CubeShadowPlan {
    ShadowAtlasLayout atlas;
    FixedVector<DlightShadowRecord, kMaxCubeShadows> records;
    CubeShadowCounters counters;
    PublishedAtlas published;

    int FillPercent() const;
};

/// The one tile of a spot light of the map.
struct SpotShadowRecord {
    MapLightId source;
    PixelRect tile;  ///< From the top left; empty when there is no atlas.
    int requestedSize;
    float score;
    Vec3 origin;
    Vec3 direction;
    Vec3 color;
    float range;
    float intensity;
    float innerAngle, outerAngle;  ///< From the axis, in degrees.
};

/// The least and the greatest of some values; both 0 while there are none.
struct ValueRange {
    int least, greatest;
    bool any;

    void Include(int value) {
        if (!any || value < least) least = value;
        if (!any || value > greatest) greatest = value;
        any = true;
    }
};

struct SpotShadowCounters {
    /// By MapLightKind.
    std::array<int, 2> candidates;
    std::array<int, 2> planned;

    /// The rest is about proxies only.
    int invalid;
    int weak;
    int outOfView;
    int overBudget;
    int withTiles;
    ValueRange requestedSize, extent, range, innerAngle, outerAngle;
    ValueRange plannedRequestedSize, tileSize;
};

struct SpotShadowPlan {
    ShadowAtlasLayout atlas;
    FixedVector<SpotShadowRecord, kMaxSpotShadows> records;
    SpotShadowCounters counters;
    PublishedAtlas published;

    int FillPercent() const;
};

struct ShadowPlan {
    bool valid;    ///< Planning has finished. It does for every view.
    bool noWorld;  ///< Also when r_csmDebugFallback pretends so.
    int sceneNumber;
    int frameCount;
    int viewCount;
    int lightCount;

    SunShadowPlan sun;
    CubeShadowPlan cubes;
    SpotShadowPlan spots;

    FixedVector<ShadowPassKind, 4> schedule;
    uint32_t passMask;  ///< The same, as bits.

    ShadowCorrectnessReport correctness;  ///< Filled by the back end.
};

/// A plan of nothing. Assigned from this, a plan costs its fixed fields only, where a cleared temporary would cost
/// its whole capacity.
inline constexpr ShadowPlan kNoShadowPlan{};

/// Of the front end's current view.
extern ShadowPlan shadowPlan;

/// Plans all three kinds for the current view, whose surfaces have been gathered.
void R_PlanViewShadows();
