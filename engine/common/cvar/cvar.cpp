/*
 * Holds the rules by which cvars are registered, set, latched and reported as changed; the records
 * themselves live in the cvar table. Cvar_Get registers a name, while Set changes one on behalf of
 * an authority and creates it if it is unknown. When code later registers such an early cvar,
 * Reregister decides whether its value survives. New values are validated, stored, parsed into
 * numbers and counted as a change, and then published to the client. Change flags add up until
 * their readers clear them.
 */
#include "engine/common/cvar/cvar.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/math/scalar.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/table.h"
#include "engine/common/error.h"
#include "engine/common/hooks.h"
#include "engine/common/print.h"

namespace {

/// These say who made a cvar, and go once the engine registers it.
constexpr CvarFlags kOriginFlags = kCvarUserCreated | kCvarModuleCreated | kCvarServerCreated;
constexpr CvarFlags kReplicatedFlags = kCvarUserCreated | kCvarProtected;

enum class Authority {
    kUser,    ///< Every protection applies.
    kModule,  ///< May set a read-only cvar.
    kEngine,  ///< Nothing stands in the way, not even a latch.
};

// The flags of all cvars changed since the last clearing. A reader tests and clears only the bits
// it cares about, so that others still see theirs.
CvarFlags modifiedFlags;
bool groupModified[kCvarGroupCount];
// Null before Cvar_Init and after Cvar_Shutdown, and cheats count as allowed then.
const CvarRecord* cheats;

bool IsValidName(std::string_view name) {
    // The excluded characters would split or end a word in a script or an info string. Where char
    // is signed, bytes above 127 are negative and fail the first test too.
    const auto allowed = [](char c) { return c > ' ' && c != '\\' && c != '"' && c != ';'; };
    return !name.empty() && std::all_of(name.begin(), name.end(), allowed);
}

bool CheatsAllowed() { return !cheats || cheats->integer != 0; }

void Publish(const Cvar& cvar) {
    if (cvar.flags & kCvarPrivate) return;
    // Sends the pending text, so the client hears of a latched value before it takes effect.
    Com_Client().PublishCvarChange(cvar.name, Cvar_PendingText(cvar), (cvar.flags & kReplicatedFlags) != 0);
}

void CountChange(Cvar& cvar) {
    cvar.modified = true;
    ++cvar.modificationCount;
    modifiedFlags |= cvar.flags;
    // Cvar_AssignGroup has checked the range of the index.
    groupModified[cvar.group] = true;
    CvarTable_Restamp(cvar);
}

void SetText(Cvar& cvar, const char* text) {
    Cvar_KeepText(cvar.text, cvar.textStore, text);
    // The numbers come from the stored text, so they are parsed after it is replaced and before
    // the change is counted.
    Cvar_ParseNumbers(cvar);
    CountChange(cvar);
}

/// Sets the value at once, and drops a latched one.
void Apply(Cvar& cvar, const char* text) {
    // Made before anything is touched, because the text may be the cvar's own latched text, which
    // is dropped below.
    const std::string valid = Cvar_Validated(cvar, text);
    const bool hadLatched = cvar.latchedText != nullptr;
    const bool changes = valid != cvar.text;
    cvar.latchedText = nullptr;
    if (changes) SetText(cvar, valid.c_str());
    // Dropping a latched value changes what is pending even if the current value stays, so the
    // saved settings must be written again.
    if (hadLatched) modifiedFlags |= cvar.flags & (kCvarArchive | kCvarUserSetting);
    if (changes || hadLatched) Publish(cvar);
}

// With "1" in force and "2" latched, setting "1" drops the latched value, setting "2" does
// nothing, and setting "3" latches that instead. The text and numbers in force stay until Apply
// runs.
void Latch(Cvar& cvar, const char* text) {
    const std::string valid = Cvar_Validated(cvar, text);
    if (valid == cvar.text) return Apply(cvar, cvar.text);
    if (cvar.latchedText && valid == cvar.latchedText) return;
    Com_ConsolePrintf("%s will be changed upon restarting.\n", cvar.name);
    Cvar_KeepText(cvar.latchedText, cvar.latchedStore, valid.c_str());
    // Counted although the value in force is the same, so that an archived cvar gets saved with
    // its flags raised.
    CountChange(cvar);
    Publish(cvar);
}

/// The end of the sentence that says why the cvar may not be set, or null.
const char* Refusal(const Cvar& cvar, Authority authority) {
    if (authority == Authority::kEngine) return nullptr;
    if ((cvar.flags & kCvarReadOnly) && authority == Authority::kUser) return "is read only";
    // Unlike read-only, this stops modules as well.
    if (cvar.flags & kCvarWriteProtected) return "is write protected";
    if ((cvar.flags & kCvarCheat) && !CheatsAllowed()) return "is cheat protected";
    if ((cvar.flags & kCvarDeveloper) && !Com_IsDeveloper()) return "can be set only in developer mode";
    return nullptr;
}

Cvar* Create(const char* name, const char* text, CvarFlags flags) {
    Cvar* cvar = CvarTable_Add(name);
    if (!cvar) return nullptr;
    // The flags must be in place before SetText, which adds them to the modified flags.
    cvar->flags = flags;
    Cvar_KeepText(cvar->defaultText, cvar->defaultStore, text);
    SetText(*cvar, text);
    return cvar;
}

Cvar* CreateUnregistered(const char* name, const char* text, Authority authority) {
    if (!IsValidName(name)) {
        Com_ConsolePrintf("Invalid cvar name \"%s\".\n", name);
        return nullptr;
    }
    // The mark lets Cvar_Unset remove the cvar and lets a later registration judge its value.
    // Other authorities create it without flags.
    Cvar* cvar = Create(name, text, authority == Authority::kUser ? kCvarUserCreated : 0);
    if (!cvar) Com_ConsolePrintf("^3WARNING: too many cvars to create %s.\n", name);
    if (cvar && authority == Authority::kUser) Publish(*cvar);
    return cvar;
}

// A null text means the default value, and creates nothing if the name is unknown. The cvar is
// returned even when the change was refused, so the result does not tell success.
Cvar* Set(const char* name, const char* text, Authority authority) {
    if (!name) return nullptr;
    Cvar* cvar = CvarTable_Find(name);
    if (!cvar) return text ? CreateUnregistered(name, text, authority) : nullptr;

    if (!text) text = cvar->defaultText;
    // Setting the value in force is no change and passes without a refusal, even for a protected
    // cvar. With a latched value it must go on, since that one is to be dropped.
    if (!cvar->latchedText && B_SameText(text, cvar->text)) return cvar;
    if (const char* refusal = Refusal(*cvar, authority)) {
        Com_ConsolePrintf("%s %s.\n", cvar->name, refusal);
    } else if ((cvar->flags & kCvarLatched) && authority != Authority::kEngine) {
        Latch(*cvar, text);
    } else {
        Apply(*cvar, text);
    }
    return cvar;
}

void SetRestricted(const char* name, const char* text, bool refuseAllProtected) {
    const CvarFlags flags = Cvar_FlagsOf(name);
    // The strict form refuses every protected cvar, the other only those that are read-only too.
    // Private ones are refused by both.
    const bool guarded = (flags & kCvarProtected) && (refuseAllProtected || (flags & kCvarReadOnly));
    if (!guarded && !(flags & kCvarPrivate)) {
        Set(name, text, Authority::kModule);
    } else if (text && !Cvar_IsSecret(name)) {
        // The attempted value is printed only if the name is no secret.
        Com_ConsolePrintf("^3Restricted source tried to set \"%s\" to \"%s\"\n", name, text);
    } else {
        Com_ConsolePrintf("^3Restricted source tried to modify \"%s\"\n", name);
    }
}

/// A value that was set before its cvar was registered must not outlive the protections that come with that.
bool LosesEarlyValue(CvarFlags oldFlags, CvarFlags newFlags) {
    if (oldFlags & kCvarServerCreated)
        return newFlags & (kCvarReadOnly | kCvarWriteProtected | kCvarProtected | kCvarPrivate);
    if (!(oldFlags & kCvarUserCreated)) return false;
    // If a user sets "5" early and the cvar is then registered as a cheat with default "0" while
    // cheats are off, it falls back to "0".
    return (newFlags & kCvarReadOnly) || ((newFlags & kCvarCheat) && !CheatsAllowed());
}

void Reregister(Cvar& cvar, const char* defaultText, CvarFlags flags) {
    const bool byServer = flags & kCvarServerCreated;
    const bool byEngine = !(flags & kOriginFlags);
    // The engine may also claim a cvar that a module registered first. Otherwise a registered cvar
    // keeps its default and its origin.
    const bool takesOver = !cvar.registered || (byEngine && (cvar.flags & kCvarModuleCreated));
    if (takesOver && !byServer) {
        // Must be asked before the old origin flags are replaced below.
        const bool loses = LosesEarlyValue(cvar.flags, flags);
        Cvar_KeepText(cvar.defaultText, cvar.defaultStore, defaultText);
        // That protection came with the server's cvar; the flags of the registration decide anew.
        if (cvar.flags & kCvarServerCreated) cvar.flags &= ~kCvarReadOnly;
        cvar.flags = (cvar.flags & ~kOriginFlags) | (flags & kOriginFlags);
        cvar.registered = true;
        if (loses) Apply(cvar, defaultText);
    }
    // Registering again only adds flags and never takes one away. Origin flags are left out
    // because the takeover above handles them.
    const CvarFlags added = flags & ~kOriginFlags & ~cvar.flags;
    cvar.flags |= added;
    // A cvar that has just become archived, for instance, must count as changed to reach the saved
    // settings.
    modifiedFlags |= added;
    CvarTable_Restamp(cvar);
    // Registration is the moment at which a latched value takes effect: with "1" in force and "2"
    // latched, the caller gets "2".
    if (cvar.latchedText) Apply(cvar, cvar.latchedText);
}

}  // namespace

