#pragma once

#include <string>
#include <string_view>

/// Turns console output into text for an edit control: no colour codes, and "\r\n" for every kind of line end.
class ConsoleTextConverter {
public:
    /// The last line end is held back until more text comes, so that the log never ends in an empty line.
    std::string Convert(std::string_view text);

private:
    bool lineEndHeld_ = false;
};

/// A typed line without the slashes that players put before a command.
std::string_view Sys_CommandOfTypedLine(std::string_view line);
