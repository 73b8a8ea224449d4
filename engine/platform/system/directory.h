#pragma once

#include <string>
#include <string_view>
#include <vector>

struct DirectoryEntry {
    std::string name;
    bool isDirectory;
};

/// What one directory holds, in the system's order and with "." and "..". Empty when it is missing.
std::vector<DirectoryEntry> Sys_ReadDirectory(const char* path);

/// Whether a name ends with the extension, or, for one with wildcards, whether what follows its last dot matches.
bool Sys_NameHasExtension(std::string_view name, std::string_view extension);
