#pragma once

#include <string>
#include <string_view>

// Steam's text files are nested blocks of quoted keys and values.

enum class VdfKind { kEnd, kString, kOpen, kClose };

struct VdfToken {
    VdfKind kind;
    std::string text;  ///< Of a string; cut to the length of a path.
};

/// Takes the first token off a text.
VdfToken Sys_NextVdfToken(std::string_view& text);
