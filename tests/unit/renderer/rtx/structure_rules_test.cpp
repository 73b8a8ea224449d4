/*
 * Checks the rules that decide when ray tracing structures are built, how large their buffers are
 * and which instances the top level gets. The rules are plain functions that need no device, so
 * the tests pass numbers in and compare what comes out. For moving content, a signature sums up
 * the scene, a policy comes from the settings, and the two are weighed against the history of the
 * last build to give an action. The caller keeps that history and the budget counter, and must
 * update the history itself after a build.
 */
#include "renderer/rtx/raytrace/structure_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(BuildBudget, ChargesThrottlesAndAdmitsOneOversizeBuild) {
    uint64_t used = 0;
    // A limit of 0 switches the budget off: the build is admitted and nothing is charged.
    EXPECT_TRUE(rtx_charge_build_budget(1000, &used, 0));
    EXPECT_EQ(used, 0u);

    EXPECT_TRUE(rtx_charge_build_budget(60, &used, 100));
    EXPECT_EQ(used, 60u);
    // 60 + 50 would pass 100, so the build is refused and the counter must stay at 60. That is why
    // the next 40 still fits; landing exactly on the limit is allowed.
    EXPECT_FALSE(rtx_charge_build_budget(50, &used, 100));
    EXPECT_EQ(used, 60u);
    EXPECT_TRUE(rtx_charge_build_budget(40, &used, 100));
    EXPECT_EQ(used, 100u);

    // A world larger than the whole budget is built on a dispatch that has charged nothing yet...
    used = 0;
    EXPECT_TRUE(rtx_charge_build_budget(500, &used, 100));
    EXPECT_EQ(used, 500u);
    // ...and nothing else is built after it.
    EXPECT_FALSE(rtx_charge_build_budget(1, &used, 100));
    // The exception for an oversize build holds only while nothing has been charged. With 10
    // already used, the same 500 is refused.
    used = 10;
    EXPECT_FALSE(rtx_charge_build_budget(500, &used, 100));
}

TEST(BufferGrowth, DoublesAndScratchStaysInsideItsBuffer) {
    // The arguments are the present size and the size needed. The result is the larger of the
    // present size and twice the need: 80 gives 160 over a present 100, but 500 stays. It is at
    // least 1, since Vulkan refuses empty buffers, and a doubling that would overflow stops at the
    // largest value.
    EXPECT_EQ(rtx_grown_buffer_size(0, 0), 1u);
    EXPECT_EQ(rtx_grown_buffer_size(100, 80), 160u);
    EXPECT_EQ(rtx_grown_buffer_size(500, 80), 500u);
    EXPECT_EQ(rtx_grown_buffer_size(10, UINT64_MAX - 1), UINT64_MAX);

    EXPECT_EQ(rtx_scratch_alignment(8), 256u);
    EXPECT_EQ(rtx_scratch_alignment(1024), 1024u);
    uint64_t aligned = 0;
    // 0x1010 rounded up to a multiple of 256 is 0x1100, which costs 0xf0 bytes of padding. A
    // buffer of just 0xf0 bytes has nothing left after that and is refused, as are a null address
    // and one whose rounding would wrap around.
    EXPECT_TRUE(rtx_scratch_aligned_address(0x1010, 1024, 256, &aligned));
    EXPECT_EQ(aligned, 0x1100u);
    EXPECT_FALSE(rtx_scratch_aligned_address(0, 1024, 256, &aligned));
    EXPECT_FALSE(rtx_scratch_aligned_address(0x1010, 0xf0, 256, &aligned));
    EXPECT_FALSE(rtx_scratch_aligned_address(UINT64_MAX - 4, 1024, 256, &aligned));
    // Of the 1024 bytes, 240 go to padding, so a build may use 784 and not 785.
    EXPECT_TRUE(rtx_scratch_holds(0x1010, 1024, 256, 1024 - 0xf0));
    EXPECT_FALSE(rtx_scratch_holds(0x1010, 1024, 256, 1024 - 0xef));
}

TEST(DynamicPolicy, LowPresetPreparesEveryThirdFrameAndRebuildsAtMostThatOften) {
    RtDynamicPolicySettings settings;
    settings.quality_preset = 1;
    const RtDynamicPolicy policy = rtx_dynamic_policy(settings);
    EXPECT_EQ(policy.rebuild_interval, 3);
    EXPECT_EQ(policy.prep_frame_stride, 3);
    EXPECT_FLOAT_EQ(policy.signature_quantum, 1.5f);

    // Something is already built, on frame 0 with signature 7, so the first build can come no
    // earlier than frame 3.
    RtDynamicHistory history{true, 0, 7, {0, 0, 0}};
    std::vector<int64_t> built;
    for (int64_t frame = 1; frame <= 12; ++frame) {
        // Every frame looks different.
        const RtDynamicFrame now{frame, uint32_t(frame), {float(frame) * 10, 0, 0}, true};
        const RtDynamicAction action = rtx_dynamic_action(policy, history, now);
        // The stride is tested ahead of the content: frames 1 and 2 are skipped although their
        // signatures are new, and frame 3 builds.
        EXPECT_EQ(action == RtDynamicAction::kStrideSkip, frame % 3 != 0) << frame;
        if (action != RtDynamicAction::kBuild) continue;
        built.push_back(frame);
        // The history changes only after a real build. Writing it on skipped frames would push the
        // next rebuild further away each time.
        history.last_build_frame = frame;
        history.last_signature = now.signature;
        history.last_centroid = now.centroid;
    }
    EXPECT_EQ(built, (std::vector<int64_t>{3, 6, 9, 12}));
}

