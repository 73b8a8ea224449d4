#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// How processes on one machine reach each other: each account has a folder inside a shared folder, and a message is
// a file that appears there whole (written aside, then renamed). Nothing leaves the machine.

namespace standin {

struct Message {
    /// The kind, the sender and the kind's own words, as one line.
    std::string kind;
    uint64_t sender = 0;
    std::vector<std::string> words;
    std::vector<uint8_t> payload;
};

class Mailbox {
public:
    /// Mail for `owner` arrives under `shared`; without a shared folder there is no mail.
    void Open(const std::filesystem::path& shared, uint64_t owner);
    void Close() { owner_ = 0; }
    bool IsOpen() const { return owner_ != 0 && !shared_.empty(); }

    bool Send(uint64_t to, const std::string& kind, const std::vector<std::string>& words,
              const void* payload = nullptr, size_t size = 0);
    /// The messages that arrived since the last call, oldest first; each is read once.
    std::vector<Message> Collect();

    const std::filesystem::path& Shared() const { return shared_; }

private:
    std::filesystem::path shared_;
    uint64_t owner_ = 0;
    uint64_t sent_ = 0;
};

/// Replaces a file whole, so that a reader sees the old or the new one.
bool WriteWhole(const std::filesystem::path& path, const std::string& contents);
std::string ReadWhole(const std::filesystem::path& path);

}  // namespace standin

namespace standin {

/// A text as one word of a message, and back.
std::string ToHex(std::string_view text);
std::string FromHex(std::string_view hex);

}  // namespace standin
