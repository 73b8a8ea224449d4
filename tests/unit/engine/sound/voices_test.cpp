// The OpenAL back end's voices on a real device: which sounds start, which give way, and which loops get a source.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>
#include <utility>

#include "abi/client/sound.h"
#include "engine/common/collision/collision.h"
#include "engine/sound/cvars.h"
#include "engine/sound/host.h"
#include "engine/sound/openal/cvars.h"
#include "engine/sound/openal/streams/remote_voice.h"
#include "engine/sound/openal/voices/spatial_state.h"
#include "tests/support/core/test_core.h"
#include "tests/unit/engine/sound/wave_output.h"

namespace {

// PlaceListener gives the listener this entity number. A sound that starts on entity 0 therefore
// counts as the listener's own and is heard at its head, so tests that want a sound in the world
// use other numbers.
constexpr int kListenerEntity = 0;
// The number of one-shot voices. Tests start exactly this many sounds, each on an entity of its
// own, when the next start has to take the place of another.
constexpr int kVoices = static_cast<int>(kMaxOneShots);
// Long enough that a tone does not end by itself while a test counts voices: the longest run of
// starts sleeps 30 times 25 ms, which is 0.75 s of the 3 s.
constexpr int kLongToneMs = 3000;
constexpr int kRate = 48000;
/// Loops leave this many sources to the sounds that play once.
constexpr int kOneShotReserve = 12;

/// The source settings that reach the runtime, by name, and how often its error is read.
struct SentCalls {
    std::vector<ALenum> settings;
    int errorReads = 0;
};
// A global, because the replacements below are lambdas that must convert to plain function
// pointers and so cannot capture anything. The saved real functions are globals for the same
// reason.
SentCalls sent;
decltype(&alSourcef) realSourcef;
decltype(&alSourcei) realSourcei;
decltype(&alSource3f) realSource3f;
decltype(&alSource3i) realSource3i;
decltype(&alGetError) realGetError;

// Swaps the entries of this device's function table for wrappers that record and then pass the
// call on, so the runtime behaves as before. Call it once per table: a second call would save a
// wrapper as the real function, and the wrapper would then call itself without end. To count
// afresh later in a test, assign an empty SentCalls to sent instead.
void CountSentCalls(OpenALLibrary& al) {
    realSourcef = std::exchange(al.alSourcef, [](ALuint source, ALenum name, ALfloat value) {
        sent.settings.push_back(name);
        realSourcef(source, name, value);
    });
    realSourcei = std::exchange(al.alSourcei, [](ALuint source, ALenum name, ALint value) {
        sent.settings.push_back(name);
        realSourcei(source, name, value);
    });
    realSource3f = std::exchange(al.alSource3f, [](ALuint source, ALenum name, ALfloat x, ALfloat y, ALfloat z) {
        sent.settings.push_back(name);
        realSource3f(source, name, x, y, z);
    });
    realSource3i = std::exchange(al.alSource3i, [](ALuint source, ALenum name, ALint x, ALint y, ALint z) {
        sent.settings.push_back(name);
        realSource3i(source, name, x, y, z);
    });
    // Reading the error also clears it in OpenAL, so the wrapper hands on the one value it read. A
    // second read here would return AL_NO_ERROR and hide a failure from the caller.
    realGetError = std::exchange(al.alGetError, [] {
        ++sent.errorReads;
        return realGetError();
    });
    // The counters outlive a test, so what an earlier test recorded is dropped here, and counting
    // starts with the first call after this function.
    sent = {};
}

// Gives each test a device, a pool of sources, a spatial state and a three-second tone of its own.
// Tests drive the voices through the spatial state, or through a voice they hold themselves, and
// then ask the runtime what its sources really hold.
class Voices : public testing::Test {
protected:
    // Fatal assertions cannot be used in a constructor. A failed start therefore just returns with
    // the spatial state still empty, and SetUp turns that into a failure before the test body
    // runs.
    Voices() {
        UseWaveOutput();
        Snd_SetHost({
            .windowIsActive = [] { return true; },
            .windowIsMinimized = [] { return false; },
            .nativeWindow = []() -> void* { return nullptr; },
            .mapPath = [] { return ""; },
            .captureFrameRate = [] { return 0.0f; },
        });
        Snd_RegisterCvars();
        OpenAL_RegisterCvars();
        // Without walls around it, the listener is in a small room.
        CM_ResetMapState();
        // The order matters: sources can only be generated once the device is open, and the short
        // circuit skips them when it is not. The spatial state and the tone both need these two
        // steps to have worked.
        if (!device.Open() || !sources.GenerateVoiceSources()) return;
        space.emplace(device, sources);
        tone = Tone("sound/world/tone.wav");
    }
    ~Voices() override {
        // The spatial state goes before the buffer, because OpenAL refuses to delete a buffer that
        // is still attached to a source. Both go while the device, a member destroyed after this
        // body, is still open.
        space.reset();
        if (tone.buffer) device.al.alDeleteBuffers(1, &tone.buffer);
        RemoveWaveOutput();
    }
    void SetUp() override {
        // The console output is printed with the failure, since it is the only trace of why the
        // device did not open. A fatal failure in SetUp keeps the test body from running, so tests
        // may use space without checking it.
        ASSERT_TRUE(space) << core.TakeOutput();
        getSourcef = reinterpret_cast<LPALGETSOURCEF>(device.al.alGetProcAddress("alGetSourcef"));
        ASSERT_NE(getSourcef, nullptr);
    }

    // Makes a mono sine of amplitude 8000 that advances 0.05 radians a sample, about 382 Hz at
    // 48000 samples a second. The caller owns the buffer: it must delete it, and first stop the
    // voices that play it.
    OpenALSample Tone(const char* name, int milliseconds = kLongToneMs) const {
        // 3000 ms gives 144000 samples. The product is formed in int before the division, so a
        // tone can last at most 44739 ms before it overflows.
        std::vector<int16_t> values(kRate * milliseconds / 1000);
        for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>(8000 * std::sin(0.05 * i));
        OpenALSample sample;
        sample.name = name;
        sample.layout = kMonoLayout;
        device.al.alGenBuffers(1, &sample.buffer);
        device.al.alBufferData(sample.buffer, AL_FORMAT_MONO16, values.data(),
                               static_cast<ALsizei>(values.size() * sizeof(int16_t)), kRate);
        return sample;
    }

