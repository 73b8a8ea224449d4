/*
 * Checks how shader scripts are read and how a name becomes a shader: parsing and its warnings,
 * the choice between several definitions, conditions, the merging of stages, and lookup and
 * remapping. Most tests write a script into the rig's files, restart so that scripts are read
 * again, look the shader up, and then compare its fields and the printed text. A shader that
 * cannot be used is marked isDefault and has handle 0, while many smaller faults just warn.
 * Printed text gathers until TakePrinted is called, so the place of that call decides which
 * messages a test sees.
 */
#include <gmock/gmock.h>

#include "renderer/common/shaders/dlight_stage.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/world/lightmaps.h"
#include "tests/support/renderer_assets/asset_rig.h"

namespace {

using testing::HasSubstr;
using testing::Not;

struct Shaders : testing::Test, AssetRig {
    Shaders() {
        AddImage("a.tga");
        AddImage("b.tga");
    }

    // Wraps the body in a shader called test and restarts. A .shaderx definition wins over a
    // .shader one, so one left by an earlier call is erased first; otherwise it would hide the new
    // text.
    void Define(const std::string& body, const std::string& extension = ".shader") {
        files.erase("scripts/test.shaderx");
        AddFile("scripts/test" + extension, "test\n{\n" + body + "\n}\n");
        Restart();
    }
    // Drops what the restart printed, so that a following TakePrinted returns what came from
    // looking up the shader. As each call restarts, use the returned reference before parsing
    // again.
    const Shader& Parse(const std::string& body, const std::string& extension = ".shader") {
        Define(body, extension);
        TakePrinted();
        return Find("test");
    }
    static const Shader& Find(const char* name, int lightmap = kLightmapNone) {
        return *R_FindOrLoadShader(name, lightmap, true);
    }
    // Names the first frame of the first texture, so the stage must have an image.
    static std::string ImageOf(const ShaderPass& stage) { return stage.bundles[0].images[0]->name; }
};

TEST_F(Shaders, SortAndStateFollowFromTheBlending) {
    // Without depthWrite a blended stage sorts with the blends and has no stage for dynamic
    // lights, hence -1. An alpha blend with depthWrite gets sort 3.01 and loses its depth write
    // unless there is an alpha test too. In the last row the unreadable factor counts as GL_ONE,
    // which makes the brightening blend.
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
        // The sorted table must stay in order after each new shader, and sortedIndex must be the
        // shader's own position in it, since the next line looks it up that way.
        EXPECT_TRUE(std::ranges::is_sorted(R_SortedShaders(), {}, &Shader::sort));
        EXPECT_EQ(R_SortedShaders()[shader.sortedIndex], &shader);
    }
}

TEST_F(Shaders, ReadsValuesAndAMissingOneSparesTheNextLine) {
    // Lines that lack values, such as b3map_sun and alphaGen wave, are followed by lines that must
    // still be read. For alphaGen wave that is the closing brace: were it taken as a value, the
    // stage would have no end.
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
    // The message is evaluated only when the check fails, so the text is still there for the next
    // line.
    ASSERT_FALSE(shader.isDefault) << TakePrinted();
    EXPECT_THAT(TakePrinted(), HasSubstr("(found 10, max is 8) in shader 'test'"));
    EXPECT_EQ(shader.cullType, CullType::kTwoSided);
    ASSERT_EQ(shader.deforms.size(), 2u);
    EXPECT_EQ(shader.deforms[0].wave, (WaveParams{1, 2, 3, 4, WaveFunction::kTriangle}));
    // The digit 9 names no text slot, so the index falls back to 0.
    EXPECT_EQ(shader.deforms[1].textIndex, 0);
    // The script names no mode for the fade; additive follows from the stage's blendFunc add.
    EXPECT_EQ(shader.depthFade.mode, DepthFadeMode::kAdditive);
    const PassTexture& texture = shader.stages[0].bundles[0];
    // Ten frames are listed and the first eight are kept, with a warning but without failing the
    // shader.
    EXPECT_EQ(texture.frameCount, 8);
    // The six numbers fill the matrix first, so its second row is 3 and 4; the word after them is
    // skipped.
    EXPECT_EQ(texture.modifiers[0].matrix[1], (Vec2{3, 4}));
    // The script gives an amplitude of 0, which must come out above zero.
    EXPECT_GT(texture.modifiers[1].wave.amplitude, 0);
    // 0.5 * 255 is 127.5, and the fraction is cut off.
    EXPECT_EQ(shader.stages[0].colors[0].constant.g, 127);
    // With no wave given, the sine remains as the default.
    EXPECT_EQ(shader.stages[0].colors[0].alphaWave.function, WaveFunction::kSin);
}

