#include "engine/common/cvar/module_cvars.h"

#include <cstring>
#include <type_traits>

#include "base/text/text.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/cvar/table.h"
#include "engine/common/print.h"

namespace {

/// Bits that only the engine gives out.
constexpr CvarFlags kEngineOnlyFlags =
    kCvarUserCreated | kCvarServerCreated | kCvarPrivate | kCvarDiffersFromDefault | kCvarMissing;

template <typename Handle>
void CopyOut(const Cvar& cvar, Handle& handle) {
    handle.modificationCount = cvar.modificationCount;
    handle.value = cvar.value;
    handle.integer = cvar.integer;
    B_strncpyz(handle.text, cvar.text);
}

/// A module's copy holds only the start of a longer text; whoever reads it there should know.
void WarnOfCutText(const Cvar& cvar) {
    const size_t length = std::strlen(cvar.text);
    if (length < kMaxCvarText) return;
    // The text of a password is not for the log: its name says which it is.
    const char* shown = Cvar_IsSecret(cvar.name) ? cvar.name : cvar.text;
    Com_ConsolePrintf("^3Cvar_Update: src %s length %d exceeds MAX_CVAR_VALUE_STRING - truncate\n", shown,
                      static_cast<int>(length));
}

/// Reads the cvar's record only once it has changed: its stamp tells.
template <typename Handle>
void Update(Handle* handle, CvarFlags hidden) {
    const CvarStamp* stamp = handle ? CvarTable_StampOf(handle->handle) : nullptr;
    if (!stamp || (stamp->flags & hidden)) return;
    // Written only when it differs, so that the module's copies stay clean in its caches.
    if constexpr (std::is_same_v<Handle, ModuleCvarHandle>) {
        if (handle->flags != stamp->flags) handle->flags = stamp->flags;
    }
    if (handle->modificationCount == stamp->modificationCount) return;
    const Cvar& cvar = *CvarTable_FromHandle(handle->handle);
    WarnOfCutText(cvar);
    CopyOut(cvar, *handle);
}

template <typename Handle>
void Register(Handle* handle, const char* name, const char* defaultText, CvarFlags flags, CvarFlags hidden) {
    if (!name || !defaultText) return;
    if (const CvarFlags invalid = flags & kEngineOnlyFlags) {
        Com_DeveloperPrintf("^3WARNING: VM tried to set invalid flags 0x%02x on cvar '%s'\n", invalid, name);
        flags &= ~invalid;
    }
    const CvarFlags existing = Cvar_FlagsOf(name);
    if (existing & hidden) return Com_DeveloperPrintf("^3WARNING: VM tried to register private cvar '%s'\n", name);

    // A module may read what the engine protects, but not publish it or apply its latched value.
    const bool guarded = (existing & kCvarProtected) && !(existing & kCvarModuleCreated);
    CvarRecord* record = guarded ? Cvar_Find(name) : Cvar_Get(name, defaultText, flags | kCvarModuleCreated);
    if (!handle) return;
    handle->handle = CvarTable_HandleOf(AsCvar(*record));
    CopyOut(AsCvar(*record), *handle);
    Update(handle, hidden);
}

}  // namespace

void Cvar_RegisterModuleVar(ModuleCvarHandle* handle, const char* name, const char* defaultText, CvarFlags flags,
                            CvarFlags hidden) {
    Register(handle, name, defaultText, flags, hidden);
}

void Cvar_RegisterClassicVar(ClassicCvarHandle* handle, const char* name, const char* defaultText, CvarFlags flags,
                             CvarFlags hidden) {
    Register(handle, name, defaultText, flags, hidden);
}

void Cvar_Update(ModuleCvarHandle* handle, CvarFlags hidden) { Update(handle, hidden); }

void Cvar_UpdateClassic(ClassicCvarHandle* handle, CvarFlags hidden) { Update(handle, hidden); }
