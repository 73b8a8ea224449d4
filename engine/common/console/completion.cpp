/*
 * Works out what may stand at the end of a typed line, and either extends the line or shows the
 * offers to a visitor. Collect points a file-wide pointer at its own list and starts
 * EditLine_CompleteCommand, which parses the text and lets the completers add names through
 * EditLine_OfferCandidate. Offers made outside a collection are dropped. Parsing overwrites the
 * arguments of the command that is running, so Collect parses that command's line again before it
 * returns.
 */
#include "engine/common/console/completion.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/scope_exit.h"
#include "base/text/path.h"
#include "engine/common/cmd/aliases.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/listing.h"
#include "engine/common/print.h"
#include "engine/common/util/names.h"

namespace {

// 510 bytes, one less than fits into the 512 byte buffer beside its terminator.
constexpr size_t kMaxLineLength = kEditLineSize - 2;

/// What may stand in place of the word at the end of a line.
struct Candidates {
    std::string word;
    std::vector<std::string> names;

    bool Matches(const std::string& name) const { return B_HasPrefix(name, word); }
    int CountMatches() const {
        return static_cast<int>(std::count_if(names.begin(), names.end(), [&](const auto& n) { return Matches(n); }));
    }
};

/// Where completers put their offers.
Candidates* collecting;

std::string_view LastCommandOf(std::string_view line) {
    // Cuts off a command and the separator behind it until one command is left. The + 1 stays
    // inside the view because the length is below its size.
    for (size_t length; (length = Cbuf_FirstCommandLength(line)) < line.size();) line.remove_prefix(length + 1);
    // For a line of spaces the search gives npos, which the minimum turns into the size, so the
    // view becomes empty.
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    if (line.starts_with('\\') || line.starts_with('/')) line.remove_prefix(1);
    return line;
}

Candidates Collect(const char* text) {
    Candidates candidates;
    // Text that is too long gets an empty list, and the callers then see no matches.
    if (std::strlen(text) > kMaxLineLength) return candidates;

    const std::string runningCommand = Cmd_RawLine();
    collecting = &candidates;
    // Runs on every way out, so that the pointer never outlives the local list.
    const ScopeExit restore([&] {
        collecting = nullptr;
        Cmd_ParseLine(runningCommand.c_str());
    });
    EditLine_CompleteCommand(text);
    // CommonPrefix relies on the order. A name offered twice must count once, or a single match
    // would not pass for unique.
    Com_SortUnique(candidates.names);
    return candidates;
}

// The result counts all matches, even when the visitor stops early or also sees names that do not
// match. A null visitor only counts.
int Visit(const Candidates& candidates, bool onlyMatches, CandidateVisitor visitor, void* context) {
    for (const std::string& name : candidates.names) {
        if (onlyMatches && !candidates.Matches(name)) continue;
        if (visitor && !visitor(name.c_str(), context)) break;
    }
    return candidates.CountMatches();
}

// In a sorted list, what the first and the last name share is shared by those between:
// "sv_maxrate" and "sv_minrate" give "sv_m". The list must not be empty. The spelling is that of
// the first name.
std::string CommonPrefix(const std::vector<std::string>& sortedNames) {
    const std::string& first = sortedNames.front();
    size_t length = first.size();
    while (!B_SameTextNoCaseN(first, sortedNames.back(), length)) --length;
    return first.substr(0, length);
}

void PrintChoices(const char* line, const std::vector<std::string>& names) {
    Com_EchoTypedLine(line);
    for (const std::string& name : names) {
        const CvarRecord* cvar = Cvar_Find(name);
        // The value of a secret stays off the screen; only its name is listed.
        if (cvar && !Cvar_IsSecret(name)) {
            Com_ConsolePrintf("    %s = \"%s^7\"\n", name.c_str(), cvar->text);
        } else {
            Com_ConsolePrintf("    %s\n", name.c_str());
        }
    }
}

}  // namespace

