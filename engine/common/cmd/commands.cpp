/*
 * Registers commands by name and decides who answers a line. The records stay in one vector sorted
 * without regard to case, so lookup is a binary search, and adding or removing a record
 * invalidates pointers to the others. A record without a handler only makes a name known;
 * executing it goes on to the cvars, modules, aliases and finally the server.
 */
#include "engine/common/cmd/commands.h"

#include <algorithm>
#include <vector>

#include "engine/common/cmd/aliases.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/script_commands.h"
#include "engine/common/cvar/cvar_commands.h"
#include "engine/common/error.h"
#include "engine/common/hooks.h"
#include "engine/common/print.h"
#include "engine/common/util/names.h"

namespace {

/// Sorted by name.
std::vector<CommandRecord> commands;

// The first record not ordered before the name: either the record itself or the place where
// inserting keeps the order.
auto PlaceOf(std::string_view name) {
    return std::partition_point(commands.begin(), commands.end(),
                                [&](const CommandRecord& command) { return NoCaseLess()(command.name, name); });
}

CommandRecord* Find(std::string_view name) {
    const auto place = PlaceOf(name);
    return place != commands.end() && B_SameTextNoCase(place->name, name) ? &*place : nullptr;
}

// The first module that accepts the command ends the search.
bool OfferToModules() {
    return Com_Client().ClientGameCommand() || Com_Server().GameCommand() || Com_Client().UiCommand();
}

}  // namespace

void Cmd_AddCommand(const char* name, CommandHandler handler) {
    if (!name || !*name) return;
    CommandRecord* existing = Find(name);
    if (!existing) {
        commands.insert(PlaceOf(name), {name, handler});
    } else if (!existing->handler) {
        // A name known without a handler gains one here. Repeating a registration, or adding a
        // null handler to an existing name, changes nothing and prints nothing.
        existing->handler = handler;
    } else if (handler && handler != existing->handler) {
        Com_ConsolePrintf("Cmd_AddCommand: %s already defined\n", name);
    }
}

void Cmd_SetCompleter(const char* name, CommandCompleter completer) {
    if (CommandRecord* command = Find(name)) command->completer = completer;
}

void Cmd_DeleteCommand(const char* name) {
    if (name && Find(name)) commands.erase(PlaceOf(name));
}

void Cmd_DeleteCommandRestricted(const char* name) {
    const CommandRecord* command = Find(B_TextOrEmpty(name));
    // Only records without a handler may be removed this way; an unknown or null name falls
    // through and is ignored.
    if (command && command->handler) {
        Com_RaiseError(kErrorDrop, "Restricted source tried to remove system command \"%s\"", name);
    }
    Cmd_DeleteCommand(name);
}

void Cmd_RemoveModuleCommands() {
    std::erase_if(commands, [](const CommandRecord& command) { return !command.handler; });
}

void Cmd_AddCommands(std::span<const CommandSpec> table) {
    for (const CommandSpec& spec : table) {
        Cmd_AddCommand(spec.name, spec.handler);
        // Set even if the name was registered before, so a row without a completer clears an
        // earlier one.
        Cmd_SetCompleter(spec.name, spec.completer);
    }
}

void Cmd_DeleteCommands(std::span<const CommandSpec> table) {
    for (const CommandSpec& spec : table) Cmd_DeleteCommand(spec.name);
}

const CommandRecord* Cmd_Find(std::string_view name) { return Find(name); }

std::span<const CommandRecord> Cmd_All() { return commands; }

void Cmd_ExecuteLine(const char* text) {
    Cmd_ParseLine(text);
    if (Cmd_CountArgs() == 0) return;

    const CommandRecord* command = Find(Cmd_ArgText(0));
    // The record is not touched after this call, so a handler may add or remove commands, its own
    // included.
    if (command && command->handler) return command->handler();
    if (Cvar_RunAsCommand() || OfferToModules() || Alias_RunAsCommand()) return;
    // The server gets the raw line, with its quotes intact. The message appears only when the
    // relay declines it.
    if (!Com_Client().RelayCommandToServer(Cmd_RawLine()))
        Com_ConsolePrintf("Unknown command \"%s^7\"\n", Cmd_ArgText(0));
}

void Cmd_Init() {
    Cmd_AddScriptCommands();
    Alias_AddCommands();
    Cvar_AddCommands();
}

void Cmd_Shutdown() {
    commands.clear();
    Alias_RemoveAll();
    Cbuf_Clear();
    Cmd_ClearArgs();
}
