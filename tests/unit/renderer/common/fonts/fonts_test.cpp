/*
 * Runs text through the renderer's drawing and measuring calls and checks what reaches a recording
 * backend: command ids, quads with their texture corners, and the texels of the atlas page. The
 * fixture installs a font file and starts the font system, after which its helpers queue text,
 * flush the queue and drain the backend's records. Several tests repeat a call, so that the first
 * result comes from walking the text and later ones from what was kept. The cache and face tests
 * skip the fixture and work on these objects directly, using the stb font library as the reference
 * for intact fonts. Growth and restart of the atlas are provoked by measuring letters at large
 * sizes.
 */
#include "renderer/common/fonts/fonts.h"

#include <gmock/gmock.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <random>

#include "renderer/common/commands/command_list.h"
#include "renderer/common/commands/render_commands.h"
#include "renderer/common/fonts/font_checks.h"
#include "renderer/common/fonts/font_files.h"
#include "renderer/common/fonts/kerning.h"
#include "renderer/common/fonts/retail_faces.h"
#include "renderer/common/fonts/text_runs.h"
#include "renderer/common/fonts/truetype_face.h"
#include "renderer/common/shaders/registry.h"
#include "tests/support/renderer_assets/asset_rig.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The font file has to be in place before R_InitFreeType, which opens the face. Tests that swap
// the file therefore call R_InitFreeType again afterwards.
struct Fonts : testing::Test, AssetRig {
    Fonts() {
        AddFile(kSansFontFile, TestFontFile());
        R_InitFreeType();
    }

    // Follows a shader to the first image of its first stage and returns the backend's largest
    // level under that image's name. The shader must therefore have a stage with an image.
    static const TextureLevel& TextureOf(ShaderHandle shader) {
        return testBackend.textures[R_GetShaderByHandle(shader)->stages[0].bundles[0].images[0]->name][0];
    }
    /// The sum of the alpha in a part of a texture.
    static int Ink(const TextureLevel& texture, const PixelRect& area) {
        // One index covers the whole area: with a width of 3, index 4 is row 1, column 1. Rows are
        // spaced by the texture's width, not the area's. An empty area gives 0.
        int sum = 0;
        for (int i = 0; i < area.width * area.height; ++i) {
            sum += texture.pixels[(area.y + i / area.width) * texture.width + area.x + i % area.width].a;
        }
        return sum;
    }
    static int Ink(const FontGlyph& glyph, int firstRow, int rows) {
        // Glyph coordinates run from 0 to 1 over a page of 256 texels, so 0.25 becomes texel 64.
        // This holds for registered fonts; atlas pages have other sizes and are converted by their
        // own width and height.
        const auto texel = [](float coordinate) { return static_cast<int>(coordinate * 256); };
        return Ink(TextureOf(glyph.glyph), {texel(glyph.s), texel(glyph.t) + firstRow, glyph.imageWidth, rows});
    }
    // Returns the ids of the commands that this call caused. Taking them out of the backend leaves
    // it empty, so the next call does not see them. The recorded pictures stay behind.
    static std::vector<int> Draw(const char* text, int maxCharacters = kWholeText, float* limit = nullptr) {
        RE_DrawTTFText(10, 20, text, kFaceMono, 20, maxCharacters, limit, false);
        R_FlushRenderCommands();
        return std::exchange(testBackend.executed, {});
    }
    /// The corners and texture corners of each glyph of a text drawn at (x, 20).
    static std::vector<std::array<float, 8>> Quads(int x, const char* text, float* limit = nullptr) {
        // Draw leaves its pictures in the backend, so they are dropped before the text is drawn.
        testBackend.pictures.clear();
        RE_DrawTTFText(x, 20, text, kFaceMono, 20, kWholeText, limit, false);
        R_FlushRenderCommands();
        // Without this, the next Draw would return these commands along with its own.
        testBackend.executed.clear();
        std::vector<std::array<float, 8>> quads;
        for (const ScreenQuad& quad : std::exchange(testBackend.pictures, {})) {
            // The order matters to the tests, which use plain indices: 0 and 1 are the place, 2
            // and 3 the size, 4 and 5 the first texture corner, 6 and 7 the opposite one.
            quads.push_back({quad.corner.x, quad.corner.y, quad.size.x, quad.size.y, quad.coordsFrom.x,
                             quad.coordsFrom.y, quad.coordsTo.x, quad.coordsTo.y});
        }
        return quads;
    }
    // Measuring draws nothing but still places the glyphs in the atlas, which the tests on growth
    // rely on.
    static TextBounds Measure(const char* text, float size = 20) {
        TextBounds bounds;
        RE_MeasureTTFText(text, nullptr, kFaceSans, size, kWholeText, &bounds);
        return bounds;
    }

