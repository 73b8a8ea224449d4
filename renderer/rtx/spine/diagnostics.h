#pragma once

#include "base/compiler.h"

// Where the spine's checks send what they find. The checks only report: nothing they say changes what is drawn.

/// The levels of a check's setting.
enum rtx_check_level : int {
    /// The books are kept, silently.
    kCheckSilent = 0,
    /// Violations are printed as warnings.
    kCheckWarnings = 1,
    /// The transitions are printed as developer lines too.
    kCheckTrace = 2,
};

/// A check's level and its two kinds of line. The level is read at each report, so a change takes effect at once.
struct rtx_diagnostics {
    int (*level)();
    void (*warn)(const char* text);
    void (*developer)(const char* text);
};

/// Formats one line and gives it to the sink.
void rtx_report_warning(const rtx_diagnostics& sink, const char* format, ...) ZARN_PRINTF(2, 3);
void rtx_report_developer(const rtx_diagnostics& sink, const char* format, ...) ZARN_PRINTF(2, 3);
