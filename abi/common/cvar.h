#pragma once

#include <cstddef>
#include <cstdint>

/// A set of the kCvar bits below.
using CvarFlags = uint32_t;

constexpr CvarFlags kCvarArchive = 0x1;                  ///< Written to the configuration file.
constexpr CvarFlags kCvarUserInfo = 0x2;                 ///< Sent to the server.
constexpr CvarFlags kCvarServerInfo = 0x4;               ///< Sent to clients and server browsers.
constexpr CvarFlags kCvarSystemInfo = 0x8;               ///< Imposed on clients.
constexpr CvarFlags kCvarWriteProtected = 0x10;          ///< Set on the command line only.
constexpr CvarFlags kCvarLatched = 0x20;                 ///< A new value waits until the owner registers it again.
constexpr CvarFlags kCvarReadOnly = 0x40;                ///< Set by code only.
constexpr CvarFlags kCvarUserCreated = 0x80;             ///< Made by a "set"; no code has registered it.
constexpr CvarFlags kCvarNotArchived = 0x100;            ///< Never written to the configuration file.
constexpr CvarFlags kCvarCheat = 0x200;                  ///< Changes only while cheats are on.
constexpr CvarFlags kCvarKeptOnRestart = 0x400;          ///< "cvar_restart" leaves it alone.
constexpr CvarFlags kCvarProtected = 0x800;              ///< Modules and servers may not set it.
constexpr CvarFlags kCvarModuleCreated = 0x1000;         ///< Only a module has registered it.
constexpr CvarFlags kCvarMovementSetting = 0x4000;       ///< Published in the movement configstring.
constexpr CvarFlags kCvarWeaponSetting = 0x8000;         ///< Published in the weapon-reload configstring.
constexpr CvarFlags kCvarPlayerAppearance = 0x10000;     ///< Published in the appearance configstring.
constexpr CvarFlags kCvarTieredArmor = 0x20000;          ///< Published in the armour configstring.
constexpr CvarFlags kCvarCustomSetting = 0x40000;        ///< A change marks the match as customised.
constexpr CvarFlags kCvarUserSetting = 0x80000;          ///< Saved whenever it differs from its default.
constexpr CvarFlags kCvarGameRule = 0x100000;            ///< A rule of the match; the engine only carries the bit.
constexpr CvarFlags kCvarServerCreated = 0x200000;       ///< Made by a server's system info.
constexpr CvarFlags kCvarSkipDefault = 0x400000;         ///< Archived only when it differs from its default.
constexpr CvarFlags kCvarPrivate = 0x800000;             ///< A secret: hidden from modules, listings and logs.
constexpr CvarFlags kCvarDeveloper = 0x1000000;          ///< Changes only while "developer" is set.
constexpr CvarFlags kCvarNoCompletion = 0x2000000;       ///< Not offered by completion.
constexpr CvarFlags kCvarDiffersFromDefault = 1u << 30;  ///< Only in the answer of Cvar_FlagsOf.
constexpr CvarFlags kCvarMissing = 1u << 31;             ///< Only in the answer of Cvar_FlagsOf.

constexpr CvarFlags kCvarArchiveIfChanged = kCvarArchive | kCvarSkipDefault;

/// How a new value is checked.
enum CvarValidation : int { kValidateNone = 0, kValidateFloat = 1, kValidateInteger = 2, kValidatePath = 3 };

/// Cvars whose changes are watched together.
enum CvarGroup : int { kCvarGroupNone = 0, kCvarGroupRenderer = 1, kCvarGroupServer = 2, kCvarGroupCount };

/// A console variable. The engine owns the records, and a pointer to a registered one stays valid for good.
struct CvarRecord {
    const char* name;
    const char* text;
    const char* defaultText;
    const char* latchedText;  ///< The value that waits for the next registration, or null.
    CvarFlags flags;
    bool modified;          ///< Set by every change; cleared by whoever acts on it.
    int modificationCount;  ///< Raised by every change.
    float value;
    int integer;
    CvarValidation validation;
    const char* minimum;      ///< Null without a bound.
    const char* maximum;      ///< Null without a bound.
    const char* description;  ///< May be null.
    CvarGroup group;
};

/// The size of the text in a module's copy of a cvar.
constexpr size_t kMaxCvarText = 256;

/// A native module's copy of a cvar, refreshed on request.
struct ModuleCvarHandle {
    int32_t handle;
    int32_t modificationCount;
    float value;
    int32_t integer;
    CvarFlags flags;
    char text[kMaxCvarText];
};
static_assert(sizeof(ModuleCvarHandle) == 276);
/// The words of a handle that the engine reads when it refreshes a cvar that has not changed.
constexpr size_t kCvarHandleRefreshedBytes = offsetof(ModuleCvarHandle, flags) + sizeof(ModuleCvarHandle::flags);

/// The same for a legacy module, which gets no flags.
struct ClassicCvarHandle {
    int32_t handle;
    int32_t modificationCount;
    float value;
    int32_t integer;
    char text[kMaxCvarText];
};
static_assert(sizeof(ClassicCvarHandle) == 272);