CvarRecord* Cvar_Get(const char* name, const char* defaultText, CvarFlags flags) {
    if (!name || !defaultText) Com_RaiseError(kErrorFatal, "Cvar_Get: NULL parameter");
    if (Cvar* cvar = CvarTable_Find(name)) {
        // An existing cvar normally keeps its value; the default text matters only when the
        // registration takes over.
        Reregister(*cvar, defaultText, flags);
        return cvar;
    }
    if (!IsValidName(name)) Com_RaiseError(kErrorDrop, "Cvar_Get: invalid cvar name \"%s\"", name);
    Cvar* cvar = Create(name, defaultText, flags);
    if (!cvar) Com_RaiseError(kErrorDrop, "Cvar_Get: too many cvars to create %s", name);
    // One that a user or a server made stays unregistered, so that a later registration can take
    // it over.
    cvar->registered = !(flags & (kCvarUserCreated | kCvarServerCreated));
    return cvar;
}

CvarRecord* Cvar_Find(std::string_view name) { return CvarTable_Find(name); }

CvarRecord* CvarLookup::Find() {
    const uint32_t current = CvarTable_Version();
    // The name is looked up again only after the table's version has moved. A missing cvar is
    // remembered as null in the same way.
    if (tableVersion_ != current) {
        record_ = Cvar_Find(name_);
        tableVersion_ = current;
    }
    return record_;
}

