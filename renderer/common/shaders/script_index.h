#pragma once

#include <optional>
#include <string_view>

#include "base/text/tokens.h"

/// One definition in a script file.
struct ShaderScript {
    const char* body;  ///< The text that follows its name.
    bool extended;     ///< It is from a ".shaderx" file.
};

/// Reads all script files onto the hunk, and finds the definitions in them.
void R_ScanShaderFiles();

/// Of several definitions an extended one wins, then that of the file listed first, then the last in its file.
std::optional<ShaderScript> R_FindShaderScript(std::string_view name);

/// Reads script text. Paths in scripts may name files with characters beyond ASCII, as pak members do.
inline TextCursor R_ScriptCursor(const char* text, const char* sourceName = "") {
    TextCursor cursor(text, sourceName);
    cursor.wordsBeyondAscii = true;
    return cursor;
}
