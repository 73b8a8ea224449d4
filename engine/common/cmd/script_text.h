#pragma once

#include <string>
#include <string_view>

/// The length of the comment that a text begins with, or 0. A line comment leaves its line end out.
size_t Cmd_CommentLength(std::string_view text);

/// Adds the line `command name "value"` to a script. A value that would break out of its quotes, and so run as
/// commands when the script is read, is reported and left out.
void Cmd_AppendScriptLine(std::string& script, std::string_view command, std::string_view name, std::string_view value);
