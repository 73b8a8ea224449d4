#include "game/client/effects/marks.h"

#include <algorithm>
#include <array>

#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

constexpr size_t kMaxMarkPolys = 256;
constexpr int kMaxMarkVertices = 10;
/// What the renderer may return for one impact.
constexpr int kMaxClippedPoints = 384;
constexpr int kMaxFragments = 128;
constexpr float kProjectionDepth = 20;

constexpr int kFadeTime = 1000;
/// A plasma mark's glow falls from this, in colour bytes, to nothing.
constexpr float kPlasmaGlow = 450;
constexpr float kPlasmaGlowTime = 3000;

/// The part of a mark that lies on one surface.
struct MarkPoly {
    int time;
    ShaderHandle shader;
    bool fadesAlpha;
    Color colour;
    FixedVector<PolyVertex, kMaxMarkVertices> vertices;
};

/// The marks in the order they were made. All of them live equally long, and a full pool gives up its oldest, so
/// that marks leave from the old end: they stay side by side in the order in which they are drawn, and a frame's
/// walk over them reads memory straight through.
class MarkRing {
public:
    void Clear() { oldest_ = count_ = 0; }
    bool Full() const { return count_ == kMaxMarkPolys; }
    MarkPoly* Oldest() { return count_ ? &At(0) : nullptr; }

    void ReleaseOldest() {
        oldest_ = (oldest_ + 1) % kMaxMarkPolys;
        --count_;
    }

    /// A zeroed record, the newest. The pool must not be full.
    MarkPoly& Take() {
        MarkPoly& record = At(count_++);
        record = {};
        return record;
    }

    /// Visits the marks from the oldest, and releases those for which `keep` is false; the others keep their order.
    /// `keep` may neither take nor release marks.
    template <typename Visitor>
    void Sweep(Visitor keep) {
        while (count_ && !keep(At(0))) ReleaseOldest();
        size_t kept = std::min<size_t>(count_, 1);
        for (size_t visited = kept; visited < count_; ++visited) {
            if (!keep(At(visited))) continue;
            if (kept != visited) At(kept) = At(visited);
            ++kept;
        }
        count_ = kept;
    }

private:
    MarkPoly& At(size_t age) { return records_[(oldest_ + age) % kMaxMarkPolys]; }

    std::array<MarkPoly, kMaxMarkPolys> records_{};
    size_t oldest_ = 0;
    size_t count_ = 0;
};

MarkRing pool;

bool MarksEnabled() { return cg_marks.integer && cg_impactMarkTime.integer; }

void Draw(const MarkPoly& poly) {
    CG_SysAddPolygon(poly.shader, static_cast<int>(poly.vertices.size()), poly.vertices.data());
}

/// Half a mark would look worse than none.
void ReleaseOldestImpact() {
    const int time = pool.Oldest()->time;
    while (pool.Oldest() && pool.Oldest()->time == time) pool.ReleaseOldest();
}

MarkPoly& NewPoly() {
    if (pool.Full()) ReleaseOldestImpact();
    return pool.Take();
}

/// `level` is 0..255.
void SetBrightness(MarkPoly& poly, float level) {
    const Vec3 rgb = poly.colour.Rgb() * level;
    for (PolyVertex& vertex : poly.vertices) {
        vertex.color = {B_FloatToByte(rgb.x), B_FloatToByte(rgb.y), B_FloatToByte(rgb.z), vertex.color.a};
    }
}

bool AgeAndDraw(MarkPoly& poly) {
    const int age = cg.time - poly.time;
    const int remaining = cg_impactMarkTime.integer - age;
    if (remaining < 0) return false;

    float brightness = UINT8_MAX;
    if (poly.shader == cgs.media.plasmaMark) {
        // Whole steps, so that the glow stands at exactly its full level until the moment it starts to fall.
        const auto glow = static_cast<int>(kPlasmaGlow - kPlasmaGlow * static_cast<float>(age) / kPlasmaGlowTime);
        brightness = static_cast<float>(std::clamp<int>(glow, 0, UINT8_MAX));
    }
    if (remaining < kFadeTime) {
        const uint8_t fade = static_cast<uint8_t>(remaining * UINT8_MAX / kFadeTime);
        if (poly.fadesAlpha) {
            for (PolyVertex& vertex : poly.vertices) vertex.color.a = fade;
        } else {
            brightness = std::min<float>(brightness, fade);
        }
    }
    if (brightness < UINT8_MAX) SetBrightness(poly, brightness);
    Draw(poly);
    return true;
}

}  // namespace

void CG_ResetMarkPool() { pool.Clear(); }

void CG_ImpactMark(const ImpactMark& mark) {
    const bool temporary = mark.life == MarkLife::kOneFrame;
    if (!temporary && !MarksEnabled()) return;
    if (mark.radius <= 0) CG_Abort("CG_ImpactMark called with <= 0 radius");

    const Vec3 normal = Normalized(mark.direction);
    Vec3 perpendicular;
    B_MakePerpendicular(perpendicular, normal);
    const Vec3 down = B_RotateAroundDirection(normal, perpendicular, mark.orientation);
    const Vec3 across = Cross(normal, down);
    const Vec3 s = across * mark.radius;
    const Vec3 t = down * mark.radius;
    const std::array corners = {mark.origin - s - t, mark.origin - s + t, mark.origin + s + t, mark.origin + s - t};

    Vec3 points[kMaxClippedPoints];
    DecalFragment fragments[kMaxFragments];
    const int count = CG_SysMarkDecalFragments(corners.size(), corners.data(), mark.direction * -kProjectionDepth,
                                               kMaxClippedPoints, points, kMaxFragments, fragments);

    const float textureScale = 0.5f / mark.radius;
    const ByteColor colour = ToByteColor(mark.colour);
    for (const DecalFragment& fragment : std::span(fragments, count)) {
        MarkPoly passing{};
        MarkPoly& poly = temporary ? passing : NewPoly();
        poly.time = cg.time;
        poly.shader = mark.shader;
        poly.fadesAlpha = mark.life == MarkLife::kFadesAlpha;
        poly.colour = mark.colour;
        for (const Vec3& point : std::span(points + fragment.firstPoint, fragment.pointCount)) {
            const Vec3 offset = (point - mark.origin) * textureScale;
            poly.vertices.push_back({point, {0.5f + Dot(offset, across), 0.5f + Dot(offset, down)}, colour});
        }
        if (temporary) Draw(poly);
    }
}

void CG_DrawMarkPolys() {
    if (MarksEnabled()) pool.Sweep(AgeAndDraw);
}