    FontInfo font{};
};

TEST_F(Fonts, ASavedFontFindsItsPagesAgain) {
    // Saving must be on before the font is registered, or there would be nothing to read back once
    // the font file is gone.
    SetCvar("r_saveFontData", "1");
    RE_RegisterFont("sans", 40, &font);
    EXPECT_STREQ(font.name, "fonts/fontImage_notosans_regular_40.dat");
    // The two characters lie on different pages, so the reload below has to find more than one
    // page.
    EXPECT_NE(font.glyphs['T'].glyph, font.glyphs[0xFF].glyph);
    // The bar of a T is at its top. The two top rows holding over three times the ink of the two
    // bottom rows shows that the glyph is stored upright.
    EXPECT_GT(Ink(font.glyphs['T'], 0, 2), 3 * Ink(font.glyphs['T'], font.glyphs['T'].height - 2, 2));
    std::vector<int> inks;
    for (const FontGlyph& glyph : font.glyphs) inks.push_back(Ink(glyph, 0, glyph.height));

    // With the font file gone, the second registration can get its glyphs from the saved data
    // alone. It also asks under another name, which must lead to the same saved font at size 40.
    files.erase(kSansFontFile);
    Restart();
    RE_RegisterFont("fonts/smallfont", 40, &font);
    // ASSERT stops at the first glyph that differs, and its index is printed.
    for (int i = 0; i < kFontGlyphCount; ++i) ASSERT_EQ(Ink(font.glyphs[i], 0, font.glyphs[i].height), inks[i]) << i;
}

TEST_F(Fonts, FallBackToTheCharacterSheet) {
    AddImage("white.tga");
    // Two sizes that are too large for a page and one request with size 0 must all end in the
    // fallback, each with its own message.
    for (const auto& [name, size] : {std::pair{"sans", 400}, {"sans", INT32_MAX}, {"mono", 0}}) {
        RE_RegisterFont(name, size, &font);
        EXPECT_THAT(TakePrinted(), HasSubstr("using bitmap fallback"));
        EXPECT_STREQ(font.glyphs['A'].shaderName, "white");
        // 'A' is 65, which is row 4 in a sheet of 16 rows of 16 characters, and 4 / 16 is 0.25.
        EXPECT_EQ(font.glyphs['A'].t, 0.25f);
    }
    // This is the scale from the last request, with size 0, because each registration overwrites
    // the same font.
    EXPECT_EQ(font.glyphScale, 4);
}

TEST_F(Fonts, TextHeedsColoursAndLimits) {
    // The colour code becomes a command and the space draws nothing. "^9" is no colour code here,
    // so its two characters are drawn, which makes three pictures with the 'a'.
    EXPECT_THAT(Draw("^1a ^9"), ElementsAre(CMD_SET_COLOR, CMD_DRAW_PIC, CMD_DRAW_PIC, CMD_DRAW_PIC));
    // A colour code does not count towards the limit of characters: 'a' and 'b' use up the two,
    // and the colour between them is still set.
    EXPECT_THAT(Draw("a^2bcd", 2), ElementsAre(CMD_DRAW_PIC, CMD_SET_COLOR, CMD_DRAW_PIC));
    // The limit is an x position that goes in and comes back changed. From x = 10, two of the six
    // letters are drawn before 50, and the call leaves 40 in it.
    float limit = 50;
    EXPECT_EQ(Draw("MMMMMM", kWholeText, &limit).size(), 2u);
    EXPECT_EQ(limit, 40);

    const TextBounds bounds = Measure("Hg");
    // Heights are measured from the baseline with y growing downwards, so the H reaches to about
    // -14 and the tail of the g to about 5.
    EXPECT_NEAR(bounds.minY, -14, 1);
    EXPECT_NEAR(bounds.maxY, 5, 1);
    EXPECT_NEAR(bounds.maxX, 24, 2);
    // 0xC0 can start no valid UTF-8 sequence and 0x80 can only continue one, so each counts as a
    // replacement character of its own.
    EXPECT_EQ(Measure("\xC0\x80").maxX, Measure("\uFFFD\uFFFD").maxX);
    // A sequence broken by a letter and another cut off by the end of the text measure as one
    // replacement character. Neither the letter inside nor the cut tail adds to the width.
    EXPECT_EQ(Measure("\xE2\x82\x41\xE2\x82").maxX, Measure("\uFFFD").maxX);
}

