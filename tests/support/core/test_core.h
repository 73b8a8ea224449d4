#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes/byte_reader.h"
#include "engine/common/error.h"

struct PakMember {
    std::string name;
    std::string contents;
    bool deflate = true;
};

/// The bytes of a pak.
std::string MakePak(const std::vector<PakMember>& members);

/// The common core, started on an empty temporary folder for as long as this lives: memory, cvars, commands, keys and
/// files, with no client, server or sockets. Only one may exist at a time.
class TestCore {
public:
    TestCore();
    TestCore(const TestCore&) = delete;
    TestCore& operator=(const TestCore&) = delete;
    ~TestCore();

    /// The home and base path; the game's files are in "baseb3" under it.
    const std::string& Root() const { return root_; }
    /// The system path of a file of the base game.
    std::string PathOf(std::string_view path) const;

    /// Writes a loose file of the base game, which can be read at once.
    void AddFile(std::string_view path, std::string_view contents);
    void AddFile(std::string_view path, ByteSpan contents) { AddFile(path, AsText(contents)); }
    /// Writes a pak, such as "maps.pk3", and restarts the filesystem.
    void AddPak(std::string_view name, const std::vector<PakMember>& members);
    /// A loose file of the base game, as it is on disk.
    std::optional<std::string> ReadFile(std::string_view path) const;

    /// Executes command text and returns what it printed.
    std::string Run(std::string_view commands);
    /// What was printed since the last call.
    std::string TakeOutput();

private:
    std::string root_;
};

/// The message of the error that `body` raises, of any level; nothing when it raises none.
template <typename Body>
std::optional<std::string> RaisedError(Body body) {
    EngineError error;
    if (Com_CatchErrors(body, error)) return std::nullopt;
    Com_ClearErrorInProgress();
    return error.message;
}
