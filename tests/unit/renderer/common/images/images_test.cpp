/*
 * Checks the way of an image from the bytes of a file to the texels of a texture. Most tests build
 * a small file in memory, hand it to the asset rig, and then either call one decoder and compare
 * pixels or load it through R_FindImageFile and look at the backend's texture, its format and the
 * messages printed. Settings are made before Load, which restarts the renderer and so applies them
 * to a fresh image. The last test feeds short streams straight to the decompressor.
 */
#include <gmock/gmock.h>

#include "base/bytes/byte_writer.h"
#include "base/bytes/hash.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/codecs/inflate.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/images/image_file.h"
#include "renderer/common/renderer_globals.h"
#include "tests/support/renderer_assets/asset_rig.h"

namespace {

using testing::HasSubstr;

/// A PNG file whose image data are kept in stored blocks, from rows that already carry their filter bytes.
struct PngFixture {
    int width, height;
    uint8_t depth, colorType, interlace = 0;
    // Written between the header and the image data in the order given, so a palette has to come
    // before its transparency.
    std::vector<std::pair<std::string, std::string>> chunksBeforeData;

    static void Chunk(ByteWriter& out, std::string_view type, std::string_view data) {
        out.BigU32(static_cast<uint32_t>(data.size()));
        out.Text(type);
        out.Text(data);
        // The checksum covers the type and the data but not the length. The checksum of the type
        // is the starting value for that of the data, as if both were one string.
        out.BigU32(B_Crc32(AsBytes(data), B_Crc32(AsBytes(type))));
    }

    static std::string Zlib(std::string_view raw) {
        ByteWriter out;
        // A zlib header read as one big-endian number must be a multiple of 31, and 0x7801 is 31 x
        // 991.
        out.BigU16(0x7801);
        // A single stored block that is also the last. Its length and the complement are 16 bits
        // wide and little-endian, so the raw data can be at most 65535 bytes.
        out.U8(1);
        out.U16(static_cast<uint16_t>(raw.size()));
        out.U16(static_cast<uint16_t>(~raw.size()));
        out.Text(raw);
        // The Adler-32 checksum of the raw bytes, with the sum of the sums in the upper half. For
        // the bytes 0 and 127, low goes 1, 128 and high 1, 129, giving 0x00810080.
        uint32_t low = 1, high = 0;
        for (const char c : raw) {
            low = (low + static_cast<uint8_t>(c)) % 65521;
            high = (high + low) % 65521;
        }
        out.BigU32(high << 16 | low);
        return std::string(AsText(out.Data()));
    }

