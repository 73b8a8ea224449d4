#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/bytes/byte_reader.h"

namespace datagen {

using Bytes = std::vector<uint8_t>;

/// Files in memory, by their paths with forward slashes, in the order of those paths.
class FileSet {
public:
    /// Everything under a folder.
    static FileSet FromFolder(const std::string& folder);
    /// Each file appears whole or not at all.
    void WriteTo(const std::string& folder) const;

    /// Adding a path twice is an error.
    void Add(const std::string& path, Bytes bytes);
    void AddText(const std::string& path, std::string_view text);

    /// Null when there is no such file.
    const Bytes* Find(const std::string& path) const;
    /// A missing file is an error.
    std::string Text(const std::string& path) const;
    /// The paths that begin and end like this.
    std::vector<std::string> List(std::string_view prefix, std::string_view suffix = {}) const;

    auto begin() const { return files_.begin(); }
    auto end() const { return files_.end(); }

private:
    std::map<std::string, Bytes> files_;
};

}  // namespace datagen
