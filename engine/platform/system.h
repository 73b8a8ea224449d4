#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "abi/common/calendar.h"
#include "base/compiler.h"

// What the engine needs of the operating system, apart from windows, input, sound and sockets.

struct SystemTraits {
    char pathSeparator;
    bool pathsIgnoreCase;
    const char* librarySuffix;  ///< With its dot.
    const char* archName;       ///< The text of the cvar "arch".
};
extern const SystemTraits kSystem;

// The process

/// Exits with 0.
[[noreturn]] void Sys_TerminateProcess();
/// Shows the message, and exits: with 1 when headless, else once the user has closed the system console.
[[noreturn]] void Sys_FatalError(const char* format, ...) ZARN_PRINTF(1, 2);
int Sys_ProcessId();
/// False only when no process has that number now.
bool Sys_ProcessIsRunning(int id);
/// One bit for each processor that the process may use; 0 when unknown.
uint64_t Sys_ProcessAffinity();
bool Sys_ApplyProcessAffinity(uint64_t mask);
/// Whether at most 96 MiB of physical memory are free.
bool Sys_MemoryIsScarce();
/// Hands the pages of freed heap blocks back to the system. The allocator keeps them for later blocks, which do not
/// fill the holes that a whole module and its driver leave behind when they are unloaded and loaded anew.
void Sys_ReturnFreedMemory();
bool Sys_SecureRandomBytes(std::span<uint8_t> out);

// Time

/// Since the first call.
int Sys_ElapsedMilliseconds();
/// Since an arbitrary moment.
int64_t Sys_Microseconds();
CalendarTime Sys_LocalTime(int64_t secondsSince1970);
void Sys_RaiseTimerResolution();
void Sys_Sleep(int milliseconds);

// Files

/// Without a separator at the end.
const char* Sys_ExecutableDirectory();
/// As fopen, but refuses directories, and names that are empty or end in a blank or a dot.
std::FILE* Sys_OpenFileChecked(const char* path, const char* mode);
/// -1 when it cannot be told.
int64_t Sys_OpenFileSize(std::FILE* file);
/// False, with zeros, when there is no such file. Times are seconds since 1970.
bool Sys_FileSizeAndTimes(const char* path, uint32_t* size, int64_t* modified, int64_t* created);
/// True also when it was there already.
bool Sys_MakeDirectory(const char* path);
/// Only an empty one.
bool Sys_RemoveDirectory(const char* path);
/// Renames over an existing file.
bool Sys_ReplaceFile(const char* from, const char* to);
/// True when the file was read-only and no longer is.
bool Sys_ClearReadOnly(const char* path);
/// Sorted names below a directory, down to `depth` levels. A filter is matched against the whole name and takes the
/// extension's place; the extension "/" lists directories. Both may be null.
std::vector<std::string> Sys_ListDirectory(const char* directory, const char* extension, const char* filter, int depth);
/// Starts the program that the first argument names, without a shell. The stream is its standard input, and its
/// errors go to the log file. Closing waits for it, and tells whether it succeeded.
std::FILE* Sys_OpenPipe(const std::vector<std::string>& arguments, const std::string& logPath);
bool Sys_ClosePipe(std::FILE* pipe);

/// Where the retail game is installed; empty when it is not.
const char* Sys_FindRetailGameDirectory();
/// `base` with the signed-in Steam user's folder; empty when nobody is signed in.
const char* Sys_SteamUserHomePath(const char* base);

/// A text of the system's own code page in UTF-16; empty when it does not convert.
std::u16string Sys_WidenCodePageText(std::string_view text);

/// The keyboard's scan code of a Windows virtual key, as the system maps it; 0 for a key without one.
uint8_t Sys_ScanCodeOfVirtualKey(uint32_t virtualKey);

// Libraries

/// Null when it cannot be loaded. A name that is not a library's is a fatal error.
void* Sys_LoadLibrary(const char* name);
/// Whether the name ends as a library's does.
bool Sys_IsLibraryName(const char* name);
/// Loads by a full path in UTF-8, and looks for what the library needs only beside it and in the system's own folder.
void* Sys_LoadLibraryIsolated(const char* path);
/// Loads by a full path in UTF-8 a library that ships its own companions: what it needs is looked for beside it
/// first, then where the system looks by default. A system that lacks those search rules gets its older search,
/// which also starts beside the library.
void* Sys_LoadLibraryWithCompanions(const char* path);
/// The system's words for the last failure to load.
const char* Sys_LibraryError();
/// The system's number for the last failure to load, on a system whose loader gives numbers.
std::optional<uint32_t> Sys_LibraryErrorNumber();
void Sys_FreeLibrary(void* library);
/// In a leak-checked build, keeps every library loaded so far that is not one of ours mapped until the process
/// ends. A graphics driver keeps a few blocks in its globals that its unloading never frees; once it is unmapped,
/// the leak check at exit can neither reach those blocks nor name the driver that owned them.
void Sys_KeepForeignLibrariesForLeakCheck();
/// Null, and counted as a failure, when there is none.
void* Sys_GetLibrarySymbol(void* library, const char* name);
/// The failures since the last call.
int Sys_TakeSymbolFailureCount();

/// Looks a function up into a typed pointer; false when it is missing.
template <typename Function>
bool Sys_BindSymbol(void* library, const char* name, Function*& out) {
    out = reinterpret_cast<Function*>(Sys_GetLibrarySymbol(library, name));
    return out != nullptr;
}

/// Frees a library when the scope ends.
class ScopedLibrary {
public:
    explicit ScopedLibrary(void* library) : library_(library) {}
    ScopedLibrary(const ScopedLibrary&) = delete;
    ScopedLibrary& operator=(const ScopedLibrary&) = delete;
    ~ScopedLibrary() { Sys_FreeLibrary(library_); }

    void* Handle() const { return library_; }

private:
    void* library_;
};

// The system console: a window of its own on Windows, the terminal elsewhere

enum ConsoleVisibility : int { kConsoleHidden = 0, kConsoleShown = 1, kConsoleMinimized = 2 };
enum class StdHandle { kOutput, kError };
enum class Choice { kContinue = 0, kTryAgain = 1, kCancel = 2 };

void Sys_ShowConsole(int level, bool quitOnClose);
void Sys_ConsoleOutput(const char* text);
void Sys_ConsoleStatusLine(const char* format, ...) ZARN_PRINTF(1, 2);
/// The console's status while no map runs.
constexpr char kServerStoppedStatus[] = "Server is not running";
/// What the frame's wait on the sockets learnt of typed input since the console was last asked.
enum class ConsoleWait { kUnwatched, kQuiet, kInput };
/// The commands typed since the last call, or null. A console that a wait has just found quiet is not asked again.
const char* Sys_TakeConsoleInput(ConsoleWait lastWait);
/// A descriptor that the wait on the sockets can watch for typed input as well; -1 when there is none.
intptr_t Sys_ConsoleWaitDescriptor();
void Sys_WriteStdHandle(StdHandle handle, const char* text);
/// Serves the system console, and the main window unless the server is dedicated.
void Sys_PumpWindowMessages();
/// Asks the user. Without a way to ask, the answer is to continue.
Choice Sys_ShowChoiceBox(const char* caption, const char* text);