    std::string File(std::string_view rows) const {
        ByteWriter header;
        header.BigU32(width);
        header.BigU32(height);
        // The two zeros between the colour type and the interlace byte are the compression and
        // filter methods, for which PNG defines no other value.
        for (const uint8_t field : {depth, colorType, uint8_t{0}, uint8_t{0}, interlace}) header.U8(field);
        ByteWriter out;
        out.Text("\x89PNG\r\n\x1A\n");
        Chunk(out, "IHDR", AsText(header.Data()));
        for (const auto& [type, data] : chunksBeforeData) Chunk(out, type, data);
        Chunk(out, "IDAT", Zlib(rows));
        Chunk(out, "IEND", "");
        return std::string(AsText(out.Data()));
    }
};

/// The passes of an interlaced picture, each row with filter 0, from a picture of one byte a pixel.
std::string InterlacedRows(const std::vector<uint8_t>& picture, int width, int height) {
    // Each pass is given as its left column, top row, column step and row step.
    constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::string rows;
    for (const auto& [left, top, columnStep, rowStep] : kPasses) {
        // A pass without columns has no rows either, so not even filter bytes may be written for
        // it. With a width of 1, the passes that start at columns 4, 2 and 1 drop out.
        if (left >= width) continue;
        for (int y = top; y < height; y += rowStep) {
            // Each row of each pass has its own filter byte. A picture of 8 by 8 has 15 such rows,
            // so it takes 79 bytes.
            rows += '\0';
            for (int x = left; x < width; x += columnStep) rows += static_cast<char>(picture[y * width + x]);
        }
    }
    return rows;
}

struct Images : testing::Test, AssetRig {
    const Image& Load(int width, int height, uint32_t flags, ByteColor color = kByteColorWhite) {
        AddImage("p.tga", width, height, color);
        // Without a restart, the image loaded earlier under the name "p" would be found again,
        // with its old size and settings.
        Restart();
        return *R_FindImageFile("p", flags);
    }
    static ByteColor FirstTexel(const Image& image, int level = 0) {
        return testBackend.textures[image.name].at(level).pixels[0];
    }
};

TEST_F(Images, TexturesGetTheSizeThatFlagsAndCvarsAsk) {
    // Applies only to the row with kImagePicmip, whose sides are divided by four; the other rows
    // show that the setting leaves them alone.
    SetCvar("r_picmip", "2");
    // Without rounding down, 100 x 60 goes up to 128 x 64, and with it down to 64 x 32. Picmip
    // turns 64 x 2 into 16 x 1, as no side falls below 1. The width of 4096 is cut to the largest
    // size, 2048. Levels halve down to 1: 100, 50, 25, 12, 6, 3, 1 are seven.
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
    // Both ways of making smaller levels are tried; a picture of one colour must keep it through
    // either.
    for (const char* simpleMipMaps : {"0", "1"}) {
        SetCvar("r_simpleMipMaps", simpleMipMaps);
        for (const auto& row : cases) {
            SetCvar("r_roundImagesDown", row.roundDown);
            const Image& image = Load(row.width, row.height, row.flags, {10, 20, 30, 40});
            EXPECT_EQ(std::pair(image.uploadWidth, image.uploadHeight), row.size);
            ASSERT_EQ(testBackend.textures["p"].size(), row.levels);
            // Looks at the smallest level, which has been through every reduction. Four different
            // channel values would show a swapped channel.
            EXPECT_EQ(FirstTexel(image, static_cast<int>(row.levels) - 1), (ByteColor{10, 20, 30, 40}));
        }
    }
}

TEST_F(Images, TheFrameTexelsCountTheImagesBoundThisFrameAtTheSizeTheyWereGiven) {
    SetCvar("r_picmip", "2");
    constexpr uint32_t kFlags = kImagePicmip | kImageMipmapped;
    Load(100, 60, kFlags);
    // Load returns a const image, so it is found again by name, with the same flags, to be able to
    // set its frame.
    Image& image = *R_FindImageFile("p", kFlags);
    // Makes sure that the given and the uploaded size differ, as otherwise the last check could
    // not tell them apart.
    ASSERT_NE(std::pair(image.uploadWidth, image.uploadHeight), std::pair(100, 60));
    image.frameUsed = renderer.frameCount - 1;
    // Counted with the image marked as used in the frame before, so this is the total without it.
    // The difference below is then this image alone.
    const int others = R_FrameTextureTexels();
    image.frameUsed = renderer.frameCount;
    EXPECT_EQ(R_FrameTextureTexels() - others, 100 * 60);
}

TEST_F(Images, FormatFollowsAlphaAndSettings) {
    SetCvar("r_texturebits", "32");
    EXPECT_EQ(Load(4, 4, 0).format, TextureFormat::kRgb8);
    // An alpha of 254, one below opaque, is enough to need a format with alpha.
    EXPECT_EQ(Load(4, 4, 0, {0, 0, 0, 254}).format, TextureFormat::kRgba8);
    display.config.textureCompression = kCompressionDxt;
    EXPECT_EQ(Load(4, 4, 0).format, TextureFormat::kDxt1);
    testBackend.traits.decodesSrgbTextures = true;
    // Compression is still switched on here, so this also shows that decoding by the device takes
    // precedence over it.
    EXPECT_EQ(Load(4, 4, 0).format, TextureFormat::kSrgb8);
    EXPECT_FALSE(builtinImages.white->srgbDecode);
}

TEST_F(Images, LightIsScaledOnlyWhereTheDisplayDoesNot) {
    SetCvar("r_intensity", "2");
    SetCvar("r_gamma", "2");
    constexpr ByteColor kDark = {32, 32, 32, 32};
    // Intensity doubles 32 to 64, and gamma makes that 255 x sqrt(64 / 255), which rounds to 128.
    // Alpha is not light and stays 32.
    EXPECT_EQ(FirstTexel(Load(4, 4, kImageMipmapped, kDark)), (ByteColor{128, 128, 128, 32}));
    // Without the mipmap flag the texels are uploaded as they were read.
    EXPECT_EQ(FirstTexel(Load(4, 4, 0, kDark)), kDark);
    EXPECT_EQ(overbright.bits, 0);
    testBackend.traits.postChainActive = true;
    // The post chain takes over the gamma, so only the doubling by the intensity is left in the
    // texels.
    EXPECT_EQ(FirstTexel(Load(4, 4, kImageMipmapped, kDark)).r, 64);
    // 127 is 255 halved and rounded down.
    EXPECT_EQ(FirstTexel(*builtinImages.identityLight).r, 127);
}

TEST_F(Images, EveryPixelOfAScreenshotPassesTheGammaTableOnce) {
    // Where the device's ramp brightens the display, the frame holds the darker texels, and the screenshot takes the
    // table that the ramp holds; elsewhere the texels carry it already.
    services.SetDeviceGamma = [](const uint8_t*, const uint8_t*, const uint8_t*) {};
    SetCvar("r_gamma", "2");
    constexpr ByteColor kDark = {32, 32, 32, 32};
    constexpr uint8_t kDarkThroughGamma = 90;  // 255 x sqrt(32 / 255), rounded
    for (const int deviceGamma : {0, 1}) {
        // Set before Load, so that the texels are made for this way of applying gamma.
        display.config.deviceGamma = deviceGamma;
        const uint8_t texel = FirstTexel(Load(4, 4, kImageMipmapped, kDark)).r;
        std::array<uint8_t, 1> captured = {texel};
        // With the device's ramp the byte goes from 32 to 90. Without it the texel is 90 already
        // and must stay so; a second pass through the table would give 151.
        R_ApplySoftwareGamma(captured);
        EXPECT_EQ(texel, deviceGamma ? kDark.r : kDarkThroughGamma) << deviceGamma;
        EXPECT_EQ(captured[0], kDarkThroughGamma) << deviceGamma;
    }
    // The display state is shared beyond this test, so the last loop value is taken back.
    display.config.deviceGamma = 0;
}

TEST_F(Images, AreFoundByNameAndListed) {
    const Image& image = Load(32, 32, 0);
    // The name matches without regard to case or extension. The image keeps the flags it was
    // loaded with, and the different request is only reported.
    EXPECT_EQ(R_FindImageFile("P.png", kImageMipmapped), &image);
    EXPECT_THAT(TakePrinted(), HasSubstr("reused image P with mixed flags (0 vs 1)"));
    R_ListImages();
    // 32 x 32 texels of three bytes are 3072 bytes, listed as 3kb.
    EXPECT_THAT(TakePrinted(), HasSubstr("    32    32 RGB      3kb p => ^3p.tga\n"));

    AddImage("maps/m1/lm_0003.tga");
    // A name that looks like a lightmap's loses the mipmap flag, although the caller asked for it.
    EXPECT_FALSE(R_FindImageFile("maps/m1/lm_0003", kImageMipmapped)->flags & kImageMipmapped);
    // 64 characters need 65 bytes with the terminator.
    EXPECT_THAT(ErrorOf([] { R_CreateImage(std::string(64, 'x').c_str(), nullptr, nullptr, 1, 1, 0); }),
                HasSubstr("is too long"));
    SetCvar("r_defaultImage", "#f80");
    Restart();
    // Each of the three digits is doubled: f, 8 and 0 become 0xFF, 0x88 and 0x00, which are 255,
    // 136 and 0.
    EXPECT_EQ(FirstTexel(*builtinImages.missing), (ByteColor{255, 136, 0, 255}));
}

TEST_F(Images, AFileThatCannotBeReadIsAWarningThatNamesIt) {
    AddImage("whole.tga", 8, 8);
    const std::string tga = files["whole.tga"];
    std::string paletted = tga;
    // Byte 1 of a TGA header says that there is a colour map, and byte 2 is the image type, where
    // 1 means indices into that map.
    paletted[1] = 1;
    paletted[2] = 1;
    ByteWriter runLengthBmp;
    runLengthBmp.Text("BM");
    // File size, reserved, start of the pixels, size of the second header, width and height. One
    // plane, 8 bits a pixel and compression 1, which is run-length coding, follow.
    for (const uint32_t field : {58u, 0u, 54u, 40u, 1u, 1u}) runLengthBmp.U32(field);
    runLengthBmp.U16(1);
    runLengthBmp.U16(8);
    runLengthBmp.U32(1);
    runLengthBmp.Zeros(58 - runLengthBmp.Size());
    // Each file goes wrong at a different point. The PNG, for example, has the right signature but
    // no header chunk behind it, so it passes the first check and fails the next.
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
        // Throws away earlier messages, so that the warning found below belongs to this file.
        TakePrinted();
        const Image* image = nullptr;
        // An unreadable file must not raise a renderer error, which would show as a text here; the
        // caller just gets null.
        EXPECT_EQ(ErrorOf([&] { image = R_FindImageFile(test.name, 0); }), "") << test.name;
        EXPECT_EQ(image, nullptr);
        EXPECT_THAT(TakePrinted(), HasSubstr(std::string("WARNING: ") + test.reason));
    }
}