    void Start(int entity, Vec3 origin, int channel = kChannelAuto, const OpenALSample* sample = nullptr) {
        // The origin is passed as a pointer to this function's own parameter, so it is valid only
        // until the call returns. The last value is the volume, 1 here; tests that need another
        // volume call startVoice themselves.
        space->startVoice({&origin, entity, channel, 0, 1}, sample ? *sample : tone);
    }
    void StartAtEntity(int entity, int channel = kChannelAuto) {
        // Without an origin the sound belongs to its entity: it is heard where SetEntityOrigin
        // last put that entity and moves along with it at the next updateVoices.
        space->startVoice({nullptr, entity, channel, 0, 1}, tone);
    }
    void PlaceListener() { space->SetListener({kListenerEntity, kVecZero, kIdentityAxis}); }
    /// Where a voice that the spatial state does not hold is updated.
    ListeningScene SceneIn(const EnvironmentState& environment) const {
        return {space->CurrentListener(), environment, 0, false};
    }
    /// An interface voice of the tone on a source of its own, updated once.
    void StartInterfaceVoice(OpenALVoice& voice, const EnvironmentState& environment) {
        // The voice belongs to the test and not to the spatial state, so neither stopAll nor
        // updateVoices reaches it. The test has to update it by hand and release it at the end,
        // which gives its source back.
        voice.sample = &tone;
        voice.entity = 5;
        voice.channel = kChannelInterface;
        voice.Acquire(device, sources.takeFreeSource());
        voice.updateVoice(device, sources, SceneIn(environment), kVecZero);
    }

    // Counts the active one-shots of an entity, or of all entities when the number is negative,
    // since 0 is already the listener. Loops are not counted.
    int Playing(int entity = -1) const {
        return static_cast<int>(std::ranges::count_if(space->OneShots(), [&](const OpenALVoice& voice) {
            return voice.Active() && (entity < 0 || voice.entity == entity);
        }));
    }
    // Finds the first active one-shot of an entity. Null is how the tests see that a sound was not
    // started, has ended or gave way, so check for it before use where any of these can happen.
    const OpenALVoice* OneShotOf(int entity) const {
        const auto voice = std::ranges::find_if(
            space->OneShots(), [&](const OpenALVoice& each) { return each.Active() && each.entity == entity; });
        return voice == space->OneShots().end() ? nullptr : &*voice;
    }

    float SourceFloat(ALuint source, ALenum what) const {
        // A getter that fails leaves the value alone. None of the settings read through this is
        // negative, so -1 then shows up as a mismatch and not as a plausible zero.
        ALfloat value = -1;
        getSourcef(source, what, &value);
        return value;
    }
    /// What the runtime holds of the source's gains and placement is what the voice last decided.
    void ExpectSourceHolds(const OpenALVoice& voice) const {
        SCOPED_TRACE(voice.entity);
        const VoiceMix& mix = voice.mix;
        // The direct gain can only lower the source's gain: a final gain of 0.5 stays 0.5 with a
        // direct gain of 1.2, and becomes 0.4 with one of 0.8.
        const float gain = mix.finalGain * std::min(mix.directGain, 1.0f);
        constexpr float kSent = 0.0005f;  // Smaller moves of a gain are not sent.
        EXPECT_NEAR(SourceFloat(voice.Source(), AL_GAIN), gain, kSent);
        // OpenAL clamps a source's gain to its maximum, which is 1 by default. A final gain of
        // 1.25 is heard only if the maximum is raised to 1.25 too, while a gain of 0.5 leaves the
        // maximum at 1.
        EXPECT_NEAR(SourceFloat(voice.Source(), AL_MAX_GAIN), std::max(gain, 1.0f), kSent);
        EXPECT_EQ(sources.Query(voice.Source(), AL_SOURCE_RELATIVE), mix.positional ? AL_FALSE : AL_TRUE);
        // A voice that is not positional gets a rolloff of 0, so distance takes nothing from it,
        // whatever range its sample has.
        const Attenuation range = mix.positional ? voice.sample->Range() : Attenuation{1, kSoundFarDistance, 0};
        EXPECT_EQ(SourceFloat(voice.Source(), AL_REFERENCE_DISTANCE), range.nearDistance);
        EXPECT_EQ(SourceFloat(voice.Source(), AL_MAX_DISTANCE), range.farDistance);
        EXPECT_EQ(SourceFloat(voice.Source(), AL_ROLLOFF_FACTOR), range.rolloff);
        EXPECT_EQ(SourceFloat(voice.Source(), AL_PITCH), voice.sample->rule.pitch);
        // Air absorption is a property of the effects extension. Without the extension the query
        // would be an error, so it is skipped.
        if (device.effects.available) {
            EXPECT_EQ(SourceFloat(voice.Source(), AL_AIR_ABSORPTION_FACTOR),
                      mix.positional ? alCvars.airAbsorption->value : 0);
        }
    }

    // The order of the members is their order of construction, and the reverse is their order of
    // destruction: the sources refer to the device and the spatial state to both, so each must be
    // declared after what it uses.
    TestCore core;
    OpenALDevice device;
    SourcePool sources{device};
    std::optional<OpenALSpatialState> space;
    OpenALSample tone;
    LPALGETSOURCEF getSourcef = nullptr;
};

TEST(OpenALContext, IsItsThreadsOwnUntilItCloses) {
    // Not a test of the fixture, because it has to watch the device close in the middle of the
    // test, and the fixture keeps its device open until the end.
    TestCore core;
    // Keeps the runtime loaded, so that it can still be asked once the device has closed.
    OpenALLibrary runtime;
    ASSERT_TRUE(runtime.load());
    const auto threadContext =
        reinterpret_cast<PFNALCGETTHREADCONTEXTPROC>(runtime.alcGetProcAddress(nullptr, "alcGetThreadContext"));
    const auto currentContext =
        reinterpret_cast<decltype(&alcGetCurrentContext)>(runtime.alcGetProcAddress(nullptr, "alcGetCurrentContext"));
    if (!threadContext || !currentContext) GTEST_SKIP() << "the runtime has no contexts of a thread";

    // From here on the checks do not return on failure, so that RemoveWaveOutput is reached
    // whatever happens. The checks that leave early all come before this call.
    UseWaveOutput();
    Snd_RegisterCvars();
    OpenAL_RegisterCvars();
    {
        OpenALDevice device;
        EXPECT_TRUE(device.Open()) << core.TakeOutput();
        EXPECT_NE(threadContext(), nullptr);
        // The current context is the calling thread's own if it has one, and the one of the whole
        // process otherwise. Equality alone would also hold if both were null, hence the check
        // before it.
        EXPECT_EQ(threadContext(), currentContext());
    }
    // The device has just been destroyed at the end of the block. A context that was still set on
    // the thread would now be a dangling handle for the next test on this thread.
    EXPECT_EQ(threadContext(), nullptr) << "a context that is gone is no thread's";
    EXPECT_EQ(currentContext(), nullptr);
    RemoveWaveOutput();
}

TEST_F(Voices, TheListenerStartsAtTheOriginFacingAlongX) {
    const auto getListener = reinterpret_cast<LPALGETLISTENERFV>(device.al.alGetProcAddress("alGetListenerfv"));
    ASSERT_NE(getListener, nullptr);
    // OpenAL gives the orientation as six numbers, the forward vector and then the up vector. Its
    // own default is forward along -z and up along y, so this result shows that the axes were set
    // before any call to SetListener.
    std::array<ALfloat, 6> orientation{};
    getListener(AL_ORIENTATION, orientation.data());
    EXPECT_THAT(orientation, testing::ElementsAre(1, 0, 0, 0, 0, 1)) << "forward along x, up along z";
}

TEST_F(Voices, AnEntityIsNotFloodedWithOneSound) {
    PlaceListener();
    Start(5, {100, 0, 0});
    Start(5, {100, 0, 0});
    EXPECT_EQ(Playing(5), 1) << "twice at once is once";
    // With the first sound, entity 5 has 11 accepted or refused starts and entity 6 has 10, and
    // both must stop at nine. The pause keeps two starts from counting as the same moment, as the
    // pair above does.
    for (int start = 0; start < 10; ++start) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        Start(5, {100, 0, 0});
        Start(6, {100, 0, 0});
    }
    EXPECT_EQ(Playing(5), 9) << "an entity plays at most nine copies";
    EXPECT_EQ(Playing(6), 9);

