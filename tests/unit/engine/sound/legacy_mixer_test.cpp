// The software mixer's parts, measured in the samples that they paint.

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <numeric>

#include "engine/common/cvar/cvar.h"
#include "engine/sound/host.h"
#include "engine/sound/legacy/cvars.h"
#include "engine/sound/legacy/one_shots.h"
#include "engine/sound/legacy/samples.h"
#include "engine/sound/legacy/streams.h"
#include "engine/sound/sound.h"
#include "tests/support/core/test_core.h"
#include "tests/unit/engine/sound/wav_builder.h"
#include "tests/unit/engine/sound/wave_output.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr int kRate = 22050;
/// With this master gain a channel volume of 127 paints a value 127 times.
constexpr int kUnitGain = kPaintUnit;

/// A sample laid out in chunks, as the store lays it.
class TestSample {
public:
    // The number of chunks is rounded up: 2400 values need three chunks of 1024. The chunks are
    // linked by pointers into chunks_, and sample.data points there too. Moving a TestSample keeps
    // the vector's storage and so these pointers; a copy would still point into the object it was
    // made from.
    TestSample(const std::vector<int16_t>& values, int channels)
        : chunks_((values.size() + SampleChunk::kValues - 1) / SampleChunk::kValues) {
        for (size_t i = 0; i < values.size(); ++i)
            chunks_[i / SampleChunk::kValues].values[i % SampleChunk::kValues] = values[i];
        // Written as `i + 1 <` because `size() - 1` would wrap around for a sample without values.
        for (size_t i = 0; i + 1 < chunks_.size(); ++i) chunks_[i].next = &chunks_[i + 1];
        sample.name = "test.wav";
        sample.data = chunks_.empty() ? nullptr : chunks_.data();
        sample.inMemory = true;
        sample.length = static_cast<int>(values.size()) / channels;
        sample.channels = channels;
    }

    /// Every frame holds `value`.
    static TestSample Constant(int16_t value, int frames) { return {std::vector<int16_t>(frames, value), 1}; }
    /// Frame f holds f, on the right -f.
    static TestSample Ramp(int frames, int channels = 1) {
        std::vector<int16_t> values;
        for (int frame = 0; frame < frames; ++frame) {
            values.push_back(static_cast<int16_t>(frame));
            if (channels == 2) values.push_back(static_cast<int16_t>(-frame));
        }
        return {values, channels};
    }

    LegacySample sample;

private:
    std::vector<SampleChunk> chunks_;
};

/// A stretch of mix that the test owns.
struct TestBlock {
    // `block` views the member `frames`, not the parameter of the same name, and `frames` is
    // declared first so that it exists by then. A copied TestBlock would paint into the frames of
    // the one it came from.
    explicit TestBlock(MixTime start, size_t frames = 1) : frames(frames), block{start, this->frames} {}

    std::vector<PaintFrame> frames;
    PaintBlock block;
};

// Gives each test of a mixer part the console, the cvars, a 16-bit stereo ring and a clock on that
// ring. Nothing here moves the clock: a test sets `sound` and `painted` directly. `ring` has to
// stand before `clock`, which is built from it.
class MixerParts : public testing::Test {
protected:
    MixerParts() {
        Snd_RegisterCvars();
        S_RegisterMixerCvars();
    }

    TestCore core;
    SoundDmaState ring = {
        .channels = 2, .samples = 2 * 8192, .frames = 8192, .submissionChunk = 1, .sampleBits = 16, .speed = kRate};
    MixClock clock{ring};
    MixerListener listener;
};

TEST(MixerSpatial, VolumesFollowDirectionAndDistance) {
    // Ahead, the volume of 127 is shared, 63 a side; straight to one side it goes there whole.
    // Distance scales it down to 0 at 1330, so that 705 leaves 31, and anything farther stays at 0
    // instead of turning negative. A mono device has no sides and gets the full volume in both
    // fields.
    const struct {
        const char* place;
        Vec3 origin;
        bool mono;
        StereoVolume volume;
    } cases[] = {
        {"ahead and near", {50, 0, 0}, false, {63, 63}},
        {"on the listener", {0, 0, 0}, false, {63, 63}},
        {"on the right", {0, -50, 0}, false, {0, 127}},
        {"on the left", {0, 50, 0}, false, {127, 0}},
        {"half way out", {705, 0, 0}, false, {31, 31}},
        {"at the far distance", {1330, 0, 0}, false, {0, 0}},
        {"beyond it", {3000, 0, 0}, false, {0, 0}},
        {"on the right of a mono device", {0, -50, 0}, true, {127, 127}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.place);
        const StereoVolume volume = S_SpatialVolumes({{}, test.mono}, test.origin, kNormalVolume);
        EXPECT_EQ(volume.left, test.volume.left);
        EXPECT_EQ(volume.right, test.volume.right);
    }
}

