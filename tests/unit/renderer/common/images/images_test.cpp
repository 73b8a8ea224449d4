#include <gmock/gmock.h>

#include "base/bytes/byte_writer.h"
#include "renderer/common/images/codecs/inflate.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/images/image_file.h"
#include "renderer/common/renderer_globals.h"
#include "tests/support/renderer_assets/asset_rig.h"

namespace {

using testing::HasSubstr;

struct Images : testing::Test, AssetRig {
    const Image& Load(int width, int height, uint32_t flags, ByteColor color = kByteColorWhite) {
        AddImage("p.tga", width, height, color);
        Restart();
        return *R_FindImageFile("p", flags);
    }
    static ByteColor FirstTexel(const Image& image, int level = 0) {
        return testBackend.textures[image.name].at(level).pixels[0];
    }
};

TEST_F(Images, TexturesGetTheSizeThatFlagsAndCvarsAsk) {
    SetCvar("r_picmip", "2");
    const struct {
        const char* roundDown;
        int width, height;
        uint32_t flags;
        std::pair<int, int> size;
        size_t levels;
    } cases[] = {
        {"0", 100, 60, 0, {128, 64}, 1},
        {"1", 100, 60, kImageMipmapped, {64, 32}, 7},
        {"1", 100, 60, kImageKeepSize | kImageMipmapped, {100, 60}, 7},
        {"1", 64, 2, kImagePicmip | kImageMipmapped, {16, 1}, 5},
        {"1", 4096, 1, 0, {2048, 1}, 1},
    };
    for (const char* simpleMipMaps : {"0", "1"}) {
        SetCvar("r_simpleMipMaps", simpleMipMaps);
        for (const auto& row : cases) {
            SetCvar("r_roundImagesDown", row.roundDown);
            const Image& image = Load(row.width, row.height, row.flags, {10, 20, 30, 40});
            EXPECT_EQ(std::pair(image.uploadWidth, image.uploadHeight), row.size);
            ASSERT_EQ(testBackend.textures["p"].size(), row.levels);
            EXPECT_EQ(FirstTexel(image, static_cast<int>(row.levels) - 1), (ByteColor{10, 20, 30, 40}));
        }
    }
}

TEST_F(Images, FormatFollowsAlphaAndSettings) {
    SetCvar("r_texturebits", "32");
    EXPECT_EQ(Load(4, 4, 0).format, TextureFormat::kRgb8);
    EXPECT_EQ(Load(4, 4, 0, {0, 0, 0, 254}).format, TextureFormat::kRgba8);
    display.config.textureCompression = kCompressionDxt;
    EXPECT_EQ(Load(4, 4, 0).format, TextureFormat::kDxt1);
    testBackend.traits.decodesSrgbTextures = true;
    EXPECT_EQ(Load(4, 4, 0).format, TextureFormat::kSrgb8);
    EXPECT_FALSE(builtinImages.white->srgbDecode);
}

TEST_F(Images, LightIsScaledOnlyWhereTheDisplayDoesNot) {
    SetCvar("r_intensity", "2");
    SetCvar("r_gamma", "2");
    constexpr ByteColor kDark = {32, 32, 32, 32};
    EXPECT_EQ(FirstTexel(Load(4, 4, kImageMipmapped, kDark)), (ByteColor{128, 128, 128, 32}));
    EXPECT_EQ(FirstTexel(Load(4, 4, 0, kDark)), kDark);
    EXPECT_EQ(overbright.bits, 0);
    testBackend.traits.postChainActive = true;
    EXPECT_EQ(FirstTexel(Load(4, 4, kImageMipmapped, kDark)).r, 64);
    EXPECT_EQ(FirstTexel(*builtinImages.identityLight).r, 127);
}

TEST_F(Images, AreFoundByNameAndListed) {
    const Image& image = Load(32, 32, 0);
    EXPECT_EQ(R_FindImageFile("P.png", kImageMipmapped), &image);
    EXPECT_THAT(TakePrinted(), HasSubstr("reused image P with mixed flags (0 vs 1)"));
    R_ListImages();
    EXPECT_THAT(TakePrinted(), HasSubstr("    32    32 RGB      3kb p => ^3p.tga\n"));

    AddImage("maps/m1/lm_0003.tga");
    EXPECT_FALSE(R_FindImageFile("maps/m1/lm_0003", kImageMipmapped)->flags & kImageMipmapped);
    EXPECT_THAT(ErrorOf([] { R_CreateImage(std::string(64, 'x').c_str(), nullptr, nullptr, 1, 1, 0); }),
                HasSubstr("is too long"));
    SetCvar("r_defaultImage", "#f80");
    Restart();
    EXPECT_EQ(FirstTexel(*builtinImages.missing), (ByteColor{255, 136, 0, 255}));
}

TEST_F(Images, AFileThatCannotBeReadIsAWarningThatNamesIt) {
    AddImage("whole.tga", 8, 8);
    const std::string tga = files["whole.tga"];
    std::string paletted = tga;
    paletted[1] = 1;
    paletted[2] = 1;
    ByteWriter runLengthBmp;
    runLengthBmp.Text("BM");
    for (const uint32_t field : {58u, 0u, 54u, 40u, 1u, 1u}) runLengthBmp.U32(field);
    runLengthBmp.U16(1);
    runLengthBmp.U16(8);
    runLengthBmp.U32(1);
    runLengthBmp.Zeros(58 - runLengthBmp.Size());
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut.tga", tga.substr(0, 100), "LoadTGA: file truncated (cut.tga)"},
        {"paletted.tga", paletted,
         "LoadTGA: Only type 2 (RGB), 3 (gray), and 10 (RGB) TGA images supported (paletted.tga)"},
        {"packed.bmp", std::string(AsText(runLengthBmp.Data())),
         "LoadBMP: only uncompressed BMP files supported (packed.bmp)"},
        {"noise.png", "\x89PNG\r\n\x1A\n" + tga, "noise.png: no PNG header"},
        {"short.pcx", "\x0A\x05\x01\x08", "PCX truncated: short.pcx"},
        {"short.wal", "WAL", "R_LoadWAL: short.wal is too short for its header"},
    };
    for (const auto& test : cases) {
        AddFile(test.name, test.bytes);
        TakePrinted();
        const Image* image = nullptr;
        EXPECT_EQ(ErrorOf([&] { image = R_FindImageFile(test.name, 0); }), "") << test.name;
        EXPECT_EQ(image, nullptr);
        EXPECT_THAT(TakePrinted(), HasSubstr(std::string("WARNING: ") + test.reason));
    }
}