TEST_F(Fonts, TheAtlasGrowsWithItsGlyphsAndThenStartsAfresh) {
    // Draws first, so that the glyph is in the atlas even after a restart, and only then looks up
    // its place, which may have changed. The key has the sans face although Draw asks for the mono
    // one, and the size in tenths: 20 becomes 200.
    const auto inkOfA = [] {
        Draw("A");
        const AtlasGlyph& glyph = *R_RetailFaces()->atlas.Find({kFaceSans, 'A', 200});
        return Ink(TextureOf(RE_GetTTFStatus(nullptr, nullptr)),
                   {glyph.atlasX, glyph.atlasY, glyph.extent.width, glyph.extent.height});
    };
    const int ink = inkOfA();
    EXPECT_GT(ink, 0);
    Measure("ABCDEFGH", 500);
    EXPECT_THAT(TakePrinted(), HasSubstr("Expand font atlas to 1024x1024"));
    // The texels of the 'A' must survive the move to the larger page.
    EXPECT_EQ(inkOfA(), ink);
    // Eight letters at 1000 and one at 3000 are more than the largest atlas can take, which forces
    // it to start again from empty.
    Measure("ABCDEFGH", 1000);
    Measure("W", 3000);
    EXPECT_THAT(TakePrinted(), HasSubstr("Max font atlas size, flushing"));
    EXPECT_EQ(inkOfA(), ink);
}

TEST_F(Fonts, AKeptTextDrawsAndMeasuresAsWhenItWasWalked) {
    constexpr const char* kText = "^1AV ^2Wa";
    const auto walked = Quads(10, kText);
    // Only A, V, W and a give quads; the two colour codes and the space give none.
    ASSERT_EQ(walked.size(), 4u);
    const TextureLevel& atlas = TextureOf(RE_GetTTFStatus(nullptr, nullptr));
    for (const auto& quad : walked) {
        // Rounds instead of truncating, because a coordinate times the side may fall just below
        // the whole texel: 36.9999 has to become 37.
        const auto texel = [&](float s, int side) {
            return static_cast<int>(std::lround(s * static_cast<float>(side)));
        };
        // Glyphs are drawn at one texel to a pixel, so the size on the screen is also the size in
        // the atlas. Ink there shows that the quad points at a drawn glyph.
        EXPECT_GT(Ink(atlas, {texel(quad[4], atlas.width), texel(quad[5], atlas.height), static_cast<int>(quad[2]),
                              static_cast<int>(quad[3])}),
                  0);
    }
    // The text was kept by the first call, so this one must give the same quads without a walk.
    EXPECT_EQ(Quads(10, kText), walked);
    auto shifted = walked;
    // Only the x position moves, by 37 - 10 = 27. A kept text must not be tied to the place where
    // it was first drawn.
    for (auto& quad : shifted) quad[0] += 27;
    EXPECT_EQ(Quads(37, kText), shifted);
    EXPECT_THAT(Draw(kText),
                ElementsAre(CMD_SET_COLOR, CMD_DRAW_PIC, CMD_DRAW_PIC, CMD_SET_COLOR, CMD_DRAW_PIC, CMD_DRAW_PIC));
    // The space counts as a character: A, V and the space use up the three, and the second colour
    // is no longer set.
    EXPECT_THAT(Draw(kText, 3), ElementsAre(CMD_SET_COLOR, CMD_DRAW_PIC, CMD_DRAW_PIC));
    for (int pass = 0; pass < 2; ++pass) {
        // The limit is the left edge of the third glyph, so just two fit. It is set anew for each
        // pass because the call changes it; the second pass must cut the repeated text at the same
        // place.
        float limit = walked[2][0];
        EXPECT_EQ(Quads(10, kText, &limit), std::vector(walked.begin(), walked.begin() + 2)) << pass;
        // The limit returned lies between the left edge of the last glyph drawn and that of the
        // first one left out.
        EXPECT_LT(limit, walked[2][0]);
        EXPECT_GT(limit, walked[1][0]);
    }

    const TextBounds first = Measure(kText);
    const TextBounds again = Measure(kText);
    // Ties the five fields of each result together, so that one exact comparison covers them all.
    EXPECT_EQ(std::tie(first.minX, first.minY, first.maxX, first.maxY, first.ascent),
              std::tie(again.minX, again.minY, again.maxX, again.maxY, again.ascent));
    EXPECT_GT(first.maxX, 0);

    // The atlas starts afresh: the text is walked again, from the glyphs' new places, and kept anew.
    Measure("ABCDEFGH", 500);
    Measure("ABCDEFGH", 1000);
    Measure("W", 3000);
    EXPECT_THAT(TakePrinted(), HasSubstr("Max font atlas size, flushing"));
    const auto afresh = Quads(10, kText);
    // The quads must differ, because the glyphs now lie elsewhere in the atlas. Equal ones would
    // mean that old texture corners were used.
    EXPECT_NE(afresh, walked);
    EXPECT_EQ(Quads(10, kText), afresh);
}

