#include "engine/sound/codecs/codec.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/core/test_core.h"
#include "tests/unit/engine/sound/tone.h"

namespace {

TEST(SoundCodec, DecodesWhatOtherEncodersWrite) {
    const struct {
        const char* encoder;
        const char* name;
        int tolerance;
    } cases[] = {
        {"ffmpeg -v error -i tone.wav wide.wav", "wide.wav", 0},
        {"ffmpeg -v error -i tone.wav -c:a pcm_u8 narrow.wav", "narrow.wav", 256},
        {"oggenc -Q -q 8 tone.wav -o packed.ogg", "packed.wav", 1500},
    };
    TestCore core;
    core.AddFile("tone.wav", ToneFile(200));
    for (const auto& test : cases) {
        SCOPED_TRACE(test.encoder);
        ASSERT_EQ(std::system(("cd " + core.PathOf("") + " && " + test.encoder).c_str()), 0);
        const DecodedSound sound = SoundCodec_Load(test.name).value();
        ASSERT_EQ(sound.info.frames, kToneRate / 5);
        for (int frame = 0; frame < sound.info.frames; ++frame) {
            ASSERT_NEAR(sound.View().Value(frame, 0), ToneSample(frame), test.tolerance);
        }
    }
}

TEST(SoundCodec, WarnsOfDamagedFiles) {
    TestCore core;
    core.Run("developer 1");
    core.AddFile("cut.wav", ToneFile(20).substr(0, 30));
    core.AddFile("noise.ogg", "OggS" + ToneFile(20));
    for (const char* name : {"cut.wav", "noise.ogg"}) {
        core.TakeOutput();
        EXPECT_FALSE(SoundCodec_Load(name));
        EXPECT_NE(core.TakeOutput(), "");
    }
}

}  // namespace
