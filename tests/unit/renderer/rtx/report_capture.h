#pragma once

#include <string>
#include <vector>

#include "renderer/rtx/spine/diagnostics.h"

// A sink that keeps what a check says, at a level the test sets.
struct ReportCapture {
    static inline int level = 0;
    static inline std::vector<std::string> warnings;
    static inline std::vector<std::string> developer;

    static void Reset(int new_level) {
        level = new_level;
        warnings.clear();
        developer.clear();
    }
    static constexpr rtx_diagnostics kSink = {
        [] { return level; },
        [](const char* text) { warnings.emplace_back(text); },
        [](const char* text) { developer.emplace_back(text); },
    };
};
