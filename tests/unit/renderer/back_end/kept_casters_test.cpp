/*
 * Checks that shadow caster geometry kept between lights and views equals, float for float, what
 * tessellating the same surface into a batch would give. The fixture produces the reference: it
 * tessellates into the global batch, optionally offsets the vertices for the light, copies the
 * result out and empties the batch. Both paths read the entity, its orientation and the view
 * origin from the shared back-end state, so a case sets these before it asks either one. BeginView
 * marks the step from one view to the next, and many cases turn on which side of it a change
 * falls. The table that finds values by surface and entity is tested by itself at the end.
 */
#include <algorithm>
#include <vector>

#include "base/kept_table.h"
#include "renderer/common/models/model.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/kept_casters.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/surfaces.h"
#include "tests/unit/renderer/back_end/back_end_test.h"

namespace {

constexpr int kEntityNumber = 3;

/// Two triangles whose normals meet a light in different ways: one of them is not unit length, one is missing.
struct Slab : OwnedTriangles {
    // The fourth value of a vertex is its normal: (0, 0, 2) is too long, (0, 0, 0) has no
    // direction, and (0.6, 0, 0.8) is of unit length though slanted. Five vertices make one whole
    // group of four and one left over.
    Slab()
        : OwnedTriangles({{{0, 0, 0}, {}, {}, {0, 0, 1}},
                          {{40, 0, 0}, {}, {}, {0, 0, 2}},
                          {{0, 40, 0}, {}, {}, {0.6f, 0, 0.8f}},
                          {{40, 40, 8}, {}, {}, {0, 0, 0}},
                          {{80, 0, 4}, {}, {}, {-1, 0, 0}}},
                         {0, 1, 2, 1, 3, 4}) {}
};

/// A strip of triangles with more vertices than the slab, the last of them short of a whole four.
struct Strip : OwnedTriangles {
    // Thirteen is three groups of four and one vertex more.
    static constexpr int kPoints = 13;
    Strip() : OwnedTriangles(Points(), Triangles()) {}

    static std::vector<BspVertex> Points() {
        std::vector<BspVertex> points;
        for (int i = 0; i < kPoints; ++i) {
            const auto step = static_cast<float>(i);
            // The points zigzag between y 0 and y 20 while x and z climb. The normals lengthen
            // from (0, 0, 1) to (1.2, 0, 1), so an offset that took them for unit length would
            // show.
            points.push_back({{step * 10, (i % 2) * 20.0f, step}, {}, {}, {0.1f * step, 0, 1}});
        }
        return points;
    }
    static std::vector<uint32_t> Triangles() {
        std::vector<uint32_t> triangle;
        // Adding to i rather than subtracting from kPoints keeps the unsigned test free of
        // wrap-around. Thirteen points give 11 triangles, or 33 indexes.
        for (uint32_t i = 0; i + 2 < kPoints; ++i) triangle.insert(triangle.end(), {i, i + 1, i + 2});
        return triangle;
    }
};

/// Two frames of a strip of triangles, with more vertices than a blend takes at once and a normal in every vertex of
/// its own.
struct Md3Strip : Md3Surface {
    static constexpr size_t kPoints = 6;
    static constexpr size_t kFrames = 2;
    Md3Strip() {
        kind = SK_MD3;
        for (size_t frame = 0; frame < kFrames; ++frame) {
            for (size_t i = 0; i < kPoints; ++i) {
                const auto step = static_cast<int16_t>(i * 64 + frame * 40);
                // The vertices of frame 0 lie before those of frame 1. The two normal bytes reach
                // at most 170 and 196, so the casts do not wrap and no two vertices share a
                // normal.
                points[frame * kPoints + i] = {{step, static_cast<int16_t>((i % 2) * 512), static_cast<int16_t>(-step)},
                                               static_cast<uint8_t>(20 * i + 70 * frame),
                                               static_cast<uint8_t>(37 * i + 11 * frame)};
            }
        }
        for (size_t i = 0; i + 2 < kPoints; ++i) {
            for (size_t corner = 0; corner < 3; ++corner) triangles.push_back(static_cast<uint16_t>(i + corner));
        }
        // The surface refers to the arrays of this same object, so they must live as long as it
        // does, and a plain copy would still refer to the original's arrays.
        vertices = points;
        frameBounds = boxes;
        indexes = triangles;
        texCoords = coords;
    }
    std::array<Md3Vertex, kFrames * kPoints> points;
    std::array<Bounds, kFrames> boxes{};
    std::vector<uint16_t> triangles;
    std::array<Vec2, kPoints> coords{};
};

// Gives each case an empty batch, a shadow map view and a fresh set of kept casters. The built-in
// shader table is global and is pointed at the fixture's own shader, so the destructor clears it
// before that shader goes away.
class KeptCasterTest : public BackEndTest {
protected:
    KeptCasterTest() {
        builtinShaders = {.missing = &shader};
        backEnd.view.flags = kViewShadowMap;
        tess.Empty();
    }
    ~KeptCasterTest() override { builtinShaders = {}; }

