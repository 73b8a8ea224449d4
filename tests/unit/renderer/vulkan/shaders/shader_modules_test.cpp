// The shader modules of both Vulkan renderers against the layouts the draw code binds: the module set, the uniform
// blocks, push constants, vertex inputs, varyings, descriptor sets and specialization constants, read back from the
// SPIR-V itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "renderer/rtx/shaders/spirv_modules.h"
#include "renderer/vulkan/shaders/specialization.h"
#include "renderer/vulkan/shaders/spirv_modules.h"
#include "tests/unit/renderer/vulkan/shaders/shader_types.h"
#include "tests/unit/renderer/vulkan/shaders/spirv_reflection.h"

namespace {

constexpr uint32_t kSpirvVersion10 = 0x00010000;
// The sum that ExpectedModuleNames has to reach: 20 texture vertex modules, 1 df module, 24
// identity and fixed-color modules, 2 entity-color modules, 10 texture fragment modules and the 29
// names spelled out at its end. The five ray-tracing modules are not part of it. Adding or
// dropping a module means changing this number together with the name list.
constexpr size_t kModuleCount = 86;

const std::array<std::string_view, 3> kCounts = {"single", "double", "triple"};
const std::array<std::string_view, 2> kEnv = {"", "+env"};
const std::array<std::string_view, 2> kFog = {"", "+fog"};
const std::array<std::string_view, 2> kCl = {"", "+cl"};

// Exists because the name parts are views, which operator+ does not chain. Empty parts add
// nothing, so the "" entries of kCl, kEnv and kFog stand for a feature left out.
std::string Join(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text += part;
    return text;
}

// The module names as the device creates them, built from their name parts.
std::vector<std::string> ExpectedModuleNames() {
    // The order of the pushes matters as much as the names, since the result is compared as a
    // whole vector with the renderer's list. Moving a loop or swapping two nested ones changes the
    // expected order and fails that comparison.
    std::vector<std::string> names;
    // The fog loop is innermost, so each plain name is directly followed by its "+fog" twin. For
    // count 1 the run begins double-texture, +fog, +env, +env+fog, and then repeats with +cl in
    // front. The cl.empty() test drops the +cl names for single-texture, which leaves 4 + 8 + 8 =
    // 20 names.
    for (size_t count = 0; count < kCounts.size(); ++count)
        for (std::string_view cl : kCl)
            for (std::string_view env : kEnv)
                for (std::string_view fog : kFog)
                    if (count > 0 || cl.empty())
                        names.push_back(Join({kCounts[count], "-texture", cl, env, fog, " vertex module"}));
    names.push_back("single-texture df fragment module");
    for (std::string_view kind : {" identity", " fixed-color"}) {
        // Stops at two textures: the identity and fixed-color kinds have no triple-texture form.
        for (size_t count = 0; count < 2; ++count)
            for (std::string_view env : kEnv)
                for (std::string_view fog : kFog)
                    names.push_back(Join({kCounts[count], "-texture", kind, env, fog, " vertex module"}));
        // No env loop here, because a "+env" vertex module and its plain twin share one fragment
        // module. Each kind so adds 8 vertex names and 4 fragment names.
        for (size_t count = 0; count < 2; ++count)
            for (std::string_view fog : kFog)
                names.push_back(Join({kCounts[count], "-texture", kind, fog, " fragment module"}));
    }
    // Entity-color exists as fragment modules alone; TypeModules pairs them with the fixed-color
    // vertex modules.
    for (std::string_view fog : kFog) names.push_back(Join({"single-texture entity-color", fog, " fragment module"}));
    for (size_t count = 0; count < kCounts.size(); ++count)
        for (std::string_view cl : kCl)
            for (std::string_view fog : kFog)
                if (count > 0 || cl.empty())
                    names.push_back(Join({kCounts[count], "-texture", cl, fog, " fragment module"}));
    for (const char* name : {"light vertex module",
                             "light fog vertex module",
                             "light fragment module",
                             "light fog fragment module",
                             "linear light fragment module",
                             "linear light fog fragment module",
                             "csm shadow vertex module",
                             "csm shadow fragment module",
                             "caster offset vertex module",
                             "single-color vertex module",
                             "single-color fragment module",
                             "fog-only vertex module",
                             "fog-only fragment module",
                             "dot vertex module",
                             "dot fragment module",
                             "liquid effect vertex module",
                             "liquid effect fragment module",
                             "liquid scene-copy fragment module",
                             "portal view restore fragment module",
                             "bloom extraction fragment module",
                             "gaussian blur fragment module",
                             "final bloom blend fragment module",
                             "motion blur fragment module",
                             "menu soft focus fragment module",
                             "world cel depth-outline fragment module",
                             "global fog fragment module",
                             "underwater view fragment module",
                             "gamma post-processing fragment module",
                             "gamma post-processing vertex module"})
        names.push_back(name);
    return names;
}

// A renderer's module list. The ray-traced renderer adds its ray-tracing modules to the raster set.
struct ModuleSet {
    const char* name;
    // A function pointer, so the suite instantiation stores where to get the list and each test
    // calls it while running.
    std::span<const SpirvModule> (*modules)();
    // Decides two expectations: whether the five ray-tracing names are appended to the module
    // list, and whether the gamma program's constants end at 44 or at 45.
    bool rayTraced;
};

// The renderer under test. The free helpers below cannot call GetParam, so they read it from here.
// It is null until the fixture's SetUp has run, which means RasterModules and Reflect may be
// called from test bodies but not from static initializers.
const ModuleSet* g_set = nullptr;

const std::array<std::string_view, 5> kRayTracingModules = {
    "rt raygen module", "rt miss module", "rt shadow miss module", "rt closest-hit module", "rt any-hit module"};

// Compares whole names, so a new ray-tracing module must be added to kRayTracingModules. Otherwise
// RasterModules keeps it and the tests below treat it as a fragment module, since its name does
// not end in " vertex module".
bool IsRayTracingModule(std::string_view name) {
    return std::find(kRayTracingModules.begin(), kRayTracingModules.end(), name) != kRayTracingModules.end();
}

// The modules that draw with the raster pipelines.
std::vector<SpirvModule> RasterModules() {
    std::vector<SpirvModule> modules;
    for (const SpirvModule& module : g_set->modules())
        if (!IsRayTracingModule(module.name)) modules.push_back(module);
    return modules;
}

// Looks a module up in the current renderer and reflects it. The function returns a value, so it
// cannot use ASSERT; a missing or unreadable module records a failure and yields an empty
// reflection, and the caller carries on. A later at() on that empty result throws, which
// GoogleTest reports as a failure of the same test.
SpirvReflection Reflect(std::string_view name) {
    std::span<const uint32_t> words = vk_spirv_module_in(g_set->modules(), name);
    EXPECT_FALSE(words.empty()) << name;
    std::optional<SpirvReflection> reflection = ReflectSpirv(words);
    EXPECT_TRUE(reflection) << name;
    return reflection.value_or(SpirvReflection{});
}

class ShaderModules : public testing::TestWithParam<ModuleSet> {
protected:
    // Runs before each test body, so both renderers' instances of a test can share one process
    // without seeing each other's list.
    void SetUp() override { g_set = &GetParam(); }
};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

TEST_P(ShaderModules, AreTheDevicesSetInItsCreationOrder) {
    std::vector<std::string> names;
    for (const SpirvModule& module : g_set->modules()) names.emplace_back(module.name);
    std::vector<std::string> expected = ExpectedModuleNames();
    // Checks the list built here against the count before the ray-tracing names join it, so a slip
    // in the loops shows up apart from a difference in the renderer.
    EXPECT_EQ(expected.size(), kModuleCount);
    if (g_set->rayTraced) expected.insert(expected.end(), kRayTracingModules.begin(), kRayTracingModules.end());
    // Vector equality covers order, duplicates, and missing or extra modules at once. For the
    // ray-traced renderer the five ray-tracing modules must come last, in the order of
    // kRayTracingModules.
    EXPECT_EQ(names, expected);
    // An unknown name has to give an empty span, because that is how Reflect notices a missing
    // module.
    EXPECT_TRUE(vk_spirv_module_in(g_set->modules(), "no such module").empty());
}

TEST_P(ShaderModules, AreSpirv10WithOneMainEntryOfTheirStage) {
    for (const SpirvModule& module : RasterModules()) {
        SCOPED_TRACE(std::string(module.name));
        std::optional<SpirvReflection> reflection = ReflectSpirv(module.words);
        ASSERT_TRUE(reflection);
        EXPECT_EQ(reflection->version, kSpirvVersion10);
        EXPECT_EQ(reflection->entryPoints, std::vector<std::string>{"main"});
        // The stage is told from the name's ending, and whatever is not a vertex module must be a
        // fragment module. This holds because RasterModules has already taken out the ray-tracing
        // stages.
        bool vertex = module.name.ends_with(" vertex module");
        EXPECT_EQ(reflection->stage, vertex ? SpirvStage::Vertex : SpirvStage::Fragment);
        if (!vertex) {
            // Vulkan requires the OriginUpperLeft execution mode on fragment entry points; it has
            // no meaning for vertex programs.
            EXPECT_TRUE(reflection->originUpperLeft);
        }
    }
}

// The stage block, member by member.
const std::vector<SpirvMember> kUboLayout = {
    {"eyePos", 0},           {"lightPos", 16},          {"lightColor", 32},
    {"lightVector", 48},     {"fogDistanceVector", 64}, {"fogDepthVector", 80},
    {"fogEyeT", 96},         {"fogColor", 112},         {"texFactors", 128},
    {"depthFadeInfo", 144},  {"depthFadeScale", 160},   {"depthFadeBias", 176},
    {"dlightFactors", 192},  {"csmModelX", 208},        {"csmModelY", 224},
    {"csmModelZ", 240},      {"csmAxisX", 256},         {"csmAxisY", 272},
    {"csmAxisZ", 288},       {"csmInvExtents", 304},    {"csmSplitAtlas", 320},
    {"csmShadowColor", 336}, {"csmView", 352},
};
// 23 members of 16 bytes each: the last one, csmView, starts at 352 and ends at 368. The test
// below checks the product, so a member added to the table without raising this number stops it at
// once.
constexpr size_t kUboBytes = 368;
constexpr size_t kVec4Bytes = 16;

// The entity-color programs use the slots at 16, 32 and 48 under other names. Only the names
// change; the offsets stay, so the block keeps its size and the later members keep their places.
// The indices 1 to 3 rely on the order of kUboLayout.
std::vector<SpirvMember> UboLayoutFor(std::string_view module) {
    std::vector<SpirvMember> layout = kUboLayout;
    if (Contains(module, "entity-color")) {
        layout[1].name = "ent_color0";
        layout[2].name = "ent_color1";
        layout[3].name = "ent_color2";
    }
    return layout;
}

TEST_P(ShaderModules, ReadTheStageBlockAtItsOffsets) {
    ASSERT_EQ(kUboLayout.size() * kVec4Bytes, kUboBytes);
    // Counts the modules that declare the block, so the test cannot pass by skipping all of them,
    // as it would if the block were renamed.
    size_t readers = 0;
    for (const SpirvModule& module : RasterModules()) {
        SCOPED_TRACE(std::string(module.name));
        SpirvReflection reflection = Reflect(module.name);
        auto block = reflection.blocks.find("UBO");
        if (block == reflection.blocks.end()) continue;
        ++readers;
        std::vector<SpirvMember> layout = UboLayoutFor(module.name);
        // A module may declare a shorter block, but what it declares must be a prefix of the full
        // layout. The length check has to come first and has to be an ASSERT: the three-iterator
        // std::equal walks layout for as many members as the module has, and would run past its
        // end if the module had more.
        ASSERT_LE(block->second.size(), layout.size());
        EXPECT_TRUE(std::equal(block->second.begin(), block->second.end(), layout.begin()));
        EXPECT_EQ(reflection.bindings.at("UBO"), (SpirvBinding{0, 0}));
    }
    EXPECT_GT(readers, 0u);
}

// The prefix check above accepts any length, so this test pins the last declared member for a
// sample of modules. A block ending in texFactors, for example, has nine members and covers bytes
// 0 to 143, and one ending in depthFadeBias has twelve and covers 192 bytes.
TEST_P(ShaderModules, DeclareTheStageBlockAsFarAsTheyRead) {
    struct Case {
        const char* module;
        std::string_view lastMember;
    };
    const Case cases[] = {
        {"light fragment module", "dlightFactors"},     {"linear light fog fragment module", "dlightFactors"},
        {"csm shadow vertex module", "csmView"},        {"csm shadow fragment module", "csmView"},
        {"caster offset vertex module", "lightPos"},    {"fog-only vertex module", "fogColor"},
        {"fog-only fragment module", "fogColor"},       {"single-texture fragment module", "depthFadeBias"},
        {"single-texture+env vertex module", "eyePos"}, {"triple-texture+cl+fog fragment module", "texFactors"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        SpirvReflection reflection = Reflect(c.module);
        ASSERT_TRUE(reflection.blocks.contains("UBO"));
        EXPECT_EQ(reflection.blocks.at("UBO").back().name, c.lastMember);
    }
    // The counterpart: without +env or +fog a texture vertex module has no use for the block,
    // which agrees with ExpectedStageBindings giving it no bindings.
    EXPECT_FALSE(Reflect("double-texture vertex module").blocks.contains("UBO"));
}

TEST_P(ShaderModules, LiquidBlockMatchesTheLiquidUniforms) {
    // Unlike the stage block, both stages must declare this one in full. The steps are not all 16
    // bytes: liquid_impulse has 128 bytes up to 176, and liquid_amplitude 32 up to 208. Resizing
    // either one shifts every member after it.
    const std::vector<SpirvMember> layout = {
        {"eye_pos", 0},         {"liquid_params", 16},     {"liquid_info", 32},
        {"liquid_impulse", 48}, {"liquid_amplitude", 176}, {"liquid_reflect", 208},
        {"liquid_depth", 224},  {"liquid_mvp", 240},
    };
    for (const char* module : {"liquid effect vertex module", "liquid effect fragment module"}) {
        SCOPED_TRACE(module);
        SpirvReflection reflection = Reflect(module);
        // The [] lookup adds an empty entry when the block is missing, so a missing block shows up
        // as a failed comparison and not as an exception.
        EXPECT_EQ(reflection.blocks["LiquidUniforms"], layout);
        EXPECT_EQ(reflection.bindings.at("LiquidUniforms"), (SpirvBinding{0, 0}));
    }
}

struct PushBlock {
    std::string name;
    std::vector<SpirvMember> members;
};

// Gives the push constant block a module must declare, with the offsets of its members. An empty
// optional is an expectation too: the module must have no push constants at all. A new fragment
// program that pushes constants needs its own branch here, or it falls through to that last case.
std::optional<PushBlock> ExpectedPushBlock(std::string_view module) {
    if (module.ends_with(" vertex module")) {
        // This exception must be tested before the general vertex answer, which would expect an
        // mvp matrix from it.
        if (module == "gamma post-processing vertex module") return std::nullopt;
        return PushBlock{"Transform", {{"mvp", 0}}};
    }
    if (module == "motion blur fragment module")
        return PushBlock{"PostPushConstants", {{"motion", 0}, {"view_bounds", 16}}};
    if (module == "world cel depth-outline fragment module") return PushBlock{"PostPushConstants", {{"outline", 0}}};
    if (module == "gamma post-processing fragment module") return PushBlock{"PostPushConstants", {{"crtRuntime", 0}}};
    if (module == "menu soft focus fragment module") return PushBlock{"Push", {{"params", 0}}};
    if (module == "global fog fragment module")
        return PushBlock{"GlobalFogPushConstants", {{"fog_color", 0}, {"fog_params", 16}, {"depth_params", 32}}};
    // Eight members 16 bytes apart, the last at 112. Vulkan guarantees 128 bytes of push
    // constants, so a further member at 128 would lie outside what every device has to offer.
    if (module == "underwater view fragment module")
        return PushBlock{"UnderwaterPushConstants",
                         {{"wave_x", 0},
                          {"wave_y", 16},
                          {"wave_phase", 32},
                          {"dir_x", 48},
                          {"dir_y", 64},
                          {"fog", 80},
                          {"depth", 96},
                          {"tune", 112}}};
    return std::nullopt;
}

TEST_P(ShaderModules, PushTheirConstantsAtTheAgreedOffsets) {
    for (const SpirvModule& module : RasterModules()) {
        SCOPED_TRACE(std::string(module.name));
        SpirvReflection reflection = Reflect(module.name);
        std::optional<PushBlock> expected = ExpectedPushBlock(module.name);
        // Must be an ASSERT, since the lines below dereference both optionals. The failure ends
        // the whole test, so modules later in the list are not checked in that run.
        ASSERT_EQ(reflection.pushConstantBlock.has_value(), expected.has_value());
        if (!expected) continue;
        EXPECT_EQ(*reflection.pushConstantBlock, expected->name);
        EXPECT_EQ(reflection.blocks[expected->name], expected->members);
    }
}

// The attribute names of a vertex layout, by location.
std::map<std::string, uint32_t> Layout(int layout) {
    std::map<std::string, uint32_t> attributes;
    // Keeps name and location and drops format and size, giving the same shape as the reflected
    // inputs so that the two maps can be compared directly.
    for (const VertexAttribute& attribute : VertexLayout(layout)) attributes[attribute.name] = attribute.location;
    return attributes;
}

// Every fragment input is written by the vertex program at the same location.
void ExpectStagesMeet(const std::string& vertex, const std::string& fragment) {
    SpirvReflection from = Reflect(vertex);
    SpirvReflection to = Reflect(fragment);
    // The check runs one way. A vertex program may write outputs the fragment program ignores,
    // which lets one vertex module serve several fragment modules, as the light vertex module does
    // for light and linear light. A fragment input that nothing writes would be undefined.
    for (const auto& [name, location] : to.inputs) {
        // Guards the at() below. A failed ASSERT leaves this helper and not the test that called
        // it, so the remaining pairs are still compared.
        ASSERT_TRUE(from.outputs.contains(name)) << fragment << " reads " << name << " that " << vertex << " lacks";
        EXPECT_EQ(from.outputs.at(name), location) << name;
    }
}

TEST_P(ShaderModules, TakeTheVertexLayoutOfTheirShaderType) {
    for (int type = 0; type < kShaderTypes; ++type) {
        SCOPED_TRACE("shader type " + std::to_string(type));
        ShaderTypeModules modules = TypeModules(type);
        // The comparison is exact: a shader input missing from the layout fails, and so does a
        // layout attribute the shader does not declare.
        EXPECT_EQ(Reflect(modules.vertex).inputs, Layout(modules.layout));
        ExpectStagesMeet(modules.vertex, modules.fragment);
        if (!HasFogVariant(type)) continue;
        std::string vertex = FogVariant(modules.vertex);
        std::string fragment = FogVariant(modules.fragment);
        // The fog twin is held to the same layout as the plain module, so turning fog on must not
        // ask for other vertex data. What it adds is an output, fog_tex_coord, at location 4.
        EXPECT_EQ(Reflect(vertex).inputs, Layout(modules.layout)) << vertex;
        ExpectStagesMeet(vertex, fragment);
        EXPECT_EQ(Reflect(vertex).outputs.at("fog_tex_coord"), 4u);
    }
    // The scene copy belongs to no shader type in TypeModules, so its pairing with the gamma
    // vertex module is checked separately.
    ExpectStagesMeet("gamma post-processing vertex module", "liquid scene-copy fragment module");
}

TEST_P(ShaderModules, FogVariantsFollowTheirModules) {
    EXPECT_EQ(FogVariant("single-texture+env vertex module"), "single-texture+env+fog vertex module");
    EXPECT_EQ(FogVariant("light vertex module"), "light fog vertex module");
    EXPECT_EQ(FogVariant("linear light fragment module"), "linear light fog fragment module");
    std::vector<std::string> names;
    for (const SpirvModule& module : RasterModules()) names.emplace_back(module.name);
    // Leans on the creation order, where a fogged module directly follows its plain twin. Writing
    // the bound as i + 1 < size also keeps an empty list from wrapping around, which size() - 1
    // would do.
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        const std::string& next = names[i + 1];
        bool fogged = Contains(next, "+fog") || next.starts_with("light fog") || next.starts_with("linear light fog");
        // Picks the pairs where fog begins, such as "light vertex module" followed by "light fog
        // vertex module". The fog-only modules and the global fog module match none of the three
        // patterns and are never taken for twins.
        if (fogged && !Contains(names[i], "fog")) {
            EXPECT_EQ(FogVariant(names[i]), names[i + 1]);
        }
    }
}

TEST_P(ShaderModules, PostProgramsReadTheQuadsCoordinate) {
    for (const SpirvModule& module : RasterModules()) {
        // Post programs are recognised by their frag_tex_coord input and not by a list, so a new
        // one is covered without a change here. Names containing "light" are left out because
        // those programs run behind the light vertex module, and their shader types already check
        // that pairing.
        bool post = !module.name.ends_with(" vertex module") &&
                    (Reflect(module.name).inputs.contains("frag_tex_coord") && !Contains(module.name, "light"));
        if (post) ExpectStagesMeet("gamma post-processing vertex module", std::string(module.name));
    }
}

using Bindings = std::map<std::string, SpirvBinding>;

// Each resource has a descriptor set to itself, at binding 0, so the number given for a name is
// its set.
Bindings SetsAtBindingZero(std::initializer_list<std::pair<std::string, uint32_t>> sets) {
    Bindings bindings;
    for (const auto& [name, set] : sets) bindings[name] = {set, 0};
    return bindings;
}

// The stage programs' descriptor sets follow from their name parts.
Bindings ExpectedStageBindings(std::string_view module) {
    // The index of the matching prefix plus one is the number of textures: "double-texture+fog
    // fragment module" matches index 1 and gives 2. A name with none of the prefixes would give 4
    // and be expected to bind three textures, so modules outside this family need a row in
    // ExpectedBindings.
    size_t count =
        std::find_if(kCounts.begin(), kCounts.end(), [&](std::string_view c) { return module.starts_with(c); }) -
        kCounts.begin() + 1;
    bool fog = Contains(module, "+fog");
    Bindings bindings;
    if (module.ends_with(" vertex module")) {
        if (fog || Contains(module, "+env")) bindings["UBO"] = {0, 0};
        return bindings;
    }
    bindings = SetsAtBindingZero({{"UBO", 0}, {"texture0", 1}});
    // The df program stops at the block and texture0. It has to return before the next line, which
    // would give it a depth texture because it counts as single-texture.
    if (Contains(module, " df ")) return bindings;
    // Set 2 has two uses: the second texture, or the scene depth when there is just one texture.
    bindings[count >= 2 ? "texture1" : "depth_texture"] = {2, 0};
    if (count >= 3) bindings["texture2"] = {3, 0};
    // Fog stays at set 4 whatever the number of textures. "single-texture+fog fragment module"
    // therefore uses sets 0, 1, 2 and 4 and leaves 3 empty.
    if (fog) bindings["fog_texture"] = {4, 0};
    return bindings;
}

Bindings ExpectedBindings(std::string_view module) {
    // The modules whose sets do not follow from their names. An empty map means the module must
    // bind nothing, which differs from having no row: then the name rule decides.
    const std::pair<std::string_view, Bindings> special[] = {
        {"light vertex module", SetsAtBindingZero({{"UBO", 0}})},
        {"light fog vertex module", SetsAtBindingZero({{"UBO", 0}})},
        {"light fragment module", SetsAtBindingZero({{"UBO", 0}, {"texture0", 1}, {"dlight_shadow_texture", 3}})},
        {"linear light fragment module",
         SetsAtBindingZero({{"UBO", 0}, {"texture0", 1}, {"dlight_shadow_texture", 3}})},
        {"light fog fragment module",
         SetsAtBindingZero({{"UBO", 0}, {"texture0", 1}, {"fogtexture", 2}, {"dlight_shadow_texture", 3}})},
        {"linear light fog fragment module",
         SetsAtBindingZero({{"UBO", 0}, {"texture0", 1}, {"fogtexture", 2}, {"dlight_shadow_texture", 3}})},
        {"csm shadow vertex module", SetsAtBindingZero({{"UBO", 0}})},
        {"csm shadow fragment module", SetsAtBindingZero({{"UBO", 0}, {"csm_shadow_texture", 1}})},
        {"caster offset vertex module", SetsAtBindingZero({{"UBO", 0}})},
        {"single-color vertex module", {}},
        {"single-color fragment module", {}},
        {"fog-only vertex module", SetsAtBindingZero({{"UBO", 0}})},
        {"fog-only fragment module", SetsAtBindingZero({{"UBO", 0}, {"fog_texture", 2}})},
        {"dot vertex module", SetsAtBindingZero({{"SSBO", 0}})},
        {"dot fragment module", SetsAtBindingZero({{"SSBO", 0}})},
        {"liquid effect vertex module", SetsAtBindingZero({{"LiquidUniforms", 0}})},
        {"liquid effect fragment module",
         SetsAtBindingZero({{"LiquidUniforms", 0}, {"scene_color", 1}, {"scene_depth", 2}})},
        {"liquid scene-copy fragment module", SetsAtBindingZero({{"current_scene", 0}})},
        {"portal view restore fragment module", SetsAtBindingZero({{"kept_scene", 1}})},
        {"bloom extraction fragment module", SetsAtBindingZero({{"texture0", 0}})},
        {"gaussian blur fragment module", SetsAtBindingZero({{"texture0", 0}})},
        {"final bloom blend fragment module",
         SetsAtBindingZero({{"texture0", 0}, {"texture1", 1}, {"texture2", 2}, {"texture3", 3}})},
        {"motion blur fragment module", SetsAtBindingZero({{"current_scene", 0}})},
        {"menu soft focus fragment module", SetsAtBindingZero({{"texture0", 0}})},
        {"world cel depth-outline fragment module", SetsAtBindingZero({{"depth_texture", 0}})},
        {"global fog fragment module", SetsAtBindingZero({{"depth_texture", 0}})},
        {"underwater view fragment module", SetsAtBindingZero({{"scene_color", 0}, {"scene_depth", 1}})},
        {"gamma post-processing fragment module", SetsAtBindingZero({{"texture0", 0}, {"colorGradeLut", 1}})},
        {"gamma post-processing vertex module", {}},
    };
    // Names are matched whole and before the name rule. Without the rows for the single-color
    // modules, their "single" prefix would lead ExpectedStageBindings to expect textures.
    for (const auto& [name, bindings] : special)
        if (name == module) return bindings;
    return ExpectedStageBindings(module);
}

TEST_P(ShaderModules, BindTheirResourcesInTheAgreedSets) {
    for (const SpirvModule& module : RasterModules()) {
        SCOPED_TRACE(std::string(module.name));
        EXPECT_EQ(Reflect(module.name).bindings, ExpectedBindings(module.name));
    }
}

TEST_P(ShaderModules, TheProbeWritesOnlyPastTheDepthTest) {
    // With early fragment tests the depth test runs before the shader, so a hidden fragment never
    // reaches the write to the storage buffer. Without that mode the shader's write could happen
    // for fragments that are then rejected, and hidden dots would count as seen.
    EXPECT_TRUE(Reflect("dot fragment module").earlyFragmentTests);
    EXPECT_EQ(Reflect("dot fragment module").blocks["SSBO"], (std::vector<SpirvMember>{{"sampled", 0}}));
}

using SpecConstants = std::map<std::string, SpirvSpecConstant>;

// Both ends are included: Range(0, 2) gives 0, 1, 2. If first is greater than last the result is
// empty.
std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
    std::vector<uint32_t> ids;
    for (uint32_t id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

template <size_t N>
SpecConstants FromTable(const std::array<SpecConstant, N>& table, const std::vector<uint32_t>& ids) {
    SpecConstants constants;
    // An id serves both as the index into the table and as the expected constant id, so the
    // table's order is part of the contract with the shaders. The index is not checked; ids must
    // be below N.
    for (uint32_t id : ids) constants[std::string(table[id].name)] = {id, table[id].kind};
    return constants;
}

TEST_P(ShaderModules, FullScreenProgramsDeclareTheirShareOfThePostBlock) {
    // The ray-traced module's final pass has no cubemap crop, and so no constant 45.
    std::vector<uint32_t> gammaIds = Range(0, 2);
    // Leaves out 3 to 6, which the two bloom programs declare. Ids 14 to 16 are shared by the
    // gamma and the bloom extraction programs. With 0 to 2 this makes 42 constants for the raster
    // renderer and 41 for the ray-traced one.
    for (uint32_t id : Range(7, g_set->rayTraced ? 44 : 45)) gammaIds.push_back(id);
    const std::pair<const char*, SpecConstants> cases[] = {
        {"gamma post-processing fragment module", FromTable(kPostSpecConstants, gammaIds)},
        {"bloom extraction fragment module", FromTable(kPostSpecConstants, {3, 5, 6, 14, 15, 16})},
        {"final bloom blend fragment module", FromTable(kPostSpecConstants, {4})},
        {"gaussian blur fragment module", FromTable(kBlurSpecConstants, {0, 1})},
        {"motion blur fragment module", {}},
        {"menu soft focus fragment module", {}},
        {"world cel depth-outline fragment module", {}},
        {"global fog fragment module", {}},
        {"underwater view fragment module", {}},
        {"liquid scene-copy fragment module", {}},
        {"liquid effect fragment module", {}},
    };
    for (const auto& [module, constants] : cases) EXPECT_EQ(Reflect(module).specConstants, constants) << module;
}

TEST_P(ShaderModules, StageProgramsDeclareTheSceneBlock) {
    SpecConstants light = FromTable(kSceneSpecConstants, {0, 1, 3, 5});
    // Id 11 is written out by hand here and not taken from the table. The loop below compares
    // names with the table for "-texture" modules alone, so this line is what fixes the light
    // programs' name for it.
    light["dlight_shadow"] = {11, SpecKind::Int};
    for (const char* module : {"light fragment module", "light fog fragment module", "linear light fragment module",
                               "linear light fog fragment module"})
        EXPECT_EQ(Reflect(module).specConstants, light) << module;
    EXPECT_EQ(Reflect("single-color fragment module").specConstants, FromTable(kSceneSpecConstants, {4}));
    EXPECT_EQ(Reflect("single-texture df fragment module").specConstants,
              FromTable(kSceneSpecConstants, {0, 1, 2, 3, 7}));
    EXPECT_EQ(Reflect("single-texture+fog fragment module").specConstants,
              FromTable(kSceneSpecConstants, {0, 1, 3, 6, 7, 10, 11}));
    EXPECT_EQ(Reflect("double-texture fixed-color fragment module").specConstants,
              FromTable(kSceneSpecConstants, {0, 1, 3, 6, 7, 8, 9}));

    // Vertex programs take no constants; every stage fragment program names its constants as the block does.
    for (const SpirvModule& module : RasterModules()) {
        SCOPED_TRACE(std::string(module.name));
        SpirvReflection reflection = Reflect(module.name);
        if (module.name.ends_with(" vertex module")) {
            EXPECT_TRUE(reflection.specConstants.empty());
            continue;
        }
        if (!Contains(module.name, "-texture")) continue;
        for (const auto& [name, constant] : reflection.specConstants) {
            // Must stop the test before the id is used as an index into the table.
            ASSERT_LT(constant.id, kSceneSpecConstants.size());
            EXPECT_EQ(name, kSceneSpecConstants[constant.id].name);
            EXPECT_EQ(constant.kind, kSceneSpecConstants[constant.id].kind);
        }
    }
}

// Each test runs once per renderer. The names become part of the test names, where GoogleTest
// accepts letters, digits and underscores, hence "ray_traced" without a hyphen.
INSTANTIATE_TEST_SUITE_P(Renderers, ShaderModules,
                         testing::Values(ModuleSet{"vulkan", vk_spirv_modules, false},
                                         ModuleSet{"ray_traced", rtx_spirv_modules, true}),
                         [](const testing::TestParamInfo<ModuleSet>& info) { return std::string(info.param.name); });

}  // namespace