TEST_F(Shaders, FaultsMakeADefaultShader) {
    // The last row prints no warning: a shader with neither stages nor a sky or fog role is simply
    // a default one. The empty text in that row matches whatever was printed.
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
        // The default shader is reported to callers as handle 0, even when the name was found in a
        // script.
        EXPECT_EQ(RE_GetShaderHandle("test.tga"), 0);
    }
    // Five tcMod lines exceed the limit, and that raises an error instead of giving a default
    // shader.
    EXPECT_THAT(ErrorOf([&] { Parse("{ tcMod a\ntcMod b\ntcMod c\ntcMod d\ntcMod e\n}"); }),
                HasSubstr("too many tcMod"));
}

TEST_F(Shaders, DamagedTextsAreReported) {
    // Each row pairs a damaged text with its exact warning. Where a brace follows on the same
    // line, as in alphaFunc }, it is taken as the missing value and the stage has no end; with a
    // line break before it, the brace is spared.
    const struct {
        const char* body;
        const char* warning;
        // True when the fault costs the whole shader, false when the damaged line alone is ignored
        // or replaced by a default.
        bool fails;
        // Conditions and screenMap are understood in .shaderx files, so their rows name that
        // extension; screenMap in a .shader file is an unknown parameter.
        const char* extension = ".shader";
    } cases[] = {
        {"skyParms box\n{ map a }", "WARNING: 'skyParms' missing parameter in shader 'test'", false},
        {"b3map_depthFade\n{ map a }", "WARNING: missing scale for b3map_depthFade in shader 'test'", false},
        {"b3map_depthFade 4\n{ map a }", "WARNING: missing bias for b3map_depthFade in shader 'test'", false},
        {"b3map_depthFade 0 1\n{ map a }", "WARNING: b3map_depthFade scale must be greater than zero in shader 'test'",
         false},
        {"cull\n{ map a }", "WARNING: missing cull parms in shader 'test'", false},
        {"cull sideways\n{ map a }", "WARNING: invalid cull parm 'sideways' in shader 'test'", false},
        {"sort\n{ map a }", "WARNING: missing sort parameter in shader 'test'", false},
        {"deformVertexes\n{ map a }", "WARNING: missing deform parm in shader 'test'", false},
        {"deformVertexes bulge 1 2\n{ map a }", "WARNING: missing deformVertexes bulge parm in shader 'test'", false},
        {"deformVertexes wave\n{ map a }", "WARNING: missing deformVertexes parm in shader 'test'", false},
        {"deformVertexes normal 1\n{ map a }", "WARNING: missing deformVertexes parm in shader 'test'", false},
        {"deformVertexes move 1 2\n{ map a }", "WARNING: missing deformVertexes parm in shader 'test'", false},
        {"deformVertexes wave 0 sin 0 1 0 1\n{ map a }",
         "WARNING: illegal div value of 0 in deformVertexes command for shader 'test'", false},
        {"deformVertexes wobble\n{ map a }", "WARNING: unknown deformVertexes subtype 'wobble' found in shader 'test'",
         false},
        {"deformVertexes autosprite\ndeformVertexes autosprite\ndeformVertexes autosprite\n"
         "deformVertexes autosprite\n{ map a }",
         "WARNING: MAX_SHADER_DEFORMS in 'test'", false},
        {"deformVertexes wave 4 sine 1 2 3 4\n{ map a }", "WARNING: invalid genfunc name 'sine' in shader 'test'",
         false},
        {"deformVertexes wave 4 sin 1 2\n{ map a }", "WARNING: missing waveform parm in shader 'test'", false},
        {"fogParms ( 1 1 1 )\n{ map a }", "WARNING: missing parm for 'fogParms' keyword in shader 'test'", false},
        {"fogParms ( 1 1\n{ map a }", "WARNING: missing vector element in shader 'test'", true},
        {"fogParms 1 1 1\n{ map a }", "WARNING: missing parenthesis in shader 'test'", true},
        {"{ map a alphaFunc }", "WARNING: no concluding '}' in shader test", true},
        {"{ map a }\n{ map a }\n{ map a }\n{ map a }\n{ map a }\n{ map a }\n{ map a }\n{ map a }\n{ map a }",
         "WARNING: too many stages in shader test (max is 8)", true},
        {"surfaceParm water", "", true},

        {"{ map\n}", "WARNING: missing parameter for 'map' keyword in shader 'test'", true},
        {"{ map nowhere\n}", "WARNING: R_FindImageFile could not find 'nowhere' in shader 'test'", true},
        {"{ clampMap\n}", "WARNING: missing parameter for 'clampMap' keyword in shader 'test'", true},
        {"{ screenMap\n}", "WARNING: missing parameter for 'screenMap' keyword in shader 'test'", true, ".shaderx"},
        {"{ screenMap a\n}", "WARNING: unknown parameter 'screenMap' in shader 'test'", true},
        {"{ animMap\n}", "WARNING: missing parameter for 'animMap' keyword in shader 'test'", true},
        {"{ animMap 5 a nowhere\n}", "WARNING: R_FindImageFile could not find 'nowhere' in shader 'test'", true},
        {"{ videoMap\n}", "WARNING: missing parameter for 'videoMap' keyword in shader 'test'", true},
        {"{ map a videoMap gone.roq\n}", "WARNING: could not load 'gone.roq' for 'videoMap' keyword in shader 'test'",
         false},
        {"{ map a alphaFunc GT1\n}", "WARNING: invalid alphaFunc name 'GT1' in shader 'test'", false},
        {"{ map a alphaFunc\n}", "WARNING: missing parameter for 'alphaFunc' keyword in shader 'test'", true},
        {"{ map a depthFunc never\n}", "WARNING: unknown depthfunc 'never' in shader 'test'", false},
        {"{ map a depthFunc\n}", "WARNING: missing parameter for 'depthfunc' keyword in shader 'test'", true},
        {"{ map a blendFunc\n}", "WARNING: missing parm for blendFunc in shader 'test'", false},
        {"{ map a blendFunc GL_ONE\n}", "WARNING: missing parm for blendFunc in shader 'test'", false},
        {"{ map a blendFunc GL_FOO GL_ONE\n}",
         "WARNING: unknown blend mode 'GL_FOO' in shader 'test', substituting GL_ONE", false},
        {"{ map a rgbGen\n}", "WARNING: missing parameters for rgbGen in shader 'test'", false},
        {"{ map a rgbGen sparkle\n}", "WARNING: unknown rgbGen parameter 'sparkle' in shader 'test'", false},
        {"{ map a alphaGen\n}", "WARNING: missing parameters for alphaGen in shader 'test'", false},
        {"{ map a alphaGen sparkle\n}", "WARNING: unknown alphaGen parameter 'sparkle' in shader 'test'", false},
        {"{ map a alphaGen portal\n}",
         "WARNING: missing range parameter for alphaGen portal in shader 'test', defaulting to 256", false},
        {"{ map a tcGen\n}", "WARNING: missing texgen parm in shader 'test'", false},
        {"{ map a tcGen sphere\n}", "WARNING: unknown texgen parm in shader 'test'", false},
        {"{ map a tcMod turb\n}", "WARNING: missing tcMod turb parms in shader 'test'", false},
        {"{ map a tcMod turb 1\n}", "WARNING: missing tcMod turb in shader 'test'", false},
        {"{ map a tcMod scale 1\n}", "WARNING: missing scale parms in shader 'test'", false},
        {"{ map a tcMod scroll 1\n}", "WARNING: missing scale scroll parms in shader 'test'", false},
        {"{ map a tcMod stretch sin 1\n}", "WARNING: missing stretch parms in shader 'test'", false},
        {"{ map a tcMod transform 1 2 3\n}", "WARNING: missing transform parms in shader 'test'", false},
        {"{ map a tcMod rotate\n}", "WARNING: missing tcMod rotate parms in shader 'test'", false},
        {"{ map a tcMod spin\n}", "WARNING: unknown tcMod 'spin' in shader 'test'", false},
        {"{ map a wobble\n}", "WARNING: unknown parameter 'wobble' in shader 'test'", true},

        {"if\n{ map a }", "WARNING: expecting '(' in 'test'", true, ".shaderx"},
        {"if ( )\n{ map a }", "WARNING: expecting lvalue for condition in shader test", true, ".shaderx"},
        {"if ( 1 == )\n{ map a }", "WARNING: expecting rvalue for condition in shader test", true, ".shaderx"},
        {"if ( 1 = 2 )\n{ map a }", "WARNING: unexpected operator '=' for comparison in shader test", true, ".shaderx"},
        {"if ( 1 == 1 2 )\n{ map a }", "WARNING: expecting ')' in shader test", true, ".shaderx"},
        {"if ( 1 2 )\n{ map a }", "WARNING: error parsing condition in 'test'", true, ".shaderx"},
        {"elif ( 1 )\n{ map a }", "WARNING: unexpected 'elif' in 'test'", true, ".shaderx"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.body);
        const Shader& shader = Parse(row.body, row.extension);
        EXPECT_EQ(shader.isDefault, row.fails);
        EXPECT_THAT(TakePrinted(), HasSubstr(row.warning));
    }
}