    /// Where a batch of a surface, moved for the light as every caster batch is, puts its vertices.
    std::vector<Vec4> MovedInABatch() { return MovedInABatch(slab); }
    std::vector<Vec4> MovedInABatch(const Surface& surface) {
        // The reference follows the orientation and view origin of this moment, so a case must set
        // both before calling. The vertices are copied out and the batch emptied without being
        // drawn, which leaves nothing behind for the next surface.
        R_BeginTessSurface(*builtinShaders.missing, 0);
        RB_TessSurface(surface);
        RB_OffsetShadowCasterVertices();
        std::vector<Vec4> moved(tess.xyz.begin(), tess.xyz.begin() + tess.vertexCount);
        tess.Empty();
        return moved;
    }

    /// What a caster batch of the surface alone holds.
    struct Batch {
        std::vector<Vec4> positions, normals;
        std::vector<uint32_t> indexes;
        SurfaceKind kind;
        uint32_t features, dlightMask;
    };
    static Batch InABatch(const Surface& surface) {
        R_BeginTessSurface(*builtinShaders.missing, 0);
        RB_TessSurface(surface);
        // Unlike MovedInABatch, this leaves out the offset for the light and takes normals,
        // indexes and surface flags too. The copies are made before Empty, which resets the counts
        // they are measured by.
        const auto count = static_cast<size_t>(tess.vertexCount);
        Batch batch{{tess.xyz.begin(), tess.xyz.begin() + count},
                    {tess.normal.begin(), tess.normal.begin() + count},
                    {tess.indexes.begin(), tess.indexes.begin() + tess.indexCount},
                    tess.surfaceKind,
                    tess.surfaceFeatures,
                    tess.dlightMask};
        tess.Empty();
        return batch;
    }

    void Place(Vec3 origin, const Axis& axis) { backEnd.orientation = {origin, axis}; }

    static void ExpectSame(std::span<const Vec4> kept, std::span<const Vec4> batch) {
        // The sizes are asserted first so that the loop cannot read past the shorter span. The
        // floats are then compared exactly, not within a tolerance, because kept geometry must
        // match the batch to the last bit.
        ASSERT_EQ(kept.size(), batch.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].x, batch[i].x) << i;
            EXPECT_EQ(kept[i].y, batch[i].y) << i;
            EXPECT_EQ(kept[i].z, batch[i].z) << i;
            EXPECT_EQ(kept[i].w, batch[i].w) << i;
        }
    }

    Slab slab;
    KeptCasters kept;
};

TEST_F(KeptCasterTest, AWorldCasterMovesExactlyAsItsBatchWouldForEachPlaceOfTheLight) {
    kept.BeginView();
    // The third light repeats the first, so results must not depend on the light before. The last
    // one sits exactly on the fourth vertex, whose normal is zero, so both the direction and the
    // normal have no length there.
    for (const Vec3 light : {Vec3{20, 10, 30}, Vec3{-50, 5, 2}, Vec3{20, 10, 30}, Vec3{40, 40, 8}}) {
        backEnd.view.origin = light;
        const CasterGeometry& geometry = kept.Get(slab, CullType::kFrontSided, kWorldEntityNumber);
        ExpectSame(geometry.Moved(), MovedInABatch());
        // The first vertex has the normal (0, 0, 1), so a working offset changes its z. Without
        // this check two unmoved sets would pass as equal.
        EXPECT_NE(geometry.Moved()[0].z, geometry.Positions()[0].z);
        kept.BeginView();
    }
}

