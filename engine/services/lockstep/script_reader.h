#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/compiler.h"
#include "engine/services/lockstep/script.h"

struct LockstepScriptReader {
    std::string_view path;  ///< For messages only.
    std::string_view text;  ///< What has not been read yet.
    int line = 0;
    std::string_view rest;  ///< What is left of the current line.
    bool headerSeen = false;
    std::string error;  ///< The first fault, as "path:line: message".
};

/// Reads the whole text. After a failure `reader.error` says why, and the script is of no use.
bool Lockstep_ReadScript(LockstepScriptReader& reader, LockstepScript& script);

/// Records a fault, unless there is an earlier one. Always false.
bool Lockstep_ScriptError(LockstepScriptReader& reader, const char* format, ...) ZARN_PRINTF(2, 3);

/// Reads one "<field>=<value>" of an `at` line into the event.
bool Lockstep_ParseInputField(LockstepScriptReader& reader, const std::string& assignment, InputEvent& event);

/// Digits after an optional sign, within the range.
std::optional<int> Lockstep_ParseRangedInteger(std::string_view text, int minimum, int maximum);
/// Digits only, up to the limit.
std::optional<uint32_t> Lockstep_ParseDecimal(std::string_view text, uint32_t maximum);