TEST_F(Images, HolesOfAWalTakeANeighboursColour) {
    std::string palette = "\x0A\x05\x01\x08" + std::string(124, '\0') + "\x0C";
    // Palette entry n is the grey n, so a decoded colour directly shows the index it came from.
    // The 768 bytes follow a header of 128 bytes and the marker 0x0C.
    for (int i = 0; i < 768; ++i) palette += static_cast<char>(i / 3);
    AddFile("pics/colormap.pcx", palette);
    ByteWriter wal;
    wal.Zeros(32);
    // Width, height and the position of the first level's pixels, which is why the header is
    // filled up to 100 bytes.
    for (const uint32_t field : {2, 2, 100}) wal.U32(field);
    wal.Zeros(100 - wal.Size());
    // Two rows, 255 and 7 above 9 and 3. Index 255 is a hole: it gets alpha 0 and the colour 9
    // from below, not the 7 beside it.
    wal.Text("\xFF\x07\x09\x03");
    AddFile("t.wal", wal.Data());
    const DecodedImage image = R_LoadWAL("t.wal");
    ASSERT_TRUE(image);
    EXPECT_EQ(image.pixels[0], (ByteColor{9, 9, 9, 0}));
    EXPECT_EQ(image.pixels[1], (ByteColor{7, 7, 7, 255}));
}

