/*
 * Keeps at most one loaded module per kind and runs all calls into it. VM_Create tries the
 * candidate libraries in order; Load puts each on disk, opens it, checks its record and binds its
 * entry, and a candidate that fails is unloaded before the next is tried. Calls pass through
 * CallInto, which counts how deep they nest, so that VM_Free can put off unloading until the
 * outermost one has returned. VM_Init registers the cvars that choose the provider. After a jump
 * out of a call, VM_AbandonCalls has to reset the counts.
 */
#include "engine/common/module/vm.h"

#include <algorithm>
#include <vector>

#include "abi/client/cgame_api.h"
#include "base/scope_exit.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/module/foreign_call.h"
#include "engine/common/module/module_image.h"
#include "engine/common/module/native_exports.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"

namespace {

using CallFunction = intptr_t (*)(const vm_instance_t&, int, const CallArguments&);

// Callers hold a pointer to `instance` inside this slot, and the functions here find the rest of
// the slot again through `instance->kind`.
struct Module {
    vm_instance_t instance;
    ModuleImage image;
    // Calls into the module that have not returned, nested ones included.
    int callDepth;
    // Set by VM_Free. Until Unload clears it, VM_Create refuses this kind.
    bool freeWhenIdle;
};

Module modules[kModuleKindCount];

enum class Provider { kAuto, kZarn, kRetail };

// Any text other than the two names, whatever its case, counts as auto.
Provider ProviderOf(ModuleKind kind) {
    const char* text = Cvar_TextOf(kModuleNames[kind].providerCvar);
    if (B_SameTextNoCase(text, "zarn")) return Provider::kZarn;
    return B_SameTextNoCase(text, "retail") ? Provider::kRetail : Provider::kAuto;
}

/// The libraries to try, in order.
std::vector<ModuleImage> Candidates(ModuleKind kind) {
    std::vector<ModuleImage> images;
    for (const ModuleMaker maker : {ModuleMaker::kZarn, ModuleMaker::kRetail}) {
        // Only "retail" removes a maker from the list. With "zarn" the retail library is still a
        // candidate, after ours.
        if (maker == ModuleMaker::kZarn && ProviderOf(kind) == Provider::kRetail) continue;
        if (std::optional<ModuleImage> image = VM_FindImage(kind, maker)) images.push_back(std::move(*image));
    }
    return images;
}

void Unload(Module& module) {
    // The library is closed before its copy is removed, because some systems will not delete a
    // library that is loaded. This also runs after a failed Load, at whatever step it stopped.
    Sys_FreeLibrary(module.instance.library);
    VM_RemoveImageCopy(module.image);
    // Blanking the slot also clears `freeWhenIdle`, which opens the kind to VM_Create again.
    module = {};
}

// Each step of loading returns what is wrong, or null.

const char* ReadInfo(vm_instance_t& instance) {
    const ModuleInfoRecord* (*getInfo)();
    // The record is optional. Without it `info` stays null, and CallInto then routes the module's
    // calls through VM_CallForeign.
    if (!Sys_BindSymbol(instance.library, kModuleInfoEntryName, getInfo)) return nullptr;
    const ModuleInfoRecord* info = getInfo();
    // The size is tested before any later field is read, since a shorter record might not contain
    // them.
    if (!info || info->size < sizeof(*info) || info->recordVersion < kModuleInfoVersion)
        return "its module record is invalid";
    if (B_TextOrEmpty(info->family) != kModuleFamily) return "it is of another module family";
    if (B_TextOrEmpty(info->kind) != kModuleNames[instance.kind].kind) return "it is another kind of module";
    if (static_cast<int>(info->nativeApi) != instance.nativeApi) return "its module record names another API";
    // Stored only after every check has passed, so a non-null `info` means a record of our family,
    // of the right kind and API.
    instance.info = info;
    return nullptr;
}

const char* Bind(vm_instance_t& instance, const void* imports) {
    void* entry = Sys_GetLibrarySymbol(instance.library, kModuleEntryName);
    if (!entry) return "it does not export dllEntry";
    // Both sorts of module export the same entry name with different signatures. Whether the
    // legacy main is there decides which one to call, so this test must come before the entry is
    // used.
    if (Sys_BindSymbol(instance.library, kLegacyModuleMainName, instance.legacyMain)) {
        reinterpret_cast<void (*)(LegacySystemCall)>(entry)(VM_LegacySystemCall);
        return nullptr;
    }
    int api = 0;
    // The module writes the address of its table into `instance.exports`. The number starts at 0,
    // so an entry that leaves it alone fails the comparison below unless 0 was asked for.
    reinterpret_cast<void (*)(const void**, const void*, int*)>(entry)(&instance.exports, imports, &api);
    if (!instance.exports) return "it gave no export table";
    if (api != instance.nativeApi) return B_FormatTemp("it has API %i, not %i", api, instance.nativeApi);
    const int missing = VM_FirstMissingExport(instance.kind, instance.exports);
    return missing < 0 ? nullptr : B_FormatTemp("its export %i is missing", missing);
}

// The order matters: the file must exist before it can be opened, and the record is checked before
// dllEntry gets the imports. A failure leaves the slot half filled, and LoadNative clears it with
// Unload.
const char* Load(Module& module, const void* imports, bool needsParity) {
    vm_instance_t& instance = module.instance;
    if (!VM_PutImageOnDisk(instance.kind, module.image)) return "it cannot be copied out of its pak";
    instance.library = Sys_LoadLibrary(module.image.systemPath.c_str());
    if (!instance.library) return Sys_LibraryError();
    if (const char* problem = ReadInfo(instance)) return problem;
    // A library without a record has no capabilities, so it fails here when parity is needed.
    if (needsParity && !instance.HasCapability(kModuleRetailParity)) return "it does not declare retail wire parity";
    return Bind(instance, imports);
}

bool LoadNative(const vm_instance_t& blank, const void* imports) {
    Module& module = modules[blank.kind];
    const std::vector<ModuleImage> images = Candidates(blank.kind);
    // The last candidate is recognised by its address, so the loop must go by reference. Under
    // auto with both makers found, ours must declare parity and the retail one need not; if only
    // ours is found, it is the last and loads without.
    for (const ModuleImage& image : images) {
        // Parity matters only where there is a retail module to prefer.
        const bool needsParity = ProviderOf(blank.kind) == Provider::kAuto && &image != &images.back();
        // The image is copied because `images` ends with this function, while Unload needs the
        // image later.
        module = {blank, image};
        const char* problem = Load(module, imports, needsParity);
        if (!problem) {
            Com_ConsolePrintf("Loaded %s\n", image.systemPath.c_str());
            return true;
        }
        Com_ConsolePrintf("^3WARNING: can't use %s: %s\n", image.fileName.c_str(), problem);
        Unload(module);
    }
    return false;
}

intptr_t CallInto(vm_instance_t* instance, CallFunction function, int number, const CallArguments& arguments) {
    if (!instance || !instance->library) Com_RaiseError(kErrorDrop, "VM_Call: the module is not loaded");
    Module& module = modules[instance->kind];
    ++module.callDepth;
    // If the module calls the engine and is called again, the depth goes 1, 2, 1, 0, and a VM_Free
    // at depth 2 takes effect only at 0. The result is computed before this runs, so a returned
    // pointer into the module is stale if it unloads here.
    const ScopeExit leave([&] {
        if (--module.callDepth == 0 && module.freeWhenIdle) Unload(module);
    });
    // Only a native module with our record is called directly. For the others VM_CallForeign is
    // handed the same function and arguments.
    const bool ours = instance->info && !instance->legacyMain;
    return ours ? function(*instance, number, arguments) : VM_CallForeign(*instance, function, number, arguments);
}

intptr_t CallLegacyMain(const vm_instance_t& instance, int call, const CallArguments& arguments) {
    return instance.legacyMain(call, arguments[0], arguments[1], arguments[2]);
}

// Shaped as a CallFunction so that CallInto can count and route it like a numbered call; the
// number and words are unused.
intptr_t CallRegisterCvars(const vm_instance_t& instance, int, const CallArguments&) {
    instance.Exports<CGameExportTable>()->RegisterCvars();
    return 0;
}

void ListCommand() {
    for (const auto& [instance, image, callDepth, freeWhenIdle] : modules) {
        if (!instance.library) continue;
        Com_ConsolePrintf("%s: %s, %s\n", kModuleNames[instance.kind].kind, image.systemPath.c_str(),
                          instance.legacyMain ? "legacy" : "native");
        if (const ModuleInfoRecord* info = instance.info) {
            Com_ConsolePrintf("  %s %s, built %s\n", info->family, info->version, info->buildDate);
        }
    }
}

}  // namespace

