// The ray-traced module's own modules: which raster programs it builds its own way, and the ray-tracing programs'
// stages, descriptor bindings, push constants and records, read back from their SPIR-V.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "renderer/rtx/shaders/spirv_modules.h"
#include "renderer/vulkan/shaders/spirv_modules.h"
#include "tests/unit/renderer/vulkan/shaders/spirv_reflection.h"

namespace {

// A SPIR-V version word holds the major number in bits 16 to 23 and the minor number in bits 8 to
// 15, so this is 1.4. The SPIR-V ray-tracing extension needs at least that version.
constexpr uint32_t kSpirvVersion14 = 0x00010400;

// An unknown name or words that cannot be reflected give a default, empty reflection instead of a
// crash. The unknown name is reported here as a non-fatal failure, and the caller's comparisons
// then fail against the empty result.
SpirvReflection Reflect(std::string_view name) {
    std::span<const uint32_t> words = rtx_spirv_module(name);
    EXPECT_FALSE(words.empty()) << name;
    return ReflectSpirv(words).value_or(SpirvReflection{});
}

TEST(RayTracedShaderModules, BuildFifteenRasterProgramsTheirOwnWay) {
    const std::set<std::string> expected = {
        "single-texture+fog fragment module",
        "double-texture+fog fragment module",
        "double-texture+cl+fog fragment module",
        "triple-texture+fog fragment module",
        "triple-texture+cl+fog fragment module",
        "single-texture identity+fog fragment module",
        "double-texture identity+fog fragment module",
        "single-texture fixed-color+fog fragment module",
        "double-texture fixed-color+fog fragment module",
        "single-texture entity-color+fog fragment module",
        "light fog fragment module",
        "linear light fog fragment module",
        "fog-only fragment module",
        "liquid effect fragment module",
        "gamma post-processing fragment module",
    };
    // Collecting the names in a set makes the result independent of the order in which the modules
    // are listed.
    std::set<std::string> differing;
    // The names come from the raster renderer's list, so a program that only the ray-traced list
    // holds cannot turn up here.
    for (const SpirvModule& module : vk_spirv_modules()) {
        std::span<const uint32_t> own = rtx_spirv_module(module.name);
        // The four-iterator form also compares the lengths, so an empty module or one that is a
        // mere prefix of the other counts as differing. Without the second end iterator, a shorter
        // raster module would be read past its end.
        if (!std::equal(own.begin(), own.end(), module.words.begin(), module.words.end()))
            differing.emplace(module.name);
    }
    // Equality checks both directions: a program that stops differing fails the test just as a
    // newly differing one does.
    EXPECT_EQ(differing, expected);
}

using Bindings = std::map<std::string, SpirvBinding>;

// Places each named binding in descriptor set 0, so {"u_lights", 8} becomes "u_lights" with the
// pair {0, 8}.
Bindings AtSetZero(std::initializer_list<std::pair<std::string, uint32_t>> bindings) {
    Bindings result;
    for (const auto& [name, binding] : bindings) result[name] = {0, binding};
    return result;
}

// The geometry bindings that the closest-hit and any-hit stages have in common. Changing an entry
// here changes what both are expected to declare.
const Bindings kGeometry = AtSetZero({{"u_worldVertices", 2},
                                      {"u_worldIndices", 3},
                                      {"u_worldMaterials", 4},
                                      {"u_dynamicVertices", 5},
                                      {"u_dynamicIndices", 6},
                                      {"u_dynamicMaterials", 7},
                                      {"u_sceneTextures", 13}});

// The map is taken by value, so the shared kGeometry stays unchanged. A name that is already
// present gets the new binding. For the closest-hit case below, seven geometry entries and three
// more make ten.
Bindings With(Bindings bindings, std::initializer_list<std::pair<std::string, uint32_t>> more) {
    for (const auto& [name, binding] : more) bindings[name] = {0, binding};
    return bindings;
}

TEST(RayTracedShaderModules, RayTracingStagesUseThePipelinesBindings) {
    struct Case {
        const char* module;
        SpirvStage stage;
        Bindings bindings;
        // Tells only whether the stage declares a push constant block; the block's members are
        // checked in the records test.
        bool pushConstants;
    };
    const Case cases[] = {
        {"rt raygen module", SpirvStage::RayGeneration,
         AtSetZero({{"u_tlas", 0},
                    {"u_output", 1},
                    {"u_historyIn", 9},
                    {"u_historyOut", 10},
                    {"u_temporal", 11},
                    {"u_sceneColor", 12}}),
         true},
        {"rt miss module", SpirvStage::Miss, {}, true},
        {"rt shadow miss module", SpirvStage::Miss, {}, false},
        {"rt closest-hit module", SpirvStage::ClosestHit,
         With(kGeometry, {{"u_tlas", 0}, {"u_lights", 8}, {"u_temporal", 11}}), true},
        {"rt any-hit module", SpirvStage::AnyHit, kGeometry, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        SpirvReflection reflection = Reflect(c.module);
        EXPECT_EQ(reflection.version, kSpirvVersion14);
        EXPECT_EQ(reflection.entryPoints, std::vector<std::string>{"main"});
        EXPECT_EQ(reflection.stage, c.stage);
        // The whole maps are compared, so an extra binding in the module fails as well as a
        // missing or moved one. Both miss stages must therefore declare none at all.
        EXPECT_EQ(reflection.bindings, c.bindings);
        EXPECT_EQ(reflection.pushConstantBlock.has_value(), c.pushConstants);
    }
    // The ray-traced list holds one module for each raster program plus the five stages checked
    // above, so adding a stage means changing this number and adding a case.
    EXPECT_TRUE(rtx_spirv_modules().size() == vk_spirv_modules().size() + 5);
}

TEST(RayTracedShaderModules, RecordsMatchTheirByteLayouts) {
    // Each pair is a member name and its byte offset in the record. In RtPushConstants, for
    // example, the first six members are 16 bytes apart up to offset 80, and from debugMode at 96
    // the members follow at steps of four bytes up to 152.
    const std::map<std::string, std::vector<SpirvMember>> records = {
        {"RtPackedVertex",
         {{"xyz", 0}, {"normal", 16}, {"tangent", 32}, {"texCoord", 48}, {"color", 56}, {"materialIndex", 60}}},
        {"RtGpuMaterial",
         {{"baseColor", 0}, {"emissiveColorScale", 16}, {"pbrParams", 32}, {"metadata", 48}, {"textureInfo", 64}}},
        {"RtLight", {{"positionRadius", 0}, {"colorType", 16}, {"directionSoftness", 32}, {"metadata", 48}}},
        {"RtTemporalParamsBuffer",
         {{"prevCameraOriginTanHalfFovX", 0},
          {"prevCameraForwardTanHalfFovY", 16},
          {"prevCameraRightWidth", 32},
          {"prevCameraUpHeight", 48},
          {"dynamicMotionAndExposure", 64},
          {"temporalParams0", 80},
          {"denoiseParams", 96},
          {"exposureParams", 112},
          {"legacyColorParams", 128},
          {"readabilityParams", 144},
          {"modes", 160}}},
        {"RtPushConstants",
         {{"cameraOriginTanHalfFovX", 0},
          {"cameraForwardTanHalfFovY", 16},
          {"cameraRightWidth", 32},
          {"cameraUpHeight", 48},
          {"sunDirection", 64},
          {"sunColorIntensity", 80},
          {"debugMode", 96},
          {"frameIndex", 100},
          {"activeInstances", 104},
          {"lightCount", 108},
          {"worldMaterialCount", 112},
          {"dynamicMaterialCount", 116},
          {"shadowMode", 120},
          {"shadowSoftness", 124},
          {"indirectStrength", 128},
          {"reflectionStrength", 132},
          {"skyIntensity", 136},
          {"refractionIor", 140},
          {"sunIntensity", 144},
          {"refractiveMode", 148},
          {"indirectBounce", 152}}},
    };
    // The closest-hit module is checked against all five records of the table.
    SpirvReflection closestHit = Reflect("rt closest-hit module");
    for (const auto& [record, members] : records) EXPECT_EQ(closestHit.structs[record], members) << record;
    // Member offsets do not show how far apart array elements lie, so the strides are checked
    // separately. The last member of RtPackedVertex starts at 60, and the next vertex must start
    // at 64.
    EXPECT_EQ(closestHit.arrayStrides["RtPackedVertex"], 64u);
    EXPECT_EQ(closestHit.arrayStrides["RtGpuMaterial"], 80u);
    EXPECT_EQ(closestHit.arrayStrides["RtLight"], 64u);
    // Other stages declare some of the same records, and they must agree with the same table, or
    // two stages would read one buffer differently.
    EXPECT_EQ(Reflect("rt raygen module").structs["RtTemporalParamsBuffer"], records.at("RtTemporalParamsBuffer"));
    EXPECT_EQ(Reflect("rt any-hit module").structs["RtGpuMaterial"], records.at("RtGpuMaterial"));
}

}  // namespace
