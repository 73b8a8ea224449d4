#include "engine/platform/posix/system/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

#include "base/text/color_codes.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/common_cvars.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/hooks.h"
#include "engine/platform/system.h"
#include "engine/platform/system/console_text.h"
#include "engine/platform/system/native.h"

namespace {

constexpr size_t kReadSize = 4096;
constexpr size_t kLongestLine = 16 << 10;
constexpr char kPlainStyle[] = "\x1B[0m";
/// By TextColor. Black and white both get the terminal's own colour, whatever its background is.
constexpr const char* kColorStyles[] = {kPlainStyle, "\x1B[31m", "\x1B[32m", "\x1B[33m",
                                        "\x1B[34m",  "\x1B[36m", "\x1B[35m", kPlainStyle};

volatile std::sig_atomic_t quitRequested;

struct Input {
    bool open;
    std::string unfinishedLine;
    std::string commands;
} input;

bool OutputIsTerminal() {
    static const bool terminal = isatty(STDOUT_FILENO);
    return terminal;
}

/// Players' names and chat reach the console, so no control character of theirs may reach the terminal.
std::string Styled(std::string_view text) {
    std::string styled;
    while (!text.empty()) {
        const bool color = B_IsColorCode(text);
        if (color) {
            const size_t index = static_cast<size_t>(B_ColorIndexOfCode(text[1]));
            styled += index < std::size(kColorStyles) ? kColorStyles[index] : kPlainStyle;
        } else if (text[0] == '\n') {
            styled.append(kPlainStyle).append("\n");
        } else if (!B_IsControl(text[0]) || text[0] == '\t') {
            styled += text[0];
        }
        text.remove_prefix(color ? 2 : 1);
    }
    return styled;
}

bool InputIsReady(int milliseconds) {
    pollfd descriptor{input.open ? STDIN_FILENO : -1, POLLIN, 0};
    return poll(&descriptor, 1, milliseconds) > 0;
}

/// A read blocks unless something is there; a wait that watched the input has already told.
bool MayHaveInput(ConsoleWait lastWait) {
    switch (lastWait) {
        case ConsoleWait::kInput: return true;
        case ConsoleWait::kQuiet: return false;
        case ConsoleWait::kUnwatched: return InputIsReady(0);
    }
    return true;
}

void FinishLine() {
    input.commands.append(Sys_CommandOfTypedLine(input.unfinishedLine)).append("\n");
    input.unfinishedLine.clear();
}

/// The end of the input only ends the reading: a server started by a service manager has none.
void ReadInput() {
    char bytes[kReadSize];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof(bytes));
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    input.open = got > 0;
    for (ssize_t i = 0; i < got; ++i) {
        if (bytes[i] == '\n') {
            FinishLine();
        } else if (bytes[i] != '\0' && input.unfinishedLine.size() < kLongestLine) {
            input.unfinishedLine += bytes[i];
        }
    }
    if (!input.open && !input.unfinishedLine.empty()) FinishLine();
}

}  // namespace

void Sys_OpenTerminal() {
    // Without a standard input, the first file or socket opened would take its number and be read as typed lines.
    input.open = fcntl(STDIN_FILENO, F_GETFD) != -1;
    struct sigaction quit {};
    quit.sa_handler = [](int) { quitRequested = 1; };
    quit.sa_flags = SA_RESETHAND | SA_RESTART;  // A second signal ends a program that hangs.
    sigaction(SIGINT, &quit, nullptr);
    sigaction(SIGTERM, &quit, nullptr);
    // Neither a closed pipe nor reading from the background may stop the server.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTTIN, SIG_IGN);
}

const char* Sys_TakeConsoleInput(ConsoleWait lastWait) {
    // After each batch comes one empty answer, so that the batch is executed before a long pipe overflows the buffer.
    if (!std::exchange(input.commands, {}).empty()) return nullptr;
    if (input.open && MayHaveInput(lastWait)) ReadInput();
    return input.commands.empty() ? nullptr : input.commands.c_str();
}

intptr_t Sys_ConsoleWaitDescriptor() { return input.open ? STDIN_FILENO : -1; }

void Sys_WriteStdHandle(StdHandle handle, const char* text) {
    const int descriptor = handle == StdHandle::kOutput ? STDOUT_FILENO : STDERR_FILENO;
    for (std::string_view rest = text; !rest.empty();) {
        const ssize_t written = write(descriptor, rest.data(), rest.size());
        if (written <= 0) return;
        rest.remove_prefix(static_cast<size_t>(written));
    }
}

void Sys_ConsoleOutput(const char* text) {
    Sys_WriteStdHandle(StdHandle::kOutput, OutputIsTerminal() ? Styled(text).c_str() : text);
}

void Sys_ConsoleStatusLine(const char* format, ...) {
    if (!OutputIsTerminal()) return;
    char status[256];
    ZARN_FORMAT_INTO(status, format);
    Sys_WriteStdHandle(StdHandle::kOutput, B_FormatTemp("\x1B]0;%s\a", B_StripColors(status)));
}

// A terminal belongs to its user, who shows and hides it.
void Sys_ShowConsole(int level, bool) {
    if (level < kConsoleHidden || level > kConsoleMinimized)
        Sys_FatalError("Invalid visLevel %d sent to Sys_ShowConsole\n", level);
}

void Sys_PumpWindowMessages() {
    if (quitRequested) Com_RequestQuit();
    if (!Com_IsDedicated()) Com_Client().PumpWindowMessages();
}

Choice Sys_ShowChoiceBox(const char*, const char* text) {
    if (text && *text) Sys_ConsoleOutput(B_FormatTemp("%s\n", text));
    return Choice::kContinue;
}