TEST_F(KeptCasterTest, AnEntityCasterIsPlacedOnceAViewAndTessellatedAgainOnlyForANewPose) {
    SceneEntity entity{};
    backEnd.entity = &entity;
    const Axis turned = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    backEnd.view.origin = {10, -30, 50};
    const auto kept = [&] {
        // Moved returns a view of storage that later calls may fill again, so the values are
        // copied out for comparison.
        const std::span<const Vec4> moved = this->kept.Get(slab, CullType::kTwoSided, kEntityNumber).Moved();
        return std::vector<Vec4>(moved.begin(), moved.end());
    };
    this->kept.BeginView();
    Place({100, 0, 0}, turned);
    const std::vector<Vec4> first = MovedInABatch();
    ExpectSame(kept(), first);
    // Within a view the entity stays where it was placed, also for another light.
    Place({0, 0, 0}, kIdentityAxis);
    ExpectSame(kept(), first);
    backEnd.view.origin = {-20, 60, 5};
    const std::vector<Vec4> second = kept();
    // The entity's first placement is put back for the batch, while the light stays at its second
    // place. The kept result must combine exactly these two.
    Place({100, 0, 0}, turned);
    ExpectSame(second, MovedInABatch());
    backEnd.view.origin = {10, -30, 50};

    // In the next view it is placed anew; what it tessellates to is kept while its pose is the same.
    this->kept.BeginView();
    ExpectSame(kept(), MovedInABatch());
    const float before = slab.points[0].position.x;
    // The offset leaves the first vertex's x alone because its normal points along z. That x
    // therefore tells which tessellation is in use: 0 is the kept one and 4 a new one.
    slab.points[0].position.x += 4;
    this->kept.BeginView();
    EXPECT_EQ(kept()[0].x, before);
    EXPECT_EQ(MovedInABatch()[0].x, before + 4);
    // A changed frame is a new pose although the slab has no frames of its own, so the moved point
    // must now appear.
    entity.frame = 1;
    this->kept.BeginView();
    ExpectSame(kept(), MovedInABatch());
}

TEST_F(KeptCasterTest, AnEntityWhoseNumberShiftedTakesOverWhatItKeptUnderItsOldNumberOnce) {
    SceneEntity entity{};
    backEnd.entity = &entity;
    backEnd.view.origin = {10, -30, 50};
    const auto kept = [&](int number) {
        const std::span<const Vec4> moved = this->kept.Get(slab, CullType::kTwoSided, number).Moved();
        return std::vector<Vec4>(moved.begin(), moved.end());
    };
    this->kept.BeginView();
    Place({100, 0, 0}, kIdentityAxis);
    kept(kEntityNumber);

    // A tessellation now would show the first point moved.
    this->kept.BeginView();
    const float before = slab.points[0].position.x;
    const Axis turned = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    Place({0, 50, 0}, turned);
    // The record from the last view is found under another number because surface and pose agree.
    // Its tessellation is reused, but it is placed where the entity stands now, which is why the
    // batch is taken after Place.
    const std::vector<Vec4> shifted = kept(kEntityNumber + 1);
    const std::vector<Vec4> placedHere = MovedInABatch();
    ExpectSame(shifted, placedHere);
    slab.points[0].position.x += 4;
    // The record went to the other number; the old number, posed alike in the same view, is tessellated anew.
    EXPECT_EQ(kept(kEntityNumber)[0].x, before + 4);
    EXPECT_EQ(kept(kEntityNumber + 2)[0].x, before + 4) << "a record is taken over by one entity only";
    EXPECT_EQ(kept(kEntityNumber + 1)[0].x, before) << "what was taken over stays for the rest of the view";

    // A pose that no record of the last view holds is tessellated.
    this->kept.BeginView();
    // The point has been at its new x since the last view, so before + 4 shows a fresh
    // tessellation, while a record taken over by mistake could still show the old x.
    entity.frame = 1;
    EXPECT_EQ(kept(kEntityNumber + 3)[0].x, before + 4);
}

