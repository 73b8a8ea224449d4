#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include "abi/common/cvar.h"
#include "abi/common/module.h"

// Loading and calling the game modules.

enum ModuleKind : int { kModuleServerGame = 0, kModuleClientGame = 1, kModuleUi = 2, kModuleKindCount };

/// The values of "vm_game", "vm_cgame" and "vm_ui".
enum ModuleCreation : int {
    kCreateNative = 0,
    kCreateInterpreted = 1,
    kCreateCompiled = 2,
    kCreateNativeUnrestricted = 3,  ///< Native even while "fs_restrict" is set.
};

/// The most words that a system call has, its number included.
constexpr int kMaxSystemCallWords = 16;

/// Serves a system call: word 0 is its number and the rest are its arguments.
using SystemCallHandler = intptr_t (*)(intptr_t* words);
using LegacyModuleMain = intptr_t (*)(intptr_t call, intptr_t, intptr_t, intptr_t);

/// A loaded module. Exactly one of `exports` and `legacyMain` is set.
struct vm_instance_t {
    ModuleKind kind;
    void* library;
    const void* exports;  ///< The export table of its kind.
    LegacyModuleMain legacyMain;
    int nativeApi;
    const ModuleInfoRecord* info;  ///< Null unless it is of our family.
    CvarFlags hiddenCvarFlags;     ///< It may not see cvars with these flags.
    SystemCallHandler systemCall;

    bool HasCapability(uint32_t bit) const { return info && (info->capabilities & bit); }
    /// Null for a legacy module.
    template <typename ExportTable>
    const ExportTable* Exports() const {
        return static_cast<const ExportTable*>(exports);
    }
};

/// Loads the module of a kind, or returns null and says why. A legacy module is given an entry that packs its
/// arguments for `systemCall`. Bytecode is never run: a request for it fails.
vm_instance_t* VM_Create(ModuleKind kind, SystemCallHandler systemCall, ModuleCreation creation, const void* imports,
                         int nativeApi);
/// Null is ignored. A module that is still running is unloaded once its call has returned.
void VM_Free(vm_instance_t* instance);

intptr_t VM_CallWords(vm_instance_t* instance, int call, std::initializer_list<intptr_t> arguments);

template <typename T>
intptr_t VM_ToWord(T argument) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<intptr_t>(argument);
    } else {
        return static_cast<intptr_t>(argument);
    }
}

/// Calls an entry of a native or legacy module by its classic number, with up to three integers or pointers.
template <typename Call, typename... Arguments>
intptr_t VM_Call(vm_instance_t* instance, Call call, Arguments... arguments) {
    static_assert(sizeof...(arguments) <= 3);
    return VM_CallWords(instance, static_cast<int>(call), {VM_ToWord(arguments)...});
}

/// Lets a native client game register its cvars.
void VM_CallCGameRegisterCvars(vm_instance_t* instance);

/// Whether the provider rules find a library for the kind.
bool VM_NativeCandidateExists(ModuleKind kind);

/// True, with the pak's checksum, when the module came from a pak that the pure server accepts. `refused` is set
/// when it came from one that it does not.
bool VM_NativeModulePak(const vm_instance_t* instance, bool* refused, int* checksum);
/// The checksums of the paks that the pure server accepts our client modules from; empty clears the list.
void VM_SetPureModulePaks(const char* checksums);
/// On a server, the checksums of the mounted paks that hold one of our client modules.
const char* VM_ListClientModulePaks();

/// Registers the provider cvars and the listing command.
void VM_Init();
/// Forgets the calls that a crash has jumped out of.
void VM_AbandonCalls();
/// Unloads every module, and removes the copies made of those in paks.
void VM_Shutdown();
