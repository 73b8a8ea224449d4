/*
 * Changes the batch's vertices on the CPU before it is drawn. RB_ApplyVertexDeforms runs the
 * shader's deforms in their listed order, each on what the one before left in `tess`; some move
 * vertices or bend normals in place, while sprites and text empty the batch and append new quads.
 * RB_OffsetShadowCasterVertices is a separate step for shadow map views, which shifts vertices
 * along their normals by a bias from the cvars.
 */
#include <algorithm>
#include <utility>

#include "base/text/text.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/caster_offset.h"
#include "renderer/common/tessellator/model_shadows.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/tessellator/waves.h"

namespace {

constexpr int kQuadVertices = 4;
constexpr int kQuadIndexes = 6;

Vec3 Position(int vertex) { return tess.xyz[vertex].Xyz(); }
void Place(int vertex, Vec3 position) { tess.xyz[vertex] = Vec4::From(position, 1); }
void MoveAlongNormal(int vertex, float distance) {
    Place(vertex, Position(vertex) + tess.normal[vertex].Xyz() * distance);
}

// The four vertices of a quad must lie one after another, starting at `first`.
Vec3 QuadCenter(int first) {
    return (Position(first) + Position(first + 1) + Position(first + 2) + Position(first + 3)) * 0.25f;
}

void DeformWave(const VertexDeform& deform) {
    // With no spread, the sum of the coordinates drops out and all vertices move by the same
    // distance.
    const float spread = deform.wave.frequency == 0 ? 0 : deform.spread;
    for (int i = 0; i < tess.vertexCount; ++i) {
        const Vec3 position = Position(i);
        MoveAlongNormal(i, RB_EvaluateWave(deform.wave, (position.x + position.y + position.z) * spread));
    }
}

// Samples the noise at three places 100 apart on x, so that the three parts of the nudge differ.
// The sum is normalized again, as later steps use the normal as a direction.
void DeformNormals(const VertexDeform& deform) {
    constexpr float kNoisePerUnit = 0.98f;
    constexpr float kAxisSeparation = 100;
    const double time = deform.wave.frequency * tess.shaderTime;
    for (int i = 0; i < tess.vertexCount; ++i) {
        const Vec3 at = Position(i) * kNoisePerUnit;
        const auto noise = [&](float axis) { return R_Noise4D(at.x + axis * kAxisSeparation, at.y, at.z, time); };
        const Vec3 nudge = Vec3{noise(0), noise(1), noise(2)} * deform.wave.amplitude;
        tess.normal[i] = Vec4::From(Normalized(tess.normal[i].Xyz() + nudge), 0);
    }
}

// Runs on the scene's seconds and not on the shader's time, so the shader's time offset and clamp
// have no effect. The angle is in radians: a quarter turn, pi / 2, lands a quarter of the way
// through the sine table.
void DeformBulge(const VertexDeform& deform) {
    constexpr float kEntriesPerRadian = kWaveTableSize / (2 * kPi);
    const auto sine = TableForFunc(WaveFunction::kSin);
    const double now = deform.bulgeSpeed * backEnd.scene.seconds;
    for (int i = 0; i < tess.vertexCount; ++i) {
        const double angle = tess.texCoords0[i].x * deform.bulgeWidth + now;
        MoveAlongNormal(i, sine[R_WaveIndex(angle * kEntriesPerRadian)] * deform.bulgeHeight);
    }
}

void DeformMove(const VertexDeform& deform) {
    // Evaluated once, so the batch moves as a whole and keeps its shape.
    const Vec3 move = deform.moveVector * RB_EvaluateWave(deform.wave);
    for (int i = 0; i < tess.vertexCount; ++i) Place(i, Position(i) + move);
}

/// One of the view's axes in the current entity's space.
Vec3 LocalViewAxis(AxisIndex axis) {
    const Vec3 direction = backEnd.view.axis[axis];
    // Vertices are in the entity's own space, so the view's axis has to be turned into it; for the
    // world the two spaces agree.
    return backEnd.DrawsWorldEntity() ? direction : B_VecRotate(direction, backEnd.orientation.axis);
}

// Only warns; the deform goes on. Eight vertices should come with 8 / 4 * 6 = 12 indexes.
void WarnUnlessQuads(const char* deform) {
    if (tess.vertexCount % kQuadVertices) R_Warn("%s shader %s had odd vertex count\n", deform, tess.shader->name);
    if (tess.indexCount != tess.vertexCount / kQuadVertices * kQuadIndexes) {
        R_Warn("%s shader %s had odd index count\n", deform, tess.shader->name);
    }
}

void RB_DeformAutosprite() {
    constexpr float kHalfSidePerRadius = 0.707f;
    WarnUnlessQuads("Autosprite");
    // The distance from centre to corner is turned into half a side: a square of side 2 has a
    // radius of 1.414, and 1.414 * 0.707 gives 1.
    float scale = kHalfSidePerRadius;
    if (backEnd.entity->axesScaled) {
        // The entity's scaled axes will enlarge the quad again, so the factor is divided out here.
        // The length of the first axis stands for all three, and a length of zero shrinks the
        // sprite to a point.
        const float axisLength = Length(backEnd.entity->axis[0]);
        scale = axisLength == 0 ? 0 : scale / axisLength;
    }
    // A mirrored view reverses left and right, so the side vector is negated to keep the winding.
    const Vec3 left = LocalViewAxis(kAxisLeft) * (backEnd.view.IsMirrored() ? -scale : scale);
    const Vec3 up = LocalViewAxis(kAxisUp) * scale;

    // Each quad is written over the one that it is made from.
    const int vertexCount = tess.vertexCount;
    tess.Empty();
    for (int first = 0; first < vertexCount; first += kQuadVertices) {
        // Centre and radius must be taken before the append, which writes over these same four
        // positions.
        const Vec3 center = QuadCenter(first);
        const float radius = Distance(Position(first), center);
        RB_AppendBillboard(center, left * radius, up * radius, tess.vertexColors[first]);
    }
}

// Holds vertex numbers, not positions, so its length and middle change as soon as a vertex is
// moved.
struct QuadEdge {
    int from, to;

