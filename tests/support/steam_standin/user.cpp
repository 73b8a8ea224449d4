// The signed-in account: its id, its voice and the tickets that it shows a game server.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>

#include "tests/support/steam_standin/auth.h"
#include "tests/support/steam_standin/exports.h"
#include "tests/support/steam_standin/world.h"

using namespace standin;

namespace {

/// The rate at which the microphone is sampled and voice is coded.
constexpr uint32_t kVoiceRate = 11025;
/// What the microphone hears: a steady tone, at a quarter of full scale.
constexpr double kToneHertz = 440.0;
constexpr double kToneLevel = 0.25;
constexpr double kFullScale8 = 127.0;
constexpr double kFullScale16 = 32767.0;
/// Coded voice: this byte, then one signed byte a sample.
constexpr uint8_t kVoiceMagic = 'V';
constexpr int kMillisecondsPerSecond = 1000;

struct Microphone {
    bool recording = false;
    std::chrono::steady_clock::time_point lastRead;
    uint64_t samplesRead = 0;
};
Microphone microphone;
uint32_t lastTicket = 0;

unsigned long long Account() { return TheWorld().scenario.user; }

int8_t ToneSample(uint64_t index) {
    const double phase = 2.0 * std::numbers::pi * kToneHertz * static_cast<double>(index) / kVoiceRate;
    return static_cast<int8_t>(std::lround(std::sin(phase) * kToneLevel * kFullScale8));
}

/// The samples heard since the last read.
uint32_t SamplesDue() {
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - microphone.lastRead).count();
    return static_cast<uint32_t>(elapsed * kVoiceRate / kMillisecondsPerSecond);
}

/// Resamples signed 8-bit voice into 16-bit samples at `rate`; false when `capacity` bytes do not hold them.
bool Expand(const uint8_t* samples, uint32_t count, uint32_t rate, void* pcm, uint32_t capacity, uint32_t* written) {
    const uint32_t outCount = static_cast<uint32_t>(uint64_t{count} * rate / kVoiceRate);
    const uint32_t bytes = outCount * sizeof(int16_t);
    if (written) *written = bytes;
    if (!pcm || capacity < bytes) return false;
    auto* const out = static_cast<int16_t*>(pcm);
    for (uint32_t i = 0; i < outCount; ++i) {
        const auto sample = static_cast<int8_t>(samples[uint64_t{i} * kVoiceRate / rate]);
        out[i] = static_cast<int16_t>(std::lround(sample / kFullScale8 * kFullScale16));
    }
    return true;
}

}  // namespace

bool SteamAPI_ISteamUser_BLoggedOn(SteamUserInterface* user) { return user && TheWorld().scenario.user != 0; }

uint64_t SteamAPI_ISteamUser_GetSteamID(SteamUserInterface* user) { return user ? TheWorld().scenario.user : 0; }

void SteamAPI_ISteamUser_StartVoiceRecording(SteamUserInterface*) {
    if (microphone.recording) return;
    microphone.recording = true;
    microphone.lastRead = std::chrono::steady_clock::now();
}

void SteamAPI_ISteamUser_StopVoiceRecording(SteamUserInterface*) { microphone.recording = false; }

int32_t SteamAPI_ISteamUser_GetVoice(SteamUserInterface*, bool wantCompressed, void* data, uint32_t capacity,
                                     uint32_t* written, bool wantUncompressed, void* pcm, uint32_t pcmCapacity,
                                     uint32_t* pcmWritten, uint32_t pcmRate) {
    if (written) *written = 0;
    if (pcmWritten) *pcmWritten = 0;
    if (!microphone.recording) return kSteamVoiceNotRecording;
    const uint32_t count = SamplesDue();
    if (count == 0) return kSteamVoiceNoData;
    std::vector<uint8_t> coded(count + 1);
    coded[0] = kVoiceMagic;
    for (uint32_t i = 0; i < count; ++i) coded[i + 1] = static_cast<uint8_t>(ToneSample(microphone.samplesRead + i));
    if (wantCompressed && (!data || capacity < coded.size())) return kSteamVoiceBufferTooSmall;
    if (wantUncompressed &&
        !Expand(coded.data() + 1, count, pcmRate ? pcmRate : kVoiceRate, pcm, pcmCapacity, pcmWritten))
        return kSteamVoiceBufferTooSmall;
    if (wantCompressed) {
        std::memcpy(data, coded.data(), coded.size());
        if (written) *written = static_cast<uint32_t>(coded.size());
    }
    microphone.samplesRead += count;
    microphone.lastRead = std::chrono::steady_clock::now();
    return kSteamVoiceOk;
}

int32_t SteamAPI_ISteamUser_DecompressVoice(SteamUserInterface*, const void* data, uint32_t size, void* pcm,
                                            uint32_t capacity, uint32_t* written, uint32_t sampleRate) {
    if (written) *written = 0;
    const auto* const bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < 1 || bytes[0] != kVoiceMagic || sampleRate == 0) return kSteamVoiceDataCorrupted;
    if (!Expand(bytes + 1, size - 1, sampleRate, pcm, capacity, written)) return kSteamVoiceBufferTooSmall;
    // Said once, so that a test can see voice arrive from another process.
    static bool heard = false;
    if (!heard) std::fprintf(stderr, "steam stand-in: voice decoded for %llu\n", Account());
    heard = true;
    return kSteamVoiceOk;
}

uint32_t SteamAPI_ISteamUser_GetVoiceOptimalSampleRate(SteamUserInterface*) { return kVoiceRate; }

uint32_t SteamAPI_ISteamUser_GetAuthSessionTicket(SteamUserInterface* user, void* ticket, int32_t capacity,
                                                  uint32_t* size) {
    if (size) *size = 0;
    if (!user || !ticket || capacity < 0) return 0;
    const std::vector<uint8_t> bytes = EncodeTicket(TheWorld().scenario.user, TheWorld().scenario.ticket);
    if (bytes.size() > static_cast<uint32_t>(capacity)) return 0;
    std::memcpy(ticket, bytes.data(), bytes.size());
    if (size) *size = static_cast<uint32_t>(bytes.size());
    return ++lastTicket;
}

void SteamAPI_ISteamUser_CancelAuthTicket(SteamUserInterface*, uint32_t) {}

int32_t SteamAPI_ISteamUser_BeginAuthSession(SteamUserInterface* user, const void* ticket, int32_t size,
                                             uint64_t steamId) {
    return BeginAuthSession(SideOf(user), ticket, size, steamId);
}

void SteamAPI_ISteamUser_EndAuthSession(SteamUserInterface* user, uint64_t steamId) {
    EndAuthSession(SideOf(user), steamId);
}