TEST_F(Shaders, AStageThatSwallowsItsBracesEndsTheText) {
    // Both closing braces are taken as values of alphaFunc, so the text ends inside the stage. The
    // file is written directly because Define would add braces of its own.
    AddFile("scripts/test.shader", "test\n{\n{\nmap a alphaFunc }\nalphaFunc }\n");
    Restart();
    TakePrinted();
    EXPECT_TRUE(Find("test").isDefault);
    EXPECT_THAT(TakePrinted(), HasSubstr("WARNING: no matching '}' found\n"));
}

TEST_F(Shaders, HostileScriptsGiveWorkingOrDefaultShaders) {
    // Long enough to overrun a fixed buffer for a name or token.
    const std::string huge(3000, 'x');
    // Besides long names, the rows try numbers too large for their type, zero bytes, an open
    // comment, an open quote and deep nesting. What matters is that reading ends and leaves either
    // a usable shader with the stated number of stages or the default one.
    const struct {
        std::string text;
        bool fails;
        size_t stages;
    } scripts[] = {
        {"test\n{\n{ map " + huge + "\n}\n}\n", true, 0},
        {"test\n{\nskyParms " + huge + " 0 " + huge + "\n}\n", false, 0},
        {"test\n{\nb3map_lightImage " + huge + "\n{ map a }\n}\n", false, 1},
        {"test\n{\n{ map *lightmap99999999999999999999\n}\n}\n", false, 1},
        {"test\n{\n{ animMap 1e39 a a\ntcMod stretch noise 1e39 -1e39 nan inf\n}\n}\n", false, 1},
        {"test\n{\n{ map a\n}\n}\n" + std::string("\0\0{\n", 4), false, 1},
        {"test\n{\n{ map a /* the comment does not end\n", true, 0},
        {"test\n{\n\"{ map a }\n}\n", true, 0},
        {huge + "\n{\n{ map a }\n}\n", true, 0},
        {std::string(200, '{') + std::string(200, '}'), true, 0},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.text.substr(0, 40));
        // Clearing the files removes the image as well, so it is added again for each script.
        files.clear();
        AddImage("a.tga");
        AddFile("scripts/test.shader", script.text);
        Restart();
        const Shader& shader = Find("test", 0);
        EXPECT_EQ(shader.isDefault, script.fails);
        // A script that was accepted also marks its shader as explicitly defined; one that falls
        // back to the default does not.
        EXPECT_EQ(shader.explicitlyDefined, !script.fails);
        EXPECT_EQ(shader.stages.size(), script.stages);
    }
    // The last row chains branches on one line and repeats else, yet still reaches a working
    // stage.
    const std::pair<std::string, bool> conditions[] = {
        {"if ( \"" + huge + "\" == $" + huge + " )\n{ map a }", true},
        {"if ( $vid_width >= 99999999999999999999 && ( ) )\n{ map a }", true},
        {"if ( 1 ) if ( 0 ) elif ( 1 ) else else\n{ map a }", false},
    };
    for (const auto& [body, fails] : conditions) {
        SCOPED_TRACE(body.substr(0, 40));
        EXPECT_EQ(Parse(body, ".shaderx").isDefault, fails);
    }
    TakePrinted();
}

