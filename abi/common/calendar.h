#pragma once

#include <cstdint>

/// A local date and time.
struct CalendarTime {
    int32_t second;
    int32_t minute;
    int32_t hour;
    int32_t dayOfMonth;      ///< 1..31
    int32_t month;           ///< 0..11
    int32_t yearsSince1900;  ///< Add kCalendarBaseYear.
    int32_t dayOfWeek;       ///< 0 is Sunday.
    int32_t dayOfYear;       ///< 0..365
    int32_t daylightSaving;
};
static_assert(sizeof(CalendarTime) == 36);

constexpr int kCalendarBaseYear = 1900;
