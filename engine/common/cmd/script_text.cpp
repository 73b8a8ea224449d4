/*
 * Holds the comment rule shared by the line parser and the command splitter, and writes script
 * lines that those two read back unchanged.
 */
#include "engine/common/cmd/script_text.h"

#include <algorithm>

#include "base/text/format.h"
#include "engine/common/print.h"

size_t Cmd_CommentLength(std::string_view text) {
    // Without a line end the search gives npos, which the minimum turns into the whole length.
    if (text.starts_with("//")) return std::min(text.find_first_of("\r\n"), text.size());
    if (!text.starts_with("/*")) return 0;
    const size_t close = text.find("*/", 2);
    return close == std::string_view::npos ? text.size() : close + 2;
}

void Cmd_AppendScriptLine(std::string& script, std::string_view command, std::string_view name,
                          std::string_view value) {
    constexpr std::string_view kEscapes = "\"\r\n";
    if (value.find_first_of(kEscapes) != value.npos || name.find_first_of(kEscapes) != name.npos) {
        return Com_ConsolePrintf("^3WARNING: %.*s holds a quote or a line end and is not saved.\n",
                                 ZARN_VIEW_ARGS(name));
    }
    // A name such as `a;b` would be split when read back, so it is quoted.
    const bool plainName = name.find_first_of(" \t;") == name.npos && Cmd_CommentLength(name) == 0;
    const char* quote = plainName ? "" : "\"";
    script.append(command).append(" ").append(quote).append(name).append(quote);
    script.append(" \"").append(value).append("\"\n");
}
