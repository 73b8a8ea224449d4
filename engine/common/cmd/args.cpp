/*
 * Splits a line into the arguments that command handlers read. Cmd_ParseLine copies the line into
 * one shared record, cuts it into tokens, and notes for each its text and its place in the raw
 * line. The other functions read that record, so a handler that executes another line finds its
 * own arguments replaced afterwards. Texts lose their quotes, while the offsets still refer to the
 * line as typed, which is what completion at a cursor needs.
 */
#include "engine/common/cmd/args.h"

#include <cstring>
#include <string_view>

#include "abi/common/limits.h"
#include "base/fixed_vector.h"
#include "base/math/scalar.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "engine/common/cmd/script_text.h"
#include "engine/common/print.h"

namespace {

constexpr size_t kMaxArguments = 1024;
/// Room for a command that carries a whole big info string.
constexpr size_t kMaxLine = kMaxBigInfoString + kMaxStringChars;

struct Argument {
    char* text;
    int start;  ///< In the raw line.
    int end;
};

// The texts lie one after another, each with a terminator. Tokens never overlap in the raw line,
// so its length plus one byte per argument is enough room.
struct CommandArgs {
    char raw[kMaxLine];
    char texts[kMaxLine + kMaxArguments];
    FixedVector<Argument, kMaxArguments> arguments;
} current;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

size_t SkipBlanksAndComments(std::string_view line, size_t position) {
    while (position < line.size()) {
        const size_t skipped = IsBlank(line[position]) ? 1 : Cmd_CommentLength(line.substr(position));
        if (skipped == 0) break;
        position += skipped;
    }
    return position;
}

/// Reads the word or quoted text at `position`, and moves past it. A comment begins only where a word could, which
/// keeps addresses such as "http://host" whole.
std::string_view TakeToken(std::string_view line, size_t& position) {
    const bool quoted = line[position] == '"';
    // A quote also ends an unquoted word: `a"b"` gives the two arguments `a` and `b`.
    const auto ends = [&](char c) { return c == '"' || (!quoted && IsBlank(c)); };
    const size_t start = position += quoted;
    while (position < line.size() && !ends(line[position])) ++position;
    const std::string_view token = line.substr(start, position - start);
    // Steps over the closing quote. A quoted text without one runs to the end of the line.
    if (quoted && position < line.size()) ++position;
    return token;
}

}  // namespace

void Cmd_ParseLine(const char* text) {
    B_strncpyz(current.raw, B_TextOrEmpty(text));
    current.arguments.clear();
    const std::string_view line = current.raw;
    char* out = current.texts;
    // Stops at the end of the line or when the argument list is full; further words then remain
    // only in the raw line. For `say "a b"` the second argument has the text `a b`, start 4 and
    // end 9.
    for (size_t position = 0; !current.arguments.full();) {
        const size_t start = position = SkipBlanksAndComments(line, position);
        if (position == line.size()) break;
        const std::string_view token = TakeToken(line, position);
        current.arguments.push_back({out, static_cast<int>(start), static_cast<int>(position)});
        out += token.copy(out, token.size());
        *out++ = '\0';
    }
}

void Cmd_ClearArgs() { Cmd_ParseLine(""); }

int Cmd_CountArgs() { return static_cast<int>(current.arguments.size()); }

bool Cmd_HasArgs(int count, const char* usage) {
    if (Cmd_CountArgs() < count) Com_ConsolePrintf("usage: %s %s\n", Cmd_ArgText(0), usage);
    return Cmd_CountArgs() >= count;
}

const char* Cmd_ArgText(int index) { return B_InRange(index, Cmd_CountArgs()) ? current.arguments[index].text : ""; }

void Cmd_ArgTextToBuffer(int index, std::span<char> out) {
    if (!out.empty()) B_strncpyz(out, Cmd_ArgText(index));
}

const char* Cmd_JoinArgsFrom(int first) {
    // As large as the texts themselves, because each separating blank takes the place of a
    // terminator.
    static char joined[sizeof(current.texts)];
    joined[0] = '\0';
    if (first < 0) first = 0;
    for (int i = first; i < Cmd_CountArgs(); ++i) {
        if (i > first) B_strcat(joined, " ");
        B_strcat(joined, Cmd_ArgText(i));
    }
    return joined;
}

void Cmd_ArgsToBuffer(std::span<char> out) {
    if (!out.empty()) B_strncpyz(out, Cmd_JoinArgsFrom(1));
}

// Changes only the split texts. Cmd_RawLine still returns the characters as they came, and the
// arguments are not split again at the new blanks.
void Cmd_BlankCharactersInArgs(const char* characters) {
    for (const Argument& argument : current.arguments) {
        while (char* found = std::strpbrk(argument.text, characters)) *found = ' ';
    }
}

const char* Cmd_RawLine() { return current.raw; }

int Cmd_ArgOffset(int index) { return B_InRange(index, Cmd_CountArgs()) ? current.arguments[index].start : -1; }

int Cmd_ArgIndexAtOffset(int offset) {
    // The place just after an argument counts as its own, since that is where a cursor stands while it is typed.
    for (int i = Cmd_CountArgs() - 1; i >= 0; --i) {
        // Going backwards, the first argument that starts at or before the offset is the only
        // candidate. In `say  hi`, offset 3 gives 0, offset 4 lies between the words and gives -1,
        // and offset 7 gives 1.
        if (offset >= current.arguments[i].start) return offset <= current.arguments[i].end ? i : -1;
    }
    return -1;
}