    for (int start = 0; start < 20; ++start) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        StartAtEntity(kListenerEntity, kChannelInterface);
    }
    EXPECT_EQ(Playing(kListenerEntity), 17) << "and the listener seventeen";
}

TEST_F(Voices, SoundsOutOfEarshotAreNotStarted) {
    // This start has to come before PlaceListener: at 5000 units it would be refused once there is
    // a listener to measure the distance from.
    Start(5, {5000, 0, 0});
    EXPECT_EQ(Playing(5), 1) << "before the listener is placed, any distance will do";

    PlaceListener();
    // The limit is 1330 x 1.15 = 1529.5 units, so 1600 is refused and 1500 is started. The same
    // 1600 units then pass for the announcer and for a sample with twice the reach.
    Start(6, {1600, 0, 0});
    EXPECT_EQ(Playing(6), 0) << "beyond 1330 x 1.15";
    Start(7, {1500, 0, 0});
    EXPECT_EQ(Playing(7), 1);
    Start(8, {1600, 0, 0}, kChannelAnnouncer);
    EXPECT_EQ(Playing(8), 1) << "the announcer is everywhere";

    OpenALSample farther = Tone("sound/world/far.wav");
    farther.rule.farScale = 2;
    Start(9, {1600, 0, 0}, kChannelAuto, &farther);
    EXPECT_EQ(Playing(9), 1) << "a sound shader that carries it farther";
    // The voice of the farther sample must let go of its buffer first, or the deletion below would
    // fail.
    space->stopAll();
    device.al.alDeleteBuffers(1, &farther.buffer);
}

TEST_F(Voices, TheQuietestVoiceGivesWay) {
    PlaceListener();
    // All near but one, and the announcer, which is farther still.
    constexpr int kFar = 50;
    // One sound per entity, so the limit on copies does not interfere. This fills all slots but
    // one, and the announcer takes the last. It is at 1100 units and entity 50 at 1000, so a
    // choice by distance alone would drop the announcer.
    for (int entity = 1; entity < kVoices; ++entity) Start(entity, {entity == kFar ? 1000.0f : 100.0f, 0, 0});
    Start(kVoices, {1100, 0, 0}, kChannelAnnouncer);
    ASSERT_EQ(Playing(), kVoices);

    Start(500, {50, 0, 0});
    EXPECT_EQ(Playing(), kVoices);
    EXPECT_NE(OneShotOf(500), nullptr);
    EXPECT_NE(OneShotOf(kVoices), nullptr) << "the announcer is kept";
    EXPECT_EQ(OneShotOf(kFar), nullptr) << "the farthest other sound gave way";
}

TEST_F(Voices, TheListenersOwnSoundsAreAtItsHead) {
    PlaceListener();
    // The entity is put 500 units away on purpose. A distance of 0 then shows that the sound is
    // recognised by its entity number and not by happening to be at the listener's place.
    space->SetEntityOrigin(kListenerEntity, {500, 0, 0});
    StartAtEntity(kListenerEntity);
    ASSERT_NE(OneShotOf(kListenerEntity), nullptr);
    EXPECT_EQ(OneShotOf(kListenerEntity)->mix.distance, 0);
    EXPECT_FALSE(OneShotOf(kListenerEntity)->mix.positional);
}

TEST_F(Voices, ALoopWaitsForASpareSource) {
    PlaceListener();
    // Each one-shot takes a source, so this stops as soon as exactly the reserve is free. The
    // assertion after it also catches a pool so large that the one-shots run out first.
    for (int entity = 1; entity < kVoices && sources.FreeCount() > kOneShotReserve; ++entity)
        Start(entity, {100, 0, 0});
    ASSERT_EQ(sources.FreeCount(), kOneShotReserve);
    constexpr int kLoopEntity = 700;
    space->addLoop({kLoopEntity, {0, 100, 0}, kVecZero, 0, false}, tone);
    space->updateVoices(false);
    // Loops are kept by entity number, one slot each. The reference stays on that slot, so it
    // shows the waiting loop, the ended one and the one added again below.
    const OpenALVoice& loop = space->Loops()[kLoopEntity];
    EXPECT_TRUE(loop.Active());
    EXPECT_EQ(loop.Source(), 0U) << "the last sources are kept for sounds that play once";

    space->updateVoices(false);
    EXPECT_TRUE(loop.Active()) << "while it waits it counts as added";

    // A loop has to be added again after each expiry to go on. Nothing adds this one again, so the
    // next update ends it, whereas the update above, without an expiry, left it waiting.
    space->ExpireLoops(false);
    space->updateVoices(false);
    EXPECT_FALSE(loop.Active()) << "once it is no longer added it ends";

    space->stopAll();
    space->addLoop({kLoopEntity, {0, 100, 0}, kVecZero, 0, false}, tone);
    space->updateVoices(false);
    EXPECT_NE(loop.Source(), 0U) << "with sources to spare it plays";
}