TEST(MixerPaint, LoudSoundsDoNotOverflowAndStereoKeepsItsSides) {
    TestSample loud = TestSample::Constant(INT16_MAX, 4);
    std::vector<PaintFrame> out(1);
    // "s_volume" 2 and a full channel.
    S_PaintChannel16({&loud.sample, {255, 255}}, 0, 510, out);
    // 32767 * 255 * 510 is about 4.26 billion, nearly twice what a signed 32-bit number holds, so
    // the product has to be made in 64 bits before the shift.
    EXPECT_EQ(out[0].left, int64_t{INT16_MAX} * 255 * 510 >> kPaintShift);

    // Frame 700 of a stereo sample is value 1400: the second chunk, at 376.
    TestSample stereo = TestSample::Ramp(1200, 2);
    out.assign(2, {});
    S_PaintChannel16({&stereo.sample, {1, 1}}, 700, kUnitGain, out);
    EXPECT_EQ(out[0].left, 700);
    EXPECT_EQ(out[0].right, -700);
    EXPECT_EQ(out[1].left, 701);
}

TEST(MixerPaint, ALoopWrapsToItsFirstFrame) {
    TestSample ramp = TestSample::Ramp(3);
    std::vector<PaintFrame> out(5);
    // Three frames holding 0, 1, 2, painted from frame 1 for five frames: after 2 comes 0 again,
    // not silence.
    S_PaintChannel16({&ramp.sample, {1, 1}}, 1, kUnitGain, out);
    std::vector<int64_t> left;
    for (const PaintFrame& frame : out) left.push_back(frame.left);
    EXPECT_THAT(left, testing::ElementsAre(1, 2, 0, 1, 2));
}

TEST(MixerTransfer, EachDeviceFormatGetsItsValues) {
    constexpr int64_t kTooLoud = int64_t{1} << 40;
    // The second frame is beyond even 32 bits, so it must be clamped before it is narrowed; cut
    // down to 32 bits first, 2 to the power of 40 would become 0.
    std::vector<PaintFrame> paint = {{100 * kPaintUnit, -100 * kPaintUnit}, {kTooLoud, -kTooLoud}};
    // A ring of four frames, painted from its last frame on, wraps.
    SoundDmaState stereo16 = {.channels = 2, .samples = 8, .frames = 4, .sampleBits = 16};
    std::vector<int16_t> values(8);
    // Painting starts at frame 3 of 4, so 100 and -100 land in the last two values and the loud
    // frame at the start. Frames 1 and 2 are not touched.
    S_TransferMix({3, std::span(paint)}, stereo16, reinterpret_cast<uint8_t*>(values.data()));
    EXPECT_THAT(values, testing::ElementsAre(INT16_MAX, INT16_MIN, 0, 0, 0, 0, 100, -100));

    SoundDmaState mono8 = {.channels = 1, .samples = 4, .frames = 4, .sampleBits = 8};
    std::vector<uint8_t> bytes(4, 0);
    S_TransferMix({0, std::span(paint)}, mono8, bytes.data());
    EXPECT_THAT(bytes, testing::ElementsAre(128 + 0, 128 + 127, 0, 0)) << "only the left side, 100 >> 8 being 0";

    SoundDmaState stereoFloat = {.channels = 2, .samples = 4, .frames = 2, .sampleBits = 32, .isFloat = true};
    std::vector<float> floats(4);
    std::vector<PaintFrame> extremes = {{INT16_MAX * kPaintUnit, INT16_MIN * kPaintUnit}, {0, kTooLoud}};
    S_TransferMix({0, std::span(extremes)}, stereoFloat, reinterpret_cast<uint8_t*>(floats.data()));
    EXPECT_EQ(floats[0], 1.0f);
    EXPECT_EQ(floats[1], -1.0f);
    EXPECT_NEAR(floats[2], 0, 1e-4);
    EXPECT_EQ(floats[3], 1.0f);
}