TEST_F(Shaders, AScriptThatCannotBeReadIsSkippedAndPathsKeepEveryCharacter) {
    // The path holds a letter of two UTF-8 bytes, which must come through the script reader
    // unchanged. The escape ends before the r, as that is no hexadecimal digit.
    const std::string path = "textures/oi/m_\xC3\xA4rz.tga";
    AddImage(path);
    AddFile("scripts/good.shader", "good\n{\n{ map " + path + " }\n}\n");
    AddFile("scripts/damaged.shader", "");
    // The file is still listed but reading it fails, which must not cost the good script beside
    // it.
    unreadable.insert("scripts/damaged.shader");
    Restart();
    EXPECT_THAT(TakePrinted(), HasSubstr("WARNING: Couldn't load scripts/damaged.shader, skipping it"));
    const Shader& good = Find("good");
    ASSERT_FALSE(good.isDefault);
    EXPECT_EQ(ImageOf(good.stages[0]), path);
}

TEST_F(Shaders, TwoKnownBrokenRetailScriptsAreMendedAndNoOtherFile) {
    // A file of that name and size, with the piece of text that identifies it, has known stretches commented out.
    // What they hold here would drop the whole file: an unclosed brace, or a name without a body.
    const auto retailFile = [](size_t size, size_t evidenceAt, const std::string& evidence,
                               std::initializer_list<size_t> stretchStarts) {
        // A good shader comes first, and spaces fill the text up to exactly the wanted size. If
        // the rest is not mended, the whole file is dropped and good with it, which is how the
        // test tells the two results apart.
        std::string text = "good\n{\n{ map a }\n}\n" + std::string(size, ' ');
        text.resize(size);
        const std::string unclosed = "broken\n{\n";
        // Puts the unclosed brace four characters into a stretch, so it is harmless only if that
        // stretch is commented out.
        for (const size_t start : stretchStarts) text.replace(start + 4, unclosed.size(), unclosed);
        text.replace(evidenceAt, evidence.size(), evidence);
        return text;
    };
    const std::string sky = retailFile(35910, 15678, "\tcloudparms ", {10199, 15529});
    // Needs no stretches: the identifying text is itself a name without a body.
    const std::string sfx = retailFile(116073, 93457, "textures/sfx/xfinalfog\r\n", {});
    std::string otherSky = sky;
    // The text at 15678 starts with a tab, so this changes the c after it. One letter in another
    // case is enough for the file to count as a different one.
    otherSky[15679] = 'C';
    const struct {
        const char* name;
        const std::string& text;
        bool mended;
    } cases[] = {{"sky", sky, true}, {"sfx", sfx, true}, {"sky", otherSky, false}, {"other", sky, false}};
    for (const auto& [name, text, mended] : cases) {
        files.clear();
        AddImage("a.tga");
        AddFile(std::string("scripts/") + name + ".shader", text);
        Restart();
        EXPECT_EQ(Find("good").isDefault, !mended) << name;
    }
    TakePrinted();
}