void EditLine_Complete(EditLine& line) {
    Candidates candidates = Collect(line.text);
    std::erase_if(candidates.names, [&](const std::string& name) { return !candidates.Matches(name); });
    std::string text = line.text;
    // A blank line would match everything. The parsed word can differ from the typed bytes, for
    // instance after a closing quote, and then its length must not be used to cut the text.
    if (candidates.names.empty() || B_Trim(text).empty() || !text.ends_with(candidates.word)) return;

    const bool unique = candidates.names.size() == 1;
    // With "/ma" and the names "map" and "map_restart", the two bytes of "ma" give way to "map",
    // and the line becomes "/map".
    text.replace(text.size() - candidates.word.size(), text.npos, CommonPrefix(candidates.names));
    // The space ends the word, so the next completion is for the argument after it.
    if (unique) text += ' ';
    // The slash tells a command from chat.
    if (text[0] != '\\' && text[0] != '/') text.insert(0, 1, '\\');
    // All edits so far went to a copy, so the typed line stays as it was.
    if (text.size() > kMaxLineLength) return;

    B_strncpyz(line.text, text);
    line.cursor = static_cast<int32_t>(text.size());
    if (!unique) PrintChoices(line.text, candidates.names);
}

int EditLine_MatchCandidates(const char* text, bool* unique, CandidateVisitor visitor, void* context) {
    // The names live in a temporary list, so a visitor must copy what it wants to keep.
    const int matches = Visit(Collect(text), true, visitor, context);
    if (unique) *unique = matches == 1;
    return matches;
}

int EditLine_ListCandidates(const char* text, CandidateVisitor visitor, void* context) {
    return Visit(Collect(text), false, visitor, context);
}

void EditLine_OfferCandidate(const char* candidate) {
    if (collecting) collecting->names.emplace_back(candidate);
}

// Completers may call this again for a command nested in their line. The new parse then replaces
// the word, and argument numbers count from the nested command.
void EditLine_CompleteCommand(const char* text) {
    if (!collecting) return;
    const std::string command(LastCommandOf(text));
    Cmd_ParseLine(command.c_str());
    // "map q" has two arguments and completes number 2. "map " has one, but the space starts
    // another, so it is number 2 as well.
    const bool startsNewWord = command.empty() || command.back() == ' ';
    const int argumentNumber = Cmd_CountArgs() + (startsNewWord ? 1 : 0);
    collecting->word = Cmd_ArgText(argumentNumber - 1);

    if (argumentNumber <= 1) {
        for (const CommandRecord& known : Cmd_All()) EditLine_OfferCandidate(known.name.c_str());
        Alias_OfferNames();
        EditLine_CompleteCvarName();
    } else if (const CommandRecord* known = Cmd_Find(Cmd_ArgText(0)); known && known->completer) {
        known->completer(command.c_str(), argumentNumber);
    }
}

void EditLine_CompleteCvarName() {
    for (const CvarRecord* cvar : Cvar_All()) {
        if (!(cvar->flags & kCvarNoCompletion)) EditLine_OfferCandidate(cvar->name);
    }
}

void EditLine_CompleteCvarArgument(const char*, int argumentNumber) {
    // The command itself is number 1, so its first argument is number 2.
    if (argumentNumber == 2) EditLine_CompleteCvarName();
}

void EditLine_CompleteFileName(const char* directory, const char* extension, bool stripExtension, int depth) {
    for (std::string& name : FS_ListFiles(directory, extension, depth)) {
        if (stripExtension) name.resize(B_WithoutExtension(name).size());
        EditLine_OfferCandidate(name.c_str());
    }
}

// The result points into the given line, at its terminator when nothing is left.
const char* EditLine_SkipWords(const char* line, int count) {
    std::string_view rest = line;
    while (count-- > 0) Com_TakeWord(rest);
    // A quote here opens the nested command.
    return rest.data() + std::min(rest.find_first_not_of(" \""), rest.size());
}