TEST_F(MixerParts, LoopsOfOneSampleShareAChannel) {
    TestSample tone = TestSample::Constant(100, 64);
    // A fresh set for each call, so that no loop is left over. Spatialize works out the volumes
    // and has to run before Paint. At 50 units ahead a loop adds 63 a side: two give 126, and five
    // would give 315 but stop at 255.
    const auto paintOf = [&](std::initializer_list<std::pair<int, bool>> loops) {
        LoopingSounds sounds;
        for (const auto& [entity, lasting] : loops)
            sounds.S_AddLoopingSound({entity, {50, 0, 0}, {}, 0, lasting}, tone.sample, 0);
        sounds.Spatialize(listener, 0);
        TestBlock out(0);
        sounds.Paint(out.block, kUnitGain);
        return out.frames[0].left;
    };
    EXPECT_EQ(paintOf({{1, false}}), 100 * 63);
    EXPECT_EQ(paintOf({{1, false}, {2, false}}), 100 * 126);
    EXPECT_EQ(paintOf({{1, false}, {2, false}, {3, false}, {4, false}, {5, false}}), 100 * 255) << "capped";
    EXPECT_EQ(paintOf({{1, true}}), 100 * 45) << "a lasting loop is quieter";
}

TEST_F(MixerParts, AMovingLoopIsSpedUpAndKeepsAChannelOfItsOwn) {
    TestSample ramp = TestSample::Ramp(8000);
    const Vec3 near = {60, 0, 0};
    const Vec3 away = {-900, 0, 0};
    /// The sample frame heard at output frame 99, from loops of (entity, velocity).
    const auto frameHeard = [&](std::initializer_list<std::pair<int, Vec3>> loops, int64_t volume) {
        // Frame f of the ramp holds f, so the painted value divided by the volume is the sample
        // frame that was playing. Even at fifty times the speed, output frame 99 is sample frame
        // 4950, so the ramp of 8000 does not wrap.
        LoopingSounds sounds;
        for (const auto& [entity, velocity] : loops)
            sounds.S_AddLoopingSound({entity, near, velocity, 0, false}, ramp.sample, 0);
        sounds.Spatialize(listener, 0);
        TestBlock out(0, 100);
        sounds.Paint(out.block, kUnitGain);
        return static_cast<double>(out.frames[99].left) / volume;
    };
    // 840 squared over 60 squared, a hundredth of it: the loop plays 1.96 frames for each frame of output.
    EXPECT_NEAR(frameHeard({{1, away}}, 63), 99 * 1.96, 2);
    EXPECT_NEAR(frameHeard({{1, {-30, 0, 0}}}, 63), 99, 0) << "one that comes closer keeps its pitch";
    EXPECT_NEAR(frameHeard({{1, {-100000, 0, 0}}}, 63), 99 * 50, 50) << "at most fifty times";
    // The still loop comes first here, and the fast one does not join it but opens a channel of
    // its own, so 99 and 194 add up. With the fast one first, the still loop is drawn into its
    // channel, pitch included: the order of adding matters.
    EXPECT_NEAR(frameHeard({{1, {}}, {2, away}}, 63), 99 + 99 * 1.96, 3) << "two channels";
    EXPECT_NEAR(frameHeard({{1, away}, {2, {}}}, 126), 99 * 1.96, 2) << "the later one joins the first";

    core.Run("s_doppler 0");
    EXPECT_NEAR(frameHeard({{1, away}}, 63), 99, 0);
}

TEST_F(MixerParts, TheNinetySeventhLoopIsNotHeard) {
    std::vector<TestSample> samples;
    // The samples differ so that the loops cannot share a channel, and the last is a thousand
    // times louder so that it would show in the sum. They are all built before a loop is added,
    // because growing the vector would move samples that the loops refer to.
    for (int i = 0; i < 97; ++i) samples.push_back(TestSample::Constant(i < 96 ? 1 : 1000, 8));
    LoopingSounds sounds;
    for (int i = 0; i < 97; ++i) sounds.S_AddLoopingSound({i, {50, 0, 0}, {}, 0, false}, samples[i].sample, 0);
    sounds.Spatialize(listener, 0);
    TestBlock out(0);
    sounds.Paint(out.block, kUnitGain);
    EXPECT_EQ(out.frames[0].left, 96 * 63);
}