TEST_F(KeptCasterTest, AnEntityRecordHandedToALargerSurfaceOnceAViewHasNotDrawnItsOwnHoldsItExactly) {
    SceneEntity entity{};
    backEnd.entity = &entity;
    Place({5, -5, 5}, kIdentityAxis);
    backEnd.view.origin = {10, -30, 50};
    kept.BeginView();
    // What was kept of entities is dropped once a view has not drawn them, and their records are handed out again.
    constexpr int kEntities = 40;
    for (int number = 0; number < kEntities; ++number) kept.Get(slab, CullType::kTwoSided, number);
    // The first of the two views may still use what was kept. The second begins after a view that
    // drew none of the entities, which is what releases their records.
    kept.BeginView();
    kept.BeginView();
    const Strip strip;
    // The strip needs 13 vertices where the slab used 5, so a reused record has to grow. The slab
    // asked for next must come out with its own size again, whatever its record held.
    ExpectSame(kept.Get(strip, CullType::kTwoSided, kEntityNumber).Moved(), MovedInABatch(strip));
    ExpectSame(kept.Get(slab, CullType::kTwoSided, kEntityNumber + 1).Moved(), MovedInABatch());
}

TEST_F(KeptCasterTest, ABrushModelCasterTakesTheLightsOfTheViewThatDrawsIt) {
    SceneEntity entity{};
    backEnd.entity = &entity;
    Place({0, 0, 0}, kIdentityAxis);
    backEnd.view.origin = {20, 10, 30};
    constexpr uint32_t kSecondLight = 1u << 1;
    struct Case {
        uint32_t lightsOnSlab;
        bool lit;
    };
    // The slab stays posed as it was, so it is tessellated only in the first view.
    for (const Case& view : {Case{kSecondLight, true}, Case{0, false}, Case{kSecondLight, true}}) {
        slab.dlightBits = view.lightsOnSlab;
        kept.BeginView();
        const CasterLights lights = R_CasterLightsNow(slab, kept.Get(slab, CullType::kFrontSided, kEntityNumber));
        EXPECT_EQ(lights.mask, view.lightsOnSlab);
        EXPECT_EQ(lights.lit, view.lit);
        EXPECT_TRUE(lights.uniform);
    }
}

TEST_F(KeptCasterTest, AModelCasterIsUnlitWhateverTheBatchHeldBefore) {
    SceneEntity entity{};
    backEnd.entity = &entity;
    backEnd.view.origin = {20, 10, 30};
    // Stale light bits are set in the batch and in each vertex slot, so a caster that failed to
    // overwrite or ignore them would come out lit.
    std::fill(tess.vertexDlightMask.begin(), tess.vertexDlightMask.end(), ~0u);
    tess.dlightMask = ~0u;
    const Md3Triangle model;
    kept.BeginView();
    const CasterGeometry& geometry = kept.Get(model, CullType::kTwoSided, kEntityNumber);
    const CasterLights lights = R_CasterLightsNow(model, geometry);
    EXPECT_FALSE(lights.lit);
    EXPECT_EQ(lights.mask, 0u);
    EXPECT_FALSE(geometry.KeepsLitValues());
    EXPECT_TRUE(geometry.DlightMasks().empty());
}

