// azbc, the audio-zone compiler.

#include <cstdio>

#include "tools/azbc/commands/commands.h"
#include "tools/azbc/messages.h"

namespace azbc {
namespace {

// The forms follow the program's name in the usage text. The first has no command word, since it
// is the one RunCommand falls back to.
constexpr const char* kCommandForms[] = {
    " [-o output.azb] input.audiozones",
    " --from-bsp [-o output.azb] [--merge overrides.audiozones] [--material-map audio-materials.txt] [--max-zones N] "
    "input.bsp",
    " --dump input.azb",
    " --audit [--strict] [--samples N] input.azb",
};

constexpr const char* kHelp = R"(
BSP generation reads IBSP v46/v47 leaves, clusters, areas, surfaces, brushes, and shaders.
Material maps use: shader/pattern material [preset name] [flag outdoor] [weight N].
Generated zones use negative priorities, so merged manual override zones win naturally.

Text format:
  audiozones 1
  zone "atrium" {
    bounds -512 -512 -64 512 512 384
    environment hall
    reverbGain 1.1
    occlusionMultiplier 0.85
    lpfBias 0.95
    hpfBias 1.0
    transitionMs 900
    priority 10
    portal "hallway" { bounds 512 -128 -64 512 128 192 openness 0.8 blendDistance 192 maxBlend 0.45 curve smooth }
  }
)";

struct Command {
    std::string_view word;
    Outcome (*run)(Arguments arguments);
};
constexpr Command kCommands[] = {
    {"--dump", runDumpCommand}, {"--audit", runAuditCommand}, {"--from-bsp", runFromBspCommand}};

// Only the first argument can pick a command, and it is taken off before the command runs: `--dump
// a.azb` hands `a.azb` to runDumpCommand. A list without a known word, even an empty one, goes
// whole to compileCommand.
Outcome RunCommand(Arguments arguments) {
    for (const Command& command : kCommands) {
        if (!arguments.empty() && arguments[0] == command.word) return command.run(arguments.subspan(1));
    }
    return compileCommand(arguments);
}

// The flush brings out errors that buffering would hide until exit, such as a full disk.
bool Print(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

std::string Usage(const char* program) {
    std::string usage = "Usage:\n";
    for (const char* form : kCommandForms) usage += Join("  ", program, form, "\n");
    return usage + kHelp;
}

ExitCode Run(const char* program, Arguments arguments) {
    try {
        const Outcome outcome = RunCommand(arguments);
        // Thrown inside the try, so lost output reaches the Failure handler below and gives
        // kExitFailure instead of the command's own code.
        if (!Print(stdout, outcome.output)) Fail("failed while writing standard output");
        return outcome.code;
    } catch (const Failure& failure) {
        Print(stderr, failure.message + "\n");
        return kExitFailure;
    } catch (const UsageError& error) {
        // An empty message adds no line break, so the usage text then starts at the top.
        Print(stderr, Join(error.message, error.message.empty() ? "" : "\n", Usage(program)));
        return kExitUsage;
    }
}

}  // namespace
}  // namespace azbc

// argc may be 0; argv[0] is then null and there is no program name for the usage text.
int main(int argc, char** argv) { return argc > 0 ? azbc::Run(argv[0], {argv + 1, argv + argc}) : azbc::kExitUsage; }
