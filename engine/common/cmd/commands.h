#pragma once

#include <span>
#include <string>
#include <string_view>

using CommandHandler = void (*)();
/// Offers candidates for one argument of a line (the name counts as argument 1) through the EditLine_Complete
/// functions.
using CommandCompleter = void (*)(const char* line, int argumentNumber);

struct CommandRecord {
    std::string name;
    CommandHandler handler;  ///< Null for a command that a module or the server handles.
    CommandCompleter completer;
};

void Cmd_AddCommand(const char* name, CommandHandler handler);
void Cmd_SetCompleter(const char* name, CommandCompleter completer);
/// An unknown name is ignored.
void Cmd_DeleteCommand(const char* name);
/// For modules: removing a command that has a handler is a drop error.
void Cmd_DeleteCommandRestricted(const char* name);
/// Removes every command without a handler.
void Cmd_RemoveModuleCommands();

/// One row of a table of commands.
struct CommandSpec {
    const char* name;
    CommandHandler handler;
    CommandCompleter completer = nullptr;
};
void Cmd_AddCommands(std::span<const CommandSpec> table);
void Cmd_DeleteCommands(std::span<const CommandSpec> table);

/// Null when there is none. Like the sorted list, valid until a command is added or removed.
const CommandRecord* Cmd_Find(std::string_view name);
std::span<const CommandRecord> Cmd_All();

/// Executes one command at once: a registered command, a cvar, a module's command, an alias, or the server's.
void Cmd_ExecuteLine(const char* text);

/// Registers the commands for scripts, aliases and cvars.
void Cmd_Init();
/// Forgets every command and alias, and the text that is waiting.
void Cmd_Shutdown();