class OneShots : public MixerParts {
protected:
    /// Starts the sound, lets `gapMs` pass, and gives it its start in the mix.
    void Start(int entity, int gapMs, int entityChannel = kChannelAuto) {
        // The gap passes before Advance, which places the sound in the mix, and `painted` is moved
        // along so that the sound starts at the frame Playing looks at. 30 ms are 661 frames, 1 ms
        // is 22.
        channels.S_StartSound({nullptr, entity, entityChannel, 0, 1}, tone.sample, kListenerEntity);
        clock.sound += kRate * gapMs / 1000;
        clock.painted = clock.sound;
        channels.Advance();
    }
    /// How many copies of the tone play now.
    int64_t Playing() {
        TestBlock out(clock.painted);
        channels.Paint(out.block, kUnitGain);
        // Each copy paints 1 * 127, so the division by kNormalVolume gives the count; a louder
        // sample counts as many times as its value.
        return out.frames[0].left / kNormalVolume;
    }

    static constexpr int kListenerEntity = 0;
    TestSample tone = TestSample::Constant(1, 4 * kRate);
    OneShotChannels channels{clock};
};

TEST_F(OneShots, AnEntityPlaysOnlySoManyCopiesOfASample) {
    const struct {
        const char* starts;
        int entity;
        int gapMs;
        int playing;
    } cases[] = {
        {"on another entity", 5, 30, 9},
        {"on the listener", kListenerEntity, 30, 17},
        {"all at once", 5, 0, 1},
        {"on the world, all at once", kEntityWorld, 0, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.starts);
        channels.Clear();
        // Twenty starts 30 ms apart leave 9 copies on an ordinary entity and 17 on the listener.
        // With no time between them only one is taken, on the world too.
        for (int i = 0; i < 20; ++i) Start(test.entity, test.gapMs);
        EXPECT_EQ(Playing(), test.playing);
    }
}

TEST_F(OneShots, AFullTableGivesUpItsOldestSoundButNoAnnouncement) {
    TestSample loud = TestSample::Constant(1000, kRate);
    for (const int entityChannel : {kChannelAnnouncer, kChannelAuto}) {
        SCOPED_TRACE(entityChannel);
        channels.Clear();
        // 96 different entities, a millisecond apart, fill the table without meeting the limit of
        // copies on one entity. The next sound takes the place of the oldest, 95 + 1000, unless
        // the table is full of announcements; then the new one is refused and 96 remain.
        for (int entity = 1; entity <= 96; ++entity) Start(entity, 1, entityChannel);
        channels.S_StartSound({nullptr, 100, kChannelAuto, 0, 1}, loud.sample, kListenerEntity);
        channels.Advance();
        EXPECT_EQ(Playing(), entityChannel == kChannelAnnouncer ? 96 : 95 + 1000);
    }
}

TEST_F(OneShots, ASoundThatStartsAfterTheMixBeginsIsPaintedFromItsStart) {
    TestSample ramp = TestSample::Ramp(100);
    channels.S_StartSound({nullptr, 5, kChannelAuto, 0, 1}, ramp.sample, kListenerEntity);
    // Advance fixes the start at the painted time, 1000, which is frame 10 of a block from 990.
    // The ramp begins with 0, so frame 10 alone would prove nothing; frame 15 with value 5 shows
    // that no frame was skipped.
    clock.painted = 1000;
    channels.Advance();
    // The next update mixes from an earlier time.
    TestBlock out(990, 20);
    channels.Paint(out.block, kUnitGain);
    EXPECT_EQ(out.frames[9].left, 0);
    EXPECT_EQ(out.frames[10].left, 0 * kNormalVolume);
    EXPECT_EQ(out.frames[15].left, 5 * kNormalVolume);
}