TEST_F(Voices, AFilterHoldsTheShapeItWasLastGiven) {
    const OpenALEffects& effects = device.effects;
    if (!effects.lowPass || !effects.bandPass) GTEST_SKIP() << "the runtime lacks the filters";
    const auto getFilter = reinterpret_cast<LPALGETFILTERF>(device.al.alGetProcAddress("alGetFilterf"));
    ASSERT_NE(getFilter, nullptr);
    // The record of what the filter was last told. Configuring the filter compares a new shape
    // with it and may send only the difference, so it has to stay with this one filter for the
    // whole test.
    FilterSettings told;
    const ALuint filter = effects.CreateFilter(told);
    ASSERT_NE(filter, 0U);
    // The gains that the filter holds after it is given the shape, as a shape of that kind.
    const auto held = [&](FilterShape shape) {
        EXPECT_EQ(effects.configureFilter(filter, shape, told).name, filter);
        // A low-pass shape has no gain for low frequencies, so that value keeps its 1 and matches
        // the shape. The other two start at 0, so a failed query does not look like a right
        // answer.
        ALfloat gain = 0, gainLF = 1, gainHF = 0;
        if (shape.kind == FilterKind::kBandPass) {
            getFilter(filter, AL_BANDPASS_GAIN, &gain);
            getFilter(filter, AL_BANDPASS_GAINLF, &gainLF);
            getFilter(filter, AL_BANDPASS_GAINHF, &gainHF);
        } else {
            getFilter(filter, AL_LOWPASS_GAIN, &gain);
            getFilter(filter, AL_LOWPASS_GAINHF, &gainHF);
        }
        return std::array{gain, gainLF, gainHF};
    };
    using testing::ElementsAre;
    // The four steps build on each other. The second changes only the low gain, from 0.7 to 0.6,
    // and must keep the rest. The third changes the kind. The fourth repeats the second: if the
    // gains from before the change still counted as told, they would not be sent again.
    EXPECT_THAT(held({FilterKind::kBandPass, 0.5f, 0.7f, 0.9f}), ElementsAre(0.5f, 0.7f, 0.9f));
    EXPECT_THAT(held({FilterKind::kBandPass, 0.5f, 0.6f, 0.9f}), ElementsAre(0.5f, 0.6f, 0.9f));
    EXPECT_THAT(held({FilterKind::kLowPass, 0.8f, 1, 0.4f}), ElementsAre(0.8f, 1, 0.4f));
    EXPECT_THAT(held({FilterKind::kBandPass, 0.5f, 0.6f, 0.9f}), ElementsAre(0.5f, 0.6f, 0.9f))
        << "a change of type starts the filter from gains of its own";
    effects.DeleteFilter(filter);
}

TEST_F(Voices, TheReverbFollowsTheBlend) {
    if (!device.effects.ReverbSlot()) GTEST_SKIP() << "the runtime has no reverb";
    // Halfway between two presets both are named, and at 1 only the target is left. A blend of a
    // preset with itself is just that preset, even at 0.5.
    device.effects.applyEnvironmentReverb({kPresetRoom, kPresetHall, 0.5f});
    EXPECT_EQ(device.effects.ReverbState(), "room->hall");
    EXPECT_EQ(device.al.alGetError(), AL_NO_ERROR);
    device.effects.applyEnvironmentReverb({kPresetRoom, kPresetHall, 1});
    EXPECT_EQ(device.effects.ReverbState(), "hall");
    device.effects.applyEnvironmentReverb({kPresetOutdoors, kPresetOutdoors, 0.5f});
    EXPECT_EQ(device.effects.ReverbState(), "outdoors");
}