    float LengthSquared() const { return DistanceSquared(Position(from), Position(to)); }
    Vec3 Middle() const { return (Position(from) + Position(to)) * 0.5f; }
};

/// The shortest first.
std::array<QuadEdge, 2> ShortEdges(int first) {
    std::array<QuadEdge, 2> edges{};
    std::array<float, 2> lengths = {__FLT_MAX__, __FLT_MAX__};
    // Looks at all six pairs of corners, diagonals included. In a quad of 2 by 10 the squared
    // lengths are 4, 100 and 104, each twice, and the two of 4 win; the second one is not below
    // the first and takes the second place.
    for (int from = first; from < first + kQuadVertices; ++from) {
        for (int to = from + 1; to < first + kQuadVertices; ++to) {
            const QuadEdge edge = {from, to};
            const float length = edge.LengthSquared();
            if (length < lengths[0]) {
                edges = {edge, edges[0]};
                lengths = {length, lengths[0]};
            } else if (length < lengths[1]) {
                edges[1] = edge;
                lengths[1] = length;
            }
        }
    }
    return edges;
}

// Tells whether two neighbouring indexes of the quad's six go from `from` to `to` in that order.
// The vertex numbers are signed, so std::cmp_equal guards the comparison against a difference in
// signedness.
bool IndexesRunAlong(const QuadEdge& edge, int firstIndex) {
    for (int i = firstIndex; i + 1 < firstIndex + kQuadIndexes; ++i) {
        if (std::cmp_equal(tess.indexes[i], edge.from) && std::cmp_equal(tess.indexes[i + 1], edge.to)) return true;
    }
    return false;
}

/// Turns each quad about its long axis.
void RB_DeformAutosprite2() {
    WarnUnlessQuads("Autosprite2");
    const Vec3 forward = LocalViewAxis(kAxisForward);
    for (int quad = 0; quad < tess.vertexCount / kQuadVertices; ++quad) {
        const std::array<QuadEdge, 2> edges = ShortEdges(quad * kQuadVertices);
        // Middles and lengths are both taken before the loop below moves the first vertex.
        const std::array<Vec3, 2> middles = {edges[0].Middle(), edges[1].Middle()};
        const std::array<float, 2> lengths = {B_Sqrt(edges[0].LengthSquared()), B_Sqrt(edges[1].LengthSquared())};
        // At right angles to both the long axis and the view direction, so the quad widens across
        // the screen while its long axis stays where it was.
        const Vec3 across = Normalized(Cross(middles[1] - middles[0], forward));
        for (size_t i = 0; i < edges.size(); ++i) {
            // The sign follows the direction in which the indexes run along the edge, so that the
            // ends are not swapped and the triangles keep their winding.
            const Vec3 half = across * (lengths[i] * (IndexesRunAlong(edges[i], quad * kQuadIndexes) ? 0.5f : -0.5f));
            Place(edges[i].from, middles[i] - half);
            Place(edges[i].to, middles[i] + half);
        }
    }
}

/// Writes a text over the batch's first quad, from a page of sixteen by sixteen characters.
void RB_DeformTextQuads(std::string_view text) {
    constexpr int kPageCells = 16;
    constexpr float kWidthPerHeight = 0.75f;
    Bounds quad = Bounds::Empty();
    for (int i = 0; i < kQuadVertices; ++i) quad.Include(Position(i));
    const float halfHeight = quad.Size().z * 0.5f;
    // Half a character's width. The normal and the centre below are read before the batch is
    // emptied and written over.
    const Vec3 left = Cross(tess.normal[0].Xyz(), kVecUp) * (halfHeight * kWidthPerHeight);

    // Starts half the text's width to the left, less half a character. Three characters have their
    // centres at +2, 0 and -2 times `left`, so the text is centred on the quad.
    Vec3 center = QuadCenter(0) + left * (static_cast<float>(text.size()) - 1);
    tess.Empty();
    for (const unsigned char code : text) {
        if (code != ' ') {
            // The code picks the cell directly: 'A' is 65, so column 1 and row 4, with texture
            // coordinates from (0.0625, 0.25) to (0.125, 0.3125).
            const Vec2 cell = {static_cast<float>(code % kPageCells), static_cast<float>(code / kPageCells)};
            RB_AppendBillboardExt(center, left, kVecUp * halfHeight, kByteColorWhite, cell * (1.0f / kPageCells),
                                  (cell + Vec2{1, 1}) * (1.0f / kPageCells));
        }
        // Spaces move on too, which leaves their gap without spending a quad.
        center -= left * 2;
    }
}

}  // namespace

