/*
 * Checks JPEG files, AVI capture and RoQ video by building tiny inputs whose results can be worked
 * out by hand. Files are written through the test core and read back as bytes or pixels. The
 * cinematic tests append chunks to a growing video, play it, move the client's clock and compare
 * the top row that reaches a fake upload function. Renderer, clock and connection state are
 * globals, so fixtures and tests put back what they change.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "abi/renderer/cinematic.h"
#include "engine/client/capture/avi_writer.h"
#include "engine/client/capture/video_capture.h"
#include "engine/client/cinematic/cinematic.h"
#include "engine/client/cinematic/roq_decoder.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/jpeg.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/memory/zone.h"
#include "tests/support/core/test_core.h"

namespace {

class Media : public testing::Test, public TestCore {};

TEST_F(Media, ATinyJpegSurvivesARoundTripUpsideDown) {
    // Two rows of one RGB pixel, each followed by 2 bytes of padding. The first row in memory is
    // the bottom of the picture, so the red pixel comes back second, and loading adds an alpha of
    // 255.
    const uint8_t rows[] = {255, 0, 0, 9, 9, 0, 0, 255, 9, 9};
    ASSERT_TRUE(CL_RefSaveJPG("tiny.jpg", 100, 1, 2, rows, 2));
    uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    LoadJPG("tiny.jpg", &pixels, &width, &height);
    ASSERT_EQ(width * height, 2);
    const uint8_t expected[] = {0, 0, 255, 255, 255, 0, 0, 255};
    // JPEG is lossy even at quality 100, so the bytes may differ a little.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(pixels[i], expected[i], 4);
    // The pointer is cleared as well as freed, so the failed load below is checked from null.
    Z_Free(std::exchange(pixels, nullptr));

    AddFile("broken.jpg", ReadFile("tiny.jpg")->substr(0, 100));
    LoadJPG("broken.jpg", &pixels, &width, &height);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_NE(TakeOutput().find(", loading file broken.jpg"), std::string::npos);
}

TEST(Jpeg, FromQuality85OnTheColoursAreKeptAtFullResolution) {
    constexpr int kSide = 16;
    // Where the first component's sampling factors stand after the start-of-frame marker.
    constexpr size_t kFirstSampling = 11;
    const std::vector<uint8_t> pixels(kSide * kSide * 3, 128);
    struct Case {
        int quality;
        uint8_t sampling;  ///< Horizontal in the high half, vertical in the low one.
    };
    for (const Case test : {Case{84, 0x22}, Case{85, 0x11}}) {
        // A JPEG's tables do not shrink with the picture, so a tiny one needs far more room than
        // its pixels suggest.
        std::vector<uint8_t> buffer(4 * pixels.size());
        const size_t size =
            CL_RefCompressJPG(buffer.data(), buffer.size(), test.quality, kSide, kSide, pixels.data(), 0);
        const std::string file(AsText(ByteSpan(buffer).first(size)));
        // The marker takes 2 bytes, the length 2, the precision 1, height and width 4, the
        // component count 1 and the first component's id 1, which makes 11. Sampling 0x22 stores
        // colour at half the width and height, 0x11 in full.
        const size_t frame = file.find("\xFF\xC0");
        ASSERT_NE(frame, std::string::npos) << test.quality;
        EXPECT_EQ(static_cast<uint8_t>(file[frame + kFirstSampling]), test.sampling) << test.quality;
    }
}

TEST(AviAudio, WaitingSoundGoesOutBeforeNewSoundAndTheBufferNeverOverflows) {
    const AviFormat shorts = {4, 4, 25, true, true, MixerFormat{22050, 2, 16, false}};
    const AviFormat floats = {4, 4, 30, true, true, MixerFormat{48000, 2, 32, true}};
    // 22050 samples of 2 channels and 2 bytes are 88200 bytes a second, and a 25th of that is
    // 3528. The float format has 384000 bytes a second, so 12800 at 30 frames and 48000 at 8.
    EXPECT_EQ(shorts.AudioBytesPerFrame(), 3528u);
    const AviFormat slowFloats = {4, 4, 8, true, true, MixerFormat{48000, 2, 32, true}};
    EXPECT_EQ(floats.AudioBytesPerFrame(), 12800u);
    EXPECT_GT(slowFloats.AudioBytesPerFrame(), kAviAudioBufferBytes);
    // What waits goes out once it reaches one video frame's worth, so 3528 bytes do and 3527 do
    // not, or when the new sound would overflow the 44100 byte buffer, as 2000 + 42900 does. A cut
    // keeps whole samples: floats in stereo take 8 bytes, so 44100 is rounded down to 44096.
    struct Case {
        const AviFormat& format;
        size_t waiting, size;
        AviAudioIntake expected;
    } const cases[] = {
        {shorts, 0, 1000, {false, false, 1000}},
        {shorts, 3527, 100, {false, false, 100}},
        {shorts, 3528, 100, {true, false, 100}},
        // Sound that does not fit beside what waits sends that out first, and is cut only when it is more than
        // the buffer holds on its own.
        {shorts, 44000, 400, {true, false, 400}},
        {shorts, 44100, 4, {true, false, 4}},
        {floats, 2000, 42900, {true, false, 42900}},
        {shorts, 0, 50000, {false, true, 44100}},
        {floats, 100, 50000, {true, true, 44096}},
        // Eight frames a second ask for more than the buffer holds: a full buffer still goes out.
        {slowFloats, 40000, 8000, {true, false, 8000}},
    };
    for (const Case& test : cases) {
        const AviAudioIntake intake = CL_PlanAVIAudioIntake(test.format, test.waiting, test.size);
        EXPECT_EQ(intake.writeWaitingFirst, test.expected.writeWaitingFirst) << test.waiting << " " << test.size;
        EXPECT_EQ(intake.truncated, test.expected.truncated) << test.waiting << " " << test.size;
        EXPECT_EQ(intake.kept, test.expected.kept) << test.waiting << " " << test.size;
    }
}

TEST_F(Media, AnAviIndexPointsAtItsChunks) {
    const AviFormat format = {4, 4, 25, true, true, MixerFormat{22050, 2, 16, false}};
    {
        AviWriter writer(FS_FOpenFileWrite("clip.avi"), "clip.avi", format);
        // Three bytes, an odd length, so the chunk needs a padding byte, and the index offset of
        // the next chunk has to count it.
        writer.WriteChunk(kAviVideoChunk, AsBytes("odd"));
        writer.WriteChunk(kAviAudioChunk, AsBytes("LLRR"));
        // Sizes in the file have 32 bits, and what is already written leaves too little room for
        // this much.
        EXPECT_FALSE(writer.HasRoomFor(UINT32_MAX - 400));
        writer.Finish();
        EXPECT_TRUE(writer.Ok());
    }
    EXPECT_FALSE(ReadFile("clip.avi.index.dat"));
    const std::string file = ReadFile("clip.avi").value();
    const auto wordAt = [&](size_t offset) { return ByteReader(AsBytes(file).subspan(offset)).U32(); };
    EXPECT_EQ(wordAt(4), file.size() - 8);
    EXPECT_EQ(wordAt(16), 294u);
    EXPECT_EQ(wordAt(48), 1u);
    // The size just before "movi" counts from that word on, so adding it to the position of "movi"
    // lands on the index.
    const size_t chunks = file.find("movi"), index = chunks + wordAt(chunks - 4);
    ASSERT_EQ(file.substr(index, 4), "idx1");
    // Skips the index's own 8 byte header and the first entry, then the id and flags of the
    // second. The offset found there also counts from "movi", and leads to the audio chunk's id,
    // size and data.
    EXPECT_EQ(file.substr(chunks + wordAt(index + 8 + kAviIndexEntrySize + 8), 12),
              std::string("01wb\4\0\0\0LLRR", 12));
}

TEST_F(Media, AVideoWithNowhereForItsIndexIsRefusedAndTheDemoGoesOn) {
    CL_RegisterClientCvars();
    clConnection.demo.playing = true;
    clVideo.renderWidth = clVideo.renderHeight = 4;
    // A folder where the index would go.
    std::filesystem::create_directories(PathOf("videos/clip.avi.index.dat"));
    TakeOutput();

    // The handler is called directly, so the command line must be parsed first for it to find its
    // argument.
    Cmd_ParseLine("video clip");
    // No error may be raised, because that would end the demo. The video file itself was opened
    // before the index failed, and is left empty.
    EXPECT_EQ(RaisedError([] { CL_Video_f(); }), std::nullopt);
    EXPECT_FALSE(CL_VideoCaptureActive());
    EXPECT_NE(TakeOutput().find("couldn't open videos/clip.avi"), std::string::npos);
    EXPECT_EQ(ReadFile("videos/clip.avi"), "");
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("videos/clip.avi.index.dat")));
    clConnection.demo.playing = false;
}

/// Videos of 16 by 16 pixels, whose codebook holds black and white.
class Cinematic : public Media {
protected:
    Cinematic() {
        CL_RegisterClientCvars();
        clStatic = {.state = CONN_ACTIVE, .frameCount = 1, .realTime = 1000};
        // The function pointer allows no captures, so the result goes to a static string. It takes
        // one character for every second pixel, so 16 columns make 8.
        clRenderer.RE_UploadCinematic = [](int, int, int columns, int, const uint8_t* pixels, int, bool) {
            shown.clear();
            for (int x = 0; x < columns; x += 2) shown += pixels[x * 4] > 128 ? '#' : '.';
        };
        Chunk(kRoqMagic, kRoqFrameRate, {});
        Chunk(kRoqQuadInfo, 0, {16, 0, 16, 0, 8, 0, 4, 0});
        // Two tiles of four brightness and two colour bytes, black and then white, followed by two
        // quads of tile numbers. Quad 0 is all black and quad 1 is white on the left and black on
        // the right, so over an 8 pixel cell it reads "##..".
        Chunk(kRoqCodebook, 0x0202, {0, 0, 0, 0, 128, 128, 255, 255, 255, 255, 128, 128, 0, 0, 0, 0, 1, 0, 1, 0});
    }
    ~Cinematic() override {
        CIN_StopAllCinematics();
        clRenderer = {};
    }

    void Chunk(uint16_t type, uint16_t argument, const std::vector<uint8_t>& body) {
        file.U16(type);
        file.U32(static_cast<uint32_t>(body.size()));
        file.U16(argument);
        file.Bytes(body);
    }
    int Play(int flags) {
        AddFile("video/test.roq", file.Data());
        return CIN_PlayCinematic("test.roq", 0, 0, 16, 16, flags | kCinematicSilent);
    }
    /// Every second pixel of the top row.
    static std::string TopRowAt(int handle, int msec) {
        clStatic.realTime = 1000 + msec;
        // A value that no picture can give, so a missing upload does not pass for the one before.
        shown = "none";
        CIN_AdvanceCinematic(handle);
        CIN_UploadCurrentFrame(handle);
        return shown;
    }

    ByteWriter file;
    static inline std::string shown;
};

TEST_F(Cinematic, PaintsSplitsMovesAndLoops) {
    // The codes are a 16 bit word with the low byte first, read from the top two bits down. Here
    // 10 paints quad 1 in the first cell and quad 0 in the second, and 00 leaves the lower two as
    // they were.
    Chunk(kRoqFrame, 0, {0, 0b10'10'00'00, 1, 0});
    // The left cell comes from the right one, and the right one splits down to single tiles.
    Chunk(kRoqFrame, 0, {0, 0b01'11'11'10, 0x08, 0, 1, 0, 0, 1});
    // In the second frame the vector 0x08 means 8 - 0 = 8 pixels across and 8 - 8 = 0 down, so the
    // left cell copies the black right one. The right cell's first quarter splits into tiles 0, 1,
    // 0, 0 and its second takes quad 1, which together read ".##.".
    const int handle = Play(kCinematicLoop);
    EXPECT_EQ(TopRowAt(handle, 0), "##......");
    EXPECT_EQ(TopRowAt(handle, 70), ".....##.");
    EXPECT_EQ(TopRowAt(handle, 100), "##......");
}

TEST_F(Cinematic, MotionFromOutsideTheFrameIsIgnoredAndTheLastFrameHeld) {
    Chunk(kRoqFrame, 0, {0, 0b10'10'00'00, 1, 1});
    // The vector and the frame's own mean motion add up to 8 - 15 - 127 = -134 pixels each way,
    // far outside a 16 pixel picture, so the cells keep what they had.
    Chunk(kRoqFrame, 0x7F7F, {0, 0b01'01'01'01, 0xFF, 0xFF, 0xFF, 0xFF});
    const int handle = Play(kCinematicHoldAtEnd);
    EXPECT_EQ(TopRowAt(handle, 5000), "##..##..");
    EXPECT_EQ(CIN_AdvanceCinematic(handle), kCinematicIdle);
}

TEST_F(Cinematic, AFileCutShortInItsLastChunkHoldsTheLastWholeFrame) {
    Chunk(kRoqFrame, 0, {0, 0b10'10'00'00, 1, 1});
    // The header promises a body of four bytes, and the file ends after two.
    file.U16(kRoqFrame);
    // Written by hand, because Chunk would put the true length of the body in the header.
    file.U32(4);
    file.U16(0);
    file.Bytes(std::vector<uint8_t>{0, 0b01'01'01'01});
    const int handle = Play(kCinematicHoldAtEnd);
    EXPECT_EQ(TopRowAt(handle, 5000), "##..##..");
    EXPECT_EQ(CIN_AdvanceCinematic(handle), kCinematicIdle);
}

TEST_F(Cinematic, AVideoWithNoFrameToHoldEnds) {
    // The file holds only the chunks from the constructor, so there is no picture to hold and the
    // video finishes instead of going idle.
    EXPECT_EQ(CIN_AdvanceCinematic(Play(kCinematicHoldAtEnd)), kCinematicFinished);
}

TEST_F(Cinematic, WithoutInGameVideoAVideoUploadsTwoFramesAndFreezes) {
    Chunk(kRoqFrame, 0, {0, 0b10'10'00'00, 1, 0});
    Chunk(kRoqFrame, 0, {0, 0b01'11'11'10, 0x08, 0, 1, 0, 0, 1});
    Chunk(kRoqFrame, 0, {0, 0b10'10'00'00, 1, 0});
    // The setting counts when the video opens, and a later change leaves it as it was.
    for (const bool inGameVideo : {false, true}) {
        Cvar_Store("r_inGameVideo", inGameVideo ? "1" : "0");
        clStatic.realTime = 1000;
        const int handle = Play(kCinematicOnShader);
        // Flipped while the video is open, so the third picture shows that only the value at
        // opening counts.
        Cvar_Store("r_inGameVideo", inGameVideo ? "0" : "1");
        EXPECT_EQ(TopRowAt(handle, 0), "##......");
        EXPECT_EQ(TopRowAt(handle, 70), ".....##.");
        EXPECT_EQ(TopRowAt(handle, 100), inGameVideo ? "##......" : ".....##.") << inGameVideo;
        CIN_StopCinematic(handle);
    }
}

TEST_F(Cinematic, ABadFileGivesItsHandleBack) {
    Chunk(kRoqFrame, 0, {0, 0xFF});
    // Twice as many attempts as there are handles: if a failed video kept its handle, the later
    // ones could not start. The loop flag must not restart a broken file either.
    for (int attempt = 0; attempt < 2 * kMaxCinematics; ++attempt) {
        EXPECT_EQ(CIN_AdvanceCinematic(Play(kCinematicSystem | kCinematicLoop)), kCinematicFinished);
    }
    EXPECT_EQ(clStatic.state, CONN_DISCONNECTED);
}

TEST(RoqSound, AddsSignedSquares) {
    int16_t samples[4];
    // The argument's high byte starts the left channel at 256 and the low byte, taken as signed,
    // the right at -256. Each code adds its square, negative from 128 up: 256 + 9 = 265, -256 - 4
    // = -260, 265 + 1 = 266, and -260 again.
    const uint8_t codes[] = {3, 128 + 2, 1, 0};
    ASSERT_EQ(RoQ_DecodeSound({kRoqStereoSound, 4, 0x01FF}, codes, samples), 2u);
    EXPECT_EQ(std::vector(samples, samples + 4), (std::vector<int16_t>{265, -260, 266, -260}));
}

}  // namespace
