#include "renderer/common/flares/flares.h"

#include <algorithm>
#include <bitset>

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/math/color_space.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world.h"

namespace {

struct FlareRecord {
    /// These three tell one flare from another.
    const FlareSurface* surface;
    int sceneNumber;
    bool throughPortal;

    int lastAddFrame;
    /// Its own for as long as it is kept, so that a back end's probe results stay with it.
    int probe;
    int fogIndex;
    int fadeStartMs;
    bool depthVisible;
    float fadeLevel;  ///< 0..1.
    int pixelX, pixelY;
    float eyeDepth;    ///< Negative in front of the viewer.
    float depthLimit;  ///< What is nearer in the depth buffer hides it.
    Vec3 color;

    bool InPortalKindOfView() const { return throughPortal == backEnd.view.IsThroughPortal(); }
    bool InView() const { return InPortalKindOfView() && sceneNumber == backEnd.view.sceneNumber; }
    Vec2 Pixel() const { return {static_cast<float>(pixelX), static_cast<float>(pixelY)}; }
};

FixedVector<FlareRecord, kMaxFlares> flares;
std::bitset<kMaxFlares> probesTaken;

/// A flare that comes into view hidden has faded out this long ago.
constexpr int kLongAgoMs = 2000;
/// In clip space: keeps the lamp's own surface from hiding its flare.
constexpr double kDepthBias = 0.5, kPortalDepthBias = 1.5;

/// r_flareSize is in pixels of a view this wide.
constexpr float kNominalWidth = 640;
/// In world units: makes a near flare larger.
constexpr float kNearSize = 8;

/// A reflection inside the lens.
struct Ghost {
    float position;  ///< 0 at the flare, 1 in the middle of the view.
    Vec2 scale;
    float intensity;
    Vec3 tint;
};

constexpr Ghost kGhosts[] = {
    {0.0f, {1.8f, 1.8f}, 0.28f, {1.0f, 0.98f, 0.92f}},    {0.0f, {2.7f, 0.12f}, 0.18f, {0.78f, 0.9f, 1.0f}},
    {0.36f, {0.38f, 0.38f}, 0.3f, {0.7f, 0.9f, 1.0f}},    {0.7f, {0.2f, 0.2f}, 0.35f, {1.0f, 0.72f, 0.5f}},
    {1.08f, {0.52f, 0.52f}, 0.22f, {0.62f, 1.0f, 0.72f}}, {1.48f, {0.3f, 0.3f}, 0.28f, {0.68f, 0.8f, 1.0f}},
};
constexpr int kFlaresWithGhosts = 2;
constexpr float kGhostLossAtEdge = 0.25f;

/// Null when the table is full.
FlareRecord* RecordOf(const FlareSurface& surface) {
    for (FlareRecord& flare : flares) {
        if (flare.surface == &surface && flare.InView()) return &flare;
    }
    size_t probe = 0;
    while (probe < kMaxFlares && probesTaken.test(probe)) ++probe;
    if (probe == kMaxFlares) return nullptr;
    const bool added = flares.push_back(
        {&surface, backEnd.view.sceneNumber, backEnd.view.IsThroughPortal(), -1, static_cast<int>(probe)});
    if (!added) return nullptr;
    probesTaken.set(probe);
    return &flares.back();
}

bool InsideClipVolume(const Vec4& clip) {
    return B_AbsFloat(clip.x) < clip.w && B_AbsFloat(clip.y) < clip.w && B_AbsFloat(clip.z) < clip.w;
}

void TestFlare(FlareRecord& flare) {
    ++backEnd.counters.flareTests;
    const bool visible = Backend_FlarePointVisible(flare.probe, flare.pixelX, flare.pixelY, flare.depthLimit);
    if (visible != flare.depthVisible) flare.fadeStartMs = B_WrappingSub(backEnd.scene.time, 1);
    flare.depthVisible = visible;
    const float fade =
        static_cast<float>(B_WrappingSub(backEnd.scene.time, flare.fadeStartMs)) / 1000 * r_flareFade->value;
    flare.fadeLevel = B_ClampFloat(0, 1, visible ? fade : 1 - fade);
}

/// False when it is to be forgotten.
bool UpdateFlare(FlareRecord& flare) {
    if (flare.lastAddFrame < backEnd.view.frameCount && flare.InPortalKindOfView()) return false;
    flare.fadeLevel = 0;
    if (!flare.InView()) return true;
    TestFlare(flare);
    return flare.fadeLevel > 0;
}

/// The colour is in 0..255.
void AppendSprite(Vec2 center, Vec2 halfSize, Vec3 color) {
    // Wound to face the viewer, although y runs upward here.
    const float turn = backEnd.view.IsMirrored() ? 1 : -1;
    halfSize.y *= turn;
    RB_AppendQuad({center - halfSize, halfSize * 2, {0, (1 - turn) / 2}, {1, (1 + turn) / 2}},
                  {B_FloatToByte(color.x), B_FloatToByte(color.y), B_FloatToByte(color.z), 255});
}

void RB_DrawLensFlareGhosts(const FlareRecord& flare, float size, Vec3 color) {
    if (r_flares->integer < kFlaresWithGhosts || !builtinShaders.lensFlare) return;
    const PixelRect& view = backEnd.view.viewport;
    const Vec2 half = Vec2{static_cast<float>(view.width), static_cast<float>(view.height)} * 0.5f;
    const Vec2 toMiddle = Vec2{static_cast<float>(view.x), static_cast<float>(view.y)} + half - flare.Pixel();
    const float offCenter = B_ClampFloat(0, 1, Square(toMiddle.x / half.x) + Square(toMiddle.y / half.y));
    color *= 1 - offCenter * kGhostLossAtEdge;

    R_BeginTessSurface(*builtinShaders.lensFlare, 0);
    for (const Ghost& ghost : kGhosts) {
        AppendSprite(flare.Pixel() + toMiddle * ghost.position, ghost.scale * size,
                     Multiply(color, ghost.tint) * ghost.intensity + Splat(0.5f));
    }
    RB_EndSurface();
}

void RB_DrawFlareSprite(const FlareRecord& flare) {
    ++backEnd.counters.flareRenders;
    const float distance = std::max(-flare.eyeDepth, 1.0f);
    const float size =
        (r_flareSize->value / kNominalWidth + kNearSize / distance) * static_cast<float>(backEnd.view.viewport.width);
    const float coefficient = r_flareCoeff->value;
    Vec3 color = flare.color * (coefficient * Square(size / (distance + size * B_Sqrt(coefficient))) * flare.fadeLevel);
    if (r_hdr->integer > 0 && r_flareSceneLinear->integer) {
        for (size_t i = 0; i < 3; ++i) color[i] = R_SrgbToLinear(B_ClampFloat(0, 1, color[i]));
    }

    const bool fogged = world && flare.fogIndex > 0 && flare.fogIndex < std::ssize(world->fogs);
    const float clearness = fogged ? RB_ComputeFogPlanes(flare.fogIndex).ClearnessAt(flare.surface->origin) : 1;
    const uint8_t level = B_FloatToByte(clearness * 255);
    if (level == 0) return;
    color *= level;

    // The fog is in the colour already, and positions in pixels could not find it again.
    R_BeginTessSurface(*builtinShaders.flare, 0);
    AppendSprite(flare.Pixel(), {size, size}, color);
    RB_EndSurface();
    RB_DrawLensFlareGhosts(flare, size, color);
}

}  // namespace