TEST_F(Fonts, AKeptTextIsDrawnFromThePageTheAtlasHasGrownInto) {
    constexpr const char* kText = "AV";
    const auto small = Quads(10, kText);
    ASSERT_EQ(small.size(), 2u);
    Measure("ABCDEFGH", 500);
    EXPECT_THAT(TakePrinted(), HasSubstr("Expand font atlas to 1024x1024"));
    // Fetched after the growth, because this is the page that the kept text has to use from now
    // on.
    const Shader* page = R_GetShaderByHandle(RE_GetTTFStatus(nullptr, nullptr));

    // Quads would flush at once, so the text is queued directly, and the shader of each command
    // can be read while it still waits.
    RE_DrawTTFText(10, 20, kText, kFaceMono, 20, kWholeText, nullptr, false);
    std::vector<const Shader*> shaders;
    renderCommands.ForEach([&](const auto& command) {
        // The visitor is called with commands of several types; only those that draw a picture
        // have the shader wanted here.
        if constexpr (std::is_same_v<std::decay_t<decltype(command)>, DrawPicCommand>)
            shaders.push_back(command.shader);
    });
    EXPECT_THAT(shaders, ElementsAre(page, page));
    R_FlushRenderCommands();
    testBackend.executed.clear();
    // The glyphs kept their places in an atlas twice as wide and high.
    const std::vector<ScreenQuad> grown = std::exchange(testBackend.pictures, {});
    ASSERT_EQ(grown.size(), small.size());
    for (size_t i = 0; i < grown.size(); ++i) {
        // The same texel is half as far along a side of 1024 as along one of 512: texel 64 goes
        // from 0.125 to 0.0625.
        EXPECT_FLOAT_EQ(grown[i].coordsFrom.x, small[i][4] / 2) << i;
        EXPECT_FLOAT_EQ(grown[i].coordsTo.y, small[i][7] / 2) << i;
    }
}