TEST_F(Voices, OtherPlayersSpeakOnFiveLanes) {
    using testing::HasSubstr;
    constexpr int kVoiceRate = 16000;
    core.Run("set developer 1");
    StreamBufferPool buffers(device.al);
    ASSERT_TRUE(buffers.Prepare());
    RemoteVoice speech(device, sources, buffers);
    ASSERT_EQ(speech.LaneCount(), kVoiceLaneCount);
    // Drops what starting up has printed, so that each check below sees only the messages of the
    // call before it.
    core.TakeOutput();

    // One second is 16000 samples, and a lane holds about 11900 of them. The first call therefore
    // fills the lane and loses the rest, and the second finds no room at all.
    const std::vector<int16_t> second(kVoiceRate, 1000);
    speech.queueRemoteVoice(1, kVoiceRate, second);
    EXPECT_THAT(core.TakeOutput(), HasSubstr("client 1 lane overflowed")) << "a lane holds 0.743 s";
    speech.queueRemoteVoice(1, kVoiceRate, second);
    EXPECT_THAT(core.TakeOutput(), HasSubstr("client 1 lane is full"));

    const std::span<const int16_t> packet = std::span(second).first(kVoiceRate / 10);
    // Client 1 still has its lane, so these clients take all the others, with a tenth of a second
    // each. The next client then finds none free.
    for (int client = 2; client <= kVoiceLaneCount; ++client) speech.queueRemoteVoice(client, kVoiceRate, packet);
    speech.queueRemoteVoice(6, kVoiceRate, packet);
    EXPECT_THAT(core.TakeOutput(), HasSubstr("all lanes are busy; dropping client 6 packet"));
    EXPECT_EQ(speech.ActiveCount(), kVoiceLaneCount);

    // Once they have played out and been silent for half a second, a lane passes to another client.
    for (int wait = 0; wait < 100 && speech.ActiveCount() > 0; ++wait) {
        // Lanes are only released by Update. The fullest lane needs about 0.743 s to play and 0.5
        // s of silence, some 1.25 s, and 100 waits of 20 ms allow at least 2 s.
        speech.Update(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(speech.ActiveCount(), 0);
    speech.queueRemoteVoice(6, kVoiceRate, packet);
    EXPECT_THAT(core.TakeOutput(), testing::Not(HasSubstr("busy")));
    EXPECT_EQ(speech.ActiveCount(), 1);
    speech.resetLaneStreams();
}

TEST_F(Voices, ASourceIsWhereItsVoiceIsHeard) {
    const auto getSource = reinterpret_cast<LPALGETSOURCEFV>(device.al.alGetProcAddress("alGetSourcefv"));
    ASSERT_NE(getSource, nullptr);
    const auto position = [&](const OpenALVoice& voice) {
        std::array<ALfloat, 3> place{};
        getSource(voice.Source(), AL_POSITION, place.data());
        return Vec3{place[0], place[1], place[2]};
    };
    const auto relative = [&](const OpenALVoice& voice) { return sources.Query(voice.Source(), AL_SOURCE_RELATIVE); };
    // A position relative to the listener is in the listener's own frame, where OpenAL looks along
    // -z. This is one unit straight ahead, whichever way the listener faces in the world.
    constexpr Vec3 kAtTheHead = {0, 0, -1};
    constexpr Vec3 kAhead = {300, 0, 0}, kLeft = {0, 300, 0};

    PlaceListener();
    space->SetEntityOrigin(5, kAhead);
    StartAtEntity(5);
    const OpenALVoice& voice = *OneShotOf(5);
    EXPECT_EQ(relative(voice), AL_FALSE);
    EXPECT_EQ(position(voice), kAhead);
    space->SetEntityOrigin(5, kLeft);
    space->updateVoices(false);
    EXPECT_EQ(position(voice), kLeft) << "it follows its entity";

    // Making entity 5 the listener turns its sound, which is already playing, from one in the
    // world into one at the head. The same source has to change both its mode and its position.
    space->SetListener({5, kVecZero, kIdentityAxis});
    space->updateVoices(false);
    EXPECT_EQ(relative(voice), AL_TRUE) << "the listener's own sound is at its head";
    EXPECT_EQ(position(voice), kAtTheHead);
    PlaceListener();
    space->updateVoices(false);
    EXPECT_EQ(relative(voice), AL_FALSE);
    EXPECT_EQ(position(voice), kLeft) << "back where it was, though it was not moved since it was last there";

    const ALuint source = voice.Source();
    space->stopAll();
    // The new sound starts at the very place the last one was heard. If the position were compared
    // with the one sent for the old voice, it would seem unchanged, and the source would stay at
    // the head.
    Start(6, kLeft);
    const OpenALVoice& next = *OneShotOf(6);
    ASSERT_EQ(next.Source(), source) << "the source is passed on";
    EXPECT_EQ(relative(next), AL_FALSE);
    EXPECT_EQ(position(next), kLeft) << "a source comes back from its reset at the listener's head";
    space->stopAll();
    StartAtEntity(7, kChannelInterface);
    EXPECT_EQ(relative(*OneShotOf(7)), AL_TRUE);
    EXPECT_EQ(position(*OneShotOf(7)), kAtTheHead);
}

TEST_F(Voices, EachVoiceIsShapedByItsPlace) {
    PlaceListener();
    // The listener faces along x with z up, so the positive y axis is to its left, and a sound
    // straight along it is panned fully, to -1.
    Start(5, {0, 80, 0});
    const OpenALVoice& world = *OneShotOf(5);
    EXPECT_TRUE(world.mix.positional);
    EXPECT_EQ(world.mix.pan, -1) << "on the left";
    EXPECT_EQ(world.mix.finalGain, 1) << "the runtime attenuates it";
    EXPECT_STREQ(world.mix.tone.ClassName(), "world");
    EXPECT_EQ(world.mix.tone.direct.kind, FilterKind::kLowPass);
    EXPECT_NEAR(world.mix.tone.direct.gainHF, 0.95f, 0.001f) << "the small room's";
    EXPECT_GT(world.mix.wetGain, 0);

    space->startVoice({nullptr, 6, kChannelInterface, 0, 0.5f}, tone);
    const OpenALVoice& menu = *OneShotOf(6);
    EXPECT_FALSE(menu.mix.positional);
    EXPECT_EQ(menu.mix.pan, 0);
    EXPECT_EQ(menu.mix.finalGain, 0.5f);
    EXPECT_EQ(menu.mix.wetGain, 0) << "no reverb";
    EXPECT_EQ(menu.occlusion.current, 0);
    EXPECT_EQ(sources.Query(menu.Source(), AL_SOURCE_RELATIVE), AL_TRUE);

    // Muting takes the gains to 0 but leaves the source playing, so the sound goes on from where
    // it would have been when it is heard again.
    space->updateVoices(true);
    EXPECT_EQ(world.mix.finalGain, 0) << "muted";
    EXPECT_EQ(world.mix.wetGain, 0);
    EXPECT_EQ(sources.Query(world.Source(), AL_SOURCE_STATE), AL_PLAYING) << "but it plays on";
    space->updateVoices(false);
    EXPECT_EQ(world.mix.finalGain, 1);
}

TEST_F(Voices, ASourceIsResetWhenItIsLent) {
    PlaceListener();
    StartAtEntity(5, kChannelInterface);
    const ALuint source = OneShotOf(5)->Source();
    space->stopAll();
    // Whatever happened to it while it was free does not reach the next voice.
    device.al.alSourcef(source, AL_ROLLOFF_FACTOR, 5);
    // These calls go straight to the runtime, past whatever the pool remembers of the source. A
    // reset that sent only known differences would miss them, so a source that was free must be
    // reset in full when it is lent.
    device.al.alSource3f(source, AL_POSITION, 7, 7, 7);
    device.al.alSourcef(source, AL_PITCH, 1.5f);
    StartAtEntity(6, kChannelInterface);
    const OpenALVoice& next = *OneShotOf(6);
    ASSERT_EQ(next.Source(), source);
    ExpectSourceHolds(next);

    // Counted while the voice still has its source. stopAll gives that source back, and the
    // explicit return repeats it, so a pool that listed it twice would show two more and could
    // lend it to two voices.
    const int free = sources.FreeCount();
    space->stopAll();
    sources.returnSource(source);
    EXPECT_EQ(sources.FreeCount(), free + 1) << "a source given back twice is listed once";
}

TEST_F(Voices, ASourceGivenBackIsToldOnlyWhatItDoesNotHoldYet) {
    PlaceListener();
    space->startVoice({nullptr, 5, kChannelInterface, 0, 0.5f}, tone);
    const ALuint source = OneShotOf(5)->Source();
    ASSERT_EQ(SourceFloat(source, AL_GAIN), 0.5f);
    // Counting begins after the start, so only what stopAll sends is recorded. The volume of 0.5
    // makes the gain differ from its reset value, so there is something to send.
    CountSentCalls(device.al);
    space->stopAll();
    EXPECT_THAT(sent.settings, testing::Not(testing::Contains(AL_MIN_GAIN))) << "a voice never changes it";
    EXPECT_THAT(sent.settings, testing::Not(testing::Contains(AL_SOURCE_RELATIVE))) << "it stood at the listener";
    EXPECT_THAT(sent.settings, testing::Contains(AL_GAIN));
    EXPECT_EQ(SourceFloat(source, AL_GAIN), kResetSourceFactor);
    EXPECT_EQ(sources.Query(source, AL_BUFFER), 0);
    EXPECT_EQ(sources.Query(source, AL_SOURCE_RELATIVE), AL_TRUE);
}

TEST_F(Voices, AVoiceMakesItsTwoFiltersTogetherAndDeletesThemTogether) {
    if (!device.effects.FiltersUsable()) GTEST_SKIP() << "the runtime lacks the filters";
    const auto isFilter = reinterpret_cast<LPALISFILTER>(device.al.alGetProcAddress("alIsFilter"));
    const auto getFilter = reinterpret_cast<LPALGETFILTERI>(device.al.alGetProcAddress("alGetFilteri"));
    ASSERT_TRUE(isFilter && getFilter);
    PlaceListener();
    CountSentCalls(device.al);
    StartAtEntity(5, kChannelInterface);
    const OpenALVoice& menu = *OneShotOf(5);
    EXPECT_EQ(sent.errorReads, 4) << "two for making both of its filters, two for telling them their shapes";
    ALint kind = AL_FILTER_NULL;
    getFilter(menu.SendFilter(), AL_FILTER_TYPE, &kind);
    EXPECT_EQ(kind, AL_FILTER_LOWPASS) << "one that changes nothing until it is told a shape";

    // The name is kept because the voice gives up its filters when it stops, and the runtime must
    // then be asked about the old one.
    const ALuint sendFilter = menu.SendFilter();
    space->stopAll();
    EXPECT_FALSE(isFilter(sendFilter)) << "a voice that ends deletes its filters";
    EXPECT_EQ(device.al.alGetError(), AL_NO_ERROR);
}

TEST_F(Voices, ANewVoiceTellsItsSourceOnlyWhatItsResetLeftOtherwise) {
    constexpr int kLoopEntity = 9;
    PlaceListener();
    CountSentCalls(device.al);
    StartAtEntity(5, kChannelInterface);
    const OpenALVoice& menu = *OneShotOf(5);
    // The source was free for a while, so it is reset in full as it is lent; its voice adds none of these.
    const auto sentOnce = [&](ALenum name) { return std::ranges::count(sent.settings, name) == 1; };
    EXPECT_TRUE(sentOnce(AL_LOOPING)) << "a lent source plays once";
    EXPECT_TRUE(sentOnce(AL_PITCH)) << "at the pitch of a sample without a rule";
    EXPECT_TRUE(sentOnce(AL_GAIN)) << "at full gain";
    EXPECT_TRUE(sentOnce(AL_MAX_GAIN));
    ExpectSourceHolds(menu);
    EXPECT_EQ(sources.Query(menu.Source(), AL_LOOPING), AL_FALSE);

    space->addLoop({kLoopEntity, {0, 100, 0}, kVecZero, 0, false}, tone);
    space->updateVoices(false);
    const OpenALVoice& loop = space->Loops()[kLoopEntity];
    ASSERT_NE(loop.Source(), 0U);
    EXPECT_EQ(sources.Query(loop.Source(), AL_LOOPING), AL_TRUE);
    ExpectSourceHolds(loop);
}

TEST_F(Voices, AStolenSourceIsResetOnce) {
    PlaceListener();
    // Entity 1 is at (300, 10), about 300.2 units away, and each further one is farther still. The
    // newcomer at 300 units is nearer than all of them, so it is sure to be given a slot.
    for (int entity = 1; entity <= kVoices; ++entity) Start(entity, {300, 10.0f * entity, 0});
    ASSERT_EQ(Playing(), kVoices);
    CountSentCalls(device.al);
    Start(kVoices + 1, {300, 0, 0});
    const OpenALVoice& newcomer = *OneShotOf(kVoices + 1);
    EXPECT_EQ(Playing(), kVoices);
    EXPECT_EQ(std::ranges::count(sent.settings, AL_BUFFER), 2) << "emptied when it is given back, then filled";
    EXPECT_EQ(std::ranges::count(sent.settings, AL_MIN_GAIN), 0) << "no voice changes it, so no reset sends it";
    ExpectSourceHolds(newcomer);
}

TEST_F(Voices, AStolenSourcePlaysAtThePitchOfItsNewSample) {
    // The reset of a stolen source goes by what its last voice told it, and the next voice sends only what that reset
    // did not leave: a pitch must not carry over from one sound to the next, either way.
    OpenALSample pitched = Tone("sound/world/pitched.wav");
    pitched.rule.pitch = 1.5f;
    PlaceListener();
    // Both directions are needed. From pitch 1.5 to 1 the reset has to restore the pitch, and from
    // 1 to 1.5 the new voice has to send it.
    const std::pair<const OpenALSample*, const OpenALSample*> kSteals[] = {{&pitched, &tone}, {&tone, &pitched}};
    for (const auto& [victims, newcomer] : kSteals) {
        SCOPED_TRACE(newcomer->name);
        for (int entity = 1; entity <= kVoices; ++entity)
            Start(entity, {300, 10.0f * entity, 0}, kChannelAuto, victims);
        ASSERT_EQ(Playing(), kVoices);
        Start(kVoices + 1, {300, 0, 0}, kChannelAuto, newcomer);
        const OpenALVoice* voice = OneShotOf(kVoices + 1);
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(SourceFloat(voice->Source(), AL_PITCH), newcomer->rule.pitch);
        EXPECT_EQ(sources.Query(voice->Source(), AL_LOOPING), AL_FALSE);
        ExpectSourceHolds(*voice);
        // Frees the slots for the second round, and lets go of the pitched sample's buffer before
        // it is deleted.
        space->stopAll();
    }
    device.al.alDeleteBuffers(1, &pitched.buffer);
}

int stopCalls = 0;
decltype(&alSourceStop) realSourceStop;

TEST_F(Voices, OnlyASourceThatMayBePlayingIsStopped) {
    // Swapped here and not in CountSentCalls, because that one records settings only. The call is
    // passed on, so sources still stop.
    realSourceStop = std::exchange(device.al.alSourceStop, [](ALuint source) {
        ++stopCalls;
        realSourceStop(source);
    });
    constexpr int kBlipMs = 20;
    constexpr auto kPatience = std::chrono::seconds(5);
    OpenALSample blip = Tone("sound/world/blip.wav", kBlipMs);
    PlaceListener();
    stopCalls = 0;
    Start(5, kVecZero, kChannelInterface, &blip);
    StartAtEntity(6, kChannelInterface);
    EXPECT_EQ(stopCalls, 0) << "the free sources were stopped when they were given back";

    // The blip lasts 20 ms, but its end is noticed only in updateVoices, when the state of its
    // source is read. The deadline keeps a voice that does not end from hanging the test.
    for (const auto until = std::chrono::steady_clock::now() + kPatience;
         OneShotOf(5) && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kBlipMs));
        space->updateVoices(false);
    }
    ASSERT_EQ(OneShotOf(5), nullptr) << "the blip ended";
    EXPECT_EQ(stopCalls, 0) << "a source seen stopped is not stopped again";

    const ALuint playing = OneShotOf(6)->Source();
    space->stopAll();
    EXPECT_EQ(stopCalls, 1) << "the tone still played";
    EXPECT_EQ(sources.Query(playing, AL_SOURCE_STATE), AL_STOPPED);
    StartAtEntity(7, kChannelInterface);
    space->stopAll();
    EXPECT_EQ(stopCalls, 2) << "a source played again may be playing";
    device.al.alDeleteBuffers(1, &blip.buffer);
}