TEST_F(MixerParts, RawSamplesAreConvertedToTheOutputRate) {
    RawStream raw(clock);
    const std::string stereo44 = WavValues<int16_t>({10, -10, 11, -11, 12, -12, 13, -13});
    PcmView pcm = {{44100, 2, 2, 4}, reinterpret_cast<const uint8_t*>(stereo44.data())};
    raw.S_RawSamples(pcm, 1);
    TestBlock out(0, 3);
    raw.Paint(out.block);
    EXPECT_EQ(out.frames[0].left, 10 * kPaintUnit);
    EXPECT_EQ(out.frames[0].right, -10 * kPaintUnit);
    EXPECT_EQ(out.frames[1].left, 12 * kPaintUnit) << "every second input frame";
    EXPECT_EQ(out.frames[2].left, 0) << "nothing queued there";
}

TEST_F(MixerParts, MusicThatHoldsNothingOrManyChannelsDoesNotHoldUpTheGame) {
    core.Run("s_musicVolume 1");
    core.AddFile("empty.wav", WavFile({}, ""));
    core.AddFile("wide.wav", WavFile({.channels = 3}, WavValues<int16_t>({1, 2, 3, 4, 5, 6})));
    for (const char* name : {"empty.wav", "wide.wav"}) {
        SCOPED_TRACE(name);
        RawStream raw(clock);
        MusicReader music;
        music.Start(name, name);
        // A file without frames can never fill the queue, so this call must give up on it instead
        // of trying for ever. Of three channels the first two are heard, 1 and 2.
        raw.S_StreamBackgroundTrack(music);
        TestBlock out(0);
        raw.Paint(out.block);
        EXPECT_EQ(out.frames[0].left, name[0] == 'w' ? 1 * kPaintUnit : 0);
        EXPECT_EQ(out.frames[0].right, name[0] == 'w' ? 2 * kPaintUnit : 0);
    }
}

/// The whole mixer on SDL's disk device, stepped by a video capture so that every update mixes the same frames, and
/// heard through what the capture takes.
class CapturedMix : public testing::Test {
protected:
    static constexpr int kCaptureRate = 30;
    // 22050 / 30 is exactly 735, so no fraction builds up between updates and the tests can expect
    // whole ramps.
    static constexpr int kFramesPerUpdate = kRate / kCaptureRate;
    /// The cinematic player's update before its first sound.
    static constexpr int kLeadMsec = 333;
    static constexpr int kUpdateMsec = 1000 / kCaptureRate;

    CapturedMix() {
        // SDL reads these when its audio starts, so they must be set before Snd_Initialize.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        // The buffer is static because the host's callbacks capture nothing, so it may still hold
        // the last test's samples.
        captured.clear();
        Snd_SetHost({
            .windowIsActive = [] { return true; },
            .windowIsMinimized = [] { return false; },
            .nativeWindow = []() -> void* { return nullptr; },
            .mapPath = [] { return ""; },
            .captureFrameRate = [] { return static_cast<float>(kCaptureRate); },
            .captureSamples =
                [](const uint8_t* data, int size) {
                    const auto* values = reinterpret_cast<const int16_t*>(data);
                    captured.insert(captured.end(), values, values + size / sizeof(int16_t));
                },
            .soundStopped = [] {},
        });
        core.Run("set developer 1; set s_backend legacy; set s_khz 22; set s_muteWhenUnfocused 0");
        Snd_Initialize();
        Snd_StartRegistration();
    }
    ~CapturedMix() override {
        // The mixer must let go of the disk file before it is removed.
        Snd_Teardown();
        std::filesystem::remove(output);
    }

    /// Left values of the capture from the first one that is not silent, as many as `count`.
    static std::vector<int16_t> HeardFromFirstSound(size_t count) {
        std::vector<int16_t> left;
        // Only leading silence is skipped. A zero after the first sound is kept, so a gap inside
        // the sound makes the comparison fail; ramps therefore avoid the value 0.
        for (size_t i = 0; i < captured.size(); i += 2) {
            if (left.empty() && captured[i] == 0) continue;
            if (left.size() < count) left.push_back(captured[i]);
        }
        return left;
    }

