/*
 * Keeps a case-insensitive table of aliases and turns the use of one into command text. Running an
 * alias only inserts its text at the front of the command buffer; the buffer's own loop executes
 * it later. Changes to the table raise the cvars' archive flag, and Alias_AsScript writes the
 * table out as "alias" lines that rebuild it.
 */
#include "engine/common/cmd/aliases.h"

#include <map>

#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/cmd/script_text.h"
#include "engine/common/console/completion.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/common/util/names.h"

namespace {

std::map<std::string, std::string, NoCaseLess> aliases;

void PrintAlias(const std::string& name, const std::string& text) {
    Com_ConsolePrintf("%s \"%s^7\"\n", name.c_str(), text.c_str());
}

void AliasCommand() {
    const char* name = Cmd_ArgText(1);
    // An empty quoted text still counts as an argument, so `alias x ""` stores an empty alias,
    // while `alias x` prints the one that exists.
    if (Cmd_CountArgs() < 3) {
        for (const auto& [known, text] : aliases) {
            if (!*name || B_SameTextNoCase(known, name)) PrintAlias(known, text);
        }
    } else if (Cmd_Find(name) || Cvar_Find(name)) {
        // Cmd_ExecuteLine tries handlers and cvars before aliases, so they would hide an alias of
        // the same name.
        Com_ConsolePrintf("%s is already a command or a cvar.\n", name);
    } else {
        aliases[name] = Cmd_JoinArgsFrom(2);
        Cvar_RaiseModifiedFlags(kCvarArchive);
    }
}

void UnaliasCommand() {
    if (!Cmd_HasArgs(2, "<name>")) return;
    if (aliases.erase(Cmd_ArgText(1)) == 0) return Com_ConsolePrintf("Alias %s does not exist.\n", Cmd_ArgText(1));
    Cvar_RaiseModifiedFlags(kCvarArchive);
}

void CompleteAlias(const char* line, int argumentNumber) {
    if (argumentNumber == 2) return Alias_OfferNames();
    // What follows the alias name is a command line of its own, so completion starts afresh after
    // the first two words.
    EditLine_CompleteCommand(EditLine_SkipWords(line, 2));
}

constexpr CommandSpec kCommands[] = {
    {"alias", AliasCommand, CompleteAlias},
    {"unalias", UnaliasCommand, CompleteAlias},
    {"unaliasall", Alias_RemoveAll},
};

}  // namespace

void Alias_AddCommands() { Cmd_AddCommands(kCommands); }

void Alias_RemoveAll() {
    if (!aliases.empty()) Cvar_RaiseModifiedFlags(kCvarArchive);
    aliases.clear();
}

bool Alias_RunAsCommand() {
    const auto alias = aliases.find(std::string_view(Cmd_ArgText(0)));
    // Arguments typed after the alias name are not passed on.
    if (alias != aliases.end()) Cbuf_InsertText(alias->second.c_str());
    return alias != aliases.end();
}

void Alias_OfferNames() {
    for (const auto& [name, text] : aliases) EditLine_OfferCandidate(name.c_str());
}

std::string Alias_AsScript() {
    std::string script;
    for (const auto& [name, text] : aliases) Cmd_AppendScriptLine(script, "alias", name, text);
    return script;
}