TEST_F(Voices, GainsGoWithANewFilterShape) {
    PlaceListener();
    OpenALVoice voice;
    const EnvironmentState plain;
    StartInterfaceVoice(voice, plain);
    ExpectSourceHolds(voice);
    const FilterShape before = voice.mix.tone.direct;

    // Too small a change to be sent alone, but the shape changes with it.
    EnvironmentState dull = plain;
    dull.directLF = 0.5f;
    // The gain moves by 0.0003, less than the 0.0005 that is worth a call of its own. It is sent
    // because the filter's shape changes in the same update, which the assertion below makes sure
    // of.
    voice.volume = 1.0003f;
    voice.updateVoice(device, sources, SceneIn(dull), kVecZero);
    ASSERT_NE(voice.mix.tone.direct.gainLF, before.gainLF);
    EXPECT_EQ(SourceFloat(voice.Source(), AL_GAIN), voice.mix.finalGain);
    EXPECT_EQ(SourceFloat(voice.Source(), AL_MAX_GAIN), voice.mix.finalGain);

    // Again 0.0003 away from the 1.0003 that the source holds, now with the same shape, so the
    // source keeps the old value. The later step to 1.25 is large enough to be sent alone.
    voice.volume = 1.0006f;
    voice.updateVoice(device, sources, SceneIn(dull), kVecZero);
    EXPECT_EQ(SourceFloat(voice.Source(), AL_GAIN), 1.0003f) << "the shape stayed, and the gain moved too little";
    voice.volume = 1.25f;
    voice.updateVoice(device, sources, SceneIn(dull), kVecZero);
    ExpectSourceHolds(voice);
    voice.release(device, sources);
}