TEST_F(Shaders, SkyAndFogNeedNoStages) {
    // The hyphen ends skyParms, and a cloud height of 0 becomes 512.
    const Shader& sky = Parse("b3map_sun 2 1 0 100 90 0\nskyParms box 0 -");
    EXPECT_EQ(sky.sort, kSortSky);
    EXPECT_EQ(sky.sky.cloudHeight, 512);
    // The box has no image files, so its sides show the missing image.
    EXPECT_EQ(sky.sky.outerBox[5], builtinImages.missing);
    // The colour 2 1 0 is scaled so that its largest part is 1, giving 1, 0.5 and 0, and then
    // multiplied by the intensity of 100.
    EXPECT_EQ(sky.sun.light, (Vec3{100, 50, 0}));
    // 90 degrees round with no elevation points along y.
    EXPECT_NEAR(sky.sun.direction.y, 1, 1e-5);
    const Shader& fog = Parse("surfaceParm fog\nb3map_sun 2 1 0 100 90 0");
    EXPECT_EQ(fog.sort, kSortFog);
    EXPECT_EQ(fog.fogPass, FogPass::kDepthLessOrEqual);
    // The same sun line gives no sun when the shader is fog.
    EXPECT_FALSE(fog.sun.present);
}

TEST_F(Shaders, ConditionsChooseOneBlock) {
    // The leading zero separates the two kinds of comparison: as numbers 01 equals 1, but once
    // either side is quoted the texts 01 and 1 differ.
    SetCvar("level", "01");
    // And and or have equal rank and run from left to right: 1 || 0 && 0 is (1 || 0) && 0, which
    // is false, where C would give true. A cvar that is not set is false, and text that is not
    // empty is true.
    const std::pair<const char*, const char*> cases[] = {
        {"$level == 1", "a"}, {"\"$level\" == 1", "b"}, {"$level == \"1\"", "b"},    {"$vid_width>=640", "a"},
        {"$unset", "b"},      {"1 || 0 && 0", "b"},     {"0 && 0 || \"text\"", "a"},
    };
    for (const auto& [condition, image] : cases) {
        const Shader& shader =
            Parse(std::string("if (") + condition + ")\n{ map a }\nelif ( 1 )\n{ map b }\nelse\ncull none", ".shaderx");
        ASSERT_EQ(shader.stages.size(), 1u) << condition << TakePrinted();
        EXPECT_EQ(ImageOf(shader.stages[0]), image) << condition;
        // The else block would set cull none, so this shows that it is skipped once an earlier
        // block was chosen.
        EXPECT_EQ(shader.cullType, CullType::kFrontSided);
    }
    EXPECT_TRUE(Parse("else\n{ map a }", ".shaderx").isDefault);
    EXPECT_TRUE(Parse("if ( 1 2 )\n{ map a }", ".shaderx").isDefault);
}