TEST(TextRunCaches, EachFoundTextGetsItsOwnStepsWhileTextsComeAndGo) {
    constexpr uint32_t kGeneration = 7;
    constexpr int kTexts = 300;  // More than the cache holds.
    const RunStyle style = {.glyphs = {.faceSlot = 0, .codepoint = 0, .sizeInTenths = 200}, .maxCharacters = -1};
    TextRunCache cache;
    const auto name = [](int n) { return "text " + std::to_string(n); };
    for (int n = 0; n < kTexts; ++n) {
        const std::string text = name(n);
        TextRunCache::Recorder recorder(cache, text, style, nullptr, kGeneration);
        // Texts have one, two or three steps in turn, so a text that was given its neighbour's
        // steps also shows a wrong count.
        for (int i = 0; i <= n % 3; ++i) {
            // The atlas place is used as a label: atlasX carries the number of the text and atlasY
            // that of the step.
            recorder.AddGlyph(
                {.face = nullptr, .index = i, .advance = 9, .extent = {0, -8, 6, 8}, .atlasX = n, .atlasY = i},
                static_cast<float>(9 * i));
        }
        recorder.Finish(kGeneration);
    }
    // A set keeps its most recent texts, so the last few are surely kept, and they are found again and again, also
    // twice in a row, as a text and its shadow are.
    for (int pass = 0; pass < 2; ++pass) {
        for (int n = kTexts - 4; n < kTexts; ++n) {
            for (int find = 0; find < 2; ++find) {
                const std::optional<TextRun> run = cache.Find(name(n), style, kGeneration);
                ASSERT_TRUE(run) << n;
                ASSERT_EQ(run->steps.size(), static_cast<size_t>(n % 3 + 1)) << n;
                EXPECT_EQ(run->steps.back().atlasX, n);
                // The bounds end with the last glyph's box, not its advance. Text 299 has three
                // steps, the last one starts at 18 and is 6 wide, so the bound is 24.
                EXPECT_EQ(run->bounds.maxX, static_cast<float>(9 * (n % 3) + 6)) << n;
            }
        }
    }
    // The text found last is not found again in another style, or after its glyphs left the atlas.
    EXPECT_FALSE(cache.Find(name(kTexts - 1), {.glyphs = style.glyphs, .maxCharacters = 2}, kGeneration));
    // Finds the text again between the misses, so that each miss is asked right after a hit on
    // nearly the same key.
    ASSERT_TRUE(cache.Find(name(kTexts - 1), style, kGeneration));
    EXPECT_FALSE(cache.Find(name(kTexts - 1), style, kGeneration + 1));
    ASSERT_TRUE(cache.Find(name(kTexts - 1), style, kGeneration));
    // Neither the same text without its first letter nor a text that was never recorded may match.
    EXPECT_FALSE(cache.Find(name(kTexts - 1).substr(1), style, kGeneration));
    EXPECT_FALSE(cache.Find(name(kTexts), style, kGeneration));
}

TEST(TextRunCaches, ATextWhoseStepsWereWrittenOverIsNotFound) {
    constexpr uint32_t kGeneration = 3;
    constexpr int kTexts = 300, kSteps = 40;  // Steps enough to fill the store again and again.
    const RunStyle style = {.glyphs = {.faceSlot = 1, .codepoint = 0, .sizeInTenths = 120}, .maxCharacters = -1};
    TextRunCache cache;
    const auto name = [](int n) {
        std::string text = "long text " + std::to_string(n);
        // Padding with dots gives each text 40 characters, one for a step. The number stays whole,
        // as "long text 299" has only 13.
        text.resize(kSteps, '.');
        return text;
    };
    const auto keep = [&](int n) {
        const std::string text = name(n);
        TextRunCache::Recorder recorder(cache, text, style, nullptr, kGeneration);
        for (int i = 0; i < kSteps; ++i) {
            recorder.AddGlyph(
                {.face = nullptr, .index = i, .advance = 7, .extent = {0, -7, 5, 7}, .atlasX = n, .atlasY = i},
                static_cast<float>(7 * i));
        }
        recorder.Finish(kGeneration);
    };
    // Tells a text's own steps from those of another by the labels that `keep` wrote. Checking
    // each step also catches a run that was written over in part.
    const auto holdsOwnSteps = [&](const TextRun& run, int n) {
        if (run.steps.size() != static_cast<size_t>(kSteps)) return false;
        for (int i = 0; i < kSteps; ++i) {
            if (run.steps[i].atlasX != n || run.steps[i].atlasY != i) return false;
        }
        return true;
    };
    for (int n = 0; n < kTexts; ++n) keep(n);
    int found = 0;
    for (int n = 0; n < kTexts; ++n) {
        if (const std::optional<TextRun> run = cache.Find(name(n), style, kGeneration)) {
            // An older text may be missing, but one that is found must still have its own 40
            // steps.
            EXPECT_TRUE(holdsOwnSteps(*run, n)) << n;
            ++found;
        }
    }
    // 300 texts of 40 steps are 12000 in all. That fewer than half are found shows that steps
    // really were written over, without which the test would prove nothing.
    EXPECT_LT(found, kTexts / 2);
    for (int n = kTexts - 4; n < kTexts; ++n) {
        const std::optional<TextRun> run = cache.Find(name(n), style, kGeneration);
        ASSERT_TRUE(run) << n;
        EXPECT_TRUE(holdsOwnSteps(*run, n)) << n;
    }
    // The first text is laid out again, and found again, in its own entry.
    ASSERT_FALSE(cache.Find(name(0), style, kGeneration));
    // The assertion before made sure that text 0 was gone, so the steps found next come from this
    // second recording.
    keep(0);
    const std::optional<TextRun> again = cache.Find(name(0), style, kGeneration);
    ASSERT_TRUE(again);
    EXPECT_TRUE(holdsOwnSteps(*again, 0));
}

