/*
 * Implements the commands that feed the command buffer or report on it and the command table.
 * "exec" and "vstr" do not run anything themselves: they put text at the front of the buffer, so
 * it runs before the commands already waiting. "wait" sets the buffer's frame count, which its
 * loop checks before taking the next command.
 */
#include "engine/common/cmd/script_commands.h"

#include <string>

#include "abi/common/limits.h"
#include "base/scope_exit.h"
#include "base/text/numbers.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/console/completion.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/files/pure.h"
#include "engine/common/frame/journal.h"
#include "engine/common/print.h"
#include "engine/common/util/wildcard.h"

namespace {

constexpr char kScriptExtension[] = ".cfg";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// A player's own scripts work on a pure server too.
bool ReadScript(const char* path, std::string& text) {
    FS_SuspendPure();
    // Resumes the pure check on every way out, after the file has been read.
    const ScopeExit resume(FS_ResumePure);
    const FileContents file(path);
    text = file.Text();
    // Left in place, the mark would become part of the first command's name, since its bytes do
    // not count as blanks.
    if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    return static_cast<bool>(file);
}

void ExecCommand() {
    if (!Cmd_HasArgs(2, "<script>")) return;
    char path[kMaxSystemPath];
    Cmd_ArgTextToBuffer(1, path);
    // `exec foo` therefore reads foo.cfg.
    B_AddMissingExtension(path, kScriptExtension);
    if (!Cmd_InsertScript(path)) Com_ConsolePrintf("couldn't exec %s\n", path);
}

void VstrCommand() {
    if (!Cmd_HasArgs(2, "<variable>")) return;
    // Run as a command, a secret would be printed as an unknown one or relayed to the server.
    if (Cvar_IsSecret(Cmd_ArgText(1))) return Com_ConsolePrintf("%s is private.\n", Cmd_ArgText(1));
    Cbuf_InsertText(Cvar_TextOf(Cmd_ArgText(1)));
}

// Without a number it waits one frame. Cbuf_Wait raises negative numbers to 0, which does not hold
// the buffer.
void WaitCommand() { Cbuf_Wait(Cmd_CountArgs() > 1 ? B_TextToInt(Cmd_ArgText(1)) : 1); }

// The line is rebuilt from its arguments, so quotes vanish and runs of blanks outside them shrink
// to one.
void EchoCommand() { Com_ConsolePrintf("%s\n", Cmd_JoinArgsFrom(1)); }

void ListCommand() {
    const char* pattern = Cmd_CountArgs() > 1 ? Cmd_ArgText(1) : "*";
    int listed = 0;
    // Names without a handler are listed and counted too.
    for (const CommandRecord& command : Cmd_All()) {
        if (!Com_WildcardMatch(pattern, command.name)) continue;
        Com_ConsolePrintf("%s\n", command.name.c_str());
        ++listed;
    }
    Com_ConsolePrintf("%i of %zu commands\n", listed, Cmd_All().size());
}

constexpr CommandSpec kCommands[] = {
    {"exec", ExecCommand, Cmd_CompleteScriptName},
    {"vstr", VstrCommand, EditLine_CompleteCvarArgument},
    {"wait", WaitCommand},
    {"echo", EchoCommand},
    {"cmdlist", ListCommand},
};

}  // namespace

void Cmd_AddScriptCommands() { Cmd_AddCommands(kCommands); }

bool Cmd_InsertScript(const char* path) {
    std::string text;
    bool found = ReadScript(path, text);
    // Comes before the early return, so the journal is also told of a script that was not found.
    Journal_Script(found, text);
    if (!found) return false;
    Com_ConsolePrintf("execing %s\n", path);
    Cbuf_InsertText(text.c_str());
    return true;
}

void Cmd_CompleteScriptName(const char*, int argumentNumber) {
    // The command name is argument 1, so only the first word after it is completed as a script.
    if (argumentNumber == 2) EditLine_CompleteFileName("", kScriptExtension, false, 1);
}
