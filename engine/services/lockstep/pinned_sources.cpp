#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>

#include "abi/common/calendar.h"
#include "base/math/random.h"
#include "base/text/format.h"
#include "engine/services/lockstep/lockstep.h"
#include "engine/services/lockstep/mode.h"

namespace {

/// The pinned wall clock starts with the year 2026, in UTC.
constexpr std::chrono::sys_seconds kWallClockStart{std::chrono::seconds(1767225600)};

/// The golden ratio in 32 bits, which spreads a counter over all of them.
constexpr uint32_t kCounterStep = 0x9E3779B9;
// These keep the streams that one seed gives apart.
constexpr uint32_t kChecksumFeedTag = 0x46454544;
constexpr uint32_t kGuidTag = 0x47554944;

/// How many values each source has given in this process.
struct {
    uint32_t gameSeeds = 0;
    uint32_t mapSeeds = 0;
    uint32_t guidWords = 0;
} drawn;

constexpr uint32_t PinHash(uint32_t x) {
    x = (x ^ x >> 16) * 0x7FEB352D;
    x = (x ^ x >> 15) * 0x846CA68B;
    return x ^ x >> 16;
}

uint32_t NextOfStream(uint32_t& counter, uint32_t tag) {
    return PinHash((counter++ * kCounterStep) ^ Lockstep_Settings().seed ^ tag);
}

CalendarTime UtcCalendar(std::chrono::sys_seconds time) {
    using namespace std::chrono;
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    return {
        .second = static_cast<int32_t>(clock.seconds().count()),
        .minute = static_cast<int32_t>(clock.minutes().count()),
        .hour = static_cast<int32_t>(clock.hours().count()),
        .dayOfMonth = static_cast<int32_t>(static_cast<unsigned>(date.day())),
        .month = static_cast<int32_t>((date.month() - January).count()),
        .yearsSince1900 = static_cast<int>(date.year()) - kCalendarBaseYear,
        .dayOfWeek = static_cast<int32_t>(weekday(day).c_encoding()),
        .dayOfYear = static_cast<int32_t>((day - sys_days(date.year() / January / 1)).count()),
        .daylightSaving = 0,
    };
}

}  // namespace

int Lockstep_RealTime(CalendarTime* calendar) {
    const int start = Lockstep_VirtualClockStart();
    const std::chrono::milliseconds elapsed(std::max(Lockstep_FrameClock(), start) - start);
    const std::chrono::sys_seconds now = kWallClockStart + floor<std::chrono::seconds>(elapsed);
    if (calendar) *calendar = UtcCalendar(now);
    return static_cast<int>(now.time_since_epoch().count());
}

int Lockstep_NextPinnedValue() { return static_cast<int>(Lockstep_Settings().seed + drawn.gameSeeds++); }

void Lockstep_SeedModuleRandom(int* checksumFeed) {
    const uint32_t seed = NextOfStream(drawn.mapSeeds, 0);
    BG_SeedRand15(seed);
    // A module from another compiler may draw from the C library that it shares with us.
    std::srand(seed);
    if (checksumFeed) *checksumFeed = static_cast<int>(PinHash(seed ^ kChecksumFeedTag));
}

void Lockstep_PinnedGuidText(std::span<char> out) {
    if (out.empty()) return;
    std::array<uint32_t, 4> words;
    for (uint32_t& word : words) word = NextOfStream(drawn.guidWords, kGuidTag);

    // The marks of a random GUID: version 4, variant 1.
    constexpr uint32_t kVersionField = 0x0000F000, kVersion = 0x00004000;
    constexpr uint32_t kVariantField = 0xC0000000, kVariant = 0x80000000;
    words[1] = (words[1] & ~kVersionField) | kVersion;
    words[2] = (words[2] & ~kVariantField) | kVariant;
    B_Format(out, "%08x-%04x-%04x-%04x-%04x%08x", words[0], words[1] >> 16, words[1] & UINT16_MAX, words[2] >> 16,
             words[2] & UINT16_MAX, words[3]);
}