TEST(DynamicPolicy, UnchangedScenesAndEmptyScenes) {
    const RtDynamicPolicy policy = rtx_dynamic_policy({});
    EXPECT_EQ(policy.rebuild_interval, 1);
    const RtDynamicHistory history{true, 10, 42, {0, 0, 0}};
    struct Case {
        const char* what;
        RtDynamicHistory history;
        RtDynamicFrame frame;
        RtDynamicAction action;
    };
    // With the default policy a move of 5 units is tolerated and one of 7 is not. A second request
    // on frame 10 is skipped even with a new signature, because no frame has passed since the
    // build. Emptied content still needs a build although signature and centre are the same, or
    // the old geometry would stay visible to rays.
    const Case kCases[] = {
        {"same signature, small move", history, {11, 42, {5, 0, 0}, true}, RtDynamicAction::kRebuildSkip},
        {"same signature, moved past the threshold", history, {11, 42, {7, 0, 0}, true}, RtDynamicAction::kBuild},
        {"new signature", history, {11, 43, {0, 0, 0}, true}, RtDynamicAction::kBuild},
        {"same frame", history, {10, 43, {0, 0, 0}, true}, RtDynamicAction::kRebuildSkip},
        {"emptied", history, {11, 42, {0, 0, 0}, false}, RtDynamicAction::kBuild},
        {"still empty", {false, -1, 0, {}}, {11, 0, {0, 0, 0}, false}, RtDynamicAction::kStayEmpty},
        {"first content", {false, -1, 0, {}}, {11, 5, {0, 0, 0}, true}, RtDynamicAction::kBuild},
    };
    for (const Case& c : kCases) EXPECT_EQ(rtx_dynamic_action(policy, c.history, c.frame), c.action) << c.what;
}

// Both origins get the same value, so the entity starts at rest. The model number must not be 0,
// or the signature leaves the entity out.
RtSignatureEntity Model(Vec3 origin) {
    RtSignatureEntity entity{};
    entity.model = 3;
    entity.axis = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    entity.origin = entity.old_origin = origin;
    return entity;
}

TEST(DynamicSignature, FollowsWhatMovesBeyondTheQuantum) {
    RtSignatureEntity beam{};
    beam.kind = 3;
    beam.origin = {0, 0, 0};
    beam.old_origin = {0, 0, 100};
    RtSignatureEntity skipped = Model({1000, 0, 0});
    skipped.model = 0;
    std::array<RtSignatureEntity, 3> scene = {Model({10, 20, 30}), beam, skipped};
    const RtDynamicSignature base = rtx_dynamic_signature(scene, 4, 1.5f, {9, 9, 9});
    EXPECT_EQ(base.entities, 1u);
    EXPECT_EQ(base.effects, 1u);
    // The beam counts by the middle of its two ends, (0, 0, 50). Averaged with the model at (10,
    // 20, 30) that gives x = 5 and z = 40; the entity without a model, at x = 1000, has no part in
    // it.
    EXPECT_FLOAT_EQ(base.centroid.x, 5.0f);
    EXPECT_FLOAT_EQ(base.centroid.z, 40.0f);

    std::array<RtSignatureEntity, 3> nudged = scene;
    // In steps of 1.5, 10 and 10.5 both round to step 7, so the hash holds. The next nudge adds to
    // this one and reaches 12, which is step 8. The fallback centre passed last differs from the
    // base call and does not enter the hash.
    nudged[0].origin.x += 0.5f;
    EXPECT_EQ(rtx_dynamic_signature(nudged, 4, 1.5f, {}).hash, base.hash);
    nudged[0].origin.x += 1.5f;
    EXPECT_NE(rtx_dynamic_signature(nudged, 4, 1.5f, {}).hash, base.hash);
    std::array<RtSignatureEntity, 3> posed = scene;
    posed[0].frame = 1;
    EXPECT_NE(rtx_dynamic_signature(posed, 4, 1.5f, {}).hash, base.hash);
    EXPECT_NE(rtx_dynamic_signature(scene, 5, 1.5f, {}).hash, base.hash);

    // With nothing to average, the centre is the fallback given by the caller.
    const RtDynamicSignature empty = rtx_dynamic_signature({}, 0, 1.5f, {9, 9, 9});
    EXPECT_EQ(empty.entities + empty.effects, 0u);
    EXPECT_FLOAT_EQ(empty.centroid.y, 9.0f);
}

TEST(TopLevel, InstancesForTheBuiltStructuresOnly) {
    std::array<VkAccelerationStructureInstanceKHR, 2> instances{};
    // An address of 0 means that the structure is not built and gets no instance. The count
    // returned tells how many entries were written, which is why it is asserted before the array
    // is read.
    EXPECT_EQ(rtx_tlas_instances(0, 0, instances), 0u);
    ASSERT_EQ(rtx_tlas_instances(0x1000, 0, instances), 1u);
    EXPECT_EQ(instances[0].instanceCustomIndex, 0u);
    EXPECT_EQ(instances[0].accelerationStructureReference, 0x1000u);
    ASSERT_EQ(rtx_tlas_instances(0x1000, 0x2000, instances), 2u);
    // The custom index tells a shader which of the two structures a ray hit. The transform is the
    // identity, whose last column is the translation, so the geometry is expected in world
    // coordinates already.
    EXPECT_EQ(instances[1].instanceCustomIndex, 1u);
    EXPECT_EQ(instances[1].mask, 0xffu);
    EXPECT_EQ(instances[1].flags, 3u);
    EXPECT_EQ(instances[1].transform.matrix[2][2], 1.0f);
    EXPECT_EQ(instances[1].transform.matrix[0][3], 0.0f);
}

}  // namespace