int CvarLookup::IntOf() {
    const CvarRecord* cvar = Find();
    return cvar ? cvar->integer : 0;
}

float CvarLookup::FloatOf() {
    const CvarRecord* cvar = Find();
    return cvar ? cvar->value : 0;
}

const char* CvarLookup::TextOf() {
    const CvarRecord* cvar = Find();
    return cvar ? cvar->text : "";
}

bool CvarLookup::StoreIfChanged(const char* text) {
    // A missing cvar reads as empty text, so storing an empty text does not create it.
    if (std::strcmp(TextOf(), text) == 0) return false;
    Cvar_Store(name_, text);
    return true;
}

void Cvar_SetRange(CvarRecord* record, const char* minimum, const char* maximum, CvarValidation validation) {
    if (!record) return;
    if (validation < kValidateNone || validation > kValidatePath) {
        return Com_ConsolePrintf("^3Invalid validation type %i for %s\n", validation, record->name);
    }
    Cvar& cvar = AsCvar(*record);
    // Set before the numbers are parsed, because the parsing depends on it.
    cvar.validation = validation;
    Cvar_KeepText(cvar.minimum, cvar.minimumStore, minimum);
    Cvar_KeepText(cvar.maximum, cvar.maximumStore, maximum);
    const int32_t oldInteger = cvar.integer;
    // A range reads the integer from the whole number ("1e1" is 10, not 1): the copies of modules must hear of it.
    Cvar_ParseNumbers(cvar);
    const bool reread = cvar.integer != oldInteger;
    const std::string valid = Cvar_Validated(cvar, cvar.text);
    if (valid != cvar.text) {
        // Apply counts the change itself, so the other branch is needed only when the text stays
        // and just the integer differs.
        Apply(cvar, valid.c_str());
    } else if (reread) {
        CountChange(cvar);
    }
}

void Cvar_Describe(CvarRecord* cvar, const char* text) {
    // An empty text keeps the earlier description.
    if (cvar && text && *text) Cvar_KeepText(cvar->description, AsCvar(*cvar).descriptionStore, text);
}

void Cvar_DescribeByName(const char* name, const char* text) { Cvar_Describe(Cvar_Find(B_TextOrEmpty(name)), text); }

