/*
 * Tests the loading of WAV and Ogg Vorbis sounds, whole through SoundCodec_Load and piecewise
 * through SoundCodec_OpenStream. Some files come from WavFile and WavChunk, which can also build
 * wrong headers; others are made by sox, oggenc and ffmpeg in the core's folder, so these programs
 * must be on the path. A refused file must give an empty result and a console message without
 * raising an engine error. TestCore collects the console output, and tests that read it empty it
 * first, so that the text belongs to the loads under test.
 */
#include "engine/sound/codecs/codec.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>

#include "tests/support/core/test_core.h"
#include "tests/unit/engine/sound/tone.h"
#include "tests/unit/engine/sound/wav_builder.h"

namespace {

using testing::AllOf;
using testing::HasSubstr;

/// The 16-bit values of a file, as the codecs deliver them.
std::vector<int16_t> ValuesOf(const DecodedSound& sound) {
    // Values are in frame order with the channels of a frame side by side, the order in which the
    // tests write them down.
    std::vector<int16_t> values;
    for (int frame = 0; frame < sound.info.frames; ++frame) {
        for (int channel = 0; channel < sound.info.channels; ++channel)
            values.push_back(sound.View().Value(frame, channel));
    }
    return values;
}

TEST(SoundCodec, DecodesWhatOtherEncodersWrite) {
    // The tolerance is what the encoding may lose: nothing at 16 bits, one step of 256 at 8 bits,
    // more with the lossy Ogg. -D keeps sox from adding dither noise. The last row asks for
    // packed.wav where only packed.ogg exists.
    const struct {
        const char* encoder;
        const char* name;
        int tolerance;
    } cases[] = {
        {"sox tone.wav -e signed-integer -b 16 wide.wav", "wide.wav", 0},
        {"sox -D tone.wav -e unsigned-integer -b 8 narrow.wav", "narrow.wav", 256},
        {"oggenc -Q -q 8 tone.wav -o packed.ogg", "packed.wav", 1500},
    };
    TestCore core;
    core.AddFile("tone.wav", ToneFile(200));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.encoder);
        ASSERT_EQ(std::system(("cd " + core.PathOf("") + " && " + test.encoder).c_str()), 0);
        const DecodedSound sound = SoundCodec_Load(test.name).value();
        // 200 ms are a fifth of a second, hence a fifth of the rate.
        ASSERT_EQ(sound.info.frames, kToneRate / 5);
        for (int frame = 0; frame < sound.info.frames; ++frame) {
            ASSERT_NEAR(sound.View().Value(frame, 0), ToneSample(frame), test.tolerance);
        }
    }
}

TEST(SoundCodec, WarnsOfDamagedFiles) {
    TestCore core;
    core.Run("developer 1");
    // 30 bytes end inside the WAV header; the other file has the Ogg mark but WAV content behind
    // it.
    core.AddFile("cut.wav", ToneFile(20).substr(0, 30));
    core.AddFile("noise.ogg", "OggS" + ToneFile(20));
    for (const char* name : {"cut.wav", "noise.ogg"}) {
        core.TakeOutput();
        EXPECT_FALSE(SoundCodec_Load(name));
        EXPECT_NE(core.TakeOutput(), "");
    }
}

}  // namespace