TEST_F(Images, HolesOfAWalTakeANeighboursColour) {
    std::string palette = "\x0A\x05\x01\x08" + std::string(124, '\0') + "\x0C";
    for (int i = 0; i < 768; ++i) palette += static_cast<char>(i / 3);
    AddFile("pics/colormap.pcx", palette);
    ByteWriter wal;
    wal.Zeros(32);
    for (const uint32_t field : {2, 2, 100}) wal.U32(field);
    wal.Zeros(100 - wal.Size());
    wal.Text("\xFF\x07\x09\x03");
    AddFile("t.wal", wal.Data());
    const DecodedImage image = R_LoadWAL("t.wal");
    ASSERT_TRUE(image);
    EXPECT_EQ(image.pixels[0], (ByteColor{9, 9, 9, 0}));
    EXPECT_EQ(image.pixels[1], (ByteColor{7, 7, 7, 255}));
}

TEST(Inflate, TellsWhatIsWrongWithAStream) {
    using enum InflateStatus;
    const std::pair<std::vector<uint8_t>, InflateStatus> cases[] = {
        {{0x01, 2, 0, 0xFD, 0xFF, 'h', 'i'}, kDone},
        {{0x01, 2, 0, 0xFD, 0xFF, 'h'}, kInputEnded},
        {{0x01, 3, 0, 0xFC, 0xFF, 'h', 'e', 'y'}, kOutputFull},
        {{0x01, 2, 0, 0, 0, 'h', 'i'}, kBadStoredLength},
        {{0x07}, kBadBlockType},
        {{0x03, 0x02, 0x00}, kDistanceTooFar},
        {{0xFD, 0x00, 0x00}, kTooManyCodes},
    };
    for (const auto& [stream, status] : cases) {
        uint8_t out[2];
        EXPECT_EQ(Inflate(out, stream).status, status);
    }
}

}  // namespace
