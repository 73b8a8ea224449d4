/*
 * Splits the command line into pieces and uses them in stages. Com_PreScanStartupArgs picks out
 * the early settings and overwrites used-up pieces with blanks in the caller's buffer, so a later
 * Com_SetStartupArgs on that buffer does not see them. The kept pieces then go to
 * Com_ApplyStartupSets, if they are "set" pieces, or to Com_QueueStartupCommands. Each parse goes
 * through the shared command tokenizer and so replaces the current command's arguments.
 */
#include "engine/common/frame/startup_args.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "abi/common/version.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/print.h"

namespace {

constexpr size_t kMaxPieces = 32;
constexpr char kHeadlessVariable[] = "ZARN_HEADLESS";

std::vector<std::string> startupPieces;
std::string windowTitle = kProductName;
std::string secondRconPassword;

/// The pieces that are not blank, as views into the line.
std::vector<std::string_view> SplitPieces(std::string_view line) {
    std::vector<std::string_view> pieces;
    bool quoted = false;
    size_t start = 0;
    // One step past the end stands for a line break, which closes the last piece even inside an
    // open quote.
    for (size_t i = 0; i <= line.size(); ++i) {
        const char c = i < line.size() ? line[i] : '\n';
        if (c == '"') quoted = !quoted;
        // A '+' inside quotes does not split: set a "1+2" +map b gives set a "1+2" and map b.
        if (c != '\n' && c != '\r' && (c != '+' || quoted)) continue;
        if (const std::string_view piece = B_Trim(line.substr(start, i - start)); !piece.empty())
            pieces.push_back(piece);
        start = i + 1;
    }
    return pieces;
}

struct Setting {
    std::string name;
    std::string value;
    bool hasSet;  ///< Written "set name value", and not just "name value".
};

Setting ParseSetting(std::string_view piece) {
    Cmd_ParseLine(std::string(piece).c_str());
    // "set cl_title My Game" gives cl_title, "My Game" and true. "set x" has too few arguments, so
    // it stays a command named "set".
    const bool hasSet = B_SameTextNoCase(Cmd_ArgText(0), "set") && Cmd_CountArgs() > 2;
    return {Cmd_ArgText(hasSet ? 1 : 0), Cmd_JoinArgsFrom(hasSet ? 2 : 1), hasSet};
}

struct EarlySettings {
    bool dedicated = false;
    std::optional<int> headless;
    std::optional<int> x;
    std::optional<int> y;
    std::string consoleTitle;

    /// True when the piece is used up.
    bool Take(const Setting& setting) {
        const auto is = [&](const char* name) { return B_SameTextNoCase(setting.name, name); };
        const int number = B_TextToInt(setting.value);
        // The coordinates count with or without "set". Like "dedicated", they are not used up, so
        // their pieces stay for the later stages.
        if (is("vid_xpos")) x = number;
        if (is("vid_ypos")) y = number;
        if (!setting.hasSet) return false;
        if (is("dedicated")) dedicated = number > 0;
        if (is("com_headless")) headless = number;
        if (is("cl_title")) windowTitle = setting.value;
        if (is("con_title")) consoleTitle = setting.value;
        if (is("rconPassword2")) secondRconPassword = setting.value;
        return is("com_headless") || is("cl_title") || is("con_title") || is("rconPassword2");
    }

    // An explicit "com_headless" goes before the environment variable, and both before
    // "dedicated". A 0 gives a window even with "dedicated 1"; a 2 with it gives kServer, as does
    // any other number, such as 5.
    HeadlessMode Mode() const {
        std::optional<int> request = headless;
        const char* variable = std::getenv(kHeadlessVariable);
        if (!request && variable && B_IsDigit(*variable)) request = B_TextToInt(variable);

        if (!request) return dedicated ? HeadlessMode::kServer : HeadlessMode::kWindowed;
        if (*request == static_cast<int>(HeadlessMode::kWindowed)) return HeadlessMode::kWindowed;
        const bool withoutServer = *request == static_cast<int>(HeadlessMode::kNoServer) && !dedicated;
        return withoutServer ? HeadlessMode::kNoServer : HeadlessMode::kServer;
    }
};

}  // namespace

bool Com_PreScanStartupArgs(char* commandLine, std::span<char> consoleTitle, int* x, int* y) {
    EarlySettings early;
    const std::vector<std::string_view> pieces = SplitPieces(commandLine);
    for (size_t i = 0; i < std::min(pieces.size(), kMaxPieces); ++i) {
        // The view is read-only, so its offset leads back to the writable buffer. Blanks keep the
        // length, so the other views stay valid.
        if (early.Take(ParseSetting(pieces[i])))
            std::memset(commandLine + (pieces[i].data() - commandLine), ' ', pieces[i].size());
    }
    Com_SetHeadlessMode(early.Mode());
    B_strncpyz(consoleTitle, early.consoleTitle);
    *x = early.x.value_or(0);
    *y = early.y.value_or(0);
    return early.x && early.y;
}

const char* Com_WindowTitle() { return windowTitle.c_str(); }

const char* Com_SecondRconPassword() { return secondRconPassword.c_str(); }

void Com_SetStartupArgs(const char* commandLine) {
    const std::vector<std::string_view> pieces = SplitPieces(commandLine);
    startupPieces.assign(pieces.begin(), pieces.end());
    if (pieces.size() <= kMaxPieces) return;
    Com_ConsolePrintf("^3WARNING: only the first %zu commands of the command line are used.\n", kMaxPieces);
    startupPieces.resize(kMaxPieces);
}

void Com_ApplyStartupSets() {
    for (const std::string& piece : startupPieces) {
        const Setting setting = ParseSetting(piece);
        // Read in each pass, since a cvar missing in the first may exist by the second.
        const CvarFlags flags = Cvar_FlagsOf(setting.name.c_str());
        // A write-protected cvar that exists by now took this value when it was registered, and may have adjusted it.
        if (!setting.hasSet || (flags & (kCvarReadOnly | kCvarWriteProtected))) continue;
        Cvar_Assign(setting.name.c_str(), setting.value.c_str(), !(flags & kCvarMissing));
    }
}

bool Com_QueueStartupCommands() {
    bool any = false;
    for (const std::string& piece : startupPieces) {
        if (ParseSetting(piece).hasSet) continue;
        // The line break ends the command, so that the next piece does not run into it.
        Cbuf_AddText((piece + '\n').c_str());
        any = true;
    }
    return any;
}