TEST_F(Voices, TheStatesOfManySourcesAreReadTogether) {
    PlaceListener();
    Start(5, {300, 0, 0});
    const LentSource idle = sources.takeFreeSource();
    constexpr ALuint kNoSuchSource = 0xDEAD;
    std::array<std::optional<ALint>, 3> states;

    // The same source is asked for twice, so an answer has to be matched by its place in the list.
    // In the second query the failing name is in the middle, to show that the answers on both
    // sides of it survive.
    sources.QueryEach(std::array{OneShotOf(5)->Source(), idle.name, OneShotOf(5)->Source()}, AL_SOURCE_STATE, states);
    EXPECT_THAT(states, testing::ElementsAre(AL_PLAYING, testing::Ne(AL_PLAYING), AL_PLAYING));
    sources.QueryEach(std::array{OneShotOf(5)->Source(), kNoSuchSource, idle.name}, AL_SOURCE_STATE, states);
    EXPECT_THAT(states, testing::ElementsAre(AL_PLAYING, std::nullopt, testing::Ne(AL_PLAYING)))
        << "only the one that cannot be asked has no answer";
    sources.returnSource(idle.name);
}

TEST_F(Voices, EachSoundIsToldTheStateOfItsOwnSource) {
    constexpr int kBlipMs = 20;
    constexpr auto kPatience = std::chrono::seconds(5);
    OpenALSample blip = Tone("sound/world/blip.wav", kBlipMs);
    PlaceListener();
    // Four long tones whose sources must still be seen as playing. If the states were handed out
    // in the wrong order, the blip's end would stop one of these, and the blip's own voice would
    // stay.
    for (int entity = 5; entity < 9; ++entity) Start(entity, {300, 100.0f * entity, 0});
    space->updateVoices(false);
    // The sources are lent from the end of the list, so the blip's is read first though its voice is the last.
    Start(9, {300, 0, 0}, kChannelAuto, &blip);

    for (const auto until = std::chrono::steady_clock::now() + kPatience;
         OneShotOf(9) && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kBlipMs));
        space->updateVoices(false);
    }
    EXPECT_EQ(OneShotOf(9), nullptr) << "the blip ended";
    for (int entity = 5; entity < 9; ++entity) EXPECT_NE(OneShotOf(entity), nullptr) << entity;
    device.al.alDeleteBuffers(1, &blip.buffer);
}

TEST_F(Voices, AVoiceThatStaysAsItWasIsToldNothing) {
    PlaceListener();
    for (int entity = 5; entity < 10; ++entity) Start(entity, {300, 100.0f * entity, 0});
    // The first update may still have something to send after the starts. Only the second, in
    // which nothing has moved, is expected to be silent.
    space->updateVoices(false);

    CountSentCalls(device.al);
    space->updateVoices(false);
    EXPECT_THAT(sent.settings, testing::IsEmpty());
    EXPECT_EQ(sent.errorReads, 2) << "the play states are read together";
    EXPECT_EQ(Playing(), 5);
}

TEST_F(Voices, TheFiltersOfAFrameShareOneErrorCheck) {
    if (!device.effects.ReverbSlot()) GTEST_SKIP() << "the runtime has no reverb";
    const auto getFilter = reinterpret_cast<LPALGETFILTERF>(device.al.alGetProcAddress("alGetFilterf"));
    ASSERT_NE(getFilter, nullptr);
    constexpr float kShapeTolerance = 0.002f;  // Smaller changes of a shape are not sent.
    const auto sendGainHeld = [&](const OpenALVoice& voice) {
        ALfloat gain = -1;
        getFilter(voice.SendFilter(), AL_LOWPASS_GAIN, &gain);
        return gain;
    };
    PlaceListener();
    // At 100, 150 and 200 units. Moving the listener back by 100 makes that 200, 250 and 300, so
    // the send filters of all three need a new gain in the same update.
    for (int entity = 5; entity < 8; ++entity) Start(entity, {100 + 50.0f * (entity - 5), 0, 0});
    space->updateVoices(false);

    // Farther away, each of them sends more to the reverb.
    space->SetListener({kListenerEntity, {-100, 0, 0}, kIdentityAxis});
    CountSentCalls(device.al);
    space->updateVoices(false);
    EXPECT_EQ(sent.errorReads, 4) << "two for the play states, and two for all the filters";
    for (int entity = 5; entity < 8; ++entity) {
        ASSERT_EQ(OneShotOf(entity)->mix.tone.send.kind, FilterKind::kLowPass);
        EXPECT_NEAR(sendGainHeld(*OneShotOf(entity)), OneShotOf(entity)->mix.tone.send.gain, kShapeTolerance);
    }

    // A filter that refuses what it is told is found, and its source is not handed it.
    device.effects.DeleteFilter(OneShotOf(6)->SendFilter());
    // Another move, to 300, 350 and 400 units, so that the deleted filter is told something and
    // fails. The update must take up that error itself, and the filters of the other two voices
    // must still get their new gains.
    space->SetListener({kListenerEntity, {-200, 0, 0}, kIdentityAxis});
    space->updateVoices(false);
    EXPECT_EQ(device.al.alGetError(), AL_NO_ERROR);
    EXPECT_NEAR(sendGainHeld(*OneShotOf(5)), OneShotOf(5)->mix.tone.send.gain, kShapeTolerance);
    EXPECT_NEAR(sendGainHeld(*OneShotOf(7)), OneShotOf(7)->mix.tone.send.gain, kShapeTolerance);
}

