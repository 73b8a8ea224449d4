/*
 * Copies a std::tm unchanged, so months count from 0 and years from 1900.
 */
#pragma once

#include <ctime>

#include "abi/common/calendar.h"

inline CalendarTime Sys_CalendarOf(const std::tm& time) {
    return {time.tm_sec,  time.tm_min,  time.tm_hour, time.tm_mday, time.tm_mon,
            time.tm_year, time.tm_wday, time.tm_yday, time.tm_isdst};
}
