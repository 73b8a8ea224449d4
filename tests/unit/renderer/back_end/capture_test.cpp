/*
 * Runs the capture commands against a fake engine and compares the names, messages and bytes that
 * come out, with separate checks of the BMP encoder, the watermark and the level shot geometry.
 * The command tests go through Shoot, which hands over a command line, lets the pending picture be
 * written and returns the printed text. Written files stay in the engine's table during a test, so
 * later names depend on earlier shots. Console variables and service hooks must be set before the
 * call that reads them.
 */
#include "base/math/axis.h"
#include "renderer/common/capture/level_shot.h"
#include "renderer/common/capture/names.h"
#include "renderer/common/capture/picture.h"
#include "renderer/common/capture/screenshot.h"
#include "renderer/common/capture/watermark.h"
#include "renderer/common/world/world.h"
#include "tests/unit/renderer/back_end/back_end_test.h"

namespace {

using testing::HasSubstr;

class Capture : public BackEndTest {
protected:
    Capture() {
        world = &map;
        // Five pixels make 15 bytes, so each BMP row needs one byte of padding and a missing pad
        // shows up.
        display.captureWidth = 5;
        display.captureHeight = 3;
        // The month counts from 0 and the year from 1900: 17 December 2026, 13:14, with the
        // seconds left at zero. Generated names therefore hold 20261217-131400.
        engine.calendar = {.minute = 14, .hour = 13, .dayOfMonth = 17, .month = 11, .yearsSince1900 = 126};
    }
    // The global must not keep pointing at a member of a destroyed fixture.
    ~Capture() override { world = nullptr; }

    /// Gives what was printed.
    std::string Shoot(std::vector<std::string> commandLine) {
        engine.RunCommand(R_ScreenshotCommand, std::move(commandLine));
        // The picture is written here, so the text is taken afterwards. Taking it also empties it,
        // which lets callers compare whole messages.
        R_WritePendingScreenshots();
        return engine.TakePrinted();
    }

