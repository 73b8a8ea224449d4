/*
 * Holds files in a sorted map from relative path to bytes, fills it from a folder or by adding,
 * and writes it out again. A failed read or write, a missing text and a second file at one path
 * throw DataError with the path in front.
 */
#include "tools/datagen/pipeline/file_set.h"

#include <filesystem>
#include <fstream>

#include "tools/datagen/pipeline/error.h"

namespace datagen {

namespace fs = std::filesystem;

FileSet FileSet::FromFolder(const std::string& folder) {
    FileSet set;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        Bytes bytes(entry.file_size());
        std::ifstream stream(entry.path(), std::ios::binary);
        // Exactly the measured size must arrive: a file that did not open or has shrunk since
        // fails here, while an empty one passes.
        if (!stream.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes))) {
            throw DataError(entry.path().string() + ": cannot be read");
        }
        set.Add(entry.path().lexically_relative(folder).generic_string(), std::move(bytes));
    }
    return set;
}

void FileSet::WriteTo(const std::string& folder) const {
    for (const auto& [path, bytes] : files_) {
        const fs::path target = fs::path(folder) / path;
        // Written beside the target and renamed at the end, so a failed write leaves the target as
        // it was.
        const fs::path staged = target.string() + ".tmp";
        fs::create_directories(target.parent_path());
        std::ofstream stream(staged, std::ios::binary);
        stream.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
        // Closing flushes the last bytes, so the check has to come after it to notice a full disk.
        stream.close();
        if (!stream) throw DataError(target.string() + ": cannot be written");
        fs::rename(staged, target);
    }
}

void FileSet::Add(const std::string& path, Bytes bytes) {
    if (!files_.emplace(path, std::move(bytes)).second) throw DataError(path + ": is made twice");
}

void FileSet::AddText(const std::string& path, std::string_view text) { Add(path, Bytes(text.begin(), text.end())); }

// Points into the map, whose entries do not move, so it stays valid while further files are added.
const Bytes* FileSet::Find(const std::string& path) const {
    const auto found = files_.find(path);
    return found == files_.end() ? nullptr : &found->second;
}

std::string FileSet::Text(const std::string& path) const {
    const Bytes* bytes = Find(path);
    if (!bytes) throw DataError(path + ": no such file");
    return {bytes->begin(), bytes->end()};
}

std::vector<std::string> FileSet::List(std::string_view prefix, std::string_view suffix) const {
    std::vector<std::string> paths;
    for (const auto& [path, bytes] : files_) {
        if (path.starts_with(prefix) && path.ends_with(suffix)) paths.push_back(path);
    }
    return paths;
}

}  // namespace datagen