TEST_F(Images, PngPicturesOfEveryLayoutDecode) {
    const auto decode = [&](const std::string& file) {
        AddFile("t.png", file);
        return ReadPNGImage("t.png");
    };

    // The length is given because the row starts with a zero byte, which would end a plain C
    // string. The leftmost pixel is the top bit, and a set bit stands for full white.
    const DecodedImage oneBit = decode(PngFixture{1, 1, 1, 0}.File(std::string("\0\x80", 2)));
    ASSERT_TRUE(oneBit);
    EXPECT_EQ(oneBit.pixels[0], (ByteColor{255, 255, 255, 255}));

    // Of each 16-bit channel the high byte is kept, so 0x1234 becomes 0x12.
    const DecodedImage deep = decode(PngFixture{1, 1, 16, 2}.File(std::string("\0\x12\x34\x56\x78\x9A\xBC", 7)));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep.pixels[0], (ByteColor{0x12, 0x56, 0x9A, 255}));

    PngFixture paletted{3, 1, 8, 3};
    std::string palette;
    // 17 entries, more than 4 bits could address, with channels that make each entry recognisable.
    for (int i = 0; i < 17; ++i) palette += {static_cast<char>(i), static_cast<char>(2 * i), static_cast<char>(3 * i)};
    paletted.chunksBeforeData = {{"PLTE", palette}, {"tRNS", std::string("\x10\x20\x30", 3)}};
    // Index 1 has an alpha from the tRNS chunk. Index 16 lies beyond its three values and is
    // opaque. Index 20 lies beyond the palette and becomes opaque black.
    const DecodedImage indexed = decode(paletted.File(std::string("\0\x01\x10\x14", 4)));
    ASSERT_TRUE(indexed);
    EXPECT_EQ(indexed.pixels[0], (ByteColor{1, 2, 3, 0x20}));
    EXPECT_EQ(indexed.pixels[1], (ByteColor{16, 32, 48, 255}));
    EXPECT_EQ(indexed.pixels[2], (ByteColor{0, 0, 0, 255}));

    // Each filter, against its neighbours on the left and above: Sub, Up, Average and Paeth.
    const DecodedImage filtered = decode(PngFixture{2, 5, 8, 0}.File(std::string("\0\x10\x40"
                                                                                 "\x01\x10\x05"
                                                                                 "\x02\x01\x01"
                                                                                 "\x03\x02\x02"
                                                                                 "\x04\x01\x01",
                                                                                 15)));
    ASSERT_TRUE(filtered);
    // The last two rows show the harder filters. Average: 2 + (10 + 22) / 2 = 18, which is 0x12.
    // Paeth: with 0x0B on the left, 0x12 above and 0x0A at the corner, the estimate is 0x13,
    // nearest to the one above, so 1 + 0x12 = 0x13.
    const uint8_t expected[] = {0x10, 0x40, 0x10, 0x15, 0x11, 0x16, 0x0A, 0x12, 0x0B, 0x13};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(filtered.pixels[i].r, expected[i]) << i;

    std::vector<uint8_t> picture(8 * 8);
    // The highest value is 3 x 63 = 189, so no two pixels are equal and a misplaced one shows.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(3 * i);
    std::string plainRows;
    for (int y = 0; y < 8; ++y) {
        plainRows += '\0';
        for (int x = 0; x < 8; ++x) plainRows += static_cast<char>(picture[y * 8 + x]);
    }
    PngFixture interlaced{8, 8, 8, 0};
    interlaced.interlace = 1;
    const DecodedImage woven = decode(interlaced.File(InterlacedRows(picture, 8, 8)));
    ASSERT_TRUE(woven);
    // The same picture stored plainly is the reference, so all seven passes must put their pixels
    // back in place.
    EXPECT_EQ(woven.pixels, decode(PngFixture{8, 8, 8, 0}.File(plainRows)).pixels);
    interlaced.width = interlaced.height = 1;
    // With one pixel only the first pass has data, one filter byte and one pixel. The six empty
    // passes must not ask for more.
    EXPECT_TRUE(decode(interlaced.File(std::string("\0\x7F", 2))));
}

