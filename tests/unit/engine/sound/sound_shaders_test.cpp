// The weapon sound shaders, reduced to the factors that the OpenAL back end plays samples with; and the conversion of
// streamed samples to the device's rate.

#include <gmock/gmock.h>

#include "engine/sound/openal/samples/layout.h"
#include "engine/sound/openal/samples/sound_shaders.h"
#include "tests/support/core/test_core.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Wide enough for expectations written to three places: -6 dB is a factor of 0.5012 and is listed
// below as 0.501.
constexpr float kTolerance = 0.001f;

class SoundShaders : public testing::Test {
protected:
    // Parses the block into a rule set of its own, so no case sees the samples of another. A
    // sample that the block does not name comes back with the neutral rule, in which each factor
    // is 1.
    SoundShaderRule RuleOf(const char* block, const char* sample) {
        SoundShaderRules rules;
        rules.Parse(block);
        return rules.find(sample);
    }

    TestCore core;
};

TEST_F(SoundShaders, EachBlockBecomesFiveFactors) {
    struct Case {
        const char* block;
        const char* sample;
        SoundShaderRule rule;
    };
    // The factors stand in the order volume, near, far, wet, pitch. Values are held to a range: a
    // volume of 3 with shakes gives 2, 0.1 gives 0.25, and a frequency shift of 2 gives 1.15. A
    // shift of 0.9 to 1.1 averages to 1. A number that cannot be read, such as x or 1e999, leaves
    // its factor at 1, while 1.1x still counts as 1.1. Names match in lower case with forward
    // slashes, and .wav is added where the extension is left out.
    const Case kCases[] = {
        {"s { volume 3 shakes 1 sound/a.wav }", "sound/a.wav", {2, 1, 1, 1, 1}},
        {"s { volume 0.1 sound/a.wav }", "sound/a.wav", {0.25f, 1, 1, 1, 1}},
        {"s { volumeDb -6 sound/a.wav }", "sound/a.wav", {0.501f, 1, 1, 1, 1}},
        {"s { volume 1 shakes\n sound/a.wav }", "sound/a.wav", {1.08f, 1, 1, 1, 1}},
        {"s { shakes 0.5 sound/a.wav }", "sound/a.wav", {1.04f, 1, 1, 1, 1}},
        {"s { minDistance 320 maxDistance 400 sound/a.wav }", "sound/a.wav", {1, 2, 2, 1, 1}},
        {"s { minDistance 40 maxDistance 2660 sound/a.wav }", "sound/a.wav", {1, 0.5f, 2, 1, 1}},
        {"s { reverb -1 0.5 sound/a.wav }", "sound/a.wav", {1, 1, 1, 0, 1}},
        {"s { wetLevel 0.5 sound/a.wav }", "sound/a.wav", {1, 1, 1, 1.5f, 1}},
        {"s { frequencyShift 0.9 1.1 sound/a.wav }", "sound/a.wav", {1, 1, 1, 1, 1}},
        {"s { frequencyShift 2 sound/a.wav }", "sound/a.wav", {1, 1, 1, 1, 1.15f}},
        {"s { pitch 0.9 volume x sound/a.wav }", "sound/a.wav", {1, 1, 1, 1, 0.9f}},
        {"s { volume 1e999 pitch 1.1x sound/a.wav }", "sound/a.wav", {1, 1, 1, 1, 1.1f}},
        {"sound sound/weapons/rail/railgf1a.wav { volume 0.5 }", "sound/weapons/rail/railgf1a.wav", {0.5f, 1, 1, 1, 1}},
        {"s { volume 0.5 Sound\\Weapons\\Plasma }", "sound/weapons/plasma.wav", {0.5f, 1, 1, 1, 1}},
        {"s { volume 0.5 sample music/theme.ogg }", "music/theme.ogg", {0.5f, 1, 1, 1, 1}},
        {"s { volume 0.5 sound/a.wav } t { volume 0.7 sound/a.wav }", "sound/a.wav", {0.7f, 1, 1, 1, 1}},
        {"s { volume 0.5 description \"loud\" looping no_dups sound/a.wav }", "sound/a.wav", {0.5f, 1, 1, 1, 1}},
        {"s { volume 0.5 sound/b.wav }", "sound/a.wav", {1, 1, 1, 1, 1}},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.block);
        const SoundShaderRule rule = RuleOf(test.block, test.sample);
        EXPECT_NEAR(rule.volume, test.rule.volume, kTolerance);
        EXPECT_NEAR(rule.nearScale, test.rule.nearScale, kTolerance);
        EXPECT_NEAR(rule.farScale, test.rule.farScale, kTolerance);
        EXPECT_NEAR(rule.wetScale, test.rule.wetScale, kTolerance);
        EXPECT_NEAR(rule.pitch, test.rule.pitch, kTolerance);
    }
}