namespace {

TEST(SoundCodec, RefusesDamagedWavHeadersWithTheirReason) {
    const WavFormat mono;
    const std::string fmt = WavChunk("fmt ", WavFormatBody(mono));
    const std::string data = WavChunk("data", WavValues<int16_t>({1, 2}));
    // As a signed 32-bit length 0x80000000 is negative, while 0x7FFFFFF0 is still positive and
    // merely runs past the end of the file. In the last row this is the data chunk itself: the
    // header can be read, so a stream opens, and only loading it whole is refused.
    const struct {
        const char* fault;
        std::string file;
        const char* message;
        bool badHeader = true;  ///< A stream cannot be opened either.
    } cases[] = {
        {"shorter than its RIFF header", "RIFF", "Couldn't find \"fmt\" chunk"},
        {"no format chunk", WavFile(data), "Couldn't find \"fmt\" chunk"},
        {"a format chunk of 14 bytes", WavFile(WavChunk("fmt ", WavFormatBody(mono).substr(0, 14)) + data),
         "Couldn't find \"fmt\" chunk"},
        {"a format chunk cut by the end of the file", WavFile(fmt.substr(0, 16)), "Couldn't find \"fmt\" chunk"},
        {"12-bit PCM", WavFile({.bits = 12}, "ab"), "12 bit PCM sound is not supported"},
        {"64-bit float", WavFile({.tag = kWavFloat, .bits = 64}, "abcdefgh"), "64 bit float sound is not supported"},
        {"ADPCM", WavFile({.tag = kWavAdpcm}, "ab"), "unsupported WAV format tag 2 (only PCM"},
        {"an extensible format of another kind",
         WavFile(WavChunk("fmt ", WavFormatBody({.tag = kWavExtensible}, WavExtension(16, kWavAdpcm))) + data),
         "unsupported WAV format tag 2"},
        {"no channels", WavFile({.channels = 0}, "ab"), "invalid WAV channel count or sample rate"},
        {"a rate of 0", WavFile({.rate = 0}, "ab"), "invalid WAV channel count or sample rate"},
        {"a rate above 2^31", WavFile({.rate = 0x80000000}, "ab"), "invalid WAV channel count or sample rate"},
        {"no data chunk", WavFile(fmt + WavChunk("LIST", "info")), "Couldn't find \"data\" chunk"},
        {"a chunk of negative length", WavFile(fmt + WavChunk("LIST", "", 0x80000000) + data), "Negative chunk length"},
        {"a chunk longer than the file", WavFile(fmt + WavChunk("LIST", "", 0x7FFFFFF0) + data),
         "Couldn't find \"data\" chunk"},
        {"data of 2 GB", WavFile(fmt + WavChunk("data", "ab", 0x7FFFFFF0)), "Incorrect/unsupported format", false},
    };
    TestCore core;
    core.Run("developer 1");
    for (const auto& test : cases) {
        SCOPED_TRACE(test.fault);
        core.AddFile("damaged.wav", test.file);
        core.TakeOutput();
        // The inner check runs inside RaisedError, so a load that ended in an engine error would
        // show here as a value instead of nullopt.
        EXPECT_EQ(RaisedError([] { EXPECT_FALSE(SoundCodec_Load("damaged.wav")); }), std::nullopt);
        const std::string output = core.TakeOutput();
        EXPECT_THAT(output, HasSubstr(test.message));
        EXPECT_THAT(output, HasSubstr("Failed to load sound damaged.wav"));
        EXPECT_EQ(SoundCodec_OpenStream("damaged.wav") == nullptr, test.badHeader);
    }
}

TEST(SoundCodec, ConvertsEveryStoredLayoutTo16Bits) {
    // Comparisons with NaN are false, so a clamp alone would let it through to the integer
    // conversion, which has no defined result for it.
    constexpr float kNan = NAN;
    // 8-bit values are unsigned with 128 as silence and are scaled by 256, so 255 gives 127 * 256.
    // In 24-bit values the lowest byte comes first and is dropped: the bytes 12 34 56 give 0x5634.
    // Float 0.5 gives 16383, half of 32767 without its fraction. Where the data chunk claims more
    // than the file holds, the rest is silence, and half a float at the cut counts as none.
    const struct {
        const char* layout;
        std::string file;
        int width;
        std::vector<int16_t> values;
    } cases[] = {
        {"16-bit stereo",
         WavFile({.channels = 2}, WavValues<int16_t>({100, -100, 32767, -32768})),
         2,
         {100, -100, 32767, -32768}},
        {"8-bit", WavFile({.bits = 8}, WavValues<uint8_t>({128, 255, 0})), 1, {0, 127 * 256, -128 * 256}},
        {"24-bit keeps the upper two bytes",
         WavFile({.bits = 24}, std::string("\x00\x80\xFF\x12\x34\x56", 6)),
         2,
         {-128, 0x5634}},
        {"float is clamped, and NaN is silence",
         WavFile({.tag = kWavFloat, .bits = 32}, WavValues<float>({0.5f, 1.5f, -1, -2, kNan})),
         2,
         {16383, 32767, -32767, -32767, 0}},
        {"extensible 24-bit PCM",
         WavFile(WavChunk("fmt ", WavFormatBody({.tag = kWavExtensible, .bits = 24}, WavExtension(24, kWavInteger))) +
                 WavChunk("data", std::string("\x00\x34\x12", 3))),
         2,
         {0x1234}},
        {"a format chunk of odd length, with its pad byte",
         WavFile(WavChunk("fmt ", WavFormatBody({}, "x")) + WavChunk("data", WavValues<int16_t>({7, 8}))),
         2,
         {7, 8}},
        {"other chunks before the data",
         WavFile(WavChunk("fmt ", WavFormatBody({})) + WavChunk("LIST", "odd") +
                 WavChunk("data", WavValues<int16_t>({9}))),
         2,
         {9}},
        {"16-bit data cut short is silence",
         WavFile(WavChunk("fmt ", WavFormatBody({})) + WavChunk("data", WavValues<int16_t>({5}), 8)),
         2,
         {5, 0, 0, 0}},
        {"8-bit data cut short is silence",
         WavFile(WavChunk("fmt ", WavFormatBody({.bits = 8})) + WavChunk("data", "\xFF", 3)),
         1,
         {127 * 256, 0, 0}},
        {"float data cut short is silence",
         WavFile(WavChunk("fmt ", WavFormatBody({.tag = kWavFloat, .bits = 32})) +
                 WavChunk("data", WavValues<float>({-1, 0.25f}).substr(0, 6), 12)),
         2,
         {-32767, 0, 0}},
    };
    TestCore core;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.layout);
        core.AddFile("layout.wav", test.file);
        const std::optional<DecodedSound> sound = SoundCodec_Load("layout.wav");
        ASSERT_TRUE(sound);
        // 8-bit sounds keep a width of 1 although their values are delivered at 16 bits; the float
        // and 24-bit ones report 2.
        EXPECT_EQ(sound->info.width, test.width);
        EXPECT_EQ(ValuesOf(*sound), test.values);
    }
}

