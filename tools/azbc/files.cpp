/*
 * Reads whole files into memory and writes finished output, turning each failure it detects into a
 * message through Fail. Both readers end in ReadAtMost, which holds the limit against the bytes
 * that really arrive. The writer makes the parent folder, finds the file behind any links, and
 * then moves a complete staged copy into its place.
 */
#include "tools/azbc/files.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "abi/sound/audio_zone_file.h"
#include "base/scope_exit.h"
#include "tools/azbc/messages.h"

namespace azbc {
namespace {

namespace fs = std::filesystem;

constexpr size_t kReadChunk = 64 * 1024;
constexpr uint64_t kMaxWholeFile = UINT32_MAX;

struct FileCloser {
    // unique_ptr calls this only for a non-null file, so a failed fopen closes nothing.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string ReadAtMost(const std::string& path, uint64_t limit, const char* tooLarge) {
    const File file(std::fopen(path.c_str(), "rb"));
    if (!file) Fail("could not open ", path);

    std::string bytes;
    char chunk[kReadChunk];
    while (const size_t count = std::fread(chunk, 1, sizeof(chunk), file.get())) {
        bytes.append(chunk, count);
        // Tested after each chunk, so an endless input is given up at most 64 KiB past the limit.
        if (bytes.size() > limit) Fail(tooLarge);
    }
    // fread returns 0 at the end and on an error alike; without this test a read that broke off
    // would pass for a short file.
    if (std::ferror(file.get())) Fail("could not open ", path);
    return bytes;
}

void CreateParentFolder(const fs::path& path) {
    // A bare file name has an empty parent, which cannot be created.
    if (!path.has_parent_path()) return;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) Fail("could not create directory ", path.parent_path().string(), ": ", error.message());
}

void WriteAll(const std::string& written, const std::string& path, ByteSpan bytes) {
    File file(std::fopen(written.c_str(), "wb"));
    if (!file) Fail("could not write ", path);
    const bool complete = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Buffered bytes may fail only at the close, so its result counts too. It stands first in the
    // test so that a short write also closes the file, and the release keeps the deleter from
    // closing it twice.
    if (std::fclose(file.release()) != 0 || !complete) Fail("failed while writing ", path);
}

/// The file that a path names, through any links; the path itself when there is none yet.
fs::path FileNamedBy(const std::string& path) {
    std::error_code error;
    const fs::path file = fs::canonical(path, error);
    return error ? fs::path(path) : file;
}

}  // namespace

std::string readSmallFile(const std::string& path, const char* tooLarge) {
    return ReadAtMost(path, kMaxAudioZoneFileSize, tooLarge);
}

std::string readWholeFile(const std::string& path) {
    constexpr const char* kTooLarge = "file is too large";
    std::error_code error;
    const uint64_t size = fs::file_size(path, error);
    if (error) Fail("could not stat ", path, ": ", error.message());
    if (size > kMaxWholeFile) Fail(kTooLarge);
    // The limit is applied again because the file may grow after its size was taken.
    return ReadAtMost(path, kMaxWholeFile, kTooLarge);
}

std::string defaultOutputPath(const std::string& input) { return fs::path(input).replace_extension(".azb").string(); }

void writeOutputFile(const std::string& path, ByteSpan bytes) {
    CreateParentFolder(path);

    // A file is written beside its old self and then takes its place, so that a failure leaves the old one whole.
    // Anything else, such as a device, a pipe or a folder, is written as it stands.
    const fs::path file = FileNamedBy(path);
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) return WriteAll(path, path, bytes);

    // The copy lies in the folder of the resolved file, so the rename does not have to cross file
    // systems, and a link stays a link.
    const std::string staged = file.string() + ".tmp";
    // Armed before the write, so that a half-written copy is removed as well.
    ScopeExit discard([&] { std::remove(staged.c_str()); });
    WriteAll(staged, path, bytes);
    fs::rename(staged, file, error);
    if (error) Fail("could not write ", path);
    discard.Dismiss();
}

}  // namespace azbc