/// A BMP of 24 bits a pixel whose rows are `rowSize` bytes apart.
std::string BmpFile(int width, int height, const std::string& rows) {
    ByteWriter out;
    out.Text("BM");
    out.U32(static_cast<uint32_t>(54 + rows.size()));
    for (const uint32_t field : {0u, 54u, 40u}) out.U32(field);
    out.U32(static_cast<uint32_t>(width));
    // The cast keeps the bits of a negative height, which marks rows stored from the top down.
    out.U32(static_cast<uint32_t>(height));
    out.U16(1);
    out.U16(24);
    // The zeros also cover the compression field, where 0 means plain pixels.
    out.Zeros(54 - out.Size());
    out.Text(rows);
    return std::string(AsText(out.Data()));
}

TEST_F(Images, BmpRowsArePaddedOrPackedAsTheFileSizeShows) {
    // Two rows of three pixels, blue, green and red bytes; the first row of the file is the bottom one.
    const std::string bottom = "\x01\x02\x03\x04\x05\x06\x07\x08\x09";
    const std::string top = "\x11\x12\x13\x14\x15\x16\x17\x18\x19";
    // A row of three pixels takes 9 bytes, or 12 when padded to a multiple of four. The header is
    // the same for both apart from the file size, which alone tells them apart.
    for (const std::string& padding : {std::string(), std::string(3, '\0')}) {
        AddFile("t.bmp", BmpFile(3, 2, bottom + padding + top + padding));
        const DecodedImage image = LoadBMP("t.bmp");
        ASSERT_TRUE(image) << padding.size();
        // Decoded pixels start at the top left, so the first comes from the second row of the
        // file, with blue and red exchanged.
        EXPECT_EQ(image.pixels[0], (ByteColor{0x13, 0x12, 0x11, 255})) << padding.size();
        EXPECT_EQ(image.pixels[5], (ByteColor{0x09, 0x08, 0x07, 255})) << padding.size();
    }
    // With a negative height the first row of the file is the top one and is not moved.
    AddFile("flipped.bmp", BmpFile(3, -2, bottom + top));
    EXPECT_EQ(LoadBMP("flipped.bmp").pixels[0], (ByteColor{0x03, 0x02, 0x01, 255}));
}