    /// 1, 2, 3 ...
    static std::vector<int16_t> Ramp(int count, int first = 1) {
        std::vector<int16_t> values(static_cast<size_t>(count));
        std::iota(values.begin(), values.end(), static_cast<int16_t>(first));
        return values;
    }

    TestCore core;
    const std::string output = WaveOutputPath() + ".mix";
    static inline std::vector<int16_t> captured;
};

TEST_F(CapturedMix, ACinematicsSamplesAreHeardInFullAndInOrder) {
    ASSERT_STREQ(Cvar_TextOf("s_backendActive"), "legacy") << core.TakeOutput();
    constexpr int kVideoFrames = 20;
    const std::vector<int16_t> first = Ramp(kVideoFrames * kFramesPerUpdate);
    // 20 * 735 values from 20000 on pass 32767 and continue at -32768, up to -30837. They never
    // reach 0 or a value of the first ramp, 1 to 14700, so each captured value can be traced to
    // its run.
    const std::vector<int16_t> second = Ramp(kVideoFrames * kFramesPerUpdate, 20000);
    /// One video frame's sound after each update, as the cinematic player gives it.
    const auto play = [&](const std::vector<int16_t>& ramp) {
        std::vector<int16_t> stereo;
        for (const int16_t value : ramp) stereo.insert(stereo.end(), {value, value});
        for (int frame = 0; frame < kVideoFrames; ++frame) {
            Snd_RawSamples(kFramesPerUpdate, kRate, sizeof(int16_t), 2,
                           reinterpret_cast<const uint8_t*>(&stereo[2 * frame * kFramesPerUpdate]), 1);
            Snd_FrameUpdate(kUpdateMsec);
        }
    };

    // Before its first sound the player makes one long update and starts the stream afresh.
    Snd_FrameUpdate(kLeadMsec);
    Snd_RestartRawStream();
    play(first);
    // The message would mean that the queue had fallen behind the mix, which a steady one frame
    // for each update must not let happen.
    EXPECT_THAT(core.TakeOutput(), Not(HasSubstr("S_RawSamples: resetting minimum")));
    // A stall long enough that the ring's slots for the restart still hold the first run.
    for (int frame = 0; frame < 5; ++frame) Snd_FrameUpdate(kUpdateMsec);
    play(second);
    // The stall let the mix run past the queue, so the second run must start from a new position.
    EXPECT_THAT(core.TakeOutput(), HasSubstr("S_RawSamples: resetting minimum"));
    for (int frame = 0; frame < kCaptureRate; ++frame) Snd_FrameUpdate(kUpdateMsec);

    EXPECT_EQ(HeardFromFirstSound(first.size()), first) << "without a gap";
    std::vector<int16_t> sounding, both = first;
    // Silence is left out here, since the stall puts some between the runs; anything played twice
    // would still show.
    for (size_t i = 0; i < captured.size(); i += 2)
        if (captured[i] != 0) sounding.push_back(captured[i]);
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(sounding, both) << "and nothing of the first run again after the stall";
}

TEST_F(CapturedMix, MusicIsHeardFromItsFirstFrame) {
    ASSERT_STREQ(Cvar_TextOf("s_backendActive"), "legacy") << core.TakeOutput();
    const std::vector<int16_t> ramp = Ramp(kRate);
    core.AddFile("ramp.wav",
                 WavFile({}, std::string(reinterpret_cast<const char*>(ramp.data()), ramp.size() * sizeof(int16_t))));
    core.Run("s_musicVolume 1; music ramp.wav");
    for (int frame = 0; frame < 2 * kCaptureRate; ++frame) Snd_FrameUpdate(kUpdateMsec);
    EXPECT_EQ(HeardFromFirstSound(ramp.size()), ramp);
}

// A lane that Snd_ChooseLane can work with: owner and last activity from LaneTenancy, and an
// Active that the test switches.
struct TestLane : LaneTenancy {
    bool talking = false;
    bool Active() const { return talking; }
};