TEST_F(Shaders, TheRightDefinitionWins) {
    const auto sorted = [](const char* name, int sort) {
        return std::string(name) + " {\nsort " + std::to_string(sort) + "\n{ map a }\n}\n";
    };
    // Within a file the later x wins, so its sort is 2, and the X of the second file does not
    // replace it. For y the .shaderx file wins over the earlier .shader.
    AddFile("scripts/1.shader", "junk at the top\n" + sorted("x", 1) + sorted("x", 2) + sorted("y", 3));
    AddFile("scripts/2.shader", sorted("X", 4));
    // Text after the last shader makes the reader ignore the whole file, so z is lost, while the
    // junk at the top of the first file costs nothing there.
    AddFile("scripts/3.shader", sorted("z", 5) + "junk after it");
    AddFile("scripts/4.shaderx", sorted("y", 6));
    AddFile("scripts/5.shader", "w { { map a } }");
    Restart();
    EXPECT_THAT(TakePrinted(), HasSubstr("Ignoring entire file 'scripts/3.shader'"));
    EXPECT_EQ(Find("x").sort, 2);
    EXPECT_EQ(Find("y").sort, 6);
    EXPECT_TRUE(Find("z").isDefault);
    EXPECT_FALSE(Find("w").isDefault);
}

TEST_F(Shaders, StagesAreMergedOrDropped) {
    // The second stage multiplies by a plain white image with a constant colour, so it can be
    // folded into the first stage as its colour.
    const Shader& tinted = Parse("{ map a rgbGen identity }\n{ map $whiteimage blendFunc filter "
                                 "rgbGen const ( 1 0 0 ) alphaGen const 1 }");
    ASSERT_EQ(tinted.stages.size(), 1u);
    EXPECT_EQ(tinted.stages[0].colors[0].constant, (ByteColor{255, 0, 0, 255}));

    // Of the three stages one is left when the video cannot be loaded.
    EXPECT_EQ(Parse("{ map a }\n{ videoMap gone.roq }\n{ map b }").stages.size(), 1u);
    SetCvar("r_detailtextures", "0");
    // With detail textures off the first stage goes, and the next one moves to index 0.
    EXPECT_EQ(ImageOf(Parse("{ map a detail }\n{ map b }").stages[0]), "b");

    SetCvar("r_vertexLight", "1");
    // Uses Define because the lookup below has to ask for vertex lighting, which Parse does not.
    Define("{ map $lightmap }\n{ map a blendFunc filter }");
    const Shader& lit = Find("test", kLightmapByVertex);
    ASSERT_EQ(lit.stages.size(), 1u);
    EXPECT_EQ(ImageOf(lit.stages[0]), "a");
    // With the lightmap stage gone there is nothing to multiply with, so the remaining stage
    // becomes opaque and takes its light from the vertex colours.
    EXPECT_EQ(lit.stages[0].stateBits, GLS_DEPTHMASK_TRUE);
    EXPECT_EQ(lit.stages[0].colors[0].colorSource, ColourSource::kExactVertex);
}