void RB_ApplyVertexDeforms() {
    for (const VertexDeform& deform : tess.shader->deforms) {
        switch (deform.kind) {
            case DeformKind::kWave: DeformWave(deform); break;
            case DeformKind::kNormal: DeformNormals(deform); break;
            case DeformKind::kBulge: DeformBulge(deform); break;
            case DeformKind::kMove: DeformMove(deform); break;
            case DeformKind::kProjectionShadow: RB_FlattenOntoShadowPlane(); break;
            case DeformKind::kAutosprite: RB_DeformAutosprite(); break;
            case DeformKind::kAutosprite2: RB_DeformAutosprite2(); break;
            case DeformKind::kText: RB_DeformTextQuads(B_FieldText(backEnd.scene.text[deform.textIndex])); break;
            case DeformKind::kNone: break;
        }
    }
}

void RB_OffsetShadowCasterVertices() {
    // A batch whose offset is already applied is left alone, or its vertices would be shifted
    // twice.
    if (!(backEnd.view.flags & kViewShadowMap) || tess.casterOffsetApplied) return;
    const CvarRecord& setting = tess.casterPass ? *r_csmCasterNormalBias : *r_dlightShadowCasterNormalBias;
    const float bias = B_ClampFloat(0, kMaxCasterNormalBias, setting.value);
    if (bias == 0) return;

    const ViewOrientation& space = backEnd.orientation;
    for (int i = 0; i < tess.vertexCount; ++i) {
        const CasterNormal normal = R_PlaceCasterNormal(tess.normal[i].Xyz(), space.axis);
        // The sun has one direction for the whole batch. For other lights it runs from the view's
        // origin to the vertex, which must first be brought into world space.
        const Vec3 light =
            tess.casterPass ? backEnd.shadows.sun.lightDirection : space.ToWorld(Position(i)) - backEnd.view.origin;
        // Without a value the vertex stays where it is.
        if (const std::optional<float> shift = R_CasterVertexShift(normal, light, bias)) MoveAlongNormal(i, *shift);
    }
}
