/*
 * Runs the start-up scripts in a fixed order and writes the bindings, aliases and archived cvars
 * back as a script. Each start-up script is executed to its end before the next is inserted, so a
 * later one overrides an earlier one. Saving depends on the modified flags that the cvar code
 * gathers.
 */
#include "engine/common/console/config.h"

#include <string>

#include "abi/common/limits.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "engine/common/cmd/aliases.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/cmd/script_commands.h"
#include "engine/common/console/config_files.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/cvar/cvar_commands.h"
#include "engine/common/files/files.h"
#include "engine/common/frame/journal.h"
#include "engine/common/keys/keys.h"
#include "engine/common/print.h"

namespace {

constexpr CvarFlags kSavedFlags = kCvarArchive | kCvarUserSetting;

// The result tells whether the script was found, not whether its commands worked.
bool RunScript(const char* path) {
    const bool found = Cmd_InsertScript(path);
    Cbuf_ExecutePending();
    return found;
}

void WriteConfigCommand() {
    if (!Cmd_HasArgs(2, "<script>")) return;
    char path[kMaxSystemPath];
    Cmd_ArgTextToBuffer(1, path);
    B_AddMissingExtension(path, ".cfg");
    // "foo" has become "foo.cfg" by now, while "foo.txt" keeps its own extension and is refused.
    if (!B_HasSuffix(path, ".cfg")) return Com_ConsolePrintf("The name of a script must end in .cfg\n");
    if (Com_WriteConfig(path)) Com_ConsolePrintf("Wrote %s.\n", path);
}

}  // namespace

void Com_ExecuteConfigChain() {
    const ScopedCommandBuffer ownBuffer;
    if (!RunScript(kDefaultConfig))
        Com_ConsolePrintf("^3WARNING: %s is missing; is the game's data installed?\n", kDefaultConfig);
    // The older file counts only when the newer one is missing; the two are never mixed.
    if (!RunScript(kSavedConfig)) RunScript(kLegacySavedConfig);
    RunScript(kReplicatedConfig);
    RunScript(kUserConfig);
}

void Com_SaveConfigIfChanged() {
    if (!(Cvar_ModifiedFlags() & kSavedFlags)) return;
    // Cleared before the write and also during a replay, so one change causes at most one write.
    Cvar_ClearModifiedFlags(kSavedFlags);
    // A replay must not overwrite the player's settings with those of the recorded session.
    if (Journal_Mode() != kJournalReplay) Com_WriteConfig(kSavedConfig);
}

bool Com_WriteConfig(const char* path) {
    const std::string script = "// Written by the game. Settings of your own belong in autoexec.cfg.\n" +
                               Key_BindingsAsScript() + Alias_AsScript() + Cvar_ArchiveAsScript();
    return FS_WriteFile(path, script.data(), static_cast<int>(script.size()));
}

void Com_AddConfigCommands() {
    static constexpr CommandSpec kCommands[] = {{"writeconfig", WriteConfigCommand, Cmd_CompleteScriptName}};
    Cmd_AddCommands(kCommands);
}