/// The last reverb send that each source was given: slot, send number, filter.
std::map<ALuint, std::array<ALint, 3>> sendsGiven;

TEST_F(Voices, ASendAtFullStrengthStillReachesTheReverb) {
    if (!device.effects.ReverbSlot()) GTEST_SKIP() << "the runtime has no reverb";
    // Remembers the last send of each source and passes the call on. The runtime's getters are not
    // used for this, so the test sees the slot and filter just as they were handed over.
    realSource3i = std::exchange(device.al.alSource3i, [](ALuint source, ALenum name, ALint x, ALint y, ALint z) {
        if (name == AL_AUXILIARY_SEND_FILTER) sendsGiven[source] = {x, y, z};
        realSource3i(source, name, x, y, z);
    });
    // A hall without damping, heard from across it: all of the sound goes to the reverb, and unfiltered.
    EnvironmentState hall;
    hall.sendGain = 1;
    hall.directHF = hall.wetLF = hall.wetHF = 1;
    PlaceListener();
    OpenALVoice voice;
    voice.sample = &tone;
    voice.entity = 5;
    voice.Acquire(device, sources.takeFreeSource());
    voice.updateVoice(device, sources, SceneIn(hall), {1024, 0, 0});

    ASSERT_TRUE(voice.mix.positional);
    EXPECT_EQ(voice.mix.wetGain, 1);
    EXPECT_EQ(voice.mix.tone.send.kind, FilterKind::kNone) << "a send that cuts nothing needs no filter";
    ASSERT_TRUE(sendsGiven.contains(voice.Source()));
    // The slot is what makes the send exist, and the filter only shapes it. Treating a shape
    // without a filter as no send at all would silence the reverb exactly where it is strongest.
    EXPECT_EQ(sendsGiven[voice.Source()][0], static_cast<ALint>(device.effects.ReverbSlot())) << "but is a send";
    EXPECT_EQ(sendsGiven[voice.Source()][2], AL_FILTER_NULL);
    voice.release(device, sources);
}

TEST_F(Voices, AnIdleStreamIsToldOnlyANewGain) {
    StreamBufferPool buffers(device.al);
    ASSERT_TRUE(buffers.Prepare());
    const LentSource source = sources.takeFreeSource();
    OpenALStream stream(device, sources, buffers, source.name);

    CountSentCalls(device.al);
    // Of these three calls only the second is sent: 1 is what the source already holds, and the
    // third repeats 0.5.
    stream.setGain(1, true);
    stream.setGain(0.5f, true);
    stream.setGain(0.5f, true);
    EXPECT_THAT(sent.settings, testing::ElementsAre(AL_GAIN)) << "a stopped stream holds the gain 1";
    EXPECT_EQ(sent.errorReads, 0) << "with nothing queued, nothing can have been played";
    EXPECT_EQ(SourceFloat(source.name, AL_GAIN), 0.5f);

    // Stopping puts the gain back to 1. A stream that still remembered 0.5 would skip the next
    // call, and the source would play on at full gain.
    stream.stop();
    stream.setGain(0.5f, true);
    EXPECT_EQ(SourceFloat(source.name, AL_GAIN), 0.5f) << "stopping it reset the gain";
    sources.returnSource(source.name);
}

TEST_F(Voices, AStreamPlayedAgainAfterItsStopIsStoppedAgain) {
    StreamBufferPool buffers(device.al);
    ASSERT_TRUE(buffers.Prepare());
    const LentSource source = sources.takeFreeSource();
    OpenALStream stream(device, sources, buffers, source.name);
    const std::vector<int16_t> second(kRate, 1000);
    // The first round leaves the stream stopped. If that were still remembered after it is queued
    // and played again, the second stop would be skipped and the source would still be playing.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(stream.queue(second, 1, kRate));
        stream.setGain(1, true);
        EXPECT_EQ(sources.Query(source.name, AL_SOURCE_STATE), AL_PLAYING) << "round " << round;
        stream.stop();
        EXPECT_EQ(sources.Query(source.name, AL_SOURCE_STATE), AL_STOPPED) << "round " << round;
    }
    sources.returnSource(source.name);
}

TEST_F(Voices, ANewShapeSendsOnlyWhatChanged) {
    if (!device.effects.bandPass) GTEST_SKIP() << "the runtime lacks the filters";
    PlaceListener();
    OpenALVoice voice;
    const EnvironmentState plain;
    StartInterfaceVoice(voice, plain);

    // The direct path darkens at the same gains, and nothing goes to the reverb before or after.
    CountSentCalls(device.al);
    // Only the low gain of the direct path differs. Since the source holds a copy of the filter,
    // changing the filter is not enough: it has to be attached again, and that is the one setting
    // expected.
    EnvironmentState dull = plain;
    dull.directLF = 0.5f;
    voice.updateVoice(device, sources, SceneIn(dull), kVecZero);
    EXPECT_THAT(sent.settings, testing::ElementsAre(AL_DIRECT_FILTER)) << "a source holds a copy of its filter";
    ExpectSourceHolds(voice);

    // Clears the record without calling CountSentCalls again, which would wrap the wrappers.
    sent = {};
    voice.updateVoice(device, sources, SceneIn(dull), kVecZero);
    EXPECT_THAT(sent.settings, testing::IsEmpty());
    EXPECT_EQ(sent.errorReads, 0) << "a filter that is told nothing cannot refuse anything";
    voice.release(device, sources);
}

TEST_F(Voices, SourcesHoldWhatTheirVoicesDecided) {
    PlaceListener();
    Start(5, {300, 0, 0});
    StartAtEntity(kListenerEntity, kChannelInterface);
    space->addLoop({700, {0, 200, 0}, kVecZero, 0, true}, tone);
    space->updateVoices(false);
    const auto expectAllHold = [&] {
        for (const OpenALVoice& voice : space->OneShots()) {
            if (voice.Active()) ExpectSourceHolds(voice);
        }
        ExpectSourceHolds(space->Loops()[700]);
    };
    expectAllHold();

    // A loop out of earshot gives its source back and takes one again when it is heard.
    space->addLoop({700, {5000, 0, 0}, kVecZero, 0, true}, tone);
    space->updateVoices(false);
    EXPECT_EQ(space->Loops()[700].Source(), 0U);
    // Started while the loop is without a source, so it can take the one just given back. The loop
    // then has to set up whichever source it gets next from the beginning.
    Start(6, {0, -300, 0});
    space->addLoop({700, {0, 200, 0}, kVecZero, 0, true}, tone);
    space->updateVoices(false);
    expectAllHold();

    // The context and everything in it outlive a move to another output.
    device.RecoverOnRequest(true);
    // The voices keep their sources across the move, and the update after it must leave each
    // source in line with its voice, just as before.
    space->updateVoices(false);
    expectAllHold();
}

}  // namespace