void R_ResetFlareList() {
    flares.clear();
    probesTaken.reset();
}

void RB_QueueFlare(const FlareSurface& surface, int fogIndex) {
    ++backEnd.counters.flareAdds;
    const ViewSetup& view = backEnd.view;
    const float facing = surface.normal == kVecZero ? 1 : Dot(Normalized(view.origin - surface.origin), surface.normal);
    const auto [eye, clip] = R_ModelPointToClip(surface.origin, backEnd.orientation.modelView, view.projection);
    if (facing < 0 || !InsideClipVolume(clip)) return;
    const Vec3 window = R_ClipToWindow(clip, view).window;
    const int x = B_FloatToInt(window.x), y = B_FloatToInt(window.y);
    if (!B_InRange(x, view.viewport.width) || !B_InRange(y, view.viewport.height)) return;

    FlareRecord* flare = RecordOf(surface);
    if (!flare) return;
    // Seen in the frame before, or already in this one by an earlier view of the scene: it goes on fading as it was.
    if (flare->lastAddFrame != view.frameCount - 1 && flare->lastAddFrame != view.frameCount) {
        flare->depthVisible = false;
        flare->fadeStartMs = B_WrappingSub(backEnd.scene.time, kLongAgoMs);
    }
    flare->lastAddFrame = view.frameCount;
    flare->fogIndex = fogIndex;
    flare->color = surface.color * facing;
    flare->pixelX = view.viewport.x + x;
    flare->pixelY = view.viewport.y + y;
    flare->eyeDepth = eye.z;
    const double bias = view.IsThroughPortal() ? kPortalDepthBias : kDepthBias;
    flare->depthLimit = static_cast<float>((double{clip.z} + clip.w - bias) / (2.0 * clip.w));
}

bool RB_TestFlares() {
    bool any = false;
    for (size_t i = flares.size(); i-- > 0;) {
        if (UpdateFlare(flares[i])) {
            any |= flares[i].fadeLevel > 0;
        } else {
            probesTaken.reset(static_cast<size_t>(flares[i].probe));
            flares.erase_at(i);
        }
    }
    return any;
}

void RB_DrawFlares() {
    for (const FlareRecord& flare : flares) {
        if (flare.fadeLevel > 0) RB_DrawFlareSprite(flare);
    }
}