vm_instance_t* VM_Create(ModuleKind kind, SystemCallHandler systemCall, ModuleCreation creation, const void* imports,
                         int nativeApi) {
    Module& module = modules[kind];
    // The flag is still set only while a freed module has a call on the stack. Loading now would
    // overwrite the slot of running code.
    if (module.freeWhenIdle) Com_RaiseError(kErrorDrop, "VM_Create: %s is still running", kModuleNames[kind].kind);
    // A module that is already loaded is returned as it is, and the other arguments are ignored.
    if (module.instance.library) return &module.instance;

    // "fs_restrict" blocks kCreateNative but not kCreateNativeUnrestricted. The two bytecode
    // values fall through to the error.
    if (creation == kCreateNativeUnrestricted || (creation == kCreateNative && !Cvar_IntOf("fs_restrict"))) {
        // Members not named here start as null, which Bind relies on when it tests whether the
        // module set `exports`.
        const vm_instance_t blank{
            .kind = kind, .nativeApi = nativeApi, .hiddenCvarFlags = kCvarPrivate, .systemCall = systemCall};
        if (LoadNative(blank, imports)) return &module.instance;
        Com_ConsolePrintf("Failed to load dll, looking for bvm.\n");
    }
    Com_ConsolePrintf("^1ERROR: can't load %s as bytecode: Zarn runs only native modules (%s 0).\n",
                      kModuleNames[kind].kind, kModuleNames[kind].creationCvar);
    return nullptr;
}

