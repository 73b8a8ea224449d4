#include <gmock/gmock.h>

#include "renderer/common/shaders/registry.h"
#include "renderer/common/world/lightmaps.h"
#include "tests/support/renderer_assets/asset_rig.h"

namespace {

using testing::HasSubstr;

struct Shaders : testing::Test, AssetRig {
    Shaders() {
        AddImage("a.tga");
        AddImage("b.tga");
    }

    void Define(const std::string& body, const std::string& extension = ".shader") {
        files.erase("scripts/test.shaderx");
        AddFile("scripts/test" + extension, "test\n{\n" + body + "\n}\n");
        Restart();
    }
    const Shader& Parse(const std::string& body, const std::string& extension = ".shader") {
        Define(body, extension);
        TakePrinted();
        return Find("test");
    }
    static const Shader& Find(const char* name, int lightmap = kLightmapNone) {
        return *R_FindOrLoadShader(name, lightmap, true);
    }
    static std::string ImageOf(const ShaderPass& stage) { return stage.bundles[0].images[0]->name; }
};

TEST_F(Shaders, SortAndStateFollowFromTheBlending) {
    const struct {
        const char* lines;
        float sort;
        uint32_t stateBits;
        int dlightStage;
    } cases[] = {
        {"", kSortOpaque, GLS_DEPTHMASK_TRUE, 0},
        {"blendFunc GL_ONE GL_ZERO", kSortOpaque, GLS_DEPTHMASK_TRUE, 0},
        {"blendFunc add", kSortBlend, kBlendAdd, -1},
        {"blendFunc add\ndepthWrite", kSortSeeThrough, kBlendAdd | GLS_DEPTHMASK_TRUE, 0},
        {"depthWrite\nblendFunc blend", 3.01f, kBlendAlpha, 0},
        {"depthWrite\nblendFunc blend\nalphaFunc GT0", 3.01f, kBlendAlpha | GLS_ATEST_GT_0 | GLS_DEPTHMASK_TRUE, 0},
        {"blendFunc GL_DST_COLOR nonsense\ndepthFunc equal", kSortBlend, kBlendBrighten | GLS_DEPTHFUNC_EQUAL, -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.lines);
        const Shader& shader = Parse(std::string("{\nmap a\n") + row.lines + "\n}");
        ASSERT_EQ(shader.stages.size(), 1u);
        EXPECT_EQ(shader.sort, row.sort);
        EXPECT_EQ(shader.stages[0].stateBits, row.stateBits);
        EXPECT_EQ(shader.dlightStage, row.dlightStage);
        EXPECT_TRUE(std::ranges::is_sorted(R_SortedShaders(), {}, &Shader::sort));
        EXPECT_EQ(R_SortedShaders()[shader.sortedIndex], &shader);
    }
}

TEST_F(Shaders, ReadsValuesAndAMissingOneSparesTheNextLine) {
    const Shader& shader = Parse(R"(
        qer_editorimage anything at all
        b3map_sun 1 0.5
        cull none
        fogParms ( 1 0 0.5 )
        deformVertexes wave 4 triangle 1 2 3 4
        deformVertexes text9
        b3map_depthFade 4 1
        {
            animMap 5 a b a b a b a b a b
            tcGen environment blendFunc add
            tcMod transform 1 2 3 4 5 6 ignored
            tcMod stretch square 1 0 0 1
            rgbGen const ( 1 0.5 0 )
            alphaGen wave
        })");
    ASSERT_FALSE(shader.isDefault) << TakePrinted();
    EXPECT_THAT(TakePrinted(), HasSubstr("(found 10, max is 8) in shader 'test'"));
    EXPECT_EQ(shader.cullType, CullType::kTwoSided);
    ASSERT_EQ(shader.deforms.size(), 2u);
    EXPECT_EQ(shader.deforms[0].wave, (WaveParams{1, 2, 3, 4, WaveFunction::kTriangle}));
    EXPECT_EQ(shader.deforms[1].textIndex, 0);
    EXPECT_EQ(shader.depthFade.mode, DepthFadeMode::kAdditive);
    const PassTexture& texture = shader.stages[0].bundles[0];
    EXPECT_EQ(texture.frameCount, 8);
    EXPECT_EQ(texture.modifiers[0].matrix[1], (Vec2{3, 4}));
    EXPECT_GT(texture.modifiers[1].wave.amplitude, 0);
    EXPECT_EQ(shader.stages[0].colors[0].constant.g, 127);
    EXPECT_EQ(shader.stages[0].colors[0].alphaWave.function, WaveFunction::kSin);
}

TEST_F(Shaders, FaultsMakeADefaultShader) {
    const std::pair<const char*, const char*> cases[] = {
        {"wobble\n{ map a }", "unknown general shader parameter 'wobble' in 'test'"},
        {"if ( 1 )\n{ map a }", "unknown general shader parameter 'if'"},
        {"{ map a dlight }", "unknown parameter 'dlight'"},
        {"{ map nowhere }", "could not find 'nowhere' in shader 'test'"},
        {"{ clampmap\n}", "missing parameter for 'clampMap' keyword"},
        {"fogParms 1 1 1", "missing parenthesis"},
        {"surfaceParm water", ""},
    };
    for (const auto& [body, warning] : cases) {
        EXPECT_TRUE(Parse(body).isDefault) << body;
        EXPECT_THAT(TakePrinted(), HasSubstr(warning));
        EXPECT_EQ(RE_GetShaderHandle("test.tga"), 0);
    }
    EXPECT_THAT(ErrorOf([&] { Parse("{ tcMod a\ntcMod b\ntcMod c\ntcMod d\ntcMod e\n}"); }),
                HasSubstr("too many tcMod"));
}

TEST_F(Shaders, SkyAndFogNeedNoStages) {
    const Shader& sky = Parse("b3map_sun 2 1 0 100 90 0\nskyParms box 0 -");
    EXPECT_EQ(sky.sort, kSortSky);
    EXPECT_EQ(sky.sky.cloudHeight, 512);
    EXPECT_EQ(sky.sky.outerBox[5], builtinImages.missing);
    EXPECT_EQ(sky.sun.light, (Vec3{100, 50, 0}));
    EXPECT_NEAR(sky.sun.direction.y, 1, 1e-5);
    const Shader& fog = Parse("surfaceParm fog\nb3map_sun 2 1 0 100 90 0");
    EXPECT_EQ(fog.sort, kSortFog);
    EXPECT_EQ(fog.fogPass, FogPass::kDepthLessOrEqual);
    EXPECT_FALSE(fog.sun.present);
}

TEST_F(Shaders, ConditionsChooseOneBlock) {
    SetCvar("level", "01");
    const std::pair<const char*, const char*> cases[] = {
        {"$level == 1", "a"}, {"\"$level\" == 1", "b"}, {"$level == \"1\"", "b"},    {"$vid_width>=640", "a"},
        {"$unset", "b"},      {"1 || 0 && 0", "b"},     {"0 && 0 || \"text\"", "a"},
    };
    for (const auto& [condition, image] : cases) {
        const Shader& shader =
            Parse(std::string("if (") + condition + ")\n{ map a }\nelif ( 1 )\n{ map b }\nelse\ncull none", ".shaderx");
        ASSERT_EQ(shader.stages.size(), 1u) << condition << TakePrinted();
        EXPECT_EQ(ImageOf(shader.stages[0]), image) << condition;
        EXPECT_EQ(shader.cullType, CullType::kFrontSided);
    }
    EXPECT_TRUE(Parse("else\n{ map a }", ".shaderx").isDefault);
    EXPECT_TRUE(Parse("if ( 1 2 )\n{ map a }", ".shaderx").isDefault);
}

TEST_F(Shaders, TheRightDefinitionWins) {
    const auto sorted = [](const char* name, int sort) {
        return std::string(name) + " {\nsort " + std::to_string(sort) + "\n{ map a }\n}\n";
    };
    AddFile("scripts/1.shader", "junk at the top\n" + sorted("x", 1) + sorted("x", 2) + sorted("y", 3));
    AddFile("scripts/2.shader", sorted("X", 4));
    AddFile("scripts/3.shader", sorted("z", 5) + "junk after it");
    AddFile("scripts/4.shaderx", sorted("y", 6));
    Restart();
    EXPECT_THAT(TakePrinted(), HasSubstr("Ignoring entire file 'scripts/3.shader'"));
    EXPECT_EQ(Find("x").sort, 2);
    EXPECT_EQ(Find("y").sort, 6);
    EXPECT_TRUE(Find("z").isDefault);
}

TEST_F(Shaders, StagesAreMergedOrDropped) {
    const Shader& tinted = Parse("{ map a rgbGen identity }\n{ map $whiteimage blendFunc filter "
                                 "rgbGen const ( 1 0 0 ) alphaGen const 1 }");
    ASSERT_EQ(tinted.stages.size(), 1u);
    EXPECT_EQ(tinted.stages[0].colors[0].constant, (ByteColor{255, 0, 0, 255}));

    EXPECT_EQ(Parse("{ map a }\n{ videoMap gone.roq }\n{ map b }").stages.size(), 1u);
    SetCvar("r_detailtextures", "0");
    EXPECT_EQ(ImageOf(Parse("{ map a detail }\n{ map b }").stages[0]), "b");

    SetCvar("r_vertexLight", "1");
    Define("{ map $lightmap }\n{ map a blendFunc filter }");
    const Shader& lit = Find("test", kLightmapByVertex);
    ASSERT_EQ(lit.stages.size(), 1u);
    EXPECT_EQ(ImageOf(lit.stages[0]), "a");
    EXPECT_EQ(lit.stages[0].stateBits, GLS_DEPTHMASK_TRUE);
    EXPECT_EQ(lit.stages[0].colors[0].colorSource, ColourSource::kExactVertex);
}

TEST_F(Shaders, StagesFindTheirTileOfALightmapAtlas) {
    Define("{ map $lightmap }\n{ map *lightmap3 }\n{ map a tcGen lightmap tcMod scroll 1 1\n}");
    Image* pages[] = {builtinImages.fog};
    lightmaps = {.images = pages, .merged = true, .columns = 2, .rows = 2, .scale = {0.5f, 0.5f}};
    lightmaps.currentOffset = R_LightmapAtlasOffset(1).offset;
    const std::span stages = Find("test", 0).stages;
    ASSERT_EQ(stages.size(), 3u);
    EXPECT_TRUE(stages[0].bundles[0].modifiers.empty());
    EXPECT_EQ(stages[1].bundles[0].images[0], pages[0]);
    EXPECT_EQ(stages[1].bundles[0].modifiers[0].offset, R_LightmapAtlasOffset(3).offset - lightmaps.currentOffset);
    EXPECT_EQ(stages[2].bundles[0].modifiers[0].scale, (Vec2{2, 2}));
    EXPECT_EQ(stages[2].bundles[0].modifiers[1].kind, CoordModifierKind::kScroll);

    EXPECT_EQ(Find("a", 0).dlightStage, 1);
    EXPECT_EQ(Find("a", 1).lightmapKey, kLightmapByVertex);
}

TEST_F(Shaders, RemappingCoversEveryLightingAndCanBeUndone) {
    const Shader& model = Find("a");
    const Shader& picture = *R_GetShaderByHandle(RE_GetShaderHandle("a.tga"));
    ASSERT_NE(&model, &picture);
    RE_RemapShader("a", "b", "1.5");
    EXPECT_STREQ(model.Drawn().name, "b");
    EXPECT_EQ(picture.Drawn().timeOffset, 1.5);
    RE_RemapShader("a", "a", nullptr);
    EXPECT_EQ(picture.remapped, nullptr);
    EXPECT_EQ(RE_GetShaderHandle("<whiteshader>"), builtinShaders.white->index);
}

}  // namespace
