#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/common/version.h"

// How the engine meets a game module, whatever its kind. A native module exports
//   ZARN_EXPORT void dllEntry(const XExportTable** exports, const XImportTable* imports, int* api);
//   ZARN_EXPORT const ModuleInfoRecord* Zarn_GetModuleInfo();
// A legacy module exports vmMain, and its dllEntry takes the engine's system-call entry.

constexpr char kModuleEntryName[] = "dllEntry";
constexpr char kModuleInfoEntryName[] = "Zarn_GetModuleInfo";
constexpr char kLegacyModuleMainName[] = "vmMain";

constexpr char kModuleFamily[] = "Zarn-game";
constexpr char kServerGameKindName[] = "bagame";
constexpr char kClientGameKindName[] = "cgame";
constexpr char kUiKindName[] = "ui";
constexpr uint32_t kModuleInfoVersion = 1;

// Capability bits of a module.
constexpr uint32_t kModuleRetailParity = 0x1;      ///< Speaks to retail peers as the retail module does.
constexpr uint32_t kModuleClientExtensions = 0x2;  ///< Takes part in the client-extension handshake.
constexpr uint32_t kModuleLargeBotRecords = 0x4;   ///< Fills the enlarged bot entity records.

/// What a module says about itself.
struct ModuleInfoRecord {
    uint32_t size;
    uint32_t recordVersion;
    const char* family;
    const char* kind;
    const char* version;
    const char* buildDate;
    uint32_t capabilities;
    uint32_t nativeApi;
};
static_assert(sizeof(void*) != 4 || sizeof(ModuleInfoRecord) == 32);

/// The record of one of our modules. `buildDate` is the module's own `__DATE__ " " __TIME__`.
constexpr ModuleInfoRecord MakeModuleInfo(const char* kind, const char* buildDate, uint32_t capabilities, int api) {
    return {sizeof(ModuleInfoRecord),  kModuleInfoVersion, kModuleFamily, kind, kZarnVersion, buildDate, capabilities,
            static_cast<uint32_t>(api)};
}

/// The entry that a legacy module calls with a system-call number and its arguments.
using LegacySystemCall = intptr_t (*)(intptr_t number, ...);

/// The system call that looks an engine extension up by name, and the cvar that announces it.
constexpr int kGetValueCall = 700;
constexpr char kGetValueCvar[] = "//trap_GetValue";