/// An odd width is stored with one more byte a row, which the header counts and which is no pixel.
TEST_F(Images, PcxRowsOfAnOddWidthSkipTheirPadding) {
    ByteWriter pcx;
    pcx.Text("\x0A\x05\x01\x08");
    pcx.Zeros(4);
    // The header stores the last column and the last row, each one less than the size.
    pcx.U16(2);  // Three pixels wide.
    pcx.U16(1);  // Two rows.
    pcx.Zeros(65 - pcx.Size());
    // One colour plane with four bytes a row, one more than the width.
    pcx.U8(1);
    pcx.U16(4);
    pcx.Zeros(128 - pcx.Size());
    // 0xC1 is a run of length 1, as the top two bits mark a run and the lower six count it. The
    // first padding byte is thus packed and the second plain, and both must be skipped.
    pcx.Text(std::string_view("\x01\x02\x03\xC1\x00\x04\x05\x06\x00", 9));
    pcx.U8(12);
    // The six pixels use entries 1 to 6, the greys 10 to 60. Values above 255 wrap, but no pixel
    // refers to those entries.
    for (int i = 0; i < 768; ++i) pcx.U8(static_cast<uint8_t>(i / 3 * 10));
    AddFile("t.pcx", pcx.Data());
    const DecodedImage image = R_LoadPCXImage("t.pcx");
    ASSERT_TRUE(image);
    const uint8_t expected[] = {10, 20, 30, 40, 50, 60};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(image.pixels[i].r, expected[i]) << i;
}

TEST(Inflate, TellsWhatIsWrongWithAStream) {
    using enum InflateStatus;
    // The first four are stored blocks with a length and its complement. 0x07 has the reserved
    // block type 3. The sixth uses fixed codes and copies from a distance of 1 before anything was
    // written. The last asks for 257 + 31 = 288 length codes, above the 286 allowed.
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
        // Room for exactly the two bytes of "hi", so the three of "hey" do not fit.
        uint8_t out[2];
        EXPECT_EQ(Inflate(out, stream).status, status);
    }
}

}  // namespace
