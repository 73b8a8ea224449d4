#include "tests/support/steam_standin/mailbox.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <system_error>

namespace standin {

namespace {

constexpr const char* kMessageEnding = ".msg";
constexpr const char* kPartialEnding = ".part";

std::filesystem::path FolderOf(const std::filesystem::path& shared, uint64_t account) {
    return shared / std::to_string(account);
}

/// Names sort in the order the messages were sent: nanoseconds first, at a fixed width.
std::string MessageName(uint64_t sender, uint64_t sequence) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    char name[80];
    std::snprintf(name, sizeof(name), "%020" PRIu64 "-%" PRIu64 "-%08" PRIu64, nanoseconds, sender, sequence);
    return name;
}

/// Names this process's files that are still being written, so that two processes writing one file at once each
/// write their own and the last one renamed wins whole.
const std::string& PartialEnding() {
    static const std::string ending = [] {
        std::random_device chance;
        return "." + std::to_string(uint64_t{chance()} << 32 | chance()) + kPartialEnding;
    }();
    return ending;
}

bool ParseMessage(const std::string& bytes, Message& message) {
    const size_t end = bytes.find('\n');
    if (end == std::string::npos) return false;
    std::istringstream words(bytes.substr(0, end));
    if (!(words >> message.kind >> message.sender)) return false;
    for (std::string word; words >> word;) message.words.push_back(word);
    message.payload.assign(bytes.begin() + static_cast<std::ptrdiff_t>(end) + 1, bytes.end());
    return true;
}

}  // namespace

bool WriteWhole(const std::filesystem::path& path, const std::string& contents) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path partial = path;
    partial += PartialEnding();
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        if (!file) return false;
    }
    std::filesystem::rename(partial, path, error);
    return !error;
}

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Mailbox::Open(const std::filesystem::path& shared, uint64_t owner) {
    shared_ = shared;
    owner_ = owner;
    if (!IsOpen()) return;
    std::error_code error;
    std::filesystem::create_directories(FolderOf(shared_, owner_), error);
}

bool Mailbox::Send(uint64_t to, const std::string& kind, const std::vector<std::string>& words, const void* payload,
                   size_t size) {
    if (!IsOpen()) return false;
    std::string contents = kind + " " + std::to_string(owner_);
    for (const std::string& word : words) contents += " " + word;
    contents += '\n';
    if (size) contents.append(static_cast<const char*>(payload), size);
    return WriteWhole(FolderOf(shared_, to) / (MessageName(owner_, ++sent_) + kMessageEnding), contents);
}

std::vector<Message> Mailbox::Collect() {
    std::vector<Message> messages;
    if (!IsOpen()) return messages;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(shared_, owner_), error))
        if (entry.path().extension() == kMessageEnding) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        Message message;
        if (ParseMessage(ReadWhole(file), message)) messages.push_back(std::move(message));
        std::filesystem::remove(file, error);
    }
    return messages;
}

}  // namespace standin

namespace standin {

namespace {
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr int kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xF;
}  // namespace

std::string ToHex(std::string_view text) {
    // An empty text still needs a word.
    std::string hex = "x";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kHexDigits[byte >> kNibbleBits];
        hex += kHexDigits[byte & kNibbleMask];
    }
    return hex;
}

std::string FromHex(std::string_view hex) {
    std::string text;
    if (hex.starts_with('x')) hex.remove_prefix(1);
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        const auto nibble = [](char c) { return static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10); };
        text += static_cast<char>(nibble(hex[i]) << kNibbleBits | nibble(hex[i + 1]));
    }
    return text;
}

}  // namespace standin