TEST_F(Shaders, AScreenMapCountsOnlyWithItsName) {
    // Set before parsing, as the checks below expect a shader that samples the screen to be
    // counted.
    testBackend.traits.postChainActive = true;
    EXPECT_TRUE(Parse("{ screenMap\n}", ".shaderx").isDefault);
    // A failed screenMap line must not leave the screen marked as sampled.
    EXPECT_FALSE(R_AnyShaderSamplesScreen());
    EXPECT_TRUE(Parse("{ screenMap a\n}", ".shaderx").stages[0].bundles[0].samplesScreen);
    EXPECT_TRUE(R_AnyShaderSamplesScreen());
}

TEST_F(Shaders, DynamicLightsTakeTheFirstMarkedTextureOfTheLastMarkedStage) {
    ShaderDraft draft("lit", kLightmapNone);
    draft.shader.sort = kSortOpaque;
    for (int stage = 0; stage < 2; ++stage) {
        ShaderPass& pass = draft.AddStage(builtinImages.white, ColourSource::kIdentity, GLS_DEPTHMASK_TRUE);
        pass.bundleCount = 2;
        // Both textures of both stages are marked, so the result shows the preference alone: the
        // last stage, 1, and its first texture, 0.
        pass.bundles[0].receivesDlights = pass.bundles[1].receivesDlights = true;
    }
    R_LocateDlightTexture(draft);
    EXPECT_EQ(draft.shader.dlightStage, 1);
    EXPECT_EQ(draft.shader.dlightBundle, 0);
}

TEST_F(Shaders, StagesFindTheirTileOfALightmapAtlas) {
    Define("{ map $lightmap }\n{ map *lightmap3 }\n{ map a tcGen lightmap tcMod scroll 1 1\n}");
    Image* pages[] = {builtinImages.fog};
    // Filled in by hand after Define, which restarts the renderer, and before Find builds the
    // stages from it.
    lightmaps = {.images = pages, .merged = true, .columns = 2, .rows = 2, .scale = {0.5f, 0.5f}};
    lightmaps.currentOffset = R_LightmapAtlasOffset(1).offset;
    const std::span stages = Find("test", 0).stages;
    ASSERT_EQ(stages.size(), 3u);
    // The surface's own coordinates already point at the current tile, so $lightmap needs no
    // change.
    EXPECT_TRUE(stages[0].bundles[0].modifiers.empty());
    EXPECT_EQ(stages[1].bundles[0].images[0], pages[0]);
    // Another tile is reached by moving from the current one, so the offset is the difference
    // between the two tiles.
    EXPECT_EQ(stages[1].bundles[0].modifiers[0].offset, R_LightmapAtlasOffset(3).offset - lightmaps.currentOffset);
    // The other way round, a full image drawn with atlas coordinates has to undo the scale of 0.5,
    // hence 2. This must come before the script's own scroll, which is meant for the whole image.
    EXPECT_EQ(stages[2].bundles[0].modifiers[0].scale, (Vec2{2, 2}));
    EXPECT_EQ(stages[2].bundles[0].modifiers[1].kind, CoordModifierKind::kScroll);

    EXPECT_EQ(Find("a", 0).dlightStage, 1);
    // There is a single page, so index 1 falls back to vertex lighting.
    EXPECT_EQ(Find("a", 1).lightmapKey, kLightmapByVertex);
}