TEST(TrueTypeFaces, KerningStaysRightForEveryPairWhicheverWasAskedBefore) {
    const std::string& bytes = TestFontFile();
    const auto forward = TrueTypeFace::Open({bytes.begin(), bytes.end()});
    const auto backward = TrueTypeFace::Open({bytes.begin(), bytes.end()});
    ASSERT_TRUE(forward && backward);
    // More pairs than a face keeps, so that they push each other out; the two faces are asked in opposite orders.
    std::vector<std::pair<int, int>> pairs;
    // 26 letters on the left and the 58 characters from 'A' to 'z' on the right make 1508 pairs.
    for (char32_t left = 'A'; left <= 'Z'; ++left) {
        for (char32_t right = 'A'; right <= 'z'; ++right)
            pairs.emplace_back(forward->GlyphFor(left), forward->GlyphFor(right));
    }
    std::vector<float> kerning;
    for (const auto& [left, right] : pairs) kerning.push_back(forward->Kerning(left, right, 20));
    // The index is tested before it is lowered, so the loop reaches 0 without the unsigned value
    // wrapping round.
    for (size_t i = pairs.size(); i-- > 0;) {
        EXPECT_EQ(backward->Kerning(pairs[i].first, pairs[i].second, 20), kerning[i]);
        // Kerning grows in proportion to the size. The comparison can be exact, because doubling a
        // float loses nothing.
        EXPECT_EQ(backward->Kerning(pairs[i].first, pairs[i].second, 40), kerning[i] * 2);
    }
    // A and V must move closer together; if all kerning were 0, the comparisons above would hold
    // as well.
    EXPECT_LT(forward->Kerning(forward->GlyphFor('A'), forward->GlyphFor('V'), 20), 0);
}

TEST(TrueTypeFaces, CharactersAndKerningAreReadAsTheFontLibraryReadsAnIntactFont) {
    for (const std::string* bytes : {&TestFontFile(), &TestCffFontFile()}) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
        stbtt_fontinfo info;
        ASSERT_TRUE(stbtt_InitFont(&info, data, 0));
        // Both sides start from the table offsets that the library found, so the comparison
        // concerns only the reading of the tables.
        const KerningTables tables = {static_cast<uint32_t>(info.gpos), static_cast<uint32_t>(info.kern)};
        int kerned = 0;
        // The printable ASCII characters, 95 on each side, give 9025 pairs for each font.
        for (int left = ' '; left <= '~'; ++left) {
            for (int right = ' '; right <= '~'; ++right) {
                const int leftGlyph = stbtt_FindGlyphIndex(&info, left);
                const int rightGlyph = stbtt_FindGlyphIndex(&info, right);
                ASSERT_EQ(R_MapCharacter(AsBytes(*bytes), static_cast<uint32_t>(info.index_map), left), leftGlyph);
                const int units = R_KerningUnits(AsBytes(*bytes), tables, leftGlyph, rightGlyph);
                ASSERT_EQ(units, stbtt_GetGlyphKernAdvance(&info, leftGlyph, rightGlyph)) << left << right;
                kerned += units != 0;
            }
        }
        // Shows that agreement was not reached by both sides answering 0 throughout.
        EXPECT_GT(kerned, 100);
        const auto face = TrueTypeFace::Open({bytes->begin(), bytes->end()});
        ASSERT_TRUE(face);
        EXPECT_GT(face->Extent(face->GlyphFor('A'), 20).width, 5);
    }
}