CvarRecord* Cvar_Register(const CvarSpec& spec) {
    CvarRecord* cvar = Cvar_Get(spec.name, spec.defaultText, spec.flags);
    if (spec.record) *spec.record = cvar;
    const auto [validation, minimum, maximum] = spec.range;
    // Comes after the registration, because a range also corrects a value that was set early. A
    // spec without one leaves an earlier range in force.
    if (validation != kValidateNone) Cvar_SetRange(cvar, minimum, maximum, validation);
    Cvar_Describe(cvar, spec.description);
    return cvar;
}

void Cvar_RegisterAll(std::span<const CvarSpec> table) {
    for (const CvarSpec& spec : table) Cvar_Register(spec);
}

int Cvar_IntOf(const char* name) {
    const CvarRecord* cvar = Cvar_Find(B_TextOrEmpty(name));
    return cvar ? cvar->integer : 0;
}

float Cvar_FloatOf(const char* name) {
    const CvarRecord* cvar = Cvar_Find(B_TextOrEmpty(name));
    return cvar ? cvar->value : 0;
}

const char* Cvar_TextOf(const char* name) {
    const CvarRecord* cvar = Cvar_Find(B_TextOrEmpty(name));
    return cvar ? cvar->text : "";
}

void Cvar_TextOfToBuffer(const char* name, std::span<char> out) { Cvar_TextOfUnlessFlagged(name, out, 0); }

void Cvar_TextOfUnlessFlagged(const char* name, std::span<char> out, CvarFlags hidden) {
    const CvarRecord* cvar = Cvar_Find(B_TextOrEmpty(name));
    // A hidden cvar looks the same as a missing one: the buffer gets an empty text.
    if (!out.empty()) B_strncpyz(out, cvar && !(cvar->flags & hidden) ? cvar->text : "");
}

void Cvar_PendingTextUnlessFlagged(const char* name, std::span<char> out, CvarFlags hidden) {
    const CvarRecord* cvar = Cvar_Find(B_TextOrEmpty(name));
    if (!out.empty()) B_strncpyz(out, cvar && !(cvar->flags & hidden) ? Cvar_PendingText(*cvar) : "");
}

float Cvar_PendingFloatOf(const char* name) {
    const CvarRecord* cvar = Cvar_Find(B_TextOrEmpty(name));
    if (!cvar) return 0;
    // With 1 in force and 2 latched, the result is 2.
    return cvar->latchedText ? Cvar_ValueOfText(cvar->latchedText) : cvar->value;
}

CvarFlags Cvar_FlagsOf(const char* name) {
    const CvarRecord* cvar = Cvar_Find(B_TextOrEmpty(name));
    if (!cvar) return kCvarMissing;
    // The last flag is worked out here from the two texts and is not stored in the cvar.
    return cvar->flags | (B_SameText(cvar->text, cvar->defaultText) ? 0 : kCvarDiffersFromDefault);
}

CvarRecord* Cvar_Assign(const char* name, const char* text, bool force) {
    return Set(name, text, force ? Authority::kEngine : Authority::kUser);
}

void Cvar_Store(const char* name, const char* text) { Set(name, text, Authority::kEngine); }

void Cvar_StoreInt(const char* name, int value) {
    char text[16];
    B_Format(text, "%i", value);
    Cvar_Store(name, text);
}

void Cvar_StoreFloat(const char* name, float value) { Cvar_Store(name, Cvar_FloatText(value)); }

// Passes every protection and drops a latched value. Cvar_RestoreDefault acts as the user instead,
// so it can be refused or only latch the default.
void Cvar_ForceDefault(const char* name) { Cvar_Store(name, nullptr); }

void Cvar_MarkModified(const char* name, const char* text) {
    // Counts a change even if the text was the same already, so that those who watch the cvar
    // react again.
    if (Cvar* cvar = Set(name, text, Authority::kEngine)) CountChange(*cvar);
}

void Cvar_RestoreDefault(const char* name) { Set(name, nullptr, Authority::kUser); }

void Cvar_StoreRestricted(const char* name, const char* text) { SetRestricted(name, text, false); }

void Cvar_StoreFloatRestricted(const char* name, float value) { SetRestricted(name, Cvar_FloatText(value), false); }

void Cvar_StoreRestrictedStrict(const char* name, const char* text) { SetRestricted(name, text, true); }

bool Cvar_Unset(const char* name) {
    Cvar* cvar = CvarTable_Find(name);
    // The engine's registration removes this mark, so a registered engine cvar cannot be unset.
    if (!cvar || !(cvar->flags & kCvarUserCreated)) return false;
    // Taken before the removal, after which the record must not be read.
    modifiedFlags |= cvar->flags;
    CvarTable_Remove(*cvar);
    return true;
}

void Cvar_SaveValue(const char* name) {
    if (Cvar* cvar = CvarTable_Find(name)) cvar->savedText = cvar->text;
}