void VM_Free(vm_instance_t* instance) {
    if (!instance || !instance->library) return;
    Module& module = modules[instance->kind];
    // Set even when the module is idle, as Unload clears it at once. Otherwise CallInto unloads
    // when the depth falls to 0.
    module.freeWhenIdle = true;
    if (module.callDepth == 0) Unload(module);
}

intptr_t VM_CallWords(vm_instance_t* instance, int call, std::initializer_list<intptr_t> words) {
    CallArguments arguments{};
    // Words not given stay 0, so {7} becomes {7, 0, 0}. Words past the third are dropped.
    std::copy_n(words.begin(), std::min(words.size(), arguments.size()), arguments.begin());
    // A null instance picks either function without harm, because CallInto raises its error before
    // using it.
    return CallInto(instance, instance && instance->legacyMain ? CallLegacyMain : VM_CallNativeExports, call,
                    arguments);
}

void VM_CallCGameRegisterCvars(vm_instance_t* instance) {
    // Legacy and unloaded modules have no table and are skipped here, where CallInto would raise
    // an error for an unloaded one. The table is read as a client game's, so no other kind may be
    // passed.
    if (instance && instance->exports) CallInto(instance, CallRegisterCvars, 0, {});
}

// Only searches. A library found here can still be refused when it is loaded.
bool VM_NativeCandidateExists(ModuleKind kind) { return !Candidates(kind).empty(); }

// `checksum` is written only when the result is true. A null instance or a loose library gives
// false with `refused` false.
bool VM_NativeModulePak(const vm_instance_t* instance, bool* refused, int* checksum) {
    *refused = false;
    if (!instance) return false;
    const ModuleImage& image = modules[instance->kind].image;
    if (!image.pak) return false;
    *refused = !VM_PureServerAccepts(image);
    if (!*refused) *checksum = image.pak->Checksum();
    return !*refused;
}

void VM_Init() {
    constexpr CvarFlags kFlags = kCvarArchiveIfChanged | kCvarProtected;
    for (const ModuleNames& names : kModuleNames) {
        Cvar_Register({nullptr, names.providerCvar, "auto", kFlags,
                       "Whose module to load: \"zarn\", \"retail\", or \"auto\" for ours where it can stand in for the "
                       "retail one."});
        // The range ends at 2, so kCreateNativeUnrestricted is not among the values offered to the
        // user.
        Cvar_Register({nullptr, names.creationCvar, "0", kFlags,
                       "0 loads a native module. 1 and 2 ask for bytecode, which Zarn does not run.",
                       IntegerRange("0", "2")});
    }
    Cvar_Get(kGetValueCvar, B_FormatTemp("%i", kGetValueCall), kCvarReadOnly | kCvarProtected | kCvarNoCompletion);
    Cmd_AddCommand("vminfo", ListCommand);
}

void VM_AbandonCalls() {
    VM_AbandonForeignCalls();
    for (Module& module : modules) {
        // The jump skipped the ScopeExit in CallInto, so the depth would stay above 0 and a freed
        // module would never be unloaded.
        module.callDepth = 0;
        if (module.freeWhenIdle) Unload(module);
    }
}

void VM_Shutdown() {
    for (Module& module : modules) {
        // An idle module is unloaded and its slot blanked, but one with a call on the stack is
        // only marked.
        VM_Free(&module.instance);
        // A module that asked for the quit is still on the stack, and its call never returns.
        VM_RemoveImageCopy(module.image);
    }
}