TEST(TrueTypeFaces, AGlyphThatIsItsOwnComponentDrawsAsNothing) {
    std::string bytes = TestFontFile();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, data, 0));
    const int glyph = stbtt_FindGlyphIndex(&info, 0xC4);  // A with diaeresis, made of two components.
    // An offset rather than a pointer is kept, as the bytes are changed through the string.
    const auto at = static_cast<size_t>(stbtt__GetGlyfOffset(&info, glyph));
    ASSERT_LT(static_cast<int8_t>(bytes[at]), 0) << "a composite has a negative count of contours";
    // The first component's glyph follows the outline header and the component's flags.
    bytes[at + 12] = static_cast<char>(glyph >> 8);
    bytes[at + 13] = static_cast<char>(glyph);

    const auto face = TrueTypeFace::Open({bytes.begin(), bytes.end()});
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Extent(glyph, 20).width, 0);
    // The font library would follow the component for ever.
    std::array<uint8_t, 64> pixels{};
    // The buffer is 8 by 8 with rows 8 bytes apart, which uses the 64 bytes exactly. The check is
    // that the call returns.
    face->Rasterize(glyph, 20, {0, 0, 8, 8}, pixels.data(), 8);
    EXPECT_GT(face->Extent(face->GlyphFor('A'), 20).width, 5);
}

TEST(TrueTypeFaces, APostScriptFontWhoseGlyphIndexRunsPastTheFileIsRefused) {
    std::string bytes = TestCffFontFile();
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, reinterpret_cast<const unsigned char*>(bytes.data()), 0));
    const auto at = static_cast<size_t>(reinterpret_cast<const char*>(info.charstrings.data) - bytes.data());
    // As many glyphs as can be counted, with offsets four bytes wide.
    bytes.replace(at, 3, "\xFF\xFF\x04");
    EXPECT_FALSE(TrueTypeFace::Open({bytes.begin(), bytes.end()}));
}

TEST_F(Fonts, ADamagedFontNeverReadsOutsideItsFile) {
    // A font with damaged tables once made kerning read far past the end of the face's copy of the file.
    constexpr int kDamagedBytes = 64;
    constexpr int kCopies = 100;
    const std::string text = "AVAWAYTaTeToWaWeVaYoLTAv.,fifl Kerning: \"Quick\" brown fox; 0123456789";
    for (const std::string* intact : {&TestFontFile(), &TestCffFontFile()}) {
        // A fixed seed gives the same damage on every run, and it is set anew for each font.
        std::mt19937 chance(1);
        int refused = 0;
        for (int copy = 0; copy < kCopies; ++copy) {
            std::string damaged = *intact;
            for (int i = 0; i < kDamagedBytes; ++i) {
                // The right side of an assignment is evaluated first, so the new byte is drawn
                // before its place. A place can be drawn twice, so up to 64 bytes change.
                damaged[chance() % damaged.size()] = static_cast<char>(chance());
            }
            AddFile(kSansFontFile, damaged);
            R_InitFreeType();
            TextBounds bounds;
            RE_MeasureTTFText(text.data(), nullptr, kFaceSans, 18, kWholeText, &bounds);
            Draw(text.c_str());
            // Adds 1 when the face was refused. Taking the messages also empties them for the next
            // copy.
            refused += TakePrinted().find("invalid face") != std::string::npos;
        }
        // Most damage lies where nothing is checked, in outlines and names, and the face opens and draws.
        EXPECT_LT(refused, kCopies / 2);
    }
}

TEST_F(Fonts, ACutFaceLeavesTextSwitchedOff) {
    // The fixture has already opened the intact font, so this start must also give up the face
    // that worked before.
    AddFile(kSansFontFile, TestFontFile().substr(0, 5000));
    R_InitFreeType();
    EXPECT_THAT(TakePrinted(), HasSubstr("invalid face"));
    EXPECT_EQ(RE_GetTTFStatus(nullptr, nullptr), 0);
    EXPECT_TRUE(Draw("text").empty());
}

}  // namespace