    // The slash and the blank are there to be replaced: output shows a_dm_6.
    WorldMap map{.baseName = "a/dm 6"};
};

TEST_F(Capture, NamesFollowTheFormatAndNeverOverwrite) {
    // A name too long for a path gives numbered names, never one name taken again and again.
    const std::string tooLong(300, 'x');
    // Each format is shot twice, and the second name must differ because the first file still
    // exists. Without a counter in the format, -1 is added before the final extension. An unknown
    // token and a stray brace stay as they are, while {cmd} right after that brace is still filled
    // in. A format that climbs out of the folder falls back on shot-0 and shot-1, so the next
    // fallback starts at shot-2.
    const struct {
        const char *format, *first, *second;
    } kCases[] = {
        {"", "shot-20261217-131400", "shot-20261217-131400-1"},
        {"{map}_{ITER:3}", "a_dm_6_000", "a_dm_6_001"},
        {"{bogus}{{cmd}.{type}", "{bogus}{screenshotTGA.tga", "{bogus}{screenshotTGA.tga-1"},
        {"../{time}", "shot-0", "shot-1"},
        {tooLong.c_str(), "shot-2", "shot-3"},
    };
    for (const auto& [format, first, second] : kCases) {
        engine.SetCvar("r_screenshotNameFormat", format);
        for (const std::string name : {first, second}) {
            EXPECT_THAT(Shoot({"screenshotTGA"}), testing::EndsWith("Wrote screenshots/" + name + ".tga\n"));
        }
    }
}

TEST_F(Capture, ANameMustStayInsideTheFolder) {
    for (const char* name : {"../x", "a/..", "/x", "x/", "c:x", "a\\b"}) {
        EXPECT_THAT(Shoot({"screenshotTGA", name}), HasSubstr("invalid screenshot filename")) << name;
    }
    // Has to come before the accepted name below, which adds a file. Two dots inside a longer name
    // are no step to the parent folder.
    EXPECT_TRUE(engine.files.empty());
    EXPECT_EQ(Shoot({"screenshotTGA", "a..b"}), "Wrote screenshots/a..b.tga\n");
}

TEST_F(Capture, TheRayTracedFormRefusesCubeMapsAndTakesClipboardAsANameOutsideBmp) {
    R_UseRayTracedScreenshotCommand(true);
    EXPECT_EQ(Shoot({"screenshot", "cubemap"}), "WARNING: screenshot cubemap capture is not yet available with the RTX "
                                                "renderer; no files were written.\n");
    EXPECT_EQ(Shoot({"screenshot", "a", "b"}), "usage: screenshot [silent|levelshot|filename]\n");
    EXPECT_TRUE(engine.files.empty());
    EXPECT_EQ(Shoot({"screenshotPNG", "clipboard"}), "Wrote screenshots/clipboard.png\n");
    // With a hook in place, the BMP form hands the picture over, printing nothing and adding no
    // file.
    services.SetClipboardImage = [](const uint8_t*, int) {};
    EXPECT_EQ(Shoot({"screenshotBMP", "clipboard"}), "");
    EXPECT_EQ(engine.files.count("screenshots/clipboard.bmp"), 0u);
    R_UseRayTracedScreenshotCommand(false);
    EXPECT_THAT(Shoot({"screenshot", "a", "b"}), HasSubstr("cubemap [silent] [basename]"));
    // The other renderers make a picture of a generated name of it.
    EXPECT_EQ(Shoot({"screenshotPNG", "clipboard"}), "Wrote screenshots/shot-20261217-131400.png\n");
}

TEST_F(Capture, AFailedWriteIsNotReportedAsDone) {
    engine.writesFail = true;
    EXPECT_EQ(Shoot({"screenshotBMP", "x"}), "WARNING: could not write screenshots/x.bmp\n");
    EXPECT_THAT(Shoot({"screenshot", "levelshot"}), HasSubstr("could not write"));
}

TEST_F(Capture, TheClipboardAndTheVideoGetPaddedBgrRows) {
    // Static, so that the lambda can reach it without a capture.
    static std::vector<uint8_t> received;
    services.SetClipboardImage =
        services.WriteVideoFrame = [](const uint8_t* data, int size) { received.assign(data, data + size); };
    EXPECT_EQ(Shoot({"screenshotBMP", "clipboard"}), "");
    EXPECT_TRUE(engine.files.empty());
    // A 40 byte header without the 14 byte file header, then three rows of 15 bytes padded to 16:
    // 88 bytes.
    ASSERT_EQ(received.size(), 40u + 16 * 3);
    const std::vector<uint8_t> rows(received.begin() + 40, received.end());
    EXPECT_THAT(std::span(rows).last(4), testing::ElementsAre(0, 2, 4, 0));

    // Filled with 0xFF so that a pad byte left unwritten cannot pass for the expected 0.
    std::vector<uint8_t> captured(5 * 3 * 3), encoded(16 * 3, 0xFF);
    RE_CaptureVideoFrame(5, 3, captured.data(), encoded.data(), false);
    R_WritePendingScreenshots();
    // The clipboard data was 40 bytes longer, so a leftover from the first half cannot match.
    EXPECT_EQ(received, rows);
}

TEST_F(Capture, TheSideFileTellsWhereThePictureWasTaken) {
    engine.SetCvar("r_screenshotWriteViewpos", "1");
    // The angles go in as an axis and must come back out of it, with the pitch printed as -30 and
    // not 330.
    R_NoteScreenshotCamera({{1, 2, 3}, B_AxisFromAngles({-30, 90, 20})});
    Shoot({"screenshotTGA", "x"});
    EXPECT_EQ(engine.files["screenshots/x.txt"],
              "map a_dm_6\norigin 1.000 2.000 3.000\nangles -30.000 90.000 20.000\ncaptureMode sdr-srgb\n"
              "captureColorSpace sdr-srgb\nsetviewpos 1.000 2.000 3.000 -30.000 90.000 20.000\n");
}

TEST(Bitmap, TheHeadersOfATwoByTwoPictureAndItsPaddedBgrRows) {
    Picture picture(2, 2);
    for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = uint8_t(i + 1);
    const std::vector<uint8_t> file = R_EncodeBmp(picture);
    // 54 bytes of headers and two rows of 8.
    ASSERT_EQ(file.size(), 70u);
    // Puts four bytes together, lowest first. The two 16 bit fields at 26 and 28 are therefore
    // checked apart.
    const auto word = [&file](int at) {
        return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
               uint32_t(file[at + 3]) << 24;
    };
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    const struct {
        int at;
        uint32_t value;
    } kWords[] = {{2, 70}, {6, 0},   {10, 54},   {14, 40},   {18, 2}, {22, 2},
                  {30, 0}, {34, 16}, {38, 3780}, {42, 3780}, {46, 0}, {50, 0}};
    for (const auto& field : kWords) EXPECT_EQ(word(field.at), field.value) << "at " << field.at;
    EXPECT_EQ(file[26] | file[27] << 8, 1);   // planes
    EXPECT_EQ(file[28] | file[29] << 8, 24);  // bits per pixel
    // Rows of 6 bytes padded to 8, each pixel turned to blue, green, red.
    const std::vector<uint8_t> rows = {3, 2, 1, 6, 5, 4, 0, 0, 9, 8, 7, 12, 11, 10, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.end()), rows);
}

