#include "renderer/rtx/spine/diagnostics.h"

#include "base/text/format.h"

namespace {

/// Room for the longest line a check prints, its pass trail included.
constexpr int kLineSize = 512;

}  // namespace

void rtx_report_warning(const rtx_diagnostics& sink, const char* format, ...) {
    char line[kLineSize];
    ZARN_FORMAT_INTO(line, format);
    sink.warn(line);
}

void rtx_report_developer(const rtx_diagnostics& sink, const char* format, ...) {
    char line[kLineSize];
    ZARN_FORMAT_INTO(line, format);
    sink.developer(line);
}
