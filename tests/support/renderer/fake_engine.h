#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "abi/renderer/renderer_api.h"
#include "base/bytes/byte_reader.h"

/// What RefImport::RaiseError throws here.
struct RaisedError : std::runtime_error {
    RaisedError(ErrorLevel raisedLevel, const char* text) : std::runtime_error(text), level(raisedLevel) {}

    ErrorLevel level;
};

/// Serves the renderer from memory for as long as it lives. It attaches itself, registers the renderer's cvars and
/// reports a display of 640 by 480. Window, video, JPEG and advertisement services are left null.
class FakeEngine {
public:
    FakeEngine();
    FakeEngine(const FakeEngine&) = delete;
    FakeEngine& operator=(const FakeEngine&) = delete;
    ~FakeEngine();

    void AddFile(const std::string& path, std::string_view text) { files[path] = text; }
    void AddFile(const std::string& path, ByteSpan bytes) { AddFile(path, AsText(bytes)); }

    /// Applies at once, whatever the cvar's flags and range.
    CvarRecord& SetCvar(const std::string& name, const std::string& text);
    /// Calls a command's handler with these arguments; the first is the command's name.
    void RunCommand(void (*handler)(), std::vector<std::string> commandLine);
    /// All that was printed, at any level, since the last call.
    std::string TakePrinted() { return std::exchange(printed_, {}); }

    /// Frees what the hunk has given since the mark was set.
    void RewindHunk();
    void SetHunkMark() { hunkSinceMark_.clear(); }

    /// Also what the renderer has written.
    std::map<std::string, std::string> files;
    /// Files that are listed but cannot be read, as a damaged member of a pak.
    std::set<std::string> unreadable;
    /// What a read of a file gets when the file changed after its size was asked: other contents, or nothing at all
    /// when it is gone.
    std::map<std::string, std::optional<std::string>> changedOnRead;
    /// The console commands that the renderer has added and not removed, by name.
    std::map<std::string, void (*)()> commands;
    bool writesFail = false;
    int milliseconds = 0;
    CalendarTime calendar{};

private:
    struct Cvar {
        CvarRecord record{};
        std::string text;
        std::string minimum, maximum;  ///< The bounds the record points at, when it has them.
    };

    RefImport Services();
    static void Print(PrintLevel level, const char* format, ...) ZARN_PRINTF(2, 3);
    void* Allocate(size_t size);
    void Free(void* block) { blocks_.erase(block); }
    int ReadFile(const char* path, void** buffer);
    char** ListDirectory(const std::string& directory, const std::string& extension, int* count);
    const char* CvarText(const char* name) const;

    std::map<std::string, Cvar> cvars_;
    std::map<void*, std::unique_ptr<char[]>> blocks_;
    std::vector<void*> hunkSinceMark_;
    std::vector<std::string> arguments_;
    std::string printed_;
};

/// The text of the error that an action raises; empty when it raises none.
template <typename Action>
std::string ErrorOf(Action action) {
    try {
        action();
    } catch (const RaisedError& error) {
        return error.what();
    }
    return {};
}