TEST_F(Capture, AWatermarkSitsInTheCornerOfTheSafeArea) {
    Picture dot(1, 1), picture(1920, 1080);
    dot.pixels[0] = 200;
    engine.AddFile("mark.tga", R_EncodeTga(dot));
    engine.SetCvar("r_screenshotWatermark", "mark");
    engine.SetCvar("r_screenshotWatermarkMargin", "16");
    // Leaves its outputs untouched, so the mark can only come from the TGA.
    services.LoadJPG = [](const char*, uint8_t**, int*, int*) {};
    R_StampScreenshotWatermark(picture);
    // The safe area is the centred 4:3 part, 1440 wide, ending at column 1680. Less the margin of
    // 16 and the mark's one pixel, that is 1663. Rows count from the bottom, hence the flip of
    // 1063.
    EXPECT_EQ(*picture.At(1663, 1079 - 1063), 200);
}

TEST_F(Capture, LevelShotsAreCroppedAndScaled) {
    // At 4:3, 1080 rows give 1440 columns, with (1920 - 1440) / 2 = 240 cut from each side. A
    // single size means a square, and "none" keeps the crop divided by the downscale. The last two
    // rows warn and use the full frame, the last one divided by 4.
    const struct {
        const char *aspect, *size, *downscale;
        LevelshotGeometry expected;
        bool warns;
    } kCases[] = {
        {"4:3", "512", "1", {{240, 0, 1440, 1080}, 512, 512}, false},
        {"4:3", "none", "2", {{240, 0, 1440, 1080}, 720, 540}, false},
        {"2", "64X32", "1", {{0, 60, 1920, 960}, 64, 32}, false},
        {"1:0", "", "1", {{0, 0, 1920, 1080}, 1920, 1080}, true},
        {"", "70000x10", "4", {{0, 0, 1920, 1080}, 480, 270}, true},
    };
    for (const auto& [aspect, size, downscale, expected, warns] : kCases) {
        engine.SetCvar("r_levelshotSourceAspect", aspect);
        engine.SetCvar("r_levelshotSize", size);
        engine.SetCvar("r_levelshotDownscale", downscale);
        const auto [crop, width, height] = R_LevelshotGeometry(1920, 1080);
        EXPECT_EQ(std::tie(crop, width, height), std::tie(expected.crop, expected.width, expected.height))
            << aspect << size;
        EXPECT_EQ(!engine.TakePrinted().empty(), warns);
    }
    // Columns 3 to 8 shrink to two pixels: 3 to 5 give 4, 6 to 8 give 7. Rows 0 to 5 average 2.5,
    // which ends as 2.
    const Picture small = R_ResampleLevelshot(R_ReadPixels({0, 0, 12, 6}), {{3, 0, 6, 6}, 2, 1});
    EXPECT_THAT(small.pixels, testing::ElementsAre(4, 2, 0, 7, 2, 0));
}

}  // namespace