void Cvar_RestoreSavedValue(const char* name) {
    Cvar* cvar = CvarTable_Find(name);
    if (!cvar || !cvar->savedText) return;
    Apply(*cvar, cvar->savedText->c_str());
    // The saved value serves once; a second call does nothing until another is saved.
    cvar->savedText.reset();
}

void Cvar_EnforceCheatDefaults() {
    const std::vector<CvarRecord*> all(Cvar_All().begin(), Cvar_All().end());
    for (CvarRecord* cvar : all) {
        // Apply asks no authority, so read-only and latched cvars are reset at once. Whether
        // cheats are on is not tested here; the caller decides when to run this.
        if (cvar->flags & kCvarCheat) Apply(AsCvar(*cvar), cvar->defaultText);
    }
}

void Cvar_Restart() {
    constexpr CvarFlags kKept = kCvarReadOnly | kCvarWriteProtected | kCvarKeptOnRestart;
    // Walks a copy, because Cvar_Unset takes cvars out of the table.
    const std::vector<CvarRecord*> all(Cvar_All().begin(), Cvar_All().end());
    for (CvarRecord* record : all) {
        Cvar& cvar = AsCvar(*record);
        // The order matters: once Cvar_Unset succeeds the record is gone, and the later tests must
        // not read it. Asking for a refusal here avoids a console message for each protected cvar.
        if (Cvar_Unset(cvar.name) || (cvar.flags & kKept) || Refusal(cvar, Authority::kUser)) continue;
        Cvar_RestoreDefault(cvar.name);
    }
}

// The buffer must hold at least one byte, as the terminator is written without a check.
bool Cvar_BuildInfoToBuffer(CvarFlags flag, std::span<char> out) {
    bool complete = true;
    out[0] = '\0';
    for (const CvarRecord* cvar : Cvar_All()) {
        // A player's password travels in the user info; no secret is ever told to clients or browsers.
        if (!(cvar->flags & flag) || ((cvar->flags & kCvarPrivate) && flag != kCvarUserInfo)) continue;
        // A value with characters that an info string cannot carry is left out silently. Only a
        // valid value that could not be added makes the result incomplete.
        if (!Info_SetValueForKey(out, cvar->name, cvar->text) && Info_IsValidToken(cvar->text)) complete = false;
    }
    return complete;
}

const char* Cvar_BuildInfo(CvarFlags flag, bool* overflow) {
    // Shared by all calls, so the text holds only until the next one.
    static char info[kMaxInfoString];
    const bool complete = Cvar_BuildInfoToBuffer(flag, info);
    if (overflow) *overflow = !complete;
    return info;
}

CvarFlags Cvar_ModifiedFlags() { return modifiedFlags; }

void Cvar_ClearModifiedFlags(CvarFlags flags) { modifiedFlags &= ~flags; }

void Cvar_RaiseModifiedFlags(CvarFlags flags) { modifiedFlags |= flags; }

void Cvar_AssignGroup(CvarRecord* cvar, CvarGroup group) {
    if (!B_InRange(group, kCvarGroupCount)) Com_RaiseError(kErrorDrop, "Bad group index %i for %s", group, cvar->name);
    cvar->group = group;
}

bool Cvar_GroupModified(CvarGroup group) { return B_InRange(group, kCvarGroupCount) && groupModified[group]; }

// The group's mark and those of its cvars are separate. Without `members`, each cvar still shows
// its own change.
void Cvar_ClearGroupModified(CvarGroup group, bool members) {
    if (!B_InRange(group, kCvarGroupCount)) return;
    groupModified[group] = false;
    if (!members) return;
    for (CvarRecord* cvar : Cvar_All()) {
        if (cvar->group == group) cvar->modified = false;
    }
}

bool Cvar_IsSecret(std::string_view name) {
    // The name alone is enough, so a password is covered even before its cvar exists.
    if (B_FindNoCase(name, "password") != std::string_view::npos) return true;
    const CvarRecord* cvar = Cvar_Find(name);
    return cvar && (cvar->flags & kCvarPrivate);
}

void Cvar_Init() {
    cheats = Cvar_Register({nullptr, "sv_cheats", "1", kCvarReadOnly | kCvarSystemInfo,
                            "Whether cheat commands and cheat-protected cvars may be used."});
}

void Cvar_Shutdown() {
    CvarTable_Clear();
    // This pointer and those in comCvars lead into the table that was just cleared, so they must
    // go with it.
    cheats = nullptr;
    comCvars = {};
    modifiedFlags = 0;
    std::fill(std::begin(groupModified), std::end(groupModified), false);
}