TEST(VoiceLaneChoice, ALaneChangesHandsOnlyAfterSilence) {
    std::array<TestLane, kVoiceLaneCount> lanes;
    for (int client = 0; client < kVoiceLaneCount; ++client) {
        // Choosing does not claim the lane; the assignment below does, and without it the next
        // client would get lane 0 again.
        TestLane* lane = Snd_ChooseLane<TestLane>(lanes, client, 1000);
        ASSERT_EQ(lane, &lanes[client]);
        *lane = {{client, 1000 + client}, true};
    }
    EXPECT_EQ(Snd_ChooseLane<TestLane>(lanes, 3, 1000), &lanes[3]) << "a client keeps its own lane";
    EXPECT_EQ(Snd_ChooseLane<TestLane>(lanes, 5, 2000), nullptr) << "all five talk";
    for (TestLane& lane : lanes) lane.talking = false;
    EXPECT_EQ(Snd_ChooseLane<TestLane>(lanes, 5, 1400), nullptr) << "none has been silent for 500 ms";
    // Lane 0 was last active at 1000 and has now been silent for exactly 500 ms, while lane 1,
    // active at 1001, has not.
    EXPECT_EQ(Snd_ChooseLane<TestLane>(lanes, 5, 1500), &lanes[0]);
    lanes[0].lastActivity = lanes[1].lastActivity;
    EXPECT_EQ(Snd_ChooseLane<TestLane>(lanes, 5, 2000), &lanes[0]) << "on a tie, the lower lane";
}

TEST(VoiceLaneChoice, ALaneWithoutAnOwnerIsFreeOnlyOnceItIsSilent) {
    std::array<TestLane, kVoiceLaneCount> lanes;
    for (int lane = 0; lane < kVoiceLaneCount; ++lane) lanes[lane] = {{lane, 1000}, true};
    // Lane 1 has no owner but still plays, so it is passed over. Lane 3 is taken at once, 100 ms
    // after its last sound: the wait protects owners only.
    lanes[1] = {{LaneTenancy::kNobody, 1000}, true};
    lanes[3] = {{LaneTenancy::kNobody, 1000}, false};
    EXPECT_EQ(Snd_ChooseLane<TestLane>(lanes, 7, 1100), &lanes[3]);
    lanes[3].talking = true;
    EXPECT_EQ(Snd_ChooseLane<TestLane>(lanes, 7, 1100), nullptr);
}

TEST(ScaledSampleCount, RoundsUpAndStaysInRange) {
    struct Case {
        int count, from, to;
        int64_t frames;
    };
    // 1000 samples from 22050 to 48000 Hz make 2176.9 and round up to 2177. A rate that is zero or
    // negative, or a negative count, gives 0, and INT32_MAX * 24 is held at INT32_MAX.
    constexpr Case kCases[] = {
        {960, 48000, 22050, 441}, {1000, 22050, 48000, 2177}, {44100, 44100, 22050, 22050},
        {1, 48000, 8000, 1},      {0, 48000, 22050, 0},       {100, 0, 22050, 0},
        {100, 22050, -1, 0},      {-5, 22050, 22050, 0},      {INT32_MAX, 8000, 192000, INT32_MAX},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(S_ScaledSampleCount(c.count, c.from, c.to), c.frames) << c.count << " " << c.from << " " << c.to;
}

TEST_F(MixerParts, ANewVoiceWaitsAndIsResampled) {
    core.Run("s_mixPreStep 0.05; s_voiceStep 0.02; s_voiceVolume 1");
    VoiceLanes voices(clock);
    clock.sound = clock.painted = 1000;
    const std::vector<int16_t> packet(960, 7);
    voices.S_AddVoiceSamples(3, 48000, packet);
    EXPECT_EQ(voices.ActiveCount(), 1);

    TestBlock out(1000, 3000);
    voices.S_MixVoiceLanes(out.block);
    const auto heard = std::ranges::find_if(out.frames, [](const PaintFrame& frame) { return frame.left != 0; });
    // A voice waits for s_mixPreStep and s_voiceStep: 0.05 s are 1102 frames, 0.02 s are 441. Its
    // 960 samples at 48000 Hz are 20 ms, again 441 frames at the output rate.
    EXPECT_EQ(heard - out.frames.begin(), 1102 + 441);
    EXPECT_EQ(heard->left, 7 * kPaintUnit);
    EXPECT_EQ(heard->right, 7 * kPaintUnit);
    EXPECT_EQ(std::ranges::count_if(out.frames, [](const PaintFrame& frame) { return frame.left != 0; }), 441);
}

}  // namespace