TEST(SoundCodec, AStreamReportsWhatItReallyRead) {
    TestCore core;
    const std::string header = WavChunk("fmt ", WavFormatBody({}));
    core.AddFile("cut.wav", WavFile(header + WavChunk("data", WavValues<int16_t>({1, 2, 3}), 16)));
    core.AddFile("float.wav", WavFile(WavChunk("fmt ", WavFormatBody({.tag = kWavFloat, .bits = 32})) +
                                      WavChunk("data", WavValues<float>({1, -1, 0}), 16)));
    // Frames follow the claimed 16 bytes: 8 at 16 bits, 4 as floats. Reading gives only what is
    // there, 6 bytes in both cases, since three floats become three 16-bit values; the silence
    // that a full load appends is not added.
    for (const auto& [name, frames] : {std::pair{"cut.wav", 8}, std::pair{"float.wav", 4}}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<SoundStream> stream = SoundCodec_OpenStream(name);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->info.frames, frames);
        std::array<uint8_t, 64> buffer;
        EXPECT_EQ(stream->Read(buffer), 6u);
        EXPECT_EQ(stream->Read(buffer), 0u);
    }
}

/// Two Ogg files, one after the other, are two logical bitstreams.
TEST(SoundCodec, ChoosesTheRightFileAndRefusesChainedOgg) {
    TestCore core;
    core.Run("developer 1");
    core.AddFile("tone.wav", ToneFile(100));
    // The serial numbers given with -s must differ, since they tell the two streams in chained.ogg
    // apart.
    ASSERT_EQ(
        std::system(("cd " + core.PathOf("") + " && oggenc -Q -s 1 tone.wav -o one.ogg && cp one.ogg only.ogg && " +
                     "oggenc -Q -s 2 tone.wav -o two.ogg && cat one.ogg two.ogg > chained.ogg && head -c 3000 one.ogg "
                     "> cut.ogg")
                        .c_str()),
        0);
    // One frame here against a tenth of a second in both.ogg: the length tells which file was
    // taken.
    core.AddFile("both.wav", WavFile({}, WavValues<int16_t>({1})));
    core.AddFile("both.ogg", *core.ReadFile("one.ogg"));

    core.TakeOutput();
    EXPECT_EQ(SoundCodec_Load("both")->info.frames, 1) << "a name without extension is a WAV first";
    EXPECT_EQ(SoundCodec_Load("only.wav")->info.frames, kToneRate / 10);
    EXPECT_THAT(core.TakeOutput(), HasSubstr("Sound fallback: only.wav -> only.ogg"));
    EXPECT_EQ(SoundCodec_Load("one.mp3"), std::nullopt) << "nor one.mp3.wav nor one.mp3.ogg";

    EXPECT_EQ(SoundCodec_Load("chained.ogg"), std::nullopt);
    EXPECT_EQ(SoundCodec_OpenStream("chained.ogg"), nullptr);
    EXPECT_THAT(core.TakeOutput(), AllOf(HasSubstr("chained.ogg: it is a chain of Ogg streams"),
                                         HasSubstr("Failed to open sound chained.ogg")));
    // Whatever a cut file still holds, it must decode without a fault.
    EXPECT_EQ(RaisedError([] { SoundCodec_Load("cut.ogg"); }), std::nullopt);
}

TEST(SoundCodec, NamesWhatItCannotReadOrReadsOnlyInPart) {
    TestCore core;
    core.AddFile("tone.wav", ToneFile(100));
    const std::string encode = "cd " + core.PathOf("") + " && ffmpeg -v error -i tone.wav ";
    // Both encoded files are proper Ogg, only not Vorbis inside, so the message has to name the
    // content.
    ASSERT_EQ(std::system((encode + "-c:a libopus opus.ogg && " + encode + "-c:a flac -f ogg flac.ogg && " +
                           "sox tone.wav whole.wav && head -c 2000 whole.wav > cut.wav")
                              .c_str()),
              0);
    core.TakeOutput();
    EXPECT_EQ(SoundCodec_Load("opus.ogg"), std::nullopt);
    EXPECT_EQ(SoundCodec_Load("flac.ogg"), std::nullopt);
    const std::optional<DecodedSound> cut = SoundCodec_Load("cut.wav");
    const std::string output = core.TakeOutput();
    EXPECT_THAT(output, HasSubstr("opus.ogg: it holds Opus, and only Vorbis is read"));
    EXPECT_THAT(output, HasSubstr("flac.ogg: it holds FLAC, and only Vorbis is read"));
    // The header takes 44 of the 2000 bytes, which leaves 1956; 4410 is two bytes for each of 2205
    // frames.
    EXPECT_THAT(output, HasSubstr("cut.wav: its data chunk claims 4410 bytes, but the file holds 1956"));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->info.frames, kToneRate / 10) << "what the file promised and does not hold is silence";
}

}  // namespace