TEST_F(Shaders, NamesAndLightingPickTheShader) {
    EXPECT_NE(&Find("a"), &Find("a", kLightmapByVertex));
    EXPECT_EQ(&Find("a.tga"), &Find("a"));
    EXPECT_EQ(RE_GetShaderHandle("nothing"), 0);
    // A name that is not found has one default shader, whatever the lighting asked for.
    EXPECT_EQ(&Find("nothing", kLightmapByVertex), &Find("nothing"));
    EXPECT_EQ(Find("a", -5).lightmapKey, kLightmapByVertex);
    EXPECT_THAT(TakePrinted(), HasSubstr("WARNING: shader 'a' has invalid lightmap index of -5\n"));

    // One character less than the limit leaves room for the closing zero, so this name is accepted
    // and the next one is too long.
    RE_GetShaderHandle(std::string(kMaxGamePath - 1, 'n').c_str());
    EXPECT_THAT(TakePrinted(), Not(HasSubstr("exceeds")));
    EXPECT_EQ(RE_GetShaderHandle(std::string(kMaxGamePath, 'n').c_str()), 0);
    EXPECT_EQ(TakePrinted(), "Shader name exceeds MAX_BPATH\n");
    EXPECT_EQ(RE_GetShaderHandle(nullptr), 0);
    EXPECT_EQ(TakePrinted(), "NULL shader\n");

    AddFile("scripts/odd.shader", "<odd>\n{\n{ map a }\n}\n");
    // Starts with an empty table so that the new script is read; nothing therefore has to be
    // looked up again below before it can be listed.
    Restart();
    EXPECT_NE(RE_GetShaderHandle("<odd>"), 0);
    // The shader to be replaced does not exist now, so the call warns and remaps none.
    RE_RemapShader("nothing", "a", nullptr);
    EXPECT_THAT(TakePrinted(), HasSubstr("WARNING: RE_RemapShader: shader nothing not found\n"));
    EXPECT_TRUE(std::ranges::none_of(R_Shaders(), &Shader::remapped));

    Find("nothing");
    RunCommand(R_PrintShaderList, {"shaderlist"});
    const std::string list = TakePrinted();
    // The first column is the number of stages, and E marks a shader defined by a script.
    EXPECT_THAT(list, HasSubstr("\n1         E gen : <odd>\n"));
    EXPECT_THAT(list, HasSubstr("\n0           gen : nothing (DEFAULTED)\n"));
    EXPECT_THAT(list, HasSubstr(std::to_string(R_Shaders().size()) + " total shaders\n"));
}

TEST_F(Shaders, AFullTableGivesTheDefaultShader) {
    while (R_Shaders().size() < MAX_SHADERS) {
        // The current size makes each name new, so the table grows by one each time and the loop
        // ends.
        R_ShaderFromImage(("s" + std::to_string(R_Shaders().size())).c_str(), kLightmap2D, builtinImages.white);
    }
    TakePrinted();
    // A full table gives handle 0 and a warning, not an error.
    EXPECT_EQ(R_ShaderFromImage("last", kLightmap2D, builtinImages.white), 0);
    EXPECT_EQ(TakePrinted(), "WARNING: GeneratePermanentShader - MAX_SHADERS hit\n");
}

TEST_F(Shaders, RemappingCoversEveryLightingAndCanBeUndone) {
    const Shader& model = Find("a");
    // The same name looked up for a picture is a second shader with other lighting. A remap goes
    // by name and must reach both.
    const Shader& picture = *R_GetShaderByHandle(RE_GetShaderHandle("a.tga"));
    ASSERT_NE(&model, &picture);
    RE_RemapShader("a", "b", "1.5");
    EXPECT_STREQ(model.Drawn().name, "b");
    // The offset arrives as text and is read from the shader that is drawn instead.
    EXPECT_EQ(picture.Drawn().timeOffset, 1.5);
    // Remapping a name to itself removes the remap.
    RE_RemapShader("a", "a", nullptr);
    EXPECT_EQ(picture.remapped, nullptr);
    EXPECT_EQ(RE_GetShaderHandle("<whiteshader>"), builtinShaders.white->index);
}

}  // namespace
