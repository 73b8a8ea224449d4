#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "abi/common/cvar.h"

// Console variables. Names ignore case.

/// Creates a cvar, or gives an existing one these flags and, if a user made it, this default. Applies a latched value.
CvarRecord* Cvar_Get(const char* name, const char* defaultText, CvarFlags flags);
/// Null when there is none.
CvarRecord* Cvar_Find(std::string_view name);

/// A cvar that code reads by name every frame, found once: it is looked up again only after a cvar has been added or
/// removed since, so that it can neither miss one made later nor hold a place that another took.
class CvarLookup {
public:
    constexpr CvarLookup(const char* name) : name_(name) {}

    /// Null while there is no such cvar.
    CvarRecord* Find();
    const char* Name() const { return name_; }
    /// A missing cvar reads as 0 or as empty.
    int IntOf();
    float FloatOf();
    const char* TextOf();
    /// Sets the text with force, as Cvar_Store does, unless the cvar holds it already; true when it set it.
    bool StoreIfChanged(const char* text);

private:
    const char* name_;
    CvarRecord* record_ = nullptr;
    uint32_t tableVersion_ = 0;  ///< The table's version when it was found; 0 before the first search.
};

/// Either bound may be null. The current value is checked at once.
void Cvar_SetRange(CvarRecord* cvar, const char* minimum, const char* maximum, CvarValidation validation);
void Cvar_Describe(CvarRecord* cvar, const char* text);
void Cvar_DescribeByName(const char* name, const char* text);

/// The arguments of Cvar_SetRange, for a table.
struct CvarRange {
    CvarValidation validation = kValidateNone;
    const char* minimum = nullptr;
    const char* maximum = nullptr;
};
constexpr CvarRange IntegerRange(const char* minimum, const char* maximum) {
    return {kValidateInteger, minimum, maximum};
}
constexpr CvarRange FloatRange(const char* minimum, const char* maximum) { return {kValidateFloat, minimum, maximum}; }
constexpr CvarRange kBooleanRange = IntegerRange("0", "1");

/// One row of a table of cvars.
struct CvarSpec {
    CvarRecord** record;  ///< Receives the cvar; may be null.
    const char* name;
    const char* defaultText;
    CvarFlags flags = 0;
    const char* description = nullptr;
    CvarRange range = {};
};
CvarRecord* Cvar_Register(const CvarSpec& spec);
void Cvar_RegisterAll(std::span<const CvarSpec> table);

/// A missing cvar reads as 0 or as empty.
int Cvar_IntOf(const char* name);
float Cvar_FloatOf(const char* name);
const char* Cvar_TextOf(const char* name);
void Cvar_TextOfToBuffer(const char* name, std::span<char> out);
/// Gives an empty text for a cvar that has one of the flags.
void Cvar_TextOfUnlessFlagged(const char* name, std::span<char> out, CvarFlags hidden);
/// What a setting will hold once its owner restarts: the value that waits for the restart, when one does, else the
/// current one. A settings page reads these, so that a choice that waits is what it shows and steps on from.
void Cvar_PendingTextUnlessFlagged(const char* name, std::span<char> out, CvarFlags hidden);
float Cvar_PendingFloatOf(const char* name);
/// The flags, with kCvarDiffersFromDefault when that is so; kCvarMissing when there is no such cvar.
CvarFlags Cvar_FlagsOf(const char* name);

/// Sets a cvar, creating it when missing. A null text means the default. Without `force` the cvar's protections and
/// its latch apply, and say so on the console.
CvarRecord* Cvar_Assign(const char* name, const char* text, bool force);
/// These set with force, at once.
void Cvar_Store(const char* name, const char* text);
void Cvar_StoreInt(const char* name, int value);
void Cvar_StoreFloat(const char* name, float value);
void Cvar_ForceDefault(const char* name);
/// Stores the text and counts it as a change even when it is the same.
void Cvar_MarkModified(const char* name, const char* text);
/// Back to the default, through the protections.
void Cvar_RestoreDefault(const char* name);

/// For our client modules. Refuses a private cvar, and a read-only one only if it is protected too; the other
/// protections and the latch apply.
void Cvar_StoreRestricted(const char* name, const char* text);
void Cvar_StoreFloatRestricted(const char* name, float value);
/// For the server game, legacy modules and remote servers: also refuses every protected cvar.
void Cvar_StoreRestrictedStrict(const char* name, const char* text);

/// Keeps a copy of the current text, and later puts it back and forgets it.
void Cvar_SaveValue(const char* name);
void Cvar_RestoreSavedValue(const char* name);

/// Removes a cvar that a user made. False for any other.
bool Cvar_Unset(const char* name);

/// Puts every cheat-protected cvar back to its default.
void Cvar_EnforceCheatDefaults();
/// Puts the cvars that a user may change back to their defaults, and removes those that users made.
void Cvar_Restart();

/// The info string of the cvars that have the flag, valid until the next call. `overflow` tells whether one was left
/// out for lack of room.
const char* Cvar_BuildInfo(CvarFlags flag, bool* overflow = nullptr);
/// The same with any size; false when one was left out.
bool Cvar_BuildInfoToBuffer(CvarFlags flag, std::span<char> out);

/// The flags of all cvars that changed since those bits were last cleared.
CvarFlags Cvar_ModifiedFlags();
void Cvar_ClearModifiedFlags(CvarFlags flags);
void Cvar_RaiseModifiedFlags(CvarFlags flags);

void Cvar_AssignGroup(CvarRecord* cvar, CvarGroup group);
/// Whether a member changed since the group was last cleared.
bool Cvar_GroupModified(CvarGroup group);
/// With `members`, also clears the modified flag of each.
void Cvar_ClearGroupModified(CvarGroup group, bool members);

/// Every cvar, sorted by name; valid until one is created or removed.
std::span<CvarRecord* const> Cvar_All();
/// Whether the value of a cvar of this name must stay out of logs and histories.
bool Cvar_IsSecret(std::string_view name);
/// What is shown in place of the value of such a cvar.
constexpr const char* kCvarSecretShown = "<private>";

void Cvar_Init();
/// Forgets every cvar; no pointer to one may be used afterwards.
void Cvar_Shutdown();