TEST_F(KeptCasterTest, AModelCasterHoldsExactlyWhatItsBatchHoldsInEveryPose) {
    SceneEntity entity{};
    backEnd.entity = &entity;
    backEnd.view.origin = {20, 10, 30};
    Place({30, -8, 2}, kIdentityAxis);
    const Md3Strip model;
    struct Case {
        const char* name;
        int frame, oldFrame;
        float backLerp;
        bool blendedBefore;  ///< The pose was drawn in the view already, which kept its blend.
    };
    // A weight counts only between two different frames, so the second case must give frame 0
    // unblended. The last two swap the frames and change the weight, which makes each a pose of
    // its own.
    const Case cases[] = {
        {"one frame", 1, 1, 0, false},
        {"one frame, with a weight that does not count", 0, 0, 0.5f, false},
        {"blended", 1, 0, 0.3f, false},
        {"blended, as kept from the view", 0, 1, 0.7f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store of blended poses is separate from the kept casters and outlives a case, so it
        // is emptied by hand. Only the last case fills it again before the caster is asked for.
        RB_ForgetBlendedPoses();
        entity.frame = c.frame;
        entity.oldFrame = c.oldFrame;
        entity.backLerp = c.backLerp;
        if (c.blendedBefore) InABatch(model);
        kept.BeginView();
        // The caster is asked for before the reference batch is made. In the third case it must
        // therefore do the blend itself and cannot copy one that the batch left in the store.
        const CasterGeometry& geometry = kept.Get(model, CullType::kTwoSided, kEntityNumber);
        const Batch batch = InABatch(model);
        ExpectSame(geometry.Positions(), batch.positions);
        ExpectSame(geometry.Normals(), batch.normals);
        EXPECT_TRUE(std::ranges::equal(geometry.Indexes(), batch.indexes));
        EXPECT_EQ(geometry.kind, batch.kind);
        EXPECT_EQ(geometry.features, batch.features);
        EXPECT_EQ(geometry.dlightMask, batch.dlightMask);
        ExpectSame(geometry.Moved(), MovedInABatch(model));
    }
}

TEST_F(KeptCasterTest, WithoutANormalBiasNothingMoves) {
    // The bias is set before the view begins, since a view goes on using the one it started with.
    engine.SetCvar("r_dlightShadowCasterNormalBias", "0");
    kept.BeginView();
    backEnd.view.origin = {20, 10, 30};
    const CasterGeometry& geometry = kept.Get(slab, CullType::kFrontSided, kWorldEntityNumber);
    ExpectSame(geometry.Moved(), geometry.Positions());
}

TEST_F(KeptCasterTest, ANormalBiasChangedBetweenViewsHoldsFromTheNextView) {
    kept.BeginView();
    backEnd.view.origin = {20, 10, 30};
    // The reference is taken while the old bias is set; after the cvar changes, the batch could no
    // longer produce it.
    const std::vector<Vec4> biased = MovedInABatch();
    ExpectSame(kept.Get(slab, CullType::kFrontSided, kWorldEntityNumber).Moved(), biased);
    engine.SetCvar("r_dlightShadowCasterNormalBias", "0");
    // The casters of a view's lights are all moved alike.
    ExpectSame(kept.Get(slab, CullType::kFrontSided, kWorldEntityNumber).Moved(), biased);
    kept.BeginView();
    const CasterGeometry& geometry = kept.Get(slab, CullType::kFrontSided, kWorldEntityNumber);
    ExpectSame(geometry.Moved(), geometry.Positions());
}

}  // namespace

// Fills a table with 300 surfaces under two entity numbers, 600 keys in all, and follows the
// address and content of each value through growth, Retain and Clear. A value is not reset when it
// is handed out again, so whoever gets added as true must overwrite what it holds.
TEST(KeptTableTest, FindsWhatWasAddedThroughGrowthAndHandsOutValuesAgainOnceCleared) {
    KeptTable<EntitySurfaceKey, std::vector<int>> table;
    std::vector<Surface> surfaces(300);
    std::vector<std::vector<int>*> values;
    // Two entities share each surface; the table grows several times while it is filled.
    for (const int entity : {kWorldEntityNumber, kEntityNumber}) {
        for (Surface& surface : surfaces) {
            const auto [value, added] = table.FindOrAdd({&surface, entity});
            EXPECT_TRUE(added);
            // Each value stores its entity number, which the predicate given to Retain reads
            // later.
            value.assign(1, entity);
            values.push_back(&value);
        }
    }
    EXPECT_EQ(table.Size(), 2 * surfaces.size());
    size_t i = 0;
    // The keys are visited in the order they were added, so values[i] is the address noted for the
    // same key.
    for (const int entity : {kWorldEntityNumber, kEntityNumber}) {
        for (Surface& surface : surfaces) {
            const auto [value, added] = table.FindOrAdd({&surface, entity});
            EXPECT_FALSE(added);
            EXPECT_EQ(&value, values[i++]) << "a value stays where it was as the table grows";
            EXPECT_EQ(value, std::vector<int>{entity});
        }
    }

    // Keeping the second entity's keys hands the first's values out again, and still finds the second's.
    table.Retain([](const std::vector<int>& value) { return value[0] == kEntityNumber; });
    EXPECT_EQ(table.Size(), surfaces.size());
    for (Surface& surface : surfaces) {
        EXPECT_FALSE(table.FindOrAdd({&surface, kEntityNumber}).added);
        EXPECT_EQ(table.FindOrAdd({&surface, kEntityNumber}).value, std::vector<int>{kEntityNumber});
    }
    const auto [again, addedAgain] = table.FindOrAdd({&surfaces[0], kWorldEntityNumber});
    EXPECT_TRUE(addedAgain);
    EXPECT_EQ(again, std::vector<int>{kWorldEntityNumber}) << "a value handed out again holds what it held";

    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    const auto [value, added] = table.FindOrAdd({&surfaces[7], kEntityNumber});
    EXPECT_TRUE(added);
    EXPECT_EQ(value, std::vector<int>{kEntityNumber}) << "the first value is handed out again, with what it holds";
}