TEST_F(SoundShaders, FaultsOfTheFileAreWarnedOf) {
    struct Case {
        const char* text;
        const char* warning;
    };
    const Case kCases[] = {
        {"s { volume 0.5 banana sound/a.wav }", "sound shader 's' ignored token 'banana'"},
        {"s { volume 0.5 }", "sound shader 's' has no samples"},
        {"s volume 0.5 }", "sound shader 's' missing opening brace"},
        {"s { volume 0.5 sound/a.wav", "sound shader 's' reached end of file before closing brace"},
        {"sound", "expected sound shader name"},
    };
    for (const Case& test : kCases) {
        SCOPED_TRACE(test.text);
        SoundShaderRules rules;
        rules.Parse(test.text);
        EXPECT_THAT(core.TakeOutput(), HasSubstr(test.warning));
    }
    // The rule is read before the missing brace is noticed, so it has to be dropped again: the
    // volume is back at the neutral 1, not 0.5.
    EXPECT_EQ(RuleOf("s { volume 0.5 sound/a.wav", "sound/a.wav").volume, 1) << "an unfinished block is not kept";
}

TEST_F(SoundShaders, ThereIsRoomFor192Samples) {
    std::string text = "s { volume 0.5 ";
    // Two more than there is room for, so a warning given for each refused sample would show up
    // twice.
    for (int sample = 0; sample < 194; ++sample) text += "sound/s" + std::to_string(sample) + ".wav ";
    text += "} t { volume 0.7 sound/s3.wav }";
    SoundShaderRules rules;
    rules.Parse(text.c_str());
    EXPECT_EQ(rules.Count(), 192);
    const std::string output = core.TakeOutput();
    EXPECT_THAT(output, HasSubstr("has more than 192 sample rules; ignoring the rest"));
    // The first and the last occurrence coincide only if the text appears once. Both searches
    // would also agree on finding nothing, which the check before this one rules out.
    EXPECT_EQ(output.find("more than"), output.rfind("more than")) << "once";
    EXPECT_NEAR(rules.find("sound/s3.wav").volume, 0.7f, kTolerance) << "a stored sample is still updated";
    // Samples 0 to 191 fill the table, so 192 is the first one refused and answers with the
    // neutral volume.
    EXPECT_EQ(rules.find("sound/s192.wav").volume, 1);
}

TEST(OpenALStreams, RawSamplesAreConvertedToTheDevicesRate) {
    std::vector<int16_t> silence(1000);
    PcmView pcm;
    // Assigns only the base part of the view: rate, bytes per sample, channels and frames. The
    // data pointer and the sign flag keep their values and are set separately.
    static_cast<SoundInfo&>(pcm) = {22050, 2, 1, 1000};
    pcm.data = reinterpret_cast<const uint8_t*>(silence.data());
    std::vector<int16_t> out;
    OpenAL_ConvertRawPcm(pcm, LayoutPcm, 1, 48000, 2, out);
    // 1000 frames x 48000 / 22050 is 2176.87, rounded up to 2177 frames, and the mono input is
    // written to both output channels.
    EXPECT_EQ(out.size(), 2177U * 2);

    // Unsigned bytes are centred on 128: 0 becomes -128 x 256 and 255 becomes 127 x 256. The rates
    // are equal, so the values arrive without interpolation.
    const uint8_t unsignedMono[] = {0, 255};
    PcmView bytes;
    static_cast<SoundInfo&>(bytes) = {48000, 1, 1, 2};
    bytes.data = unsignedMono;
    OpenAL_ConvertRawPcm(bytes, LayoutPcm, 1, 48000, 1, out);
    EXPECT_THAT(out, testing::ElementsAre(-32768, 127 * 256));

    // The same two levels as signed bytes, now the left and right of a single frame. Taken as
    // unsigned they would come out as 0 and -256.
    const uint8_t signedStereo[] = {0x80, 0x7F};
    static_cast<SoundInfo&>(bytes) = {48000, 1, 2, 1};
    bytes.data = signedStereo;
    bytes.signedBytes = true;
    OpenAL_ConvertRawPcm(bytes, LayoutPcm, 1, 48000, 2, out);
    EXPECT_THAT(out, testing::ElementsAre(-32768, 127 * 256));

    EXPECT_FALSE(OpenAL_LayoutIsValid({LayoutPcm, 3})) << "three channels are dropped";
}

}  // namespace
