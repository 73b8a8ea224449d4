/*
 * Gives the console its commands for showing, setting, resetting, stepping and listing cvars, and
 * writes the script that restores the archived ones. Values that a user types go through
 * Cvar_Assign without force, so protections and latches apply to each of them. Commands that step
 * from a value, and the archive, start from the pending text, so a choice that waits for a restart
 * counts as the current one. The archive consists of seta lines, which SetCommand runs when the
 * script is executed.
 */
#include "engine/common/cvar/cvar_commands.h"

#include <algorithm>

#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/cmd/script_text.h"
#include "engine/common/console/completion.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/cvar/table.h"
#include "engine/common/print.h"
#include "engine/common/util/wildcard.h"

namespace {

struct FlagLetter {
    CvarFlags flag;
    char letter;
};
// The order fixes the columns of cvarlist: a cvar that is only archived and latched prints five
// spaces, AL and two spaces.
constexpr FlagLetter kFlagLetters[] = {
    {kCvarServerInfo, 'S'}, {kCvarSystemInfo, 's'},     {kCvarUserInfo, 'U'},
    {kCvarReadOnly, 'R'},   {kCvarWriteProtected, 'W'}, {kCvarArchive, 'A'},
    {kCvarLatched, 'L'},    {kCvarCheat, 'C'},          {kCvarUserCreated, '?'},
};

// An empty text is returned as it is even for a secret cvar, so the output still tells whether a
// value is set.
const char* Shown(const CvarRecord& cvar, const char* text) {
    return *text && Cvar_IsSecret(cvar.name) ? kCvarSecretShown : text;
}

void PrintCvar(const CvarRecord& cvar) {
    Com_ConsolePrintf("\"%s\" is \"%s^7\"", cvar.name, Shown(cvar, cvar.text));
    if (!(cvar.flags & (kCvarReadOnly | kCvarUserCreated))) {
        Com_ConsolePrintf(", default \"%s^7\"", Shown(cvar, cvar.defaultText));
    }
    if (cvar.latchedText) Com_ConsolePrintf(", after a restart \"%s^7\"", Shown(cvar, cvar.latchedText));
    Com_ConsolePrintf("\n");
    if (cvar.description) Com_ConsolePrintf("%s\n", cvar.description);
}

/// The cvar that argument 1 names, when the command has enough arguments. Otherwise says what is wrong.
CvarRecord* CvarArgument(int leastCount, const char* usage) {
    if (!Cmd_HasArgs(leastCount, usage)) return nullptr;
    CvarRecord* cvar = Cvar_Find(Cmd_ArgText(1));
    if (!cvar) Com_ConsolePrintf("Cvar %s does not exist.\n", Cmd_ArgText(1));
    return cvar;
}

// The flags in Added go on after the assignment, and they stay on: nothing here takes them off
// again.
template <CvarFlags Added>
void SetCommand() {
    // Without a value the command only shows the cvar, and adds no flag to it.
    if (Cmd_CountArgs() < 3) {
        if (const CvarRecord* cvar = CvarArgument(2, "<variable> <value>")) PrintCvar(*cvar);
        return;
    }
    CvarRecord* cvar = Cvar_Assign(Cmd_ArgText(1), Cmd_JoinArgsFrom(2), false);
    if (!cvar) return;
    // A private cvar must not enter an info string, so setu and sets leave its flags alone. The
    // assignment above has been made by then.
    const bool publishesSecret = (Added & (kCvarUserInfo | kCvarServerInfo)) && (cvar->flags & kCvarPrivate);
    if (publishesSecret) return Com_ConsolePrintf("%s is private.\n", cvar->name);
    // This must come before the flags are merged, because only bits that the cvar lacked count as
    // a change. Afterwards the difference would be empty.
    Cvar_RaiseModifiedFlags(Added & ~cvar->flags);
    cvar->flags |= Added;
    // Module handles compare stamps, not records, so without this they would not see the new
    // flags.
    CvarTable_Restamp(AsCvar(*cvar));
}

void ResetCommand() {
    if (const CvarRecord* cvar = CvarArgument(2, "<variable>")) Cvar_RestoreDefault(cvar->name);
}

void UnsetCommand() {
    const CvarRecord* cvar = CvarArgument(2, "<variable>");
    // The name is read again only when the removal was refused, while the record still stands.
    if (cvar && !Cvar_Unset(cvar->name)) Com_ConsolePrintf("%s was not created by the user.\n", cvar->name);
}

/// Flips between 0 and 1, or steps through the given values.
void ToggleCommand() {
    constexpr int kFirstValue = 2;
    if (!Cmd_HasArgs(2, "<variable> [value ...]")) return;
    const char* name = Cmd_ArgText(1);
    const CvarRecord* cvar = Cvar_Find(name);
    // A missing cvar counts as empty, so a plain toggle gives it 1 and Cvar_Assign creates it.
    const char* current = cvar ? Cvar_PendingText(*cvar) : "";

    const char* next = B_TextToFloat(current) != 0 ? "0" : "1";
    // The first value is the fallback, both for a current text that is not in the list and for one
    // that matches the last value. With "toggle x 1 2 3", 2 leads to 3, and 3 or 7 leads to 1.
    if (Cmd_CountArgs() > kFirstValue) next = Cmd_ArgText(kFirstValue);
    // The last value is not compared, as nothing follows it. The first match wins, so a value
    // listed twice always continues from its first place.
    for (int i = kFirstValue; i + 1 < Cmd_CountArgs(); ++i) {
        if (!B_SameText(current, Cmd_ArgText(i))) continue;
        next = Cmd_ArgText(i + 1);
        break;
    }
    Cvar_Assign(name, next, false);
}

void AddCommand() {
    const CvarRecord* cvar = CvarArgument(3, "<variable> <amount>");
    if (!cvar) return;
    // Summed in double precision, so that ten steps of 0.1 arrive at 1.
    const double sum = BG_StrToFloat(Cvar_PendingText(*cvar)) + BG_StrToFloat(Cmd_ArgText(2));
    // The clamp keeps the sum inside the range of a float, which ends near 3.4e38, before it is
    // narrowed.
    Cvar_Assign(cvar->name, Cvar_FloatText(static_cast<float>(std::clamp(sum, -1e30, 1e30))), false);
}

void ListCommand() {
    const char* pattern = Cmd_CountArgs() > 1 ? Cmd_ArgText(1) : "*";
    int listed = 0;
    for (const CvarRecord* cvar : Cvar_All()) {
        if (!Com_WildcardMatch(pattern, cvar->name)) continue;
        std::string letters;
        for (const auto [flag, letter] : kFlagLetters) letters += cvar->flags & flag ? letter : ' ';
        Com_ConsolePrintf("%s %s \"%s^7\"\n", letters.c_str(), cvar->name, Shown(*cvar, cvar->text));
        ++listed;
    }
    Com_ConsolePrintf("%i of %zu cvars\n", listed, Cvar_All().size());
}

// kCvarNotArchived overrules the rest. A user setting is kept once it differs from its default,
// while a cvar with kCvarArchive is kept even at its default, unless kCvarSkipDefault is set too.
bool IsArchived(const CvarRecord& cvar) {
    if (cvar.flags & kCvarNotArchived) return false;
    const bool changed = !B_SameText(Cvar_PendingText(cvar), cvar.defaultText);
    if (changed && (cvar.flags & kCvarUserSetting)) return true;
    return (cvar.flags & kCvarArchive) && (changed || !(cvar.flags & kCvarSkipDefault));
}

constexpr CommandSpec kCommands[] = {
    {"set", SetCommand<0>, EditLine_CompleteCvarArgument},
    {"seta", SetCommand<kCvarArchive>, EditLine_CompleteCvarArgument},
    {"sets", SetCommand<kCvarServerInfo>, EditLine_CompleteCvarArgument},
    {"setu", SetCommand<kCvarUserInfo>, EditLine_CompleteCvarArgument},
    {"reset", ResetCommand, EditLine_CompleteCvarArgument},
    {"unset", UnsetCommand, EditLine_CompleteCvarArgument},
    {"toggle", ToggleCommand, EditLine_CompleteCvarArgument},
    {"cvarAdd", AddCommand, EditLine_CompleteCvarArgument},
    {"cvarlist", ListCommand},
    {"cvar_restart", Cvar_Restart},
};

}  // namespace

void Cvar_AddCommands() { Cmd_AddCommands(kCommands); }

bool Cvar_RunAsCommand() {
    const CvarRecord* cvar = Cvar_Find(Cmd_ArgText(0));
    if (!cvar) return false;
    if (Cmd_CountArgs() == 1) {
        PrintCvar(*cvar);
    } else {
        // Everything after the name becomes one text, so a value with spaces needs no quotes.
        Cvar_Assign(cvar->name, Cmd_JoinArgsFrom(1), false);
    }
    return true;
}

// Running a seta line also sets kCvarArchive, so a user setting that was written without that flag
// has it after the script has run.
std::string Cvar_ArchiveAsScript() {
    std::string script;
    for (const CvarRecord* cvar : Cvar_All()) {
        if (IsArchived(*cvar)) Cmd_AppendScriptLine(script, "seta", cvar->name, Cvar_PendingText(*cvar));
    }
    return script;
}
