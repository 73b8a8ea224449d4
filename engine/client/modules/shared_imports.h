#pragma once

#include <span>

#include "abi/bot/script_token.h"
#include "abi/common/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/module/system_call.h"

// The services that the client game and the user interface both get. CGameImportTable says what each does.

void ModuleImport_PrintText(const char* text);
void ModuleImport_RaiseError(const char* text);

void ModuleImport_RegisterCvar(ModuleCvarHandle* handle, const char* name, const char* defaultText, CvarFlags flags);
void ModuleImport_RefreshCvar(ModuleCvarHandle* handle);
void ModuleImport_RegisterClassicCvar(ClassicCvarHandle* handle, const char* name, const char* defaultText,
                                      CvarFlags flags);
void ModuleImport_RefreshClassicCvar(ClassicCvarHandle* handle);
void ModuleImport_CvarStringInto(const char* name, char* buffer, int size);

void ModuleImport_ArgumentInto(int index, char* buffer, int size);
void ModuleImport_AllArgumentsInto(char* buffer, int size);
/// A command that would unload the module is not run inside it, but ahead of all that is waiting.
void ModuleImport_ExecuteText(int mode, const char* text);

/// A module can use only the files that it has opened.
template <FileOwner kOwner>
struct ModuleFiles {
    static int Open(const char* path, FileHandle* handle, FileMode mode) {
        return FS_OpenForOwner(path, handle, mode, kOwner);
    }
    static void Read(void* buffer, int length, FileHandle handle) { FS_ReadForOwner(buffer, length, handle, kOwner); }
    static void Write(const void* data, int length, FileHandle handle) {
        FS_WriteForOwner(data, length, handle, kOwner);
    }
    static int Seek(FileHandle handle, int offset, SeekOrigin origin) {
        return FS_SeekForOwner(handle, offset, origin, kOwner);
    }
    static void Close(FileHandle handle) { FS_CloseForOwner(handle, kOwner); }
};
int ModuleImport_ListFiles(const char* directory, const char* extension, char* buffer, int size);

int ModuleImport_IsKeyDown(int key);
void ModuleImport_KeyNameInto(int key, char* buffer, int size);
void ModuleImport_KeyBindingInto(int key, char* buffer, int size);
int ModuleImport_GetOverstrike();
void ModuleImport_SetOverstrike(int on);

int ModuleImport_ScriptAddDefine(const char* text);
int ModuleImport_ScriptLoadSource(const char* path);
int ModuleImport_ScriptFreeSource(int handle);
int ModuleImport_ScriptReadToken(int handle, ScriptToken* token);
int ModuleImport_ScriptSourceLine(int handle, char* fileName, int* line);

/// An extension that a legacy module can ask for by name, and the number of its call.
struct ModuleExtension {
    const char* name;
    int call;
    bool available = true;
};
/// Writes the number as text, and returns whether there is one.
bool CL_LookUpExtension(std::span<const ModuleExtension> extensions, const char* name, char* buffer, int size);

/// Serves a legacy module's numbered call from its own table, or from the memory and maths calls that the client game
/// and the user interface share. Any other number is a drop error that names `module`.
intptr_t CL_ServeModuleCall(std::span<const SystemCall> calls, const intptr_t* words, const char* module);
