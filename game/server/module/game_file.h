#pragma once

#include <span>
#include <string_view>

#include "game/server/module/engine_calls.h"

/// A file of the game's folders, open for as long as this lives.
class GameFile {
public:
    GameFile(const char* path, FileMode mode) : length_(G_SysFileOpenMode(path, &handle_, mode)) {}
    GameFile(const GameFile&) = delete;
    GameFile& operator=(const GameFile&) = delete;
    ~GameFile() {
        if (IsOpen()) G_SysFileCloseHandle(handle_);
    }

    bool IsOpen() const { return handle_ != kNoFile; }
    /// Of a file that is read.
    size_t Length() const { return IsOpen() && length_ > 0 ? static_cast<size_t>(length_) : 0; }

    /// Reads as much as fits, and terminates it.
    std::string_view ReadText(std::span<char> out) {
        const size_t length = Length() < out.size() ? Length() : out.size() - 1;
        if (length > 0) G_SysFileReadBytes(out.data(), static_cast<int>(length), handle_);
        out[length] = '\0';
        return {out.data(), length};
    }
    void Write(std::string_view text) { G_SysFileWriteBytes(text.data(), static_cast<int>(text.size()), handle_); }

private:
    FileHandle handle_ = kNoFile;
    int length_;
};
