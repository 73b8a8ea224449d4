/*
 * Implements the console, cvar, file list, key and script calls that modules make, mostly by
 * adapting arguments and passing them on to the engine. Buffers arrive as a pointer and a size and
 * are joined by ModuleBuffer before any text is written. Legacy modules come in through
 * CL_ServeModuleCall, which turns a call number into one of these functions by way of a table. A
 * missing bot library or an unknown number ends in a drop error, not in a return value.
 */
#include "engine/client/modules/shared_imports.h"

#include <algorithm>

#include "abi/bot/botlib_api.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/cvar/module_cvars.h"
#include "engine/common/error.h"
#include "engine/common/files/listing.h"
#include "engine/common/keys/keys.h"
#include "engine/common/module/runtime_imports.h"
#include "engine/common/print.h"
#include "engine/server/server.h"

namespace {

constexpr std::string_view kUnloadingCommands[] = {"snd_restart", "vid_restart", "renderer_switch", "disconnect",
                                                   "quit"};

// Compares only the start of the trimmed text, so arguments may follow a name, and a longer word
// that begins with one matches too. A false match merely delays the command.
bool UnloadsModules(std::string_view text) {
    text = B_Trim(text);
    return std::ranges::any_of(kUnloadingCommands, [text](std::string_view name) { return B_HasPrefix(text, name); });
}

/// The memory and maths calls, at the same numbers in both modules.
constexpr SystemCall kRuntimeCalls[] = {
    {100, VM_Serve<ModuleImport_MemorySet>},  {101, VM_Serve<ModuleImport_MemoryCopy>},
    {102, VM_Serve<ModuleImport_CopyString>}, {103, VM_Serve<ModuleImport_Sine>},
    {104, VM_Serve<ModuleImport_Cosine>},     {105, VM_Serve<ModuleImport_ArcTangent2>},
    {106, VM_Serve<ModuleImport_SquareRoot>}, {107, VM_Serve<ModuleImport_Floor>},
    {108, VM_Serve<ModuleImport_Ceiling>},
};

// Looked up at each call and not cached, so it follows the library as it is bound or unbound. The
// drop error does not return, so callers can use the reference without a check.
const BotLibExportTable& Precompiler() {
    const BotLibExportTable* library = SV_BotLibrary();
    if (!library) Com_RaiseError(kErrorDrop, "A module needs the script precompiler, but the bot library is not bound");
    return *library;
}

}  // namespace

void ModuleImport_PrintText(const char* text) { Com_ConsolePrint(text); }

// The text goes in as an argument and not as the format, so a percent sign in a module's message
// is printed as it is.
void ModuleImport_RaiseError(const char* text) { Com_RaiseError(kErrorDrop, "%s", text); }

void ModuleImport_RegisterCvar(ModuleCvarHandle* handle, const char* name, const char* defaultText, CvarFlags flags) {
    Cvar_RegisterModuleVar(handle, name, defaultText, flags, kCvarPrivate);
}

void ModuleImport_RefreshCvar(ModuleCvarHandle* handle) { Cvar_Update(handle, kCvarPrivate); }

void ModuleImport_RegisterClassicCvar(ClassicCvarHandle* handle, const char* name, const char* defaultText,
                                      CvarFlags flags) {
    Cvar_RegisterClassicVar(handle, name, defaultText, flags, kCvarPrivate);
}

void ModuleImport_RefreshClassicCvar(ClassicCvarHandle* handle) { Cvar_UpdateClassic(handle, kCvarPrivate); }

void ModuleImport_CvarStringInto(const char* name, char* buffer, int size) {
    // kCvarPrivate names the flag whose cvars are withheld here; a module gets at other cvars'
    // text only.
    Cvar_TextOfUnlessFlagged(name, ModuleBuffer(buffer, size), kCvarPrivate);
}

void ModuleImport_ArgumentInto(int index, char* buffer, int size) {
    Cmd_ArgTextToBuffer(index, ModuleBuffer(buffer, size));
}

void ModuleImport_AllArgumentsInto(char* buffer, int size) { Cmd_ArgsToBuffer(ModuleBuffer(buffer, size)); }

void ModuleImport_ExecuteText(int mode, const char* text) {
    // Without a text, kExecNow would run the whole buffer inside the module.
    if (!text || !text[0]) return;
    if (mode == kExecNow && UnloadsModules(text)) {
        // Shows at most 11 characters, the length of snd_restart and vid_restart; renderer_switch
        // appears as renderer_sw.
        Com_ConsolePrintf("^3turning EXEC_NOW '%.11s' into EXEC_INSERT\n", text);
        // An inserted command waits in the buffer until the module's call has returned, so the
        // module is not unloaded while its own code is still running.
        mode = kExecInsert;
    }
    Cbuf_ExecuteText(static_cast<ExecMode>(mode), text);
}

int ModuleImport_ListFiles(const char* directory, const char* extension, char* buffer, int size) {
    return FS_FillFileListBuffer(directory, extension, ModuleBuffer(buffer, size));
}

int ModuleImport_IsKeyDown(int key) { return Key_IsPressed(key); }

void ModuleImport_KeyNameInto(int key, char* buffer, int size) {
    B_strncpyz(ModuleBuffer(buffer, size), Key_NameOfKey(key));
}

void ModuleImport_KeyBindingInto(int key, char* buffer, int size) {
    B_strncpyz(ModuleBuffer(buffer, size), Key_BindingText(key));
}

int ModuleImport_GetOverstrike() { return Key_OverwriteMode(); }

void ModuleImport_SetOverstrike(int on) { Key_SetOverwriteMode(on != 0); }

int ModuleImport_ScriptAddDefine(const char* text) { return Precompiler().Script_AddGlobalDefine(text); }

int ModuleImport_ScriptLoadSource(const char* path) { return Precompiler().Script_OpenSource(path); }

int ModuleImport_ScriptFreeSource(int handle) { return Precompiler().Script_CloseSource(handle); }

int ModuleImport_ScriptReadToken(int handle, ScriptToken* token) {
    // The token is passed on by reference, so the module must supply one; the same holds for the
    // line number in the next call.
    return Precompiler().Script_ReadToken(handle, *token);
}

int ModuleImport_ScriptSourceLine(int handle, char* fileName, int* line) {
    return Precompiler().Script_SourcePosition(handle, fileName, *line);
}

// Entries are tried in table order and names match in any case. An unavailable entry is passed
// over as if it were absent, so a later one with the same name can still be found. For call number
// 700 the buffer receives the text 700; without a match it is left untouched.
bool CL_LookUpExtension(std::span<const ModuleExtension> extensions, const char* name, char* buffer, int size) {
    for (const ModuleExtension& extension : extensions) {
        if (!extension.available || !B_SameTextNoCase(name, extension.name)) continue;
        B_Format(ModuleBuffer(buffer, size), "%i", extension.call);
        return true;
    }
    return false;
}

intptr_t CL_ServeModuleCall(std::span<const SystemCall> calls, const intptr_t* words, const char* module) {
    const int number = VM_FromWord<int>(words[0]);
    const SystemCall* call = VM_FindSystemCall(calls, number);
    // The module's own table is searched first, so an entry there would take the place of a shared
    // call with the same number.
    if (!call) call = VM_FindSystemCall(kRuntimeCalls, number);
    if (!call) Com_RaiseError(kErrorDrop, "Bad %s system trap: %ld", module, long{number});
    // The handler gets the whole array, with the call number still in word 0, so its arguments
    // begin at word 1.
    return call->serve(words);
}
