#pragma once

#include <span>
#include <string>

namespace azbc {

enum ExitCode { kExitSuccess, kExitFailure, kExitUsage };

/// What a command that ran to its end has to say.
struct Outcome {
    std::string output;
    ExitCode code = kExitSuccess;
};

/// What follows the program's name and the command's word.
using Arguments = std::span<const char* const>;

// Each throws a Failure or a UsageError when it cannot do its work.
Outcome compileCommand(Arguments arguments);
Outcome runFromBspCommand(Arguments arguments);
Outcome runDumpCommand(Arguments arguments);
Outcome runAuditCommand(Arguments arguments);

}  // namespace azbc