namespace {

// Limits the sound memory and adds the default sample. The store is left for the test to build,
// once the settings and files that it depends on are in place.
class SampleStoreTest : public MixerParts {
protected:
    SampleStoreTest() {
        core.Run("set com_soundMegs 1; developer 1");
        S_RegisterMixerCvars();
        core.AddFile("default.wav", WavFile({}, WavValues<int16_t>({1})));
    }

    /// The values that the store holds for a file.
    std::vector<int16_t> Stored(const char* name) {
        LegacySample& sample = store->Resident(store->S_RegisterSample(name));
        std::vector<int16_t> values;
        for (const SampleChunk* chunk = sample.data; chunk; chunk = chunk->next) {
            // The last chunk may be filled only in part, so the count is held to what the sample's
            // length still leaves.
            const size_t count =
                std::min<size_t>(SampleChunk::kValues, sample.length * sample.channels - values.size());
            values.insert(values.end(), chunk->values.begin(), chunk->values.begin() + count);
        }
        return values;
    }

    std::string List() {
        core.TakeOutput();
        store->S_PrintSampleList();
        return core.TakeOutput();
    }

    std::optional<SampleStore> store;
};

TEST_F(SampleStoreTest, SamplesAreConvertedToTheOutputRate) {
    store.emplace(clock);
    core.AddFile("stereo.wav", WavFile({.channels = 2, .rate = 44100},
                                       WavValues<int16_t>({0, 0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7})));
    core.AddFile("slow.wav", WavFile({.rate = 11025}, WavValues<int16_t>({1, 2, 3})));
    core.AddFile("bytes.wav", WavFile({.bits = 8}, WavValues<uint8_t>({129, 127})));
    EXPECT_THAT(Stored("stereo.wav"), testing::ElementsAre(0, 0, 2, -2, 4, -4, 6, -6));
    EXPECT_THAT(Stored("slow.wav"), testing::ElementsAre(1, 1, 2, 2, 3, 3));
    EXPECT_THAT(Stored("bytes.wav"), testing::ElementsAre(256, -256));
    EXPECT_EQ(store->S_RegisterSample("STEREO.WAV"), store->S_RegisterSample("stereo.wav"));
    EXPECT_EQ(store->S_RegisterSample("missing.wav"), kDefaultSound);
}

TEST_F(SampleStoreTest, AFullPoolPagesOutTheSampleUsedLongestAgo) {
    // One "com_soundMegs" holds 1536 chunks at this rate: room for one of these besides the default sample.
    core.AddFile("first.wav", WavFile({}, std::string(2 * 1228 * SampleChunk::kValues, '\0')));
    core.AddFile("second.wav", WavFile({}, std::string(2 * 1228 * SampleChunk::kValues, '\0')));
    core.AddFile("huge.wav", WavFile({}, std::string(1600 * 2 * SampleChunk::kValues, '\0')));
    store.emplace(clock);
    EXPECT_EQ(store->S_RegisterSample("default.wav"), kDefaultSound);
    const SoundHandle first = store->S_RegisterSample("first.wav");
    // Two samples of 1228 chunks exceed 1536, so loading the second pages out the first, whose
    // handle stays valid.
    const SoundHandle second = store->S_RegisterSample("second.wav");
    EXPECT_NE(first, kDefaultSound);
    EXPECT_NE(second, kDefaultSound);
    EXPECT_THAT(List(), testing::AllOf(HasSubstr("default.wav[resident ]"), HasSubstr("first.wav[paged out]"),
                                       HasSubstr("second.wav[resident ]")));

    clock.sound += kRate;
    // Resident loads the sample again, which costs second.wav its place. The default sample was
    // used longest ago, yet stays, since failed loads fall back on it.
    EXPECT_TRUE(store->Resident(first).data);
    EXPECT_THAT(List(), testing::AllOf(HasSubstr("default.wav[resident ]"), HasSubstr("first.wav[resident ]"),
                                       HasSubstr("second.wav[paged out]")));

    // More than the whole pool: refused, with everything else left in place.
    EXPECT_EQ(store->S_RegisterSample("huge.wav"), kDefaultSound);
    EXPECT_THAT(List(), HasSubstr("first.wav[resident ]"));
}

}  // namespace
